/*
 * Writes zip archives from entries held in memory, and makes repeatable pseudo-random bytes that
 * can fill them.
 */
#include "ZipFixture.h"

#include <QRandomGenerator>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

// Gives up at the first failing step, without removing what was already written at path.
bool WriteZip(const QString &path, const QList<ZipEntry> &entries, const char *codec, bool stored)
{
    QuaZip zip(path);
    zip.setFileNameCodec(codec);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipEntry &entry : entries) {
        QuaZipFile file(&zip);
        const int method = stored ? 0 : Z_DEFLATED;
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), nullptr, 0, method, Z_DEFAULT_COMPRESSION))
            return false;
        if (file.write(entry.data) != entry.data.size())
            return false;
        // Closing flushes the entry's remaining compressed data, so its error is read only
        // afterwards.
        file.close();
        if (file.getZipError() != UNZ_OK)
            return false;
    }
    // This writes the central directory, which readers need to find the entries.
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// Equal size and seed give equal bytes.
QByteArray BinaryData(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char &byte : data)
        byte = char(generator.bounded(256));
    return data;
}
