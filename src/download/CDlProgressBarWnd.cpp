/*
 * Shows one download as text above a percentage bar. New values are stored first and then drawn by
 * Refresh(), which also processes events, so other slots, even a cancel, can run before it
 * returns.
 */
#include "download/CDlProgressBarWnd.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CDlProgressBarWnd::CDlProgressBarWnd(QWidget *parent)
    : QWidget(parent)
{
    m_label = new QLabel(QStringLiteral("..."), this);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_bar, 0);
}

void CDlProgressBarWnd::SetProgress(qint64 received, qint64 total, const QString &text)
{
    m_received = received;
    m_total = total;
    m_text = text;
    Refresh();
}

void CDlProgressBarWnd::Refresh()
{
    m_label->setText(m_text);
    // 300 of 1200 bytes gives 25; an unknown (-1) or zero total shows 0 and avoids the division.
    m_bar->setValue(m_total > 0 ? static_cast<int>(m_received * 100 / m_total) : 0);
    // Callers keep working on this thread; let the view repaint meanwhile.
    QCoreApplication::processEvents();
}

void CDlProgressBarWnd::Reset()
{
    m_received = 0;
    m_total = -1;
    m_text.clear();
    Refresh();
}
