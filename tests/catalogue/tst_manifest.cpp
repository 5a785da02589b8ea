/*
 * Checks which listings CManifest accepts and what it holds afterwards. One test parses a valid
 * listing and looks its entries up by path. The other runs once per row of its data function,
 * feeding a malformed listing to an object that already holds a valid one. A failed parse has to
 * give a reason and leave the manifest empty.
 */
#include "CManifest.h"

#include <QtTest>

namespace {

const QByteArray HashA("a8fdc205a9f19cc1c7507a60c4f01b13d11d7fd0a9e4c2f2b7ecf5d7a0c3f1e2");
const QByteArray HashB("00000000000000000000000000000000000000000000000000000000000000ff");

} // namespace

class tst_Manifest : public QObject
{
    Q_OBJECT

private slots:
    void readsEntries();
    void rejectsMalformed_data();
    void rejectsMalformed();
};

void tst_Manifest::readsEntries()
{
    CManifest manifest;
    QString reason;
    // The path is the last field, so the second entry's blanks and equals sign belong to it.
    QVERIFY2(manifest.Parse("manifest 1\n" + HashA + " 120 4000 Common.zip\n" + HashB
                                + " 7 7 OEM/halvexa/Spot 60 =x.ini\n",
                            &reason),
             qPrintable(reason));
    const CManifest::Entry *common = manifest.Find(QStringLiteral("Common.zip"));
    QVERIFY(common);
    QCOMPARE(common->size, qint64(120));
    QCOMPARE(common->unpackedSize, qint64(4000));
    QCOMPARE(common->sha256, QByteArray::fromHex(HashA));
    const CManifest::Entry *blanks = manifest.Find(QStringLiteral("OEM/halvexa/Spot 60 =x.ini"));
    QVERIFY(blanks);
    QCOMPARE(blanks->size, qint64(7));
    // Lookup is exact: neither a different case nor a leading slash matches.
    QVERIFY(!manifest.Find(QStringLiteral("common.zip")));
    QVERIFY(!manifest.Find(QStringLiteral("/Common.zip")));
    QVERIFY(!manifest.Find(QString()));

    // A header alone is a valid listing, and parsing it replaces the two earlier entries.
    QVERIFY(manifest.Parse("manifest 1\n", &reason));
    QVERIFY(manifest.IsEmpty());
}

void tst_Manifest::rejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("text");
    // This line is valid after a header, so a row fails only for the detail it changes.
    const QByteArray line = HashA + " 120 4000 Common.zip\n";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no header") << line;
    QTest::newRow("other format version") << "manifest 2\n" + line;
    QTest::newRow("last line without a line end") << "manifest 1\n" + line.chopped(1);
    QTest::newRow("carriage return ends the header") << "manifest 1\r\n" + line;
    QTest::newRow("hash one digit short") << "manifest 1\n" + HashA.mid(1) + " 120 4000 Common.zip\n";
    // 63 digits plus the "g" keep the length at 64, leaving the character as the only fault.
    QTest::newRow("hash with a non-hex character") << "manifest 1\n" + HashA.left(63) + "g 120 4000 Common.zip\n";
    QTest::newRow("negative size") << "manifest 1\n" + HashA + " -1 4000 Common.zip\n";
    QTest::newRow("size with a sign") << "manifest 1\n" + HashA + " +120 4000 Common.zip\n";
    // Above the qint64 maximum of 9223372036854775807.
    QTest::newRow("size too large for a file") << "manifest 1\n" + HashA + " 9999999999999999999 1 Common.zip\n";
    QTest::newRow("unpacked size missing") << "manifest 1\n" + HashA + " 120 Common.zip\n";
    QTest::newRow("path missing") << "manifest 1\n" + HashA + " 120 4000 \n";
    QTest::newRow("two blanks between fields") << "manifest 1\n" + HashA + "  120 4000 Common.zip\n";
    // The hash and sizes differ, so the repeated path alone must cause the rejection.
    QTest::newRow("path listed twice") << "manifest 1\n" + line + HashB + " 1 1 Common.zip\n";
    QTest::newRow("empty line") << "manifest 1\n" + line + "\n";
}

void tst_Manifest::rejectsMalformed()
{
    QFETCH(QByteArray, text);
    CManifest manifest;
    QString reason;
    // Fills the object first; otherwise the emptiness checks below would pass without any
    // clearing.
    QVERIFY(manifest.Parse("manifest 1\n" + HashB + " 1 1 Earlier.zip\n", &reason));
    QVERIFY(!manifest.Parse(text, &reason));
    QVERIFY(!reason.isEmpty());
    // Nothing of a rejected listing, nor of the one before it, may let a file through.
    QVERIFY(manifest.IsEmpty());
    QVERIFY(!manifest.Find(QStringLiteral("Common.zip")));
    QVERIFY(!manifest.Find(QStringLiteral("Earlier.zip")));
}

QTEST_APPLESS_MAIN(tst_Manifest)
#include "tst_manifest.moc"
