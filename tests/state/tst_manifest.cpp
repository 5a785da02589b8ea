/*
 * Feeds listings held in memory to CManifest::Parse and checks what the object then answers. A
 * listing is the header "manifest 1", optional field lines, and one line per file with hash, size,
 * unpacked size and path. The tests parse several texts with the same object on purpose: each call
 * has to replace the result of the one before, and a rejected text has to leave the object empty.
 */
#include "state/CManifest.h"

#include <QtTest>

namespace {

// 64 hex digits, the 32 bytes of a SHA-256; the rows with a bad hash are cut from this one.
const QByteArray HashA("a8fdc205a9f19cc1c7507a60c4f01b13d11d7fd0a9e4c2f2b7ecf5d7a0c3f1e2");
const QByteArray HashB("00000000000000000000000000000000000000000000000000000000000000ff");

} // namespace

class tst_Manifest : public QObject
{
    Q_OBJECT

private slots:
    void readsEntries();
    void readsFields();
    void rejectsMalformed_data();
    void rejectsMalformed();
};

void tst_Manifest::readsEntries()
{
    CManifest manifest;
    QString reason;
    QVERIFY2(manifest.Parse("manifest 1\n" + HashA + " 120 4000 Common.zip\n" + HashB
                                + " 7 7 OEM/halvexa/Spot 60 =x.ini\n",
                            &reason),
             qPrintable(reason));
    const CManifest::Entry *common = manifest.Find(QStringLiteral("Common.zip"));
    QVERIFY(common);
    QCOMPARE(common->size, qint64(120));
    QCOMPARE(common->unpackedSize, qint64(4000));
    QCOMPARE(common->sha256, QByteArray::fromHex(HashA));
    // The path is the rest of the line after the third blank, so blanks and "=" inside it belong
    // to the name.
    const CManifest::Entry *blanks = manifest.Find(QStringLiteral("OEM/halvexa/Spot 60 =x.ini"));
    QVERIFY(blanks);
    QCOMPARE(blanks->size, qint64(7));
    // Paths match exactly: another letter case, a leading slash or an empty path finds nothing.
    QVERIFY(!manifest.Find(QStringLiteral("common.zip")));
    QVERIFY(!manifest.Find(QStringLiteral("/Common.zip")));
    QVERIFY(!manifest.Find(QString()));

    // A header alone is a valid listing without files, and the two entries read before must be
    // gone.
    QVERIFY(manifest.Parse("manifest 1\n", &reason));
    QVERIFY(manifest.IsEmpty());
}

void tst_Manifest::readsFields()
{
    CManifest manifest;
    QString reason;
    const QByteArray key("MCowBQYDK2VwAyEAXXUU0wELTe7CvXMg1r+ksc9wG5FjSgoryFwtIOb/4cM=");
    QVERIFY2(manifest.Parse("manifest 1\nserial 42\nvalid-until 2027-06-30T12:00:00Z\nnext-key " + key + "\n" + HashA
                                + " 120 4000 Common.zip\n",
                            &reason),
             qPrintable(reason));
    QCOMPARE(manifest.Serial(), qint64(42));
    QCOMPARE(manifest.ValidUntil(), QDateTime(QDate(2027, 6, 30), QTime(12, 0), Qt::UTC));
    // The listing carries the key as base64, while NextKey() returns the decoded bytes.
    QCOMPARE(manifest.NextKey(), QByteArray::fromBase64(key));
    QCOMPARE(manifest.Paths(), QStringList{QStringLiteral("Common.zip")});
    // Without them the listing still reads; whoever trusts it decides whether it may be used.
    QVERIFY(manifest.Parse("manifest 1\n" + HashA + " 120 4000 Common.zip\n", &reason));
    // -1 stands for no serial; the 42 of the earlier listing must not survive.
    QCOMPARE(manifest.Serial(), qint64(-1));
    QVERIFY(!manifest.ValidUntil().isValid());
    QVERIFY(manifest.NextKey().isEmpty());
}

