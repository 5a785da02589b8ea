#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the administrator password; the manager reads m_passwordEdit after exec() returns.
class CPwdDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPwdDlg(QWidget *parent);

    QLineEdit *m_passwordEdit = nullptr;

public slots:
    void Ok();
};
