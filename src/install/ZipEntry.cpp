#include "ZipEntry.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

QByteArray ReadZipEntry(const QString &path, const QString &entry, qint64 maxSize)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return QByteArray();
    QByteArray data;
    if (zip.setCurrentFile(entry, QuaZip::csSensitive)) {
        QuaZipFile file(&zip);
        // The size the directory gives is checked before anything is read, so that a small package
        // cannot unfold into a large read.
        if (file.open(QIODevice::ReadOnly)) {
            if (file.usize() >= 0 && file.usize() <= maxSize) {
                data = file.read(maxSize + 1);
                if (data.size() != file.usize() || file.getZipError() != UNZ_OK)
                    data.clear();
            }
            file.close();
            if (file.getZipError() != UNZ_OK)
                data.clear();
        }
    }
    zip.close();
    return data;
}
