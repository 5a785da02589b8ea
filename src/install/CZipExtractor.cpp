#include "CZipExtractor.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <vector>

namespace {

// Entries are copied in blocks of this size, so that memory stays bounded for any entry.
constexpr qint64 CopyBlockSize = 256 * 1024;

// An entry may only name a place below the archive's folder: no root, no drive, and no ".."
// that climbs above the start. Both separators count, as Windows reads either.
bool StaysBelowBase(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    static const QRegularExpression drivePrefix(QStringLiteral("^[A-Za-z]:"));
    if (drivePrefix.match(name).hasMatch())
        return false;
    int depth = 0;
    for (const QString &part : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (part == QLatin1String(".."))
            --depth;
        else if (!part.isEmpty() && part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

bool MakeFolder(const QString &path)
{
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

// Copies the current entry of zip to target. The data go to a temporary file beside target that
// replaces it only when the entry was read intact and written whole, so a damaged entry or a full
// disk leaves an earlier file as it was.
bool ExtractEntry(QuaZip &zip, const QString &target, std::vector<char> &buffer)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) {
        qDebug() << entry.getZipError();
        return false;
    }
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        qDebug() << file.errorString();
        return false;
    }
    for (;;) {
        const qint64 count = entry.read(buffer.data(), qint64(buffer.size()));
        if (count < 0) {
            qDebug() << entry.getZipError();
            return false;
        }
        if (count == 0)
            break;
        if (file.write(buffer.data(), count) != count) {
            qDebug() << file.errorString();
            return false;
        }
    }
    // Closing the entry compares the checksum of what was read with the stored one.
    entry.close();
    if (entry.getZipError() != UNZ_OK) {
        qDebug() << entry.getZipError();
        return false;
    }
    if (!file.flush()) {
        qDebug() << file.errorString();
        return false;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        qDebug() << "cannot replace" << target;
        return false;
    }
    file.setAutoRemove(false);
    if (!file.rename(target)) {
        qDebug() << file.errorString();
        file.remove();
        return false;
    }
    // A temporary file is private to its owner; an installed file is readable by everyone.
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                     | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

bool CZipExtractor::ExtractHere(const QString &zipFile)
{
    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip)) {
        qDebug() << zip.getZipError();
        return false;
    }
    zip.setFileNameCodec("IBM866");
    const QString base = QFileInfo(zipFile).path();
    std::vector<char> buffer(CopyBlockSize);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (zip.getZipError() != UNZ_OK) {
            qDebug() << zip.getZipError();
            return false;
        }
        if (!StaysBelowBase(name)) {
            qDebug() << "entry outside the archive's folder:" << name;
            return false;
        }
        QString target = QStringLiteral("%1/%2").arg(base, name);
        if (target.endsWith(QLatin1Char('/'))) {
            target.chop(1);
            if (!MakeFolder(target))
                return false;
            continue;
        }
        if (!MakeFolder(QFileInfo(target).path()) || !ExtractEntry(zip, target, buffer))
            return false;
    }
    // The walk also ends on a damaged directory; that is not a complete extraction.
    const bool complete = zip.getZipError() == UNZ_OK;
    if (!complete)
        qDebug() << zip.getZipError();
    zip.close();
    return complete;
}
