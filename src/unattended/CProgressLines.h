#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdio>

// The progress of a run without a window, on standard error: a line for each step and, where a
// person watches (standard output is a terminal), the step with its percentage at most once a second.
class CProgressLines : public QObject
{
    Q_OBJECT

public:
    // interval: the shortest time between two lines, in milliseconds, before a percentage is written.
    CProgressLines(FILE *out, bool percentages, qint64 interval = 1000);

    // Writes text and a line break to out at once, in UTF-8 whatever the locale.
    static void Print(FILE *out, const QString &text);

public slots:
    void Step(const QString &text);
    void Progress(qint64 received, qint64 total);

private:
    void Write(const QString &line);

    FILE *m_out;
    bool m_percentages;
    qint64 m_interval;
    QString m_step;
    int m_lastPercent = -1;
    QElapsedTimer m_sinceLastLine;
};
