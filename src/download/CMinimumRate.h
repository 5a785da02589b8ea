#pragma once

#include <QList>
#include <QPair>

// Whether a transfer keeps up a minimum rate over a sliding window of time: a server that sends a
// byte now and then is never silent long enough to time out, yet would never finish.
class CMinimumRate
{
public:
    CMinimumRate(qint64 bytesPerSecond, qint64 windowMs);

    // The transfer had received bytes in all, ms milliseconds after its start. Samples come in
    // order, the first at the start.
    void Sample(qint64 ms, qint64 bytes);
    // A whole window has passed, and over the last one fewer bytes came than the rate asks for.
    bool IsTooSlow() const;

private:
    qint64 m_bytesPerSecond;
    qint64 m_windowMs;
    // Oldest first; only the newest that lies a whole window back is kept of the older ones.
    QList<QPair<qint64, qint64>> m_samples;
};
