/*
 * Adds up the bytes a run will write per file system and compares each sum with the room available
 * there. The static size functions supply the figures, from the manifest or from the disk. Add()
 * and AddMove() resolve a folder to its mount point through RootOf() and book the bytes on that
 * file system and on the folder; Needed() and Refusal() read those sums.
 */
#include "install/CDiskSpaceCheck.h"

#include "state/ServerManifest.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// A folder that is not there yet lies on the file system of its nearest existing parent.
QString ExistingFolder(const QString &path)
{
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    // Climbs one level at a time: for /opt/a/b with only /opt there, it tries /opt/a, then stops
    // at /opt.
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

const CManifest::Entry *EntryOf(const QString &url)
{
    return g_manifest.Find(ServerPath(url));
}

} // namespace

qint64 CDiskSpaceCheck::DownloadSize(const QString &url)
{
    const CManifest::Entry *entry = EntryOf(url);
    return entry ? entry->size : 0;
}

qint64 CDiskSpaceCheck::UnpackedSize(const QString &url)
{
    const CManifest::Entry *entry = EntryOf(url);
    return entry ? entry->unpackedSize : 0;
}

qint64 CDiskSpaceCheck::TreeSize(const QString &path)
{
    const QFileInfo top(path);
    // The link test comes first because exists() follows a link and would answer for its target.
    if (top.isSymLink() || !top.exists())
        return 0;
    if (!top.isDir())
        return top.size();
    qint64 bytes = 0;
    // Hidden and system files are listed only on request, and the sum would fall short without
    // them.
    QDirIterator entries(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        bytes += entries.fileInfo().size();
    }
    return bytes;
}

QString CDiskSpaceCheck::RootOf(const QString &folder)
{
    const QStorageInfo storage(ExistingFolder(folder));
    return storage.isValid() ? storage.rootPath() : QString();
}

bool CDiskSpaceCheck::SameFileSystem(const QString &first, const QString &second)
{
    return RootOf(first) == RootOf(second);
}

void CDiskSpaceCheck::Add(const QString &folder, qint64 bytes)
{
    // Nothing is booked for zero bytes, so a file system in the list has at least one folder,
    // which Refusal() relies on.
    if (bytes <= 0)
        return;
    const QString root = RootOf(folder);
    auto fileSystem = std::find_if(m_fileSystems.begin(), m_fileSystems.end(),
                                   [&root](const FileSystem &known) { return known.root == root; });
    if (fileSystem == m_fileSystems.end()) {
        m_fileSystems.append(FileSystem());
        // Appending may move the list's storage, so the iterator is taken afresh.
        fileSystem = m_fileSystems.end() - 1;
        fileSystem->root = root;
    }
    fileSystem->bytes += bytes;
    // Folders are matched as spelled: 300 bytes for /opt/a and 200 for /opt/b on one mount make a
    // total of 500 and two shares.
    auto share = std::find_if(fileSystem->folders.begin(), fileSystem->folders.end(),
                              [&folder](const QPair<QString, qint64> &known) { return known.first == folder; });
    if (share == fileSystem->folders.end()) {
        fileSystem->folders.append(qMakePair(folder, qint64(0)));
        share = fileSystem->folders.end() - 1;
    }
    share->second += bytes;
}

void CDiskSpaceCheck::AddMove(const QString &from, const QString &to, qint64 bytes)
{
    // Only the target is charged; the room freed at the source is not credited.
    if (!SameFileSystem(from, to))
        Add(to, bytes);
}

qint64 CDiskSpaceCheck::Needed(const QString &folder) const
{
    const QString root = RootOf(folder);
    for (const FileSystem &fileSystem : m_fileSystems) {
        if (fileSystem.root == root)
            return fileSystem.bytes;
    }
    return 0;
}

QString CDiskSpaceCheck::Refusal() const
{
    for (const FileSystem &fileSystem : m_fileSystems) {
        if (fileSystem.root.isEmpty())
            continue;
        const qint64 free = QStorageInfo(fileSystem.root).bytesAvailable();
        // An unknown free size is negative and refuses nothing; a run that fits exactly passes.
        if (free < 0 || fileSystem.bytes <= free)
            continue;
        // Only names the folder in the message; the need shown is the whole file system's. 10.5
        // MiB needed with 10.2 free reads as 11 and 10.
        const auto largest = std::max_element(fileSystem.folders.begin(), fileSystem.folders.end(),
                                              [](const QPair<QString, qint64> &a, const QPair<QString, qint64> &b) {
                                                  return a.second < b.second;
                                              });
        // Rounded so that the figures never suggest that the run fits.
        return GetText(TextNotEnoughSpace)
            .arg(QDir::toNativeSeparators(largest->first))
            .arg((fileSystem.bytes + MiB - 1) / MiB)
            .arg(free / MiB);
    }
    return QString();
}
