/*
 * Keeps timed byte totals and compares the growth between the oldest and newest kept ones with the
 * minimum rate.
 */
#include "download/CMinimumRate.h"

CMinimumRate::CMinimumRate(qint64 bytesPerSecond, qint64 windowMs)
    : m_bytesPerSecond(bytesPerSecond)
    , m_windowMs(windowMs)
{
}

void CMinimumRate::Sample(qint64 ms, qint64 bytes)
{
    m_samples.append(qMakePair(ms, bytes));
    while (m_samples.size() > 2 && m_samples.at(1).first <= ms - m_windowMs)
        m_samples.removeFirst();
}

bool CMinimumRate::IsTooSlow() const
{
    if (m_samples.size() < 2)
        return false;
    const QPair<qint64, qint64> &first = m_samples.constFirst();
    const QPair<qint64, qint64> &last = m_samples.constLast();
    const qint64 span = last.first - first.first;
    // Multiplied out instead of divided: 100000 bytes in 60000 ms against 4096 gives 100000000 <
    // 245760000, too slow.
    return span >= m_windowMs && (last.second - first.second) * 1000 < m_bytesPerSecond * span;
}
