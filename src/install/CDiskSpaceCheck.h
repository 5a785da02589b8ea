#pragma once

#include <QString>
#include <QStringList>

// Whether the file systems of the temporary folder and of the installation folder can hold a run,
// by the sizes the server's manifest gives, before its first byte is downloaded.
class CDiskSpaceCheck
{
public:
    // The space a run that fetches urls needs; files the manifest does not list count nothing (they
    // cannot be downloaded anyway), so without a manifest nothing is needed.
    explicit CDiskSpaceCheck(const QStringList &urls);

    // Every package at once in the temporary folder.
    qint64 m_downloadBytes = 0;
    // Every package in place, unpacked, plus the largest package while it is being unpacked.
    qint64 m_installBytes = 0;

    // Empty when the run fits; otherwise the message for the user: where, how much is needed and
    // how much is free.
    QString Refusal(const QString &tempDir, const QString &installDir) const;
};
