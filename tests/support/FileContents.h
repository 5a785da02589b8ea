#pragma once

#include <QByteArray>
#include <QString>

// A file's contents for a comparison. A file that cannot be read gives a marker naming it, so that
// a missing file never passes for an empty one.
QByteArray ReadBytes(const QString &path);

// The same, as UTF-8 text.
QString ReadAll(const QString &path);
