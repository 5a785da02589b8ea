#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Whether the file systems that a run writes to can hold what it writes there, counted before its
// first download from the sizes the server's manifest gives. Each platform adds what it writes
// where (downloads, unpacked packages, staged copies); whatever lands on one file system adds up
// there, wherever on it.
class CDiskSpaceCheck
{
public:
    // The size of the file at url, and what it takes once in place (unpacked, for a zip package);
    // 0 for what the manifest does not list, as it cannot be downloaded anyway. So without a
    // manifest nothing is needed.
    static qint64 DownloadSize(const QString &url);
    static qint64 UnpackedSize(const QString &url);
    // The bytes of the files below path; links are not followed.
    static qint64 TreeSize(const QString &path);
    // Whether the two folders (which need not exist yet) lie on one file system.
    static bool SameFileSystem(const QString &first, const QString &second);

    // The run writes bytes below folder, which need not exist yet.
    void Add(const QString &folder, qint64 bytes);
    // The run moves bytes from one folder to another: they take room at the other only when it
    // lies on another file system.
    void AddMove(const QString &from, const QString &to, qint64 bytes);
    // All that has been added on the file system of folder.
    qint64 Needed(const QString &folder) const;
    // Empty when every file system has room; otherwise the message for the user about the first
    // that lacks it: where (the folder that takes most there), how much is needed and how much is free.
    QString Refusal() const;

private:
    struct FileSystem
    {
        // Its mount point; empty where none can be found, whose room is never known.
        QString root;
        qint64 bytes = 0;
        // What each folder there takes.
        QList<QPair<QString, qint64>> folders;
    };
    static QString RootOf(const QString &folder);

    QList<FileSystem> m_fileSystems;
};
