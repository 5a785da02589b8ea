#include "platform/unix/CPwdDlg.h"

#include "state/SetupState.h"
#include "style/WizardStyle.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Under an application style sheet, widgets keep the palette they were polished with; polishing
// them again makes the open wizard follow the new palette instead of mixing dark text onto it.
void RepolishApplication()
{
    if (!qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(qApp->styleSheet());
}

} // namespace

CPwdDlg::CPwdDlg(QWidget *parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      m_previousPalette(QApplication::palette())
{
    const QColor window(50, 50, 50);
    QPalette palette(window);
    palette.setBrush(QPalette::Base, QColor(75, 75, 75));
    palette.setBrush(QPalette::Text, Qt::white);
    palette.setBrush(QPalette::ButtonText, Qt::white);
    palette.setBrush(QPalette::WindowText, Qt::white);
    QApplication::setPalette(palette);
    RepolishApplication();
    // The button and its focus ring measured against this window's grey, not the wizard's colour.
    setStyleSheet(WizardStyleSheet(window, Qt::white, g_buttonColor, g_barColor));

    resize(400, 120);

    auto *label = new QLabel(GetText(TextEnterPassword) + tr(" :"), this);
    label->setAlignment(Qt::AlignCenter);

    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setAlignment(Qt::AlignCenter);
    // The window has no title bar, so a screen reader learns from these what is asked.
    setAccessibleName(GetText(TextAdministratorPassword));
    m_passwordEdit->setAccessibleName(GetText(TextEnterPassword));
    label->setBuddy(m_passwordEdit);

    auto *button = new QPushButton(GetText(TextOk), this);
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

CPwdDlg::~CPwdDlg()
{
    RestorePalette();
}

void CPwdDlg::Ok()
{
    close();
}

// However the dialog is closed (Ok, Escape, the window manager), it is hidden first.
void CPwdDlg::hideEvent(QHideEvent *event)
{
    RestorePalette();
    QDialog::hideEvent(event);
}

void CPwdDlg::RestorePalette()
{
    if (m_restored)
        return;
    m_restored = true;
    QApplication::setPalette(m_previousPalette);
    RepolishApplication();
}
