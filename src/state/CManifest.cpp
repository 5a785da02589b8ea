/*
 * Turns the text of a server manifest into a table of files keyed by path, together with the
 * serial, the end of validity and the next key. Parse goes line by line: until a first file is
 * read, a line may be taken by ReadField, and otherwise ReadEntry must accept it. Entries gather
 * in a local table and reach the object only after the last line has passed. Signature and expiry
 * are not judged here, so the caller has to check them.
 */
#include "state/CManifest.h"

#include <QList>
#include <QStringList>

namespace {

const QByteArray Header("manifest 1");
constexpr int Sha256Size = 32;

bool IsMadeOf(const QByteArray &text, const QByteArray &allowed)
{
    for (const char c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

// A size as the signing tool writes it: decimal digits only, no sign, no blanks.
bool ReadSize(const QByteArray &text, qint64 &size)
{
    // Eighteen digits stay below 10^18 and so within qint64. Empty text needs its own test, as
    // IsMadeOf is true for it.
    if (text.isEmpty() || text.size() > 18 || !IsMadeOf(text, "0123456789"))
        return false;
    size = text.toLongLong();
    return true;
}

bool ReadEntry(const QByteArray &line, QString &path, CManifest::Entry &entry)
{
    const QList<QByteArray> fields = line.split(' ');
    // fromHex would skip what is not a hex digit, so the digits are checked first.
    if (fields.size() < 4 || fields.at(0).size() != 2 * Sha256Size || !IsMadeOf(fields.at(0), "0123456789abcdef"))
        return false;
    entry.sha256 = QByteArray::fromHex(fields.at(0));
    if (!ReadSize(fields.at(1), entry.size) || !ReadSize(fields.at(2), entry.unpackedSize))
        return false;
    // The path is the rest of the line and may itself hold blanks.
    const int pathStart = fields.at(0).size() + fields.at(1).size() + fields.at(2).size() + 3;
    // The 3 counts the blanks after the first three fields: a 64-digit hash, "120" and "300" put
    // the path at 64 + 3 + 3 + 3 = 73.
    path = QString::fromUtf8(line.mid(pathStart));
    return !path.isEmpty();
}

// A moment as the signing tool writes it: UTC, to the second, "2027-06-30T00:00:00Z".
QDateTime ReadMoment(const QByteArray &text)
{
    if (text.size() != 20 || !text.endsWith('Z'))
        return QDateTime();
    QDateTime moment = QDateTime::fromString(QString::fromLatin1(text.chopped(1)), Qt::ISODate);
    // Only the label changes to UTC; the clock reading stays as parsed.
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

} // namespace

bool CManifest::ReadField(const QByteArray &line)
{
    // Without a blank this is -1 and left returns the whole line; the value is then empty, which
    // each field refuses.
    const int blank = line.indexOf(' ');
    const QByteArray name = line.left(blank);
    const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
    // The start values double as "not seen yet" marks, so a repeated field falls through to the
    // final false.
    if (name == "serial" && m_serial < 0) {
        return ReadSize(value, m_serial);
    } else if (name == "valid-until" && !m_validUntil.isValid()) {
        m_validUntil = ReadMoment(value);
        return m_validUntil.isValid();
    } else if (name == "next-key" && m_nextKey.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
        m_nextKey = decoded.decoded;
        return decoded && !m_nextKey.isEmpty();
    }
    return false;
}

bool CManifest::Parse(const QByteArray &text, QString *reason)
{
    Clear();
    QList<QByteArray> lines = text.split('\n');
    // A closing line end leaves an empty last piece after the split, so a text cut off inside a
    // line is refused.
    if (lines.size() < 2 || lines.first() != Header || !lines.last().isEmpty()) {
        *reason = QStringLiteral("the manifest does not start with \"%1\" or does not end with a line end")
                      .arg(QString::fromLatin1(Header));
        return false;
    }
    lines.removeLast();
    QHash<QString, Entry> entries;
    // Index 0 is the header. A first blank at index 64 marks a file line, which skips ReadField.
    for (int i = 1; i < lines.size(); ++i) {
        // The fields come before the first file, each at most once.
        if (entries.isEmpty() && lines.at(i).indexOf(' ') != 2 * Sha256Size && ReadField(lines.at(i)))
            continue;
        QString path;
        Entry entry;
        if (!ReadEntry(lines.at(i), path, entry) || entries.contains(path)) {
            *reason = QStringLiteral("line %1 of the manifest is malformed or repeats a path or field").arg(i + 1);
            Clear();
            return false;
        }
        entries.insert(path, entry);
    }
    m_entries = entries;
    return true;
}

void CManifest::Clear()
{
    m_entries.clear();
    m_serial = -1;
    m_validUntil = QDateTime();
    m_nextKey.clear();
}

bool CManifest::IsEmpty() const
{
    return m_entries.isEmpty();
}

const CManifest::Entry *CManifest::Find(const QString &path) const
{
    // The returned pointer leads into the table itself and must not be kept across Parse, Clear or
    // an assignment to the object.
    const auto found = m_entries.constFind(path);
    return found == m_entries.constEnd() ? nullptr : &found.value();
}

QStringList CManifest::Paths() const
{
    return m_entries.keys();
}
