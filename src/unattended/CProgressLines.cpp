#include "unattended/CProgressLines.h"

CProgressLines::CProgressLines(FILE *out, bool percentages, qint64 interval)
    : m_out(out), m_percentages(percentages), m_interval(interval)
{
}

void CProgressLines::Step(const QString &text)
{
    m_step = text;
    m_lastPercent = -1;
    Write(text);
}

void CProgressLines::Progress(qint64 received, qint64 total)
{
    if (!m_percentages || total <= 0 || m_step.isEmpty() || m_sinceLastLine.elapsed() < m_interval)
        return;
    const int percent = int(qBound<qint64>(0, received * 100 / total, 100));
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    Write(QStringLiteral("%1 %2%").arg(m_step).arg(percent));
}

void CProgressLines::Print(FILE *out, const QString &text)
{
    // UTF-8 whatever the locale: a deployment tool's log reads it, and the system may have no locale.
    // Flushed at once, so that a log that follows the run sees each line whole when it happens.
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), out);
    std::fflush(out);
}

void CProgressLines::Write(const QString &line)
{
    Print(m_out, line);
    m_sinceLastLine.start();
}
