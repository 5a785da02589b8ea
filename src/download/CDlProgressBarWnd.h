#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// A label above a percentage bar showing the state of one download.
class CDlProgressBarWnd : public QWidget
{
    Q_OBJECT

public:
    explicit CDlProgressBarWnd(QWidget *parent);

    void SetProgress(qint64 received, qint64 total, const QString &text);
    void Refresh();
    void Reset();

    qint64 m_received = 0;
    qint64 m_total = -1;
    QString m_text;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
};
