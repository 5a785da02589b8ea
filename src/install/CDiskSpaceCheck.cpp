#include "CDiskSpaceCheck.h"

#include "ServerManifest.h"
#include "TextTables.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

constexpr int TextNotEnoughSpace = 840;
constexpr qint64 MiB = 1024 * 1024;

// The installation folder usually does not exist yet; its nearest existing parent tells the file system.
QString ExistingFolder(const QString &path)
{
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

QString Shortage(const QString &where, qint64 needed, qint64 free)
{
    // Rounded so that the figures never suggest that the run fits.
    return GetText(TextNotEnoughSpace)
        .arg(QDir::toNativeSeparators(where))
        .arg((needed + MiB - 1) / MiB)
        .arg(free / MiB);
}

} // namespace

CDiskSpaceCheck::CDiskSpaceCheck(const QStringList &urls)
{
    qint64 largest = 0;
    for (const QString &url : urls) {
        const CManifest::Entry *entry = g_manifest.Find(ServerPath(url));
        if (!entry)
            continue;
        m_downloadBytes += entry->size;
        m_installBytes += entry->unpackedSize;
        largest = std::max(largest, entry->size);
    }
    m_installBytes += largest;
}

QString CDiskSpaceCheck::Refusal(const QString &tempDir, const QString &installDir) const
{
    if (m_downloadBytes == 0 && m_installBytes == 0)
        return QString();
    const QStorageInfo temp(ExistingFolder(tempDir));
    const QStorageInfo install(ExistingFolder(installDir));
    if (temp.isValid() && install.isValid() && temp.rootPath() == install.rootPath()) {
        const qint64 needed = m_downloadBytes + m_installBytes;
        return needed > temp.bytesAvailable() ? Shortage(installDir, needed, temp.bytesAvailable()) : QString();
    }
    if (temp.isValid() && m_downloadBytes > temp.bytesAvailable())
        return Shortage(tempDir, m_downloadBytes, temp.bytesAvailable());
    if (install.isValid() && m_installBytes > install.bytesAvailable())
        return Shortage(installDir, m_installBytes, install.bytesAvailable());
    return QString();
}
