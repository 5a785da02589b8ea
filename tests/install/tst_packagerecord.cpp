// Whether a later installation may leave a package as it is: the record of what the earlier one
// placed against the server's listing now and the files on disk.
#include "install/CPackageRecord.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the raw digest of 32 bytes, not hex text; the record's text form needs toHex(), as
// malformed_data() shows.
QByteArray Hash(const char *text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

// WriteOnly empties an existing file first, which the "resized" case relies on. Folders are not
// created, so they must exist before the call.
bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// decision() covers the question put to a record, the other tests its text form: what Text()
// writes Parse() must read back, and Parse() must refuse anything else.
class tst_PackageRecord : public QObject
{
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
    void textRoundTrip();
    void malformed_data();
    void malformed();
};

void tst_PackageRecord::decision_data()
{
    QTest::addColumn<QByteArray>("listedHash");
    QTest::addColumn<qint64>("listedSize");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("recorded");
    // What happens to the second placed file before the check: "", "deleted", "resized", "link".
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unchanged");

    // The base case. Each later row differs from it in one column only, so that column alone must
    // turn the answer to false.
    QTest::newRow("same hash, files there: left as it is") << Hash("v1") << qint64(100) << true << true << "" << true;
    QTest::newRow("changed hash: fetched") << Hash("v2") << qint64(100) << true << true << "" << false;
    QTest::newRow("same hash, other size: fetched") << Hash("v1") << qint64(101) << true << true << "" << false;
    QTest::newRow("a placed file deleted: fetched") << Hash("v1") << qint64(100) << true << true << "deleted" << false;
    QTest::newRow("a placed file of another size: fetched") << Hash("v1") << qint64(100) << true << true << "resized" << false;
    QTest::newRow("a link in a placed file's place: fetched") << Hash("v1") << qint64(100) << true << true << "link" << false;
    QTest::newRow("no record of the package: fetched") << Hash("v1") << qint64(100) << true << false << "" << false;
    // The record is complete here; without a listing to compare it with, the package still counts
    // as changed.
    QTest::newRow("no manifest (a build without a key): fetched") << Hash("v1") << qint64(100) << false << true << "" << false;
}

void tst_PackageRecord::decision()
{
    QFETCH(QByteArray, listedHash);
    QFETCH(qint64, listedSize);
    QFETCH(bool, listed);
    QFETCH(bool, recorded);
    QFETCH(QString, change);
    QFETCH(bool, unchanged);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Data")));
    const QString program = dir.filePath(QStringLiteral("Cuebox"));
    const QString data = dir.filePath(QStringLiteral("Data/Scenes.ini"));
    QVERIFY(WriteFile(program, "program") && WriteFile(data, "scenes"));

    CPackageRecord record;
    record.m_folder = dir.path();
    // The record always says hash "v1", size 100, whatever the server lists. 7 and 6 are the
    // lengths of "program" and "scenes" as written above.
    if (recorded)
        record.m_packages.insert(QStringLiteral("Lin/Cuebox.zip"), { Hash("v1"), 100, { { program, 7 }, { data, 6 } } });
    if (change == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(data));
    } else if (change == QLatin1String("resized")) {
        // 14 bytes where the record says 6.
        QVERIFY(WriteFile(data, "scenes, edited"));
    } else if (change == QLatin1String("link")) {
        // Same size as the link's target: only its kind tells it apart.
        QVERIFY(QFile::remove(data) && WriteFile(dir.filePath(QStringLiteral("other")), "scenes"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("other")), data));
    }
    CManifest::Entry entry;
    entry.sha256 = listedHash;
    entry.size = listedSize;

    // A null entry stands for a package the server's listing does not offer.
    QCOMPARE(record.IsUnchanged(QStringLiteral("Lin/Cuebox.zip"), listed ? &entry : nullptr), unchanged);
}

void tst_PackageRecord::textRoundTrip()
{
    CPackageRecord record;
    // Quotes, blanks and a dollar sign must come back exactly as they were, without being taken
    // for syntax.
    record.m_folder = QStringLiteral("/usr/local/bin/A \"b\" $c");
    record.m_packages.insert(QStringLiteral("Lin/Cuebox.zip"), { Hash("v1"), 100, { { QStringLiteral("/x/Cuebox"), 7 } } });
    // Blanks in both the package name and the path: in the text both stand last on their line, so
    // a reader that splits at every blank would cut them short.
    record.m_packages.insert(QStringLiteral("OEM/halvexa/Cue box.ico"), { Hash("v2"), 5, { { QStringLiteral("/x/Cue box.ico"), 5 } } });
    // A package that placed no files still has to survive as a package line with no file lines
    // after it.
    record.m_packages.insert(QStringLiteral("Empty.zip"), { Hash("v3"), 22, {} });

    CPackageRecord read;
    QVERIFY(read.Parse(record.Text()));
    QCOMPARE(read.m_folder, record.m_folder);
    QCOMPARE(read.m_packages.keys(), record.m_packages.keys());
    // The keys alone say nothing about hashes, sizes and files; writing the copy out again
    // compares those too.
    QCOMPARE(read.Text(), record.Text());
    QCOMPARE(read.m_packages.value(QStringLiteral("OEM/halvexa/Cue box.ico")).files.first().path, QStringLiteral("/x/Cue box.ico"));
}

void tst_PackageRecord::malformed_data()
{
    QTest::addColumn<QByteArray>("text");
    // Lower-case hex is the form the text uses; the capitals row below is this same hash and must
    // be refused.
    const QByteArray hash = Hash("v1").toHex();

    QTest::newRow("another header") << QByteArray("packages 2\nFolder /x\n");
    // The last line lacks its line end, as it would if writing had stopped early.
    QTest::newRow("no line end at the end") << QByteArray("packages 1\nFolder /x");
    // A file line belongs to the package line above it, and here there is none.
    QTest::newRow("a file before any package") << QByteArray("packages 1\nFolder /x\nF 1 /x/a\n");
    QTest::newRow("a relative file") << QByteArray("packages 1\nFolder /x\nP " + hash + " 1 a.zip\nF 1 x/a\n");
    // The path is absolute and begins with the folder /x, yet it leads to /etc/a, so comparing
    // beginnings is not enough.
    QTest::newRow("a file that climbs out") << QByteArray("packages 1\nFolder /x\nP " + hash + " 1 a.zip\nF 1 /x/../etc/a\n");
    QTest::newRow("a hash in capitals") << QByteArray("packages 1\nFolder /x\nP " + hash.toUpper() + " 1 a.zip\n");
    QTest::newRow("a negative size") << QByteArray("packages 1\nFolder /x\nP " + hash + " -1 a.zip\n");
    QTest::newRow("a package twice") << QByteArray("packages 1\nFolder /x\nP " + hash + " 1 a.zip\nP " + hash + " 1 a.zip\n");
    QTest::newRow("an unknown line") << QByteArray("packages 1\nFolder /x\nQ 1\n");
}

void tst_PackageRecord::malformed()
{
    QFETCH(QByteArray, text);
    CPackageRecord record;
    QVERIFY(!record.Parse(text));
    // A refused text must leave nothing behind, even when good lines came first: in "a package
    // twice" the fault appears only on the fourth line.
    QVERIFY(record.IsEmpty());
}

QTEST_GUILESS_MAIN(tst_PackageRecord)
#include "tst_packagerecord.moc"
