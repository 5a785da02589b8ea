/*
 * Puts a progress view and a Cancel button in a small window that stays on top. The button only
 * emits cancel(); stopping the download and closing the window are left to the receiver.
 */
#include "download/CDlProgressBarDlg.h"

#include "download/CDlProgressBarWnd.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CDlProgressBarDlg::CDlProgressBarDlg(QWidget *parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(300, 130);
    m_progress = new CDlProgressBarWnd(this);

    auto *button = new QPushButton(QStringLiteral("Cancel"), this);
    // pressed() fires as the button goes down, without waiting for its release.
    connect(button, SIGNAL(pressed()), this, SLOT(Cancel()));

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(0);
    buttonRow->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress, 1);
    layout->addLayout(buttonRow);
}

void CDlProgressBarDlg::Cancel()
{
    emit cancel();
}
