#include "install/ZipEntry.h"

#include "install/CZipReader.h"

#include <QTextCodec>

QByteArray ReadZipEntry(const QString &path, const QString &entry, qint64 maxSize)
{
    CZipReader zip(path);
    if (!zip.Open())
        return QByteArray();
    QTextCodec *codepage = QTextCodec::codecForLocale();
    ZipEntryInfo info;
    while (zip.Next(info)) {
        if (info.Name(codepage) != entry)
            continue;
        // The size the directory gives is checked before anything is read, so that a small package
        // cannot unfold into a large read; the reader holds the data to that size.
        if (maxSize < 0 || info.size > quint64(maxSize))
            return QByteArray();
        QByteArray data;
        data.reserve(int(info.size));
        const bool whole = zip.ReadData(info, [&data](const char *block, qint64 size) {
            data.append(block, int(size));
            return true;
        });
        return whole ? data : QByteArray();
    }
    return QByteArray();
}
