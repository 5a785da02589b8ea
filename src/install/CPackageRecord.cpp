/*
 * Turns the record of placed packages into line-based text and back, and decides whether a
 * recorded package can stay as it is. Text() writes a header, a Folder line, then a P line per
 * package followed by its F lines; Parse() reads that form into local variables and fills the
 * members only once the whole text has passed. IsUnchanged() checks a recorded package against its
 * manifest entry and the files on disk.
 */
#include "install/CPackageRecord.h"

#include <QFileInfo>
#include <QList>

namespace {

const QByteArray Header("packages 1");

bool ReadSize(const QByteArray &text, qint64 &size)
{
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow; signs and
    // spaces fail the digit test.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    size = text.toLongLong();
    return true;
}

// A regular file of that size, not a link to one: what the package placed, still in its place.
bool IsPlacedFile(const CPackageRecord::File &file)
{
    const QFileInfo info(file.path);
    return info.isFile() && !info.isSymLink() && info.size() == file.size;
}

} // namespace

bool CPackageRecord::IsPlainPath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) && !(path.size() > 2 && path.at(1) == QLatin1Char(':') && path.at(2) == QLatin1Char('/')))
        return false;
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\\')))
        return false;
    // Dropping the first character keeps the leading slash from yielding an empty part: "/opt/a"
    // gives "opt" and "a", "C:/a" gives ":" and "a". A double or trailing slash still yields one
    // and is refused.
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    return !parts.contains(QString()) && !parts.contains(QStringLiteral(".")) && !parts.contains(QStringLiteral(".."));
}

bool CPackageRecord::Parse(const QByteArray &text)
{
    m_folder.clear();
    m_packages.clear();
    QList<QByteArray> lines = text.split('\n');
    // Text() ends with a line break, so the last piece must be empty; a text cut off within a line
    // is refused.
    if (lines.size() < 3 || lines.first() != Header || !lines.last().isEmpty() || !lines.at(1).startsWith("Folder "))
        return false;
    lines.removeLast();
    const QString folder = QString::fromUtf8(lines.at(1).mid(7));
    QMap<QString, Package> packages;
    Package *current = nullptr;
    for (int i = 2; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const QList<QByteArray> fields = line.split(' ');
        if (line.startsWith("P ") && fields.size() >= 4 && fields.at(1).size() == 64) {
            // "P <sha256> <size> <server path>"; the path is the rest of the line.
            Package package;
            package.sha256 = QByteArray::fromHex(fields.at(1));
            // Cut from the line, not from the fields, as a path may hold spaces. The 4 is the "P"
            // and three spaces: a size of 1234 puts the path at 64 + 4 + 4 = 72.
            const QString path = QString::fromUtf8(line.mid(fields.at(1).size() + fields.at(2).size() + 4));
            // fromHex() skips characters that are not hex digits; comparing the hash written back
            // lets only 64 lowercase digits through.
            if (package.sha256.size() != 32 || package.sha256.toHex() != fields.at(1) || !ReadSize(fields.at(2), package.size)
                || path.isEmpty() || packages.contains(path))
                return false;
            // Stays valid while later packages are inserted, as QMap does not move its nodes.
            current = &packages.insert(path, package).value();
        } else if (line.startsWith("F ") && fields.size() >= 3 && current) {
            // "F <size> <absolute path>", a file of the package above.
            File file;
            file.path = QString::fromUtf8(line.mid(fields.at(1).size() + 3));
            if (!ReadSize(fields.at(1), file.size) || !IsPlainPath(file.path))
                return false;
            current->files << file;
        } else {
            return false;
        }
    }
    m_folder = folder;
    m_packages = packages;
    return true;
}

QByteArray CPackageRecord::Text() const
{
    QByteArray text = Header + "\nFolder " + m_folder.toUtf8() + '\n';
    for (auto package = m_packages.constBegin(); package != m_packages.constEnd(); ++package) {
        text += "P " + package.value().sha256.toHex() + ' ' + QByteArray::number(package.value().size) + ' '
            + package.key().toUtf8() + '\n';
        for (const File &file : package.value().files)
            text += "F " + QByteArray::number(file.size) + ' ' + file.path.toUtf8() + '\n';
    }
    return text;
}

bool CPackageRecord::IsUnchanged(const QString &serverPath, const CManifest::Entry *listed) const
{
    const auto recorded = m_packages.constFind(serverPath);
    // Past this test, a package recorded without files counts as unchanged on hash and size alone.
    if (!listed || recorded == m_packages.constEnd() || recorded->sha256 != listed->sha256 || recorded->size != listed->size)
        return false;
    for (const File &file : recorded->files) {
        if (!IsPlacedFile(file))
            return false;
    }
    return true;
}
