#pragma once

#include "platform/unix/CPwdDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest>

// Answers each password dialog that appears with the next of the given texts, typed into the
// field and confirmed with the button as a user would.
class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit DialogAnswerer(const QStringList &answers)
        : m_answers(answers)
    {
        connect(&m_timer, SIGNAL(timeout()), this, SLOT(Poll()));
        m_timer.start(10);
    }

    int m_shown = 0;

private slots:
    void Poll()
    {
        auto *dialog = qobject_cast<CPwdDlg *>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        const QString answer = m_shown < m_answers.size() ? m_answers.at(m_shown) : QString();
        ++m_shown;
        QTest::keyClicks(dialog->m_passwordEdit, answer);
        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
    }

private:
    QStringList m_answers;
    QTimer m_timer;
    QPointer<CPwdDlg> m_last;
};
