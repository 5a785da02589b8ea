#pragma once

#include <QByteArray>
#include <QString>

// The content of the entry of that name (case-sensitive) in the zip archive at path; empty when the
// archive or the entry cannot be read whole, or the entry is larger than maxSize.
QByteArray ReadZipEntry(const QString &path, const QString &entry, qint64 maxSize);
