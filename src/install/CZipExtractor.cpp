#include "CZipExtractor.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextCodec>

#include <quazip/quazip.h>
#include <quazip/unzip.h>

#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <stdio.h>
#include <sys/stat.h>
#endif

namespace {

// Entries are copied in blocks of this size, so that memory stays bounded for any entry.
constexpr unsigned CopyBlockSize = 256 * 1024;
// The longest entry name the zip library hands over whole; a longer one it would cut.
constexpr int MaxNameBytes = QuaZip::MAX_FILE_NAME_LENGTH;
// General purpose bit 11: the entry's name is UTF-8.
constexpr uLong Utf8NameFlag = 1u << 11;

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// An entry may only name a place below the archive's folder: no root, no drive, and no ".."
// that climbs above the start. Both separators count, as Windows reads either.
bool StaysBelowBase(const QString &name)
{
    if (!name.isEmpty() && IsSeparator(name.at(0)))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).unicode() < 128 && name.at(0).isLetter())
        return false;
    int depth = 0;
    int start = 0;
    for (int i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name.at(i)))
            continue;
        const QStringRef part = name.midRef(start, i - start);
        if (part == QLatin1String(".."))
            --depth;
        else if (!part.isEmpty() && part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
        start = i + 1;
    }
    return true;
}

// Many entries share a folder: each one is looked up or made once per archive.
class FolderMaker
{
public:
    bool Make(const QString &path)
    {
        if (m_made.contains(path))
            return true;
        if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
            return false;
        m_made.insert(path);
        return true;
    }

private:
    QSet<QString> m_made;
};

// Puts the finished file in place of target; on Unix one rename replaces an earlier file at once.
bool ReplaceFile(QFile &file, const QString &target)
{
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    qDebug() << "cannot replace" << target;
    file.remove();
    return false;
#else
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        qDebug() << "cannot replace" << target;
        file.remove();
        return false;
    }
    if (!file.rename(target)) {
        qDebug() << file.errorString();
        file.remove();
        return false;
    }
    return true;
#endif
}

// Opens a file beside target that receives the data first; the name is fixed, so that no random
// names need trying, and taken only when free.
bool OpenPartFile(QFile &file, const QString &target)
{
    for (int n = 0; n < 100; ++n) {
        file.setFileName(target + QStringLiteral(".part") + (n ? QString::number(n) : QString()));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (QFileInfo::exists(file.fileName()))
            continue;
        break;
    }
    qDebug() << file.errorString();
    return false;
}

class EntryWriter
{
public:
    explicit EntryWriter(unzFile zip) : m_zip(zip), m_buffer(CopyBlockSize)
    {
#ifdef Q_OS_UNIX
        // An installed file is readable by everyone; only a mask that says otherwise costs a call per file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        m_fixPermissions = (mask & 0044) != 0;
#endif
    }

    // Copies the current entry to target. The data go to a file beside target that replaces it
    // only when the entry was read intact and written whole, so a damaged entry or a full disk
    // leaves an earlier file as it was.
    bool Write(const QString &target)
    {
        const int opened = unzOpenCurrentFile(m_zip);
        if (opened != UNZ_OK) {
            qDebug() << opened;
            return false;
        }
        QFile file;
        const bool written = OpenPartFile(file, target) && Copy(file);
        // Closing the entry compares the checksum of what was read with the stored one.
        const int closed = unzCloseCurrentFile(m_zip);
        if (!written || closed != UNZ_OK) {
            qDebug() << closed;
            if (file.isOpen())
                file.remove();
            return false;
        }
        file.close();
        if (file.error() != QFileDevice::NoError) {
            qDebug() << file.errorString();
            file.remove();
            return false;
        }
        if (m_fixPermissions
            && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                    | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
            file.remove();
            return false;
        }
        return ReplaceFile(file, target);
    }

private:
    bool Copy(QFile &file)
    {
        for (;;) {
            const int count = unzReadCurrentFile(m_zip, m_buffer.data(), CopyBlockSize);
            if (count < 0) {
                qDebug() << count;
                return false;
            }
            if (count == 0)
                return true;
            if (file.write(m_buffer.data(), count) != count) {
                qDebug() << file.errorString();
                return false;
            }
        }
    }

    unzFile m_zip;
    std::vector<char> m_buffer;
    bool m_fixPermissions = false;
};

} // namespace

bool CZipExtractor::ExtractHere(const QString &zipFile)
{
    QuaZip zip(zipFile);
    if (!zip.open(QuaZip::mdUnzip)) {
        qDebug() << zip.getZipError();
        return false;
    }
    // Names without the UTF-8 flag are in the code page of the archivers the packages were made with.
    QTextCodec *codepage = QTextCodec::codecForName("IBM866");
    unzFile unz = zip.getUnzFile();
    const QString base = QFileInfo(zipFile).path() + QLatin1Char('/');
    FolderMaker folders;
    EntryWriter writer(unz);
    char nameBytes[MaxNameBytes];
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        unz_file_info64 info;
        const int error = unzGetCurrentFileInfo64(unz, &info, nameBytes, MaxNameBytes, nullptr, 0, nullptr, 0);
        if (error != UNZ_OK) {
            qDebug() << error;
            return false;
        }
        // A longer name would arrive cut and name another file; a NUL would cut it on the way
        // to the file system.
        if (info.size_filename > uLong(MaxNameBytes) || std::memchr(nameBytes, 0, info.size_filename)) {
            qDebug() << "entry name cut or broken:" << QByteArray(nameBytes, int(qMin<uLong>(info.size_filename, MaxNameBytes)));
            return false;
        }
        const QString name = (info.flag & Utf8NameFlag) ? QString::fromUtf8(nameBytes, int(info.size_filename))
                                                         : codepage->toUnicode(nameBytes, int(info.size_filename));
        if (!StaysBelowBase(name)) {
            qDebug() << "entry outside the archive's folder:" << name;
            return false;
        }
        QString target = base + name;
        if (target.endsWith(QLatin1Char('/'))) {
            target.chop(1);
            if (!folders.Make(target))
                return false;
            continue;
        }
        if (!folders.Make(target.left(target.lastIndexOf(QLatin1Char('/')))) || !writer.Write(target))
            return false;
    }
    // The walk also ends on a damaged directory; that is not a complete extraction.
    const bool complete = zip.getZipError() == UNZ_OK;
    if (!complete)
        qDebug() << zip.getZipError();
    zip.close();
    return complete;
}
