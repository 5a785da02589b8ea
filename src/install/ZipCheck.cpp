#include "ZipCheck.h"

#include <quazip/quazip.h>

bool IsWholeZip(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    bool more = zip.goToFirstFile();
    while (more)
        more = zip.goToNextFile();
    const bool whole = zip.getZipError() == UNZ_OK;
    zip.close();
    return whole;
}
