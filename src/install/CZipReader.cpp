/*
 * Reads a zip archive through its central directory and hands out each entry's data only in
 * pieces, so archives and entries of great size need little memory. Open must succeed first: it
 * finds the directory and sets the bounds and the entry count that the later calls check against.
 * Next then walks the directory records in order, and ReadData takes an entry so obtained, checks
 * its local header and streams the data to a sink. File bytes come through At, with one span for
 * the directory and another for entry data, so that reading data between two calls of Next does
 * not displace the directory.
 */
#include "install/CZipReader.h"

#include <QTextCodec>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

// Large enough that a stored entry streams at disk speed and a span holds many small entries, small
// enough that memory stays flat for any archive.
constexpr quint64 SpanSize = 1024 * 1024;

// Signatures are compared after a little-endian read: 0x04034b50 stands in the file as the bytes
// 50 4b 03 04, which is "PK" followed by 3 and 4.
constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
// Sizes of the fixed parts only; names, extra fields and comments follow them and are added where
// a record is read.
constexpr quint64 LocalSize = 30;
constexpr quint64 CentralSize = 46;
constexpr quint64 EndSize = 22;
constexpr quint64 Zip64EndSize = 56;
constexpr quint64 Zip64LocatorSize = 20;
// The end record may be followed by a comment of up to this many bytes.
constexpr quint64 MaxComment = 0xffff;
// A 32-bit field with all bits set says that the zip64 extra field holds the value.
constexpr quint32 InZip64 = 0xffffffff;
constexpr quint16 Zip64ExtraId = 0x0001;

constexpr quint16 EncryptedFlag = 1u << 0;
// Sizes and CRC-32 follow the data; the local header holds zeros for them.
constexpr quint16 DescriptorFlag = 1u << 3;
constexpr quint16 Utf8NameFlag = 1u << 11;
constexpr quint16 Stored = 0;
constexpr quint16 Deflated = 8;

// The three readers accept any alignment, which matters because records start at arbitrary bytes.
// They check no bounds: the caller must have obtained the bytes through At or checked the length.
quint16 Get16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 Get32(const char *at)
{
    return qFromLittleEndian<quint32>(at);
}

quint64 Get64(const char *at)
{
    return qFromLittleEndian<quint64>(at);
}

// Replaces the 32-bit fields that say so by their 64-bit values from the zip64 extra field, in the
// order the format fixes. False when the field is too short for what it must hold.
bool ApplyZip64(const char *extra, quint64 length, ZipEntryInfo &entry)
{
    // Each extra field is a 2-byte id, a 2-byte size and that many bytes. One that claims more
    // than is left ends the search.
    for (quint64 at = 0; at + 4 <= length;) {
        const quint16 id = Get16(extra + at);
        const quint64 size = Get16(extra + at + 2);
        at += 4;
        if (size > length - at)
            break;
        if (id == Zip64ExtraId) {
            quint64 used = 0;
            // Only fields holding the marker take a value, so positions shift. If size and
            // localOffset are marked but compressedSize is not, size comes from bytes 0 to 7 and
            // localOffset from bytes 8 to 15, and the field must hold at least 16 bytes.
            for (quint64 *field : { &entry.size, &entry.compressedSize, &entry.localOffset }) {
                if (*field != InZip64)
                    continue;
                if (used + 8 > size)
                    return false;
                *field = Get64(extra + at + used);
                used += 8;
            }
            return true;
        }
        at += size;
    }
    // Without a zip64 field the values from the directory record stand as they are.
    return true;
}

} // namespace

// The codepage is used only for names without the UTF-8 flag, and must not be null for those.
QString ZipEntryInfo::Name(QTextCodec *codepage) const
{
    return (flags & Utf8NameFlag) ? QString::fromUtf8(name) : codepage->toUnicode(name);
}

CZipReader::CZipReader(const QString &path) : m_file(path)
{
}

