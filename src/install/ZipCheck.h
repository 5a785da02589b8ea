#pragma once

#include <QList>
#include <QString>

// A file entry of a zip archive: its name as stored and its size once unpacked.
struct ZipFile
{
    QString name;
    qint64 size = 0;
};

// True when path is a zip archive whose directory can be read to its end and whose every entry is
// a plain file or folder below the place it is unpacked to: a package cut short or left empty by
// the transfer fails here, before anything of an earlier installation is touched, and so does one
// that holds a link, a device or another special file, a set-user-ID or set-group-ID bit, an
// absolute name or a name that climbs out with "..". The file entries go to files when given.
bool IsWholeZip(const QString &path, QList<ZipFile> *files = nullptr);
