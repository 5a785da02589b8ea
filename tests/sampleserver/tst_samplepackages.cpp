// The installer's own extractor (the Windows path) and unzip (the Unix path) must unpack every
// package of the sample server to the same files.
#include "CZipExtractor.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every file below root with its content, by relative path.
QMap<QString, QByteArray> Files(const QString &root)
{
    QMap<QString, QByteArray> files;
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
};

void tst_SamplePackages::ExtractorAgreesWithUnzip_data()
{
    QTest::addColumn<QString>("package");
    const QDir tree(QStringLiteral(SAMPLE_TREE));
    QDirIterator it(tree.path(), {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList packages;
    while (it.hasNext())
        packages << tree.relativeFilePath(it.next());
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

    const QString copy = ours.filePath(QFileInfo(package).fileName());
    QVERIFY(QFile::copy(package, copy));
    QVERIFY(CZipExtractor().ExtractHere(copy));
    QVERIFY(QFile::remove(copy));

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), package, QStringLiteral("-d"), theirs.path()});
    QVERIFY2(unzip.waitForFinished(60000) && unzip.exitCode() == 0, unzip.readAllStandardError().constData());

    const QMap<QString, QByteArray> expected = Files(theirs.path());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(Files(ours.path()).keys(), expected.keys());
    QVERIFY(Files(ours.path()) == expected);
}

QTEST_GUILESS_MAIN(tst_SamplePackages)
#include "tst_samplepackages.moc"
