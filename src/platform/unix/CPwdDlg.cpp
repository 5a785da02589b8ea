#include "CPwdDlg.h"

#include "TextTables.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

CPwdDlg::CPwdDlg(QWidget *parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint)
{
    QPalette palette(QColor(50, 50, 50));
    palette.setBrush(QPalette::Base, QColor(75, 75, 75));
    palette.setBrush(QPalette::Text, Qt::white);
    palette.setBrush(QPalette::ButtonText, Qt::white);
    palette.setBrush(QPalette::WindowText, Qt::white);
    QApplication::setPalette(palette);
    // Under an application style sheet, widgets keep the palette they were polished with; polishing
    // them again makes the open wizard follow the new palette instead of mixing dark text onto it.
    if (!qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(qApp->styleSheet());

    resize(400, 120);

    auto *label = new QLabel(GetText(735) + tr(" :"), this);
    label->setAlignment(Qt::AlignCenter);

    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setAlignment(Qt::AlignCenter);
    // The window has no title bar, so a screen reader learns from these what is asked.
    setAccessibleName(GetText(816));
    m_passwordEdit->setAccessibleName(GetText(735));
    label->setBuddy(m_passwordEdit);

    auto *button = new QPushButton(GetText(259), this);
    connect(button, SIGNAL(released()), this, SLOT(Ok()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(label, 1);
    layout->addWidget(m_passwordEdit);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(button);

    m_passwordEdit->setFocus(Qt::OtherFocusReason);
}

void CPwdDlg::Ok()
{
    close();
}