bool CZipReader::Open()
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Fail(m_file.errorString());
    m_size = quint64(m_file.size());
    // Besides refusing files too short to be archives, this keeps m_size - EndSize below from
    // wrapping around.
    if (m_size < EndSize)
        return Fail(QStringLiteral("no end record"));
    // One read from the end brings the end record and, for most archives, the whole directory.
    const quint64 tailStart = m_size > SpanSize ? m_size - SpanSize : 0;
    const char *tail = At(m_directory, tailStart, m_size - tailStart);
    if (!tail)
        return false;
    // The record nearest the end is the archive's, as a comment may hold anything.
    const quint64 lowest = std::max(tailStart, m_size - std::min(m_size, EndSize + MaxComment));
    // The bound is tested before the decrement, as an unsigned position would wrap below zero. In
    // a file of just 22 bytes both at and lowest are 0, so one position is tried.
    for (quint64 at = m_size - EndSize;; --at) {
        if (Get32(tail + (at - tailStart)) == EndSignature)
            return FindDirectory(at);
        if (at == lowest)
            break;
    }
    return Fail(QStringLiteral("no end record"));
}

bool CZipReader::FindDirectory(quint64 endRecord)
{
    const char *end = At(m_directory, endRecord, EndSize);
    if (!end)
        return false;
    // The fields are copied out before the next At, which may reload the span and so invalidate
    // the pointer.
    quint64 disk = Get16(end + 4);
    quint64 directoryDisk = Get16(end + 6);
    quint64 entriesHere = Get16(end + 8);
    m_count = Get16(end + 10);
    quint64 directorySize = Get32(end + 12);
    quint64 directoryOffset = Get32(end + 16);
    quint64 recordsAt = endRecord;
    const char *locator = endRecord >= Zip64LocatorSize ? At(m_directory, endRecord - Zip64LocatorSize, Zip64LocatorSize)
                                                        : nullptr;
    // With a zip64 locator in front of the end record, the 64-bit record replaces all the values
    // read above, and the directory is then expected to end where that record begins.
    if (locator && Get32(locator) == Zip64LocatorSignature) {
        recordsAt = Get64(locator + 8);
        const char *end64 = At(m_directory, recordsAt, Zip64EndSize);
        if (!end64 || Get32(end64) != Zip64EndSignature)
            return Fail(QStringLiteral("damaged zip64 end record"));
        disk = Get32(end64 + 16);
        directoryDisk = Get32(end64 + 20);
        entriesHere = Get64(end64 + 24);
        m_count = Get64(end64 + 32);
        directorySize = Get64(end64 + 40);
        directoryOffset = Get64(end64 + 48);
    }
    // Archives split over several files are not read here.
    if (disk != 0 || directoryDisk != 0 || entriesHere != m_count)
        return Fail(QStringLiteral("archive spans several disks"));
    // Testing the size first keeps the subtraction from wrapping, here and in the prefix below.
    if (directorySize > recordsAt || directoryOffset > recordsAt - directorySize)
        return Fail(QStringLiteral("directory lies outside the archive"));
    // Bytes put in front of the archive shift all its offsets. With the end record at 1700, a
    // directory of 200 bytes and a stated offset of 1000, the prefix is 500 and the directory
    // spans 1500 to 1700.
    m_prefix = recordsAt - directorySize - directoryOffset;
    m_directoryStart = m_prefix + directoryOffset;
    m_directoryEnd = m_directoryStart + directorySize;
    m_next = m_directoryStart;
    // An archive without entries holds no package: it is refused like one cut short.
    if (m_count == 0)
        return Fail(QStringLiteral("archive without entries"));
    return true;
}

bool CZipReader::Next(ZipEntryInfo &entry)
{
    // False means either the end or damage, which AtEnd tells apart. Damage is final, since the
    // start of the following record is then unknown.
    if (m_damaged || m_index == m_count)
        return false;
    m_damaged = !ReadRecord(entry);
    return !m_damaged;
}

