/*
 * Checks how version strings are ordered and when the server's release counts as older than the
 * installed one. Each _data function fills a table whose rows Qt Test hands one at a time to the
 * function of the same name, where QFETCH takes the values by column name and type.
 */
#include "state/VersionOrder.h"

#include <QtTest>

class tst_VersionOrder : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void olderOnServer_data();
    void olderOnServer();
};

void tst_VersionOrder::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("same") << "2.5.1" << "2.5.1" << 0;
    QTest::newRow("numbers, not text: 2.10 after 2.9") << "2.10" << "2.9" << 1;
    QTest::newRow("one more part is newer") << "2.5" << "2.5.1" << -1;
    QTest::newRow("leading zeros say nothing") << "2.05" << "2.5" << 0;
    // Twenty nines against a one with twenty zeros: both exceed 64 bits, so the parts cannot be
    // compared by converting them to integers.
    QTest::newRow("numbers longer than any integer") << "1.99999999999999999999" << "1.100000000000000000000" << -1;
    QTest::newRow("text part") << "1.0beta" << "1.0gamma" << -1;
    QTest::newRow("empty before anything") << "" << "1" << -1;
}

void tst_VersionOrder::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(CompareVersions(a, b), order);
    // Swapping the arguments must exactly negate the result, so these rows accept only -1, 0 and
    // 1, not just any negative or positive number.
    QCOMPARE(CompareVersions(b, a), -order);
}

void tst_VersionOrder::olderOnServer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("older");
    QTest::newRow("replayed older release") << "2.4.0" << "2.5.1" << true;
    QTest::newRow("newer release") << "2.10.0" << "2.9.9" << false;
    QTest::newRow("same release") << "2.5.1" << "2.5.1" << false;
    QTest::newRow("nothing installed") << "2.5.1" << "" << false;
    // The empty string sorts before "1" in the other table, so a bare comparison would call this
    // server older; a missing version has to give false.
    QTest::newRow("no version on the server") << "" << "2.5.1" << false;
}

void tst_VersionOrder::olderOnServer()
{
    QFETCH(QString, server);
    QFETCH(QString, installed);
    QFETCH(bool, older);
    ProductInfo product;
    product.latestVersion = server;
    product.installedVersion = installed;
    QCOMPARE(OffersOlderVersion(product), older);
}

QTEST_APPLESS_MAIN(tst_VersionOrder)
#include "tst_versionorder.moc"
