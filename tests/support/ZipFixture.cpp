#include "ZipFixture.h"

#include <QRandomGenerator>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <quazip/zip.h>

#include <zlib.h>

bool WriteZip(const QString &path, const QList<ZipEntry> &entries, const char *codec, bool stored)
{
    QuaZip zip(path);
    zip.setFileNameCodec(codec);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipEntry &entry : entries) {
        QuaZipFile file(&zip);
        const int method = stored ? 0 : Z_DEFLATED;
        // QuaZip's setting encodes the name; the flag that says so is set in the zip library
        // itself, as QuaZip passes its setting on only when the archive is opened.
        zip.setUtf8Enabled(entry.utf8);
        if (entry.utf8)
            zipSetFlags(zip.getZipFile(), ZIP_ENCODING_UTF8);
        else
            zipClearFlags(zip.getZipFile(), ZIP_ENCODING_UTF8);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), nullptr, 0, method, Z_DEFAULT_COMPRESSION))
            return false;
        if (file.write(entry.data) != entry.data.size())
            return false;
        file.close();
        if (file.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

QByteArray BinaryData(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char &byte : data)
        byte = char(generator.bounded(256));
    return data;
}
