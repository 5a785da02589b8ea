#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// The server's signed listing of every file the installer may fetch: for each path below the
// server's base URL its size, its size once unpacked and its SHA-256; before the files, the
// listing's serial number, the moment until which it may be used and, while the server moves to a
// new signing key, that key.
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
    // Every listed path, in no particular order.
    QStringList Paths() const;

    // -1 when the listing names no serial.
    qint64 Serial() const { return m_serial; }
    // Invalid when the listing names no end of validity.
    QDateTime ValidUntil() const { return m_validUntil; }
    // The public key (DER) that signs the server's next listings; empty when none is named.
    QByteArray NextKey() const { return m_nextKey; }

private:
    bool ReadField(const QByteArray &line);

    QHash<QString, Entry> m_entries;
    qint64 m_serial = -1;
    QDateTime m_validUntil;
    QByteArray m_nextKey;
};