bool CZipReader::ReadRecord(ZipEntryInfo &entry)
{
    // The fixed part is read first to learn the full length, then the whole record is requested
    // again, which may move it in memory. Both checks keep m_next from passing m_directoryEnd.
    const char *record = m_directoryEnd - m_next >= CentralSize ? At(m_directory, m_next, CentralSize) : nullptr;
    if (!record || Get32(record) != CentralSignature)
        return Fail(QStringLiteral("damaged directory record %1").arg(m_index));
    const quint64 nameSize = Get16(record + 28);
    const quint64 extraSize = Get16(record + 30);
    const quint64 recordSize = CentralSize + nameSize + extraSize + Get16(record + 32);
    record = m_directoryEnd - m_next >= recordSize ? At(m_directory, m_next, recordSize) : nullptr;
    if (!record)
        return Fail(QStringLiteral("directory record %1 runs past the directory").arg(m_index));
    entry.madeBy = Get16(record + 4);
    entry.flags = Get16(record + 8);
    entry.method = Get16(record + 10);
    entry.crc = Get32(record + 16);
    entry.compressedSize = Get32(record + 20);
    entry.size = Get32(record + 24);
    entry.externalAttributes = Get32(record + 38);
    entry.localOffset = Get32(record + 42);
    // This copies the name, so the entry stays valid when the span is reloaded.
    entry.name = QByteArray(record + CentralSize, int(nameSize));
    if (!ApplyZip64(record + CentralSize + nameSize, extraSize, entry))
        return Fail(QStringLiteral("damaged zip64 field in record %1").arg(m_index));
    m_next += recordSize;
    ++m_index;
    return true;
}

bool CZipReader::AtEnd() const
{
    return !m_damaged && m_index == m_count;
}

bool CZipReader::ReadData(const ZipEntryInfo &entry, const Sink &sink)
{
    // A sink that refuses data sets no error, so after a failed call an empty ErrorString means
    // that the sink stopped it.
    m_error.clear();
    if (entry.flags & EncryptedFlag)
        return Fail(QStringLiteral("encrypted entry"));
    if (entry.method != Stored && entry.method != Deflated)
        return Fail(QStringLiteral("compression method %1 not supported").arg(entry.method));
    quint64 start = 0;
    if (!ReadLocalHeader(entry, start))
        return false;
    // The data lie between their header and the directory.
    if (start > m_directoryStart || entry.compressedSize > m_directoryStart - start)
        return Fail(QStringLiteral("entry runs past the archive's data"));
    return entry.method == Stored ? CopyStored(entry, start, sink) : Inflate(entry, start, sink);
}

QString CZipReader::ErrorString() const
{
    return m_error;
}

bool CZipReader::Fail(const QString &error)
{
    m_error = error;
    return false;
}

// Returns length bytes at offset, or null with the error set. The pointer holds only until the
// next At on the same span.
const char *CZipReader::At(Span &span, quint64 offset, quint64 length)
{
    if (offset > m_size || length > m_size - offset) {
        Fail(QStringLiteral("archive cut short"));
        return nullptr;
    }
    // A span starting at 1000 with 500 bytes filled serves 100 bytes at 1400, but 101 bytes there
    // cause a reload.
    if (offset >= span.start && offset - span.start <= span.filled && length <= span.filled - (offset - span.start))
        return span.buffer.data() + (offset - span.start);
    // Reads ahead up to SpanSize, cut at the end of the file; the check above ensures that count
    // still covers length.
    const quint64 count = std::min(std::max(length, SpanSize), m_size - offset);
    if (span.buffer.size() < count)
        span.buffer.resize(count);
    // Emptied before reading, so that a failed read cannot leave the old range describing
    // overwritten bytes.
    span.filled = 0;
    if (!m_file.seek(qint64(offset)) || m_file.read(span.buffer.data(), qint64(count)) != qint64(count)) {
        Fail(m_file.errorString());
        return nullptr;
    }
    span.start = offset;
    span.filled = count;
    return span.buffer.data();
}

