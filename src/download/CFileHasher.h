#pragma once

#include "download/CSha256.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <memory>

class QThread;

// The SHA-256 of a file while it is being written, computed on a thread of its own from what has
// reached the file already: the thread that receives the data never waits for the hash, and the
// memory stays one block however large the file grows.
class CFileHasher
{
public:
    // Starts hashing the file at path from its first byte; it holds the first `written` bytes.
    CFileHasher(const QString &path, qint64 written);
    // Abandons the hash and waits for the thread.
    ~CFileHasher();
    CFileHasher(const CFileHasher &) = delete;
    CFileHasher &operator=(const CFileHasher &) = delete;

    // The first bytes of the file are written and flushed.
    void Written(qint64 bytes);
    // Waits until every byte written is hashed and returns the hash; empty when the file could not
    // be read back whole. The file may be renamed once this has returned.
    QByteArray Result();

private:
    void Run();

    QFile m_file;
    CSha256 m_hash;
    QMutex m_mutex;
    QWaitCondition m_changed;
    qint64 m_written = 0;
    qint64 m_wokenAt = 0;
    bool m_lastWritten = false;
    bool m_abandoned = false;
    bool m_failed = false;
    std::unique_ptr<QThread> m_thread;
};
