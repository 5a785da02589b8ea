#include "download/CFileHasher.h"

#include <QThread>

#include <algorithm>

namespace {

// Large enough that a read and a hash call cost little per byte, small enough to stay in the cache.
constexpr qint64 BlockSize = 1024 * 1024;

} // namespace

CFileHasher::CFileHasher(const QString &path, qint64 written)
    : m_file(path)
    , m_written(written)
{
    // Unbuffered: nothing is read ahead of what the writer has declared written.
    m_failed = !m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_thread.reset(QThread::create([this] { Run(); }));
    m_thread->start();
}

CFileHasher::~CFileHasher()
{
    {
        QMutexLocker lock(&m_mutex);
        m_abandoned = true;
        m_changed.wakeAll();
    }
    m_thread->wait();
}

void CFileHasher::Written(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_written = bytes;
    // The thread works in whole blocks: waking it for less would cost a switch per arrival.
    if (m_written - m_wokenAt >= BlockSize) {
        m_wokenAt = m_written;
        m_changed.wakeAll();
    }
}

QByteArray CFileHasher::Result()
{
    {
        QMutexLocker lock(&m_mutex);
        m_lastWritten = true;
        m_changed.wakeAll();
    }
    m_thread->wait();
    m_file.close();
    return m_failed ? QByteArray() : m_hash.Result();
}

void CFileHasher::Run()
{
    QByteArray block(int(BlockSize), Qt::Uninitialized);
    qint64 hashed = 0;
    QMutexLocker lock(&m_mutex);
    while (!m_abandoned && !m_failed) {
        if (hashed == m_written && m_lastWritten)
            return;
        if (m_written - hashed < BlockSize && !m_lastWritten) {
            m_changed.wait(&m_mutex);
            continue;
        }
        const qint64 size = std::min(BlockSize, m_written - hashed);
        lock.unlock();
        const bool read = m_file.read(block.data(), size) == size;
        if (read)
            m_hash.AddData(block.constData(), size);
        lock.relock();
        m_failed = !read;
        hashed += size;
    }
}
