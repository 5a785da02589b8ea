#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The server's signed listing of every file the installer may fetch: for each path below the
// server's base URL its size, its size once unpacked and its SHA-256.
class CManifest
{
public:
    struct Entry
    {
        qint64 size = 0;
        // What the file takes once in place: the sum of its entries for a zip package.
        qint64 unpackedSize = 0;
        QByteArray sha256;
    };

    // Takes the listing from text; false, with the reason and nothing kept, when it is malformed.
    bool Parse(const QByteArray &text, QString *reason);
    void Clear();
    bool IsEmpty() const;
    // The entry of path (relative to the base URL), or null when the listing leaves it out.
    const Entry *Find(const QString &path) const;

private:
    QHash<QString, Entry> m_entries;
};
