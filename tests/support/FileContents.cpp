/*
 * Reads whole files; the text form decodes the byte form, unreadable-file marker included.
 */
#include "FileContents.h"

#include <QFile>

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable: " + path.toUtf8() + '>';
}

QString ReadAll(const QString &path)
{
    return QString::fromUtf8(ReadBytes(path));
}
