/*
 * Checks the progress dialog by itself, with no download behind it: its fixed size, its window
 * flags and its Cancel button, which only emits a signal.
 */
#include "download/CDlProgressBarDlg.h"
#include "download/CDlProgressBarWnd.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class tst_DlProgressBarDlg : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void layout();
    void buttonEmitsCancelPerPress();
};

void tst_DlProgressBarDlg::cleanup()
{
    // A dialog that outlived its test would still be listed here.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_DlProgressBarDlg::layout()
{
    CDlProgressBarDlg dialog(nullptr);
    QCOMPARE(dialog.size(), QSize(300, 130));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(dialog.m_progress);
    QCOMPARE(dialog.m_progress->parentWidget(), &dialog);
    QCOMPARE(dialog.m_progress->m_label->text(), QStringLiteral("..."));
    QCOMPARE(dialog.findChild<QPushButton *>()->text(), QStringLiteral("Cancel"));
}

void tst_DlProgressBarDlg::buttonEmitsCancelPerPress()
{
    CDlProgressBarDlg dialog(nullptr);
    dialog.show();
    QSignalSpy cancel(&dialog, SIGNAL(cancel()));
    auto *button = dialog.findChild<QPushButton *>();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(cancel.count(), 2);
    // Two presses give two signals and the dialog stays open, so closing it is left to whoever
    // receives cancel.
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(tst_DlProgressBarDlg)
#include "tst_dlprogressbardlg.moc"
