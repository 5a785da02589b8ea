#include "install/CZipExtractor.h"

#include "install/CZipReader.h"
#include "install/InstallLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <stdio.h>
#include <sys/stat.h>
#endif

namespace {

// The longest entry name taken. The packages' names stay far below it; a longer one is a broken
// entry, as it always was here.
constexpr int MaxNameBytes = 256;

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
    qCWarning(lcInstall) << "cannot replace" << target << "with what was unpacked:" << qt_error_string(errno);
    file.remove();
    return false;
#else
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        qCWarning(lcInstall) << "cannot replace" << target << "with what was unpacked";
        file.remove();
        return false;
    }
    if (!file.rename(target)) {
        qCWarning(lcInstall) << "cannot rename" << file.fileName() << "to" << target << ":" << file.errorString();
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
    qCWarning(lcInstall) << "cannot make" << file.fileName() << "to unpack into:" << file.errorString();
    return false;
}

class EntryWriter
{
public:
    EntryWriter(CZipReader &zip, const QString &zipFile) : m_zip(zip), m_zipFile(zipFile)
    {
#ifdef Q_OS_UNIX
        // An installed file is readable by everyone; only a mask that says otherwise costs a call per file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        m_fixPermissions = (mask & 0044) != 0;
#endif
    }

    // Copies the entry to target. The data go to a file beside target that replaces it only when
    // the entry was read intact (sizes and checksum) and written whole, so a damaged entry or a
    // full disk leaves an earlier file as it was.
    bool Write(const ZipEntryInfo &entry, const QString &target)
    {
        QFile file;
        if (!OpenPartFile(file, target))
            return false;
        const bool copied = m_zip.ReadData(entry, [&file](const char *data, qint64 size) {
            if (file.write(data, size) == size)
                return true;
            qCWarning(lcInstall) << "cannot write" << file.fileName() << ":" << file.errorString();
            return false;
        });
        if (!copied) {
            if (!m_zip.ErrorString().isEmpty())
                qCWarning(lcInstall) << m_zipFile << "entry" << target << ":" << m_zip.ErrorString();
            file.remove();
            return false;
        }
        file.close();
        if (file.error() != QFileDevice::NoError) {
            qCWarning(lcInstall) << "cannot write" << file.fileName() << ":" << file.errorString();
            file.remove();
            return false;
        }
        if (m_fixPermissions
            && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                    | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
            qCWarning(lcInstall) << "cannot open" << file.fileName() << "to everybody's reading:" << file.errorString();
            file.remove();
            return false;
        }
        return ReplaceFile(file, target);
    }

private:
    CZipReader &m_zip;
    // Named in what is logged.
    QString m_zipFile;
    bool m_fixPermissions = false;
};

} // namespace

bool CZipExtractor::ExtractHere(const QString &zipFile)
{
    CZipReader zip(zipFile);
    if (!zip.Open()) {
        qCWarning(lcInstall) << "cannot open" << zipFile << ":" << zip.ErrorString();
        return false;
    }
    // Names without the UTF-8 flag are in the code page of the archivers the packages were made with.
    QTextCodec *codepage = QTextCodec::codecForName("IBM866");
    const QString base = QFileInfo(zipFile).path() + QLatin1Char('/');
    FolderMaker folders;
    EntryWriter writer(zip, zipFile);
    ZipEntryInfo entry;
    while (zip.Next(entry)) {
        // A NUL would cut the name on the way to the file system.
        if (entry.name.size() > MaxNameBytes || entry.name.contains('\0')) {
            qCWarning(lcInstall) << zipFile << "holds an entry whose name is too long or broken:"
                                 << entry.name.left(MaxNameBytes);
            return false;
        }
        const QString name = entry.Name(codepage);
        if (!StaysBelowBase(name)) {
            qCWarning(lcInstall) << zipFile << "holds an entry outside the archive's folder:" << name;
            return false;
        }
        QString target = base + name;
        if (target.endsWith(QLatin1Char('/'))) {
            target.chop(1);
            if (!folders.Make(target))
                return false;
            continue;
        }
        if (!folders.Make(target.left(target.lastIndexOf(QLatin1Char('/')))) || !writer.Write(entry, target))
            return false;
    }
    // The walk also ends on a damaged directory; that is not a complete extraction.
    if (!zip.AtEnd()) {
        qCWarning(lcInstall) << zipFile << "ends damaged:" << zip.ErrorString();
        return false;
    }
    return true;
}
