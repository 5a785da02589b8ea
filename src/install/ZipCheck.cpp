/*
 * Walks the archive's directory record by record and stops at the first entry whose name or Unix
 * mode is refused. Only the directory is read, not the entries' data, so a damaged data block goes
 * unnoticed here.
 */
#include "install/ZipCheck.h"

#include "install/CZipReader.h"

#include <QStringList>
#include <QTextCodec>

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
    // Backslashes count as separators too, and whole parts are compared: "a\..\b" is refused,
    // "a..b" passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

bool IsPlainEntry(const ZipEntryInfo &info)
{
    if (!IsPlainName(info.Name(QTextCodec::codecForLocale())))
        return false;
    const int host = info.madeBy >> 8;
    if (host != HostUnix && host != HostMacOsX)
        return true;
    // An upper half of 0100644 gives type 0100000 and passes; a link's 0120777 gives 0120000 and
    // is refused.
    const quint32 mode = info.externalAttributes >> 16;
    const quint32 type = mode & TypeMask;
    // Archivers that store no mode leave the upper half empty.
    return mode == 0 || ((type == RegularFile || type == Folder || type == 0) && (mode & SetIdBits) == 0);
}

} // namespace

bool IsWholeZip(const QString &path, QList<ZipFile> *files)
{
    CZipReader zip(path);
    if (!zip.Open())
        return false;
    ZipEntryInfo info;
    while (zip.Next(info)) {
        if (!IsPlainEntry(info))
            return false;
        if (files && !info.name.endsWith('/'))
            *files << ZipFile { info.Name(QTextCodec::codecForLocale()), qint64(info.size) };
    }
    // Next returns false both after the last record and at a damaged one; AtEnd tells them apart.
    // On false, files may already hold some entries.
    return zip.AtEnd();
}
