#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

class QTextCodec;

// One record of an archive's directory, as stored.
struct ZipEntryInfo
{
    QByteArray name;
    quint16 madeBy = 0; // the host system in the upper byte
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint32 externalAttributes = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint64 localOffset = 0;

    // The name as UTF-8 when the entry's flag says so, otherwise in the given code page.
    QString Name(QTextCodec *codepage) const;
};

// Reads a zip archive through two large spans held in memory, one over its directory and one over
// the entries' data: a small entry costs no system call of its own, a large one a read per span.
class CZipReader
{
public:
    // Receives an entry's data block by block; returns false to stop.
    using Sink = std::function<bool(const char *data, qint64 size)>;

    explicit CZipReader(const QString &path);

    // Finds the directory. False for a file that is no archive, or one whose end is missing.
    bool Open();
    // The next record of the directory; false after the last one or at a damaged one.
    bool Next(ZipEntryInfo &entry);
    // True once every record of the directory was read without fault.
    bool AtEnd() const;
    // Hands the entry's data to sink. False when the entry is damaged (its CRC-32 or a size does
    // not match, it runs past the data), encrypted or compressed in a way not read here, or when
    // sink stops; sink may have received a part of it by then.
    bool ReadData(const ZipEntryInfo &entry, const Sink &sink);
    // What went wrong in the archive, empty when the last failure was the sink's.
    QString ErrorString() const;

private:
    struct Span
    {
        std::vector<char> buffer;
        quint64 start = 0;
        quint64 filled = 0;
    };

    bool Fail(const QString &error);
    // length bytes of the archive from offset, read into span unless it holds them already; null
    // when the archive ends before.
    const char *At(Span &span, quint64 offset, quint64 length);
    bool FindDirectory(quint64 endRecord);
    bool ReadRecord(ZipEntryInfo &entry);
    bool ReadLocalHeader(const ZipEntryInfo &entry, quint64 &dataStart);
    bool CopyStored(const ZipEntryInfo &entry, quint64 start, const Sink &sink);
    bool Inflate(const ZipEntryInfo &entry, quint64 start, const Sink &sink);

    QFile m_file;
    quint64 m_size = 0;
    // Bytes before the archive proper (a self-extracting stub): all stored offsets move by this.
    quint64 m_prefix = 0;
    quint64 m_directoryStart = 0;
    quint64 m_directoryEnd = 0;
    quint64 m_count = 0;
    quint64 m_index = 0;
    quint64 m_next = 0;
    bool m_damaged = false;
    QString m_error;
    Span m_directory;
    Span m_data;
    std::vector<char> m_inflated;
};
