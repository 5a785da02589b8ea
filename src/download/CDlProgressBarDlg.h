#pragma once

#include <QDialog>

class CDlProgressBarWnd;

// A small window around one progress view with a button to cancel the download.
class CDlProgressBarDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CDlProgressBarDlg(QWidget *parent);

    CDlProgressBarWnd *m_progress = nullptr;

signals:
    void cancel();

public slots:
    void Cancel();
};
