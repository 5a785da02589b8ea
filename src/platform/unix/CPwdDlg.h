#pragma once

#include <QDialog>
#include <QPalette>

class QLineEdit;

// Asks for the administrator password; the manager reads m_passwordEdit after exec() returns.
// While it is open the whole application takes its grey palette; the one before comes back when it
// closes, so that a light brand does not stay dark grey for the rest of the run.
class CPwdDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPwdDlg(QWidget *parent);
    ~CPwdDlg() override;

    QLineEdit *m_passwordEdit = nullptr;

public slots:
    void Ok();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void RestorePalette();

    QPalette m_previousPalette;
    bool m_restored = false;
};