bool CZipReader::ReadLocalHeader(const ZipEntryInfo &entry, quint64 &dataStart)
{
    if (entry.localOffset > m_directoryStart - m_prefix)
        return Fail(QStringLiteral("entry header outside the archive"));
    const quint64 offset = m_prefix + entry.localOffset;
    const char *header = At(m_data, offset, LocalSize);
    if (!header || Get32(header) != LocalSignature)
        return Fail(QStringLiteral("damaged entry header"));
    // The local header must describe the same entry as the directory, unless it says that its
    // sizes follow the data.
    const auto same = [](quint64 local, quint64 central) { return local == central || local == InZip64; };
    // Of the name only the length is compared; the name used is the directory's.
    if (Get16(header + 8) != entry.method || quint64(Get16(header + 26)) != quint64(entry.name.size())
        || (!(Get16(header + 6) & DescriptorFlag)
            && (Get32(header + 14) != entry.crc || !same(Get32(header + 18), entry.compressedSize)
                || !same(Get32(header + 22), entry.size))))
        return Fail(QStringLiteral("entry header differs from the directory"));
    // The local header's own extra length counts here, as it may differ from the directory's. A
    // header at 0 with a 5-byte name and no extra field puts the data at 35.
    dataStart = offset + LocalSize + Get16(header + 26) + Get16(header + 28);
    return true;
}

bool CZipReader::CopyStored(const ZipEntryInfo &entry, quint64 start, const Sink &sink)
{
    if (entry.compressedSize != entry.size)
        return Fail(QStringLiteral("stored entry with two sizes"));
    uLong crc = crc32(0, nullptr, 0);
    for (quint64 done = 0; done < entry.size;) {
        const quint64 count = std::min(SpanSize, entry.size - done);
        const char *data = At(m_data, start + done, count);
        if (!data)
            return false;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(count));
        if (!sink(data, qint64(count)))
            return false;
        done += count;
    }
    // The checksum is known only after the sink has received everything, so a caller must discard
    // what it wrote when this fails.
    if (crc != entry.crc)
        return Fail(QStringLiteral("CRC-32 differs"));
    return true;
}

bool CZipReader::Inflate(const ZipEntryInfo &entry, quint64 start, const Sink &sink)
{
    z_stream stream {};
    // Negative window bits select raw deflate data, as zip entries carry no zlib header or
    // trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Fail(QStringLiteral("cannot start inflating"));
    // Frees the inflate state on every return below.
    const std::unique_ptr<z_stream, int (*)(z_stream *)> end(&stream, inflateEnd);
    m_inflated.resize(SpanSize);
    uLong crc = crc32(0, nullptr, 0);
    quint64 read = 0;
    quint64 written = 0;
    stream.next_out = reinterpret_cast<Bytef *>(m_inflated.data());
    stream.avail_out = uInt(SpanSize);
    for (int status = Z_OK; status != Z_STREAM_END;) {
        if (stream.avail_in == 0) {
            if (read == entry.compressedSize)
                return Fail(QStringLiteral("compressed data end early"));
            const quint64 count = std::min(SpanSize, entry.compressedSize - read);
            const char *data = At(m_data, start + read, count);
            if (!data)
                return false;
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
            stream.avail_in = uInt(count);
            read += count;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return Fail(QStringLiteral("damaged compressed data"));
        // Output is passed on only when the buffer is full or the stream has ended.
        if (stream.avail_out != 0 && status != Z_STREAM_END)
            continue;
        const quint64 count = SpanSize - stream.avail_out;
        // Checked before the sink is called, so it never gets more than the stated size. For an
        // entry of 1500000 bytes, a first full buffer of 1048576 leaves room for 451424.
        if (count > entry.size - written)
            return Fail(QStringLiteral("entry larger than its stated size"));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(m_inflated.data()), uInt(count));
        // The sink must not read from this reader, because next_in may still point into m_data.
        if (count && !sink(m_inflated.data(), qint64(count)))
            return false;
        written += count;
        stream.next_out = reinterpret_cast<Bytef *>(m_inflated.data());
        stream.avail_out = uInt(SpanSize);
    }
    if (written != entry.size)
        return Fail(QStringLiteral("entry smaller than its stated size"));
    if (crc != entry.crc)
        return Fail(QStringLiteral("CRC-32 differs"));
    return true;
}
