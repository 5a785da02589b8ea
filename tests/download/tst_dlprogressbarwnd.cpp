/*
 * Checks the progress view by itself: SetProgress and Reset are called directly, and the bar, the
 * label and the stored byte counts are read back.
 */
#include "download/CDlProgressBarWnd.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

class tst_DlProgressBarWnd : public QObject
{
    Q_OBJECT

private slots:
    void freshView();
    void percentage_data();
    void percentage();
    void resetEmptiesTheView();
};

void tst_DlProgressBarWnd::freshView()
{
    CDlProgressBarWnd view(nullptr);
    QCOMPARE(view.m_label->text(), QStringLiteral("..."));
    // A QProgressBar that was never given a value reports one below its minimum, here -1, so both
    // -1 and 0 count as empty.
    QVERIFY(view.m_bar->value() <= 0);
    QCOMPARE(view.m_bar->maximum(), 100);
}

void tst_DlProgressBarWnd::percentage_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");

    QTest::newRow("50 of 200") << qint64(50) << qint64(200) << 25;
    // 100 / 3 is 33.3, shown as 33; the next row has 200 / 3, which is 66.7 and shown as 66.
    QTest::newRow("1 of 3 is truncated, not rounded") << qint64(1) << qint64(3) << 33;
    QTest::newRow("2 of 3 is truncated, not rounded") << qint64(2) << qint64(3) << 66;
    QTest::newRow("unknown total") << qint64(5000) << qint64(-1) << 0;
    QTest::newRow("zero total") << qint64(5000) << qint64(0) << 0;
    // The byte counts do not fit into 32 bits, so the calculation has to stay in 64 bits
    // throughout: 3 GiB of 4 GiB is 75.
    QTest::newRow("beyond 2 GiB does not overflow") << qint64(3) * 1024 * 1024 * 1024 << qint64(4) * 1024 * 1024 * 1024 << 75;
}

void tst_DlProgressBarWnd::percentage()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, percent);

    CDlProgressBarWnd view(nullptr);
    view.SetProgress(received, total, QStringLiteral("1.5 kB/s"));
    QCOMPARE(view.m_bar->value(), percent);
    QCOMPARE(view.m_label->text(), QStringLiteral("1.5 kB/s"));
}

void tst_DlProgressBarWnd::resetEmptiesTheView()
{
    CDlProgressBarWnd view(nullptr);
    view.SetProgress(50, 100, QStringLiteral("2.0 MB/s"));
    view.Reset();
    QCOMPARE(view.m_label->text(), QString());
    QCOMPARE(view.m_bar->value(), 0);
    QCOMPARE(view.m_received, qint64(0));
    // -1 stands for an unknown total, as in the percentage rows, and not for an empty file.
    QCOMPARE(view.m_total, qint64(-1));
}

QTEST_MAIN(tst_DlProgressBarWnd)
#include "tst_dlprogressbarwnd.moc"
