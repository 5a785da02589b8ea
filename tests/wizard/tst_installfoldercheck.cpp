/*
 * Builds a small folder scene for each row and asks InstallFolderProblem about a name within it. A
 * result of 0 means the folder may be used; in these rows 800 stands for an empty name, 801 for
 * the chosen folder or the one above, 802 for text that is not a single plain name, and 803 for a
 * place already taken by something else. QTemporaryDir gives each row a fresh parent and removes
 * it afterwards.
 */
#include "InstallFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_InstallFolderCheck : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
};

enum Existing { Nothing, EmptyFolder, ForeignFolder, PreviousFolder, RecordFolder, ForeignRecordFolder, PlainFile, LinkToEmpty };
Q_DECLARE_METATYPE(Existing)

void tst_InstallFolderCheck::problems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Existing>("existing");
    QTest::addColumn<int>("row");

    QTest::newRow("a new folder") << "Halvexa" << Nothing << 0;
    // A backslash does not separate folders here, unlike the slash below.
    QTest::newRow("blanks, quotes, dollar, backslash are names like others") << "My \"Show\" $x a\\b" << Nothing << 0;
    QTest::newRow("empty name") << "" << Nothing << 800;
    // The dots contain no slash, so they need a check of their own; "../etc" falls under the path
    // rule.
    QTest::newRow("the chosen folder itself") << "." << Nothing << 801;
    QTest::newRow("the folder above") << ".." << Nothing << 801;
    QTest::newRow("a path") << "a/b" << Nothing << 802;
    QTest::newRow("climbing by a path") << "../etc" << Nothing << 802;
    QTest::newRow("a line break") << "a\nb" << Nothing << 802;
    QTest::newRow("a tab") << "a\tb" << Nothing << 802;
    QTest::newRow("delete character") << QStringLiteral("a") + QChar(0x7f) << Nothing << 802;
    QTest::newRow("an empty folder") << "Halvexa" << EmptyFolder << 0;
    QTest::newRow("a folder holding something else") << "Halvexa" << ForeignFolder << 803;
    QTest::newRow("the folder the install log names") << "Halvexa" << PreviousFolder << 0;
    QTest::newRow("a folder with this installer's version record") << "Halvexa" << RecordFolder << 0;
    QTest::newRow("another program's Versions.ini") << "Halvexa" << ForeignRecordFolder << 803;
    QTest::newRow("a file of that name") << "Halvexa" << PlainFile << 803;
    QTest::newRow("a link, even to an empty folder") << "Halvexa" << LinkToEmpty << 803;
}

void tst_InstallFolderCheck::problems()
{
    QFETCH(QString, name);
    QFETCH(Existing, existing);
    QFETCH(int, row);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString parent = dir.path() + QLatin1Char('/');
    const QString folder = parent + name;
    const auto write = [](const QString &path, const QByteArray &data) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    // Names a folder that does not exist, so that only the PreviousFolder scene can be accepted
    // through this argument.
    QString previous = parent + QStringLiteral("Other");
    switch (existing) {
    case Nothing: break;
    case EmptyFolder: QVERIFY(QDir().mkdir(folder)); break;
    case ForeignFolder:
        QVERIFY(QDir().mkdir(folder));
        // A hidden file must count: a listing that leaves it out would take the folder for empty.
        QVERIFY(write(folder + QStringLiteral("/.profile"), "x"));
        break;
    case PreviousFolder:
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(write(folder + QStringLiteral("/Cuebox"), "x"));
        // Ends in a slash, while parent plus name does not; the two must still be taken as the
        // same folder.
        previous = folder + QLatin1Char('/');
        break;
    case RecordFolder:
        QVERIFY(QDir().mkdir(folder));
        // The content decides, as the next scene has the same file name with different text and is
        // refused.
        QVERIFY(write(folder + QStringLiteral("/Versions.ini"), "Cuebox=1.0\nStagel="));
        break;
    case ForeignRecordFolder:
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(write(folder + QStringLiteral("/Versions.ini"), "[Versions]\n"));
        break;
    case PlainFile: QVERIFY(write(folder, "x")); break;
    case LinkToEmpty:
        QVERIFY(QDir().mkdir(parent + QStringLiteral("empty")));
        QVERIFY(QFile::link(parent + QStringLiteral("empty"), folder));
        break;
    }

    QCOMPARE(InstallFolderProblem(parent, name, previous), row);
}

QTEST_APPLESS_MAIN(tst_InstallFolderCheck)
#include "tst_installfoldercheck.moc"
