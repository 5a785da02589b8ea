// What a package may hold before anything of it reaches root: plain files and folders below the
// place it is unpacked to. Archives are built by Python's zipfile, which stores what the zip format
// allows, links, devices and special bits included.
#include "install/ZipCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_ZipCheck : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
};

void tst_ZipCheck::entries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("whole");

    QTest::newRow("a plain file in a folder") << "Data/a.txt" << 0100644 << true;
    QTest::newRow("a program") << "Cuebox" << 0100755 << true;
    QTest::newRow("a file without a stored mode") << "Readme.txt" << 0 << true;
    QTest::newRow("a folder entry") << "Data/" << 0040755 << true;
    QTest::newRow("a link") << "lib/libshadow.so" << 0120777 << false;
    QTest::newRow("a character device") << "console" << 0020666 << false;
    QTest::newRow("a named pipe") << "pipe" << 0010644 << false;
    QTest::newRow("a set-user-ID program") << "Helper" << 0104755 << false;
    QTest::newRow("a set-group-ID program") << "Helper" << 0102755 << false;
    QTest::newRow("an absolute name") << "/etc/cron.d/x" << 0100644 << false;
    QTest::newRow("a name that climbs out") << "Data/../../x" << 0100644 << false;
    QTest::newRow("a drive prefix") << "C:/x" << 0100644 << false;
}

void tst_ZipCheck::entries()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(bool, whole);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString zip = dir.filePath(QStringLiteral("package.zip"));
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), QStringLiteral(R"py(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("First.txt", "a plain entry before the one under test")
    info = zipfile.ZipInfo(sys.argv[2])
    info.create_system = 3
    info.external_attr = int(sys.argv[3]) << 16
    z.writestr(info, "content")
)py"), zip, name, QString::number(mode) });
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());

    QList<ZipFile> files;
    QCOMPARE(IsWholeZip(zip, &files), whole);
    // The file entries and their sizes: what a package puts in place, for the record of it.
    if (whole) {
        QCOMPARE(files.first().name, QStringLiteral("First.txt"));
        QCOMPARE(files.first().size, qint64(39));
        QCOMPARE(files.size(), name.endsWith(QLatin1Char('/')) ? 1 : 2);
        if (files.size() == 2)
            QCOMPARE(files.last().size, qint64(7));
    }
}

QTEST_APPLESS_MAIN(tst_ZipCheck)
#include "tst_zipcheck.moc"
