#include "ZipCheck.h"

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

#include <QStringList>

namespace {

// The host systems whose external attributes carry a Unix mode in their upper half.
constexpr int HostUnix = 3;
constexpr int HostMacOsX = 19;
constexpr quint32 TypeMask = 0170000;
constexpr quint32 RegularFile = 0100000;
constexpr quint32 Folder = 0040000;
constexpr quint32 SetIdBits = 06000;

bool IsPlainName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

bool IsPlainEntry(const QuaZipFileInfo64 &info)
{
    if (!IsPlainName(info.name))
        return false;
    const int host = info.versionCreated >> 8;
    if (host != HostUnix && host != HostMacOsX)
        return true;
    const quint32 mode = info.externalAttr >> 16;
    const quint32 type = mode & TypeMask;
    // Archivers that store no mode leave the upper half empty.
    return mode == 0 || ((type == RegularFile || type == Folder || type == 0) && (mode & SetIdBits) == 0);
}

} // namespace

bool IsWholeZip(const QString &path, QList<ZipFile> *files)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    bool plain = true;
    bool more = zip.goToFirstFile();
    while (more && plain) {
        QuaZipFileInfo64 info;
        plain = zip.getCurrentFileInfo(&info) && IsPlainEntry(info);
        if (plain && files && !info.name.endsWith(QLatin1Char('/')))
            *files << ZipFile { info.name, qint64(info.uncompressedSize) };
        more = plain && zip.goToNextFile();
    }
    const bool whole = plain && zip.getZipError() == UNZ_OK;
    zip.close();
    return whole;
}
