#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct ZipEntry
{
    QString name; // ending in "/" for a folder entry
    QByteArray data;
    // The name is stored as UTF-8 with the flag that says so, whatever the archive's code page.
    bool utf8 = false;
};

// Writes entries into a new archive at path. Names are stored in the given code page (names
// that it cannot encode would be garbled, so the tests pick it to fit); stored entries keep
// their bytes verbatim in the archive, which lets a test damage them.
bool WriteZip(const QString &path, const QList<ZipEntry> &entries, const char *codec = "IBM866",
              bool stored = false);

// Pseudo-random bytes without line structure, the same for the same seed.
QByteArray BinaryData(int size, quint32 seed);
