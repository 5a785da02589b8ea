/*
 * Checks the brand table itself and the two ways of detecting a brand: by a configuration file in
 * a folder and by a setup name inside a path. Each detection must report its result in three ways
 * that agree: the return value, g_brandIndex and g_brandSetupName. The expected values for a miss
 * rely on the index being 0 and the name empty beforehand, and the guard in each detection test
 * puts both back so that rows cannot affect each other.
 */
#include "SetupStateGuard.h"
#include "tables/BrandTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Closing on return flushes the data, so a detector called next reads the whole file.
bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray Hex(int slot)
{
    return BrandCfgFileContent(slot);
}

} // namespace

class tst_BrandTable : public QObject
{
    Q_OBJECT

private slots:
    void tableIsWellFormed();
    void probeConfigFiles_data();
    void probeConfigFiles();
    void probeFolderNamedLikeConfigFile();
    void searchPath_data();
    void searchPath();
};

void tst_BrandTable::tableIsWellFormed()
{
    const QRegularExpression word(QStringLiteral("^[a-z]{3,12}$"));
    QSet<QString> names, texts;
    for (int i = 0; i < BrandCount; ++i) {
        QVERIFY2(word.match(g_brandNames[i]).hasMatch(), qPrintable(g_brandNames[i]));
        names.insert(g_brandNames[i]);
        texts.insert(g_brandCfgTexts[i]);
        QCOMPARE(BrandSlot(g_brandNames[i]), i);
    }
    // Sets drop duplicates, so a full count proves that no two slots share a name or a text.
    QCOMPARE(names.size(), BrandCount);
    QCOMPARE(texts.size(), BrandCount);
    QCOMPARE(g_brandNames[0], QStringLiteral("oem"));
    QCOMPARE(g_brandNames[1], QStringLiteral("halvexa"));
    QCOMPARE(BrandSetupName(1), QStringLiteral("setup_win_halvexa"));
}

// The two lists run in parallel: contents[i] goes into the file named after slot cfgSlots[i].
void tst_BrandTable::probeConfigFiles_data()
{
    QTest::addColumn<QList<int>>("cfgSlots");
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<int>("expected"); // -1: nothing applied

    // Puts a blank after each pair of digits, so that "abcd" would become "ab cd ".
    QByteArray blanks;
    for (int i = 0; i < Hex(4).size(); i += 2)
        blanks += Hex(4).mid(i, 2) + ' ';

    QTest::newRow("no configuration file") << QList<int>{} << QList<QByteArray>{} << -1;
    QTest::newRow("right text, lower-case digits") << QList<int>{7} << QList<QByteArray>{Hex(7)} << 7;
    QTest::newRow("right text, upper-case digits and CRLF")
        << QList<int>{7} << QList<QByteArray>{Hex(7).toUpper() + "\r\n"} << 7;
    QTest::newRow("blanks between digit pairs") << QList<int>{4} << QList<QByteArray>{blanks + '\n'} << 4;
    // The digits 00 end the text; the valid hex digits after them must not spoil the match.
    QTest::newRow("text ends at a zero byte")
        << QList<int>{9} << QList<QByteArray>{Hex(9) + "00" + QByteArray("junk").toHex()} << 9;
    // Slot 5's own text stands on the second line, too late to count.
    QTest::newRow("only the first line counts")
        << QList<int>{5} << QList<QByteArray>{Hex(2) + '\n' + Hex(5) + '\n'} << -1;
    // Slot 0 is the index a miss leaves as well, so only the return value and the setup name can
    // show a wrong match here.
    QTest::newRow("empty file") << QList<int>{0} << QList<QByteArray>{QByteArray()} << -1;
    QTest::newRow("another slot's text") << QList<int>{1} << QList<QByteArray>{Hex(2)} << -1;
    QTest::newRow("first file decides: slot 3 wrong, slot 7 right")
        << QList<int>{3, 7} << QList<QByteArray>{Hex(6), Hex(7)} << -1;
    QTest::newRow("first file decides: slot 3 right, slot 7 wrong")
        << QList<int>{3, 7} << QList<QByteArray>{Hex(3), Hex(1)} << 3;
}

void tst_BrandTable::probeConfigFiles()
{
    QFETCH(QList<int>, cfgSlots);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(int, expected);
    SetupStateGuard restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    for (int i = 0; i < cfgSlots.size(); ++i)
        QVERIFY(WriteFile(dir.filePath(g_brandNames[cfgSlots[i]] + QStringLiteral(".cfg")), contents[i]));

    QCOMPARE(DetectBrandFromCfgIn(dir.path()), expected >= 0);
    // A miss is expected to leave index 0: qMax(-1, 0) is 0, while a hit on slot 7 gives 7.
    QCOMPARE(int(g_brandIndex), qMax(expected, 0));
    QCOMPARE(g_brandSetupName, expected >= 0 ? BrandSetupName(expected) : QString());
}

void tst_BrandTable::probeFolderNamedLikeConfigFile()
{
    // It exists, so it decides; it cannot be read as a file, so nothing is applied and the
    // later slot's good file is never looked at.
    SetupStateGuard restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("halvexa.cfg")));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("lumora.cfg")), Hex(2)));
    QVERIFY(!DetectBrandFromCfgIn(dir.path()));
    QVERIFY(g_brandSetupName.isEmpty());
}

void tst_BrandTable::searchPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expected");

    QTest::newRow("installer name with .exe") << "/home/u/Downloads/setup_win_halvexa.exe" << 1;
    QTest::newRow("different letter case") << "/home/u/Downloads/Setup_Win_Halvexa.exe" << -1;
    QTest::newRow("brand in a folder name") << "/opt/setup_win_lumora_2024/installer" << 2;
    // Slot 2's name comes first in the path, yet slot 0 wins: slot order decides, not position.
    QTest::newRow("lowest slot wins") << "/opt/setup_win_lumora/setup_win_oem" << 0;
    QTest::newRow("name inside a longer word") << "/tmp/xsetup_win_candomiy" << 25;
    QTest::newRow("no brand") << "/usr/local/bin/installtool" << -1;
    QTest::newRow("prefix without brand") << "/tmp/setup_win_" << -1;
}

void tst_BrandTable::searchPath()
{
    QFETCH(QString, path);
    QFETCH(int, expected);
    SetupStateGuard restorer;
    QCOMPARE(DetectBrandFromPath(path), expected >= 0);
    QCOMPARE(int(g_brandIndex), qMax(expected, 0));
    QCOMPARE(g_brandSetupName, expected >= 0 ? BrandSetupName(expected) : QString());
}

QTEST_GUILESS_MAIN(tst_BrandTable)
#include "tst_brandtable.moc"
