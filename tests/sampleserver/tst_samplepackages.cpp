// The installer's own extractor (the Windows path) and unzip (the Unix path) must unpack every
// package of the sample server to the same files, and each brand's configuration file on the
// server must select its brand.
#include "install/CZipExtractor.h"
#include "tables/BrandTable.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every file below root with its content, by relative path.
QMap<QString, QByteArray> Files(const QString &root)
{
    // QMap keeps its keys sorted, so two trees with the same files give the same key list whatever
    // order the iterator walks them in; the test below relies on that when it compares keys().
    QMap<QString, QByteArray> files;
    // Hidden files are listed too, so that a dot file unpacked by one side alone shows up as a
    // difference. Folders are not listed, so an empty folder does not count.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(QDir(root).relativeFilePath(file.fileName()),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

} // namespace

class tst_SamplePackages : public QObject
{
    Q_OBJECT

private slots:
    void ExtractorAgreesWithUnzip_data();
    void ExtractorAgreesWithUnzip();
    void BrandConfigurationSelectsItsBrand_data();
    void BrandConfigurationSelectsItsBrand();
};

void tst_SamplePackages::ExtractorAgreesWithUnzip_data()
{
    QTest::addColumn<QString>("package");
    const QDir tree(QStringLiteral(SAMPLE_TREE));
    QDirIterator it(tree.path(), {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList packages;
    while (it.hasNext())
        packages << tree.relativeFilePath(it.next());
    // A directory iterator promises no order; sorting keeps the rows the same from run to run.
    packages.sort();
    QVERIFY2(packages.size() > 30, qPrintable(QStringLiteral("no sample tree in ") + tree.path()));
    for (const QString &package : packages)
        QTest::newRow(qPrintable(package)) << tree.filePath(package);
}

void tst_SamplePackages::ExtractorAgreesWithUnzip()
{
    QFETCH(QString, package);
    QTemporaryDir ours;
    QTemporaryDir theirs;
    QVERIFY2(ours.isValid() && theirs.isValid(), qPrintable(ours.errorString()));

    // ExtractHere is given nothing but the archive's path, so the archive is first copied into the
    // folder that is to receive the files.
    const QString copy = ours.filePath(QFileInfo(package).fileName());
    QVERIFY(QFile::copy(package, copy));
    QVERIFY(CZipExtractor().ExtractHere(copy));
    // The copy must be gone before the folder is listed, or it would count as a file that unzip
    // did not produce.
    QVERIFY(QFile::remove(copy));

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), package, QStringLiteral("-d"), theirs.path()});
    // waitForFinished also returns false when unzip could not be started, so a machine without it
    // fails here instead of comparing against an empty folder.
    QVERIFY2(unzip.waitForFinished(60000) && unzip.exitCode() == 0, unzip.readAllStandardError().constData());

    const QMap<QString, QByteArray> expected = Files(theirs.path());
    QVERIFY(!expected.isEmpty());
    // Names are compared before contents: a missing or extra file is then reported by path, while
    // the content check below can only say that something differs.
    QCOMPARE(Files(ours.path()).keys(), expected.keys());
    QVERIFY(Files(ours.path()) == expected);
}

void tst_SamplePackages::BrandConfigurationSelectsItsBrand_data()
{
    QTest::addColumn<QString>("brand");
    const QStringList brands = QDir(QStringLiteral(SAMPLE_TREE "/OEM")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(brands.size() >= 3);
    for (const QString &brand : brands)
        QTest::newRow(qPrintable(brand)) << brand;
}

void tst_SamplePackages::BrandConfigurationSelectsItsBrand()
{
    QFETCH(QString, brand);
    const int slot = BrandSlot(brand);
    QVERIFY2(slot >= 0, "the server folder is not named after a brand");
    // Start from another slot, so that a probe that changes nothing cannot pass.
    ApplyBrand((slot + 1) % BrandCount);

    // Both the index and the setup name must have moved on from the neighbouring slot set above;
    // for the last brand the modulo makes that neighbour slot 0.
    QVERIFY(DetectBrandFromCfgIn(QStringLiteral(SAMPLE_TREE "/OEM/") + brand));
    QCOMPARE(int(g_brandIndex), slot);
    QCOMPARE(g_brandSetupName, BrandSetupName(slot));
}

QTEST_GUILESS_MAIN(tst_SamplePackages)
#include "tst_samplepackages.moc"