void tst_Manifest::rejectsMalformed_data()
{
    QTest::addColumn<QByteArray>("text");
    // A line that is accepted as it stands, so that a row built on it fails for the reason its
    // name gives.
    const QByteArray line = HashA + " 120 4000 Common.zip\n";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no header") << line;
    QTest::newRow("other format version") << "manifest 2\n" + line;
    // chopped(1) takes off the final line end, as in a listing cut short during transfer.
    QTest::newRow("last line without a line end") << "manifest 1\n" + line.chopped(1);
    QTest::newRow("carriage return ends the header") << "manifest 1\r\n" + line;
    QTest::newRow("hash one digit short") << "manifest 1\n" + HashA.mid(1) + " 120 4000 Common.zip\n";
    // Still 64 characters long, so the length alone does not give it away.
    QTest::newRow("hash with a non-hex character") << "manifest 1\n" + HashA.left(63) + "g 120 4000 Common.zip\n";
    QTest::newRow("negative size") << "manifest 1\n" + HashA + " -1 4000 Common.zip\n";
    QTest::newRow("size with a sign") << "manifest 1\n" + HashA + " +120 4000 Common.zip\n";
    // Above 9223372036854775807, the largest value a qint64 can hold.
    QTest::newRow("size too large for a file") << "manifest 1\n" + HashA + " 9999999999999999999 1 Common.zip\n";
    // One field short: "Common.zip" now stands where the unpacked size is expected.
    QTest::newRow("unpacked size missing") << "manifest 1\n" + HashA + " 120 Common.zip\n";
    QTest::newRow("path missing") << "manifest 1\n" + HashA + " 120 4000 \n";
    QTest::newRow("two blanks between fields") << "manifest 1\n" + HashA + "  120 4000 Common.zip\n";
    // The second line gives another hash and size for the same path, so accepting both would leave
    // open which one applies.
    QTest::newRow("path listed twice") << "manifest 1\n" + line + HashB + " 1 1 Common.zip\n";
    QTest::newRow("empty line") << "manifest 1\n" + line + "\n";
    QTest::newRow("serial twice") << "manifest 1\nserial 2\nserial 3\n" + line;
    QTest::newRow("serial after the first file") << "manifest 1\n" + line + "serial 2\n";
    QTest::newRow("serial with a sign") << "manifest 1\nserial -2\n" + line;
    QTest::newRow("validity without its zone") << "manifest 1\nvalid-until 2027-06-30T12:00:00\n" + line;
    // Has the right form, but February has no 30th day.
    QTest::newRow("validity not a date") << "manifest 1\nvalid-until 2027-02-30T12:00:00Z\n" + line;
    QTest::newRow("next key not base64") << "manifest 1\nnext-key ***\n" + line;
    QTest::newRow("unknown field") << "manifest 1\nmirror x\n" + line;
}

void tst_Manifest::rejectsMalformed()
{
    QFETCH(QByteArray, text);
    CManifest manifest;
    QString reason;
    // A good listing goes in first, so that the checks below can tell a cleared object from one
    // that was never filled.
    QVERIFY(manifest.Parse("manifest 1\nserial 9\n" + HashB + " 1 1 Earlier.zip\n", &reason));
    QVERIFY(!manifest.Parse(text, &reason));
    QVERIFY(!reason.isEmpty());
    // Nothing of a rejected listing, nor of the one before it, may let a file through.
    QVERIFY(manifest.IsEmpty());
    QVERIFY(!manifest.Find(QStringLiteral("Common.zip")));
    QVERIFY(!manifest.Find(QStringLiteral("Earlier.zip")));
    // The fields are reset along with the files: -1 again, not the 9 read before.
    QCOMPARE(manifest.Serial(), qint64(-1));
}

QTEST_APPLESS_MAIN(tst_Manifest)
#include "tst_manifest.moc"
