#pragma once

#include "state/CManifest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What an installation placed, package by package: the size and SHA-256 that the server's signed
// manifest gave each package, and the files it put in place (absolute paths, with their sizes). A
// later installation into the same folder leaves a package whose listed hash is still the same and
// whose files are all still there as it is, and removes only the files of the packages it replaces.
class CPackageRecord
{
public:
    struct File
    {
        QString path;
        qint64 size = 0;
    };
    struct Package
    {
        QByteArray sha256;
        qint64 size = 0;
        QList<File> files;
    };

    // The installation folder the record belongs to.
    QString m_folder;
    // By the package's path below the server's base URL.
    QMap<QString, Package> m_packages;

    // Takes the record from text; false, with nothing kept, when it is malformed.
    bool Parse(const QByteArray &text);
    QByteArray Text() const;
    bool IsEmpty() const { return m_packages.isEmpty(); }

    // Whether the package at serverPath, as the manifest lists it now (null when the manifest leaves it
    // out or there is none), is the one recorded and every file it placed is still there as placed.
    bool IsUnchanged(const QString &serverPath, const CManifest::Entry *listed) const;

    // Whether path can stand in a record: absolute, without empty, "." or ".." parts or line breaks.
    static bool IsPlainPath(const QString &path);
};
