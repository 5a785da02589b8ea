/*
 * Checks how a table file becomes one list of texts per language, and how a language and a row
 * select a text from them. The lookup test writes a small table with uneven lines into a temporary
 * folder; the shipped-table tests fill the tables through InitLanguage, and one also counts the
 * raw resource. Tests that load a table hold a SetupStateGuard, as the tables and the current
 * language outlive a test. The start column is checked without one.
 */
#include "SetupStateGuard.h"
#include "tables/TextTables.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// A table file as the maker ships it: UTF-16LE, byte-order mark, CRLF after every line.
bool WriteTable(const QString &folder, const QStringList &lines)
{
    // Folder and name are simply joined, so the folder must end in a slash.
    QFile file(folder + QStringLiteral("translation.csv"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QChar(QChar::ByteOrderMark) + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray data = QTextCodec::codecForName("UTF-16LE")->fromUnicode(text);
    return file.write(data) == data.size();
}

// Each cell ends in its column number: Row("b", 3) gives "b0~b1~b2". An expected text thus shows
// which line and column it came from.
QString Row(const QString &prefix, int fields)
{
    QStringList cells;
    for (int k = 0; k < fields; ++k)
        cells << QStringLiteral("%1%2").arg(prefix).arg(k);
    return cells.join(QLatin1Char('~'));
}

} // namespace

class tst_TextTables : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void missingFileKeepsTable();
    void shippedTable_data();
    void shippedTable();
    void shippedTableShape();
    void startColumn_data();
    void startColumn();
};

// Language numbers are columns, and rows count from 0 with the header included. The lines behind
// these values are made in lookup(): h, a, b, c, d and e in that order, with c holding only three
// cells.
void tst_TextTables::lookup_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");

    QTest::newRow("header gives the language name") << 2 << 0 << "h2";
    QTest::newRow("cell in the current language") << 1 << 1 << "a1";
    QTest::newRow("empty French cell falls back to English") << 1 << 2 << "b0";
    QTest::newRow("short line fills its first columns") << 2 << 3 << "c2";
    // Column 3 gets nothing from line c, so it holds h3, a3, b3, d3, e3 and index 3 is d3.
    QTest::newRow("short line: later texts sit one row earlier") << 3 << 3 << "d3";
    // Index 5 is past the five texts of column 3, but English has all six, the last being e0.
    QTest::newRow("short line: column runs out, English fallback") << 3 << 5 << "e0";
    QTest::newRow("long line: 15th field kept") << 14 << 3 << "d14";
    QTest::newRow("row past the end") << 0 << 6 << "";
    QTest::newRow("row past the end in another language") << 5 << 99 << "";
    QTest::newRow("negative row") << 3 << -1 << "";
}

void tst_TextTables::lookup()
{
    QFETCH(int, language);
    QFETCH(int, row);
    QFETCH(QString, expected);
    SetupStateGuard restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QString frenchEmpty = Row(QStringLiteral("b"), 15);
    // Both separators are part of the pattern, so only column 1 is emptied and b10 to b14 stay
    // whole.
    frenchEmpty.replace(QStringLiteral("~b1~"), QStringLiteral("~~"));
    const QStringList lines{Row(QStringLiteral("h"), 15), Row(QStringLiteral("a"), 15), frenchEmpty,
                            Row(QStringLiteral("c"), 3), Row(QStringLiteral("d"), 17), Row(QStringLiteral("e"), 15)};
    QVERIFY(WriteTable(dir.path() + QLatin1Char('/'), lines));

    LoadTextTables(dir.path() + QLatin1Char('/'));
    // Six lines reach columns 0 to 2; the others miss the three-cell line and have five. The cells
    // d15 and d16 of the 17-field line have no column and are dropped.
    for (int k = 0; k < LanguageCount; ++k)
        QCOMPARE(g_textTable[k].size(), k < 3 ? 6 : 5);
    SetLanguage(language);
    QCOMPARE(GetLanguage(), language);
    QCOMPARE(GetText(row), expected);
}

void tst_TextTables::missingFileKeepsTable()
{
    SetupStateGuard restorer;
    // The exact comparison below needs this list to be empty at first, which holds only while
    // other tests put the table back.
    g_textTable[0] << QStringLiteral("English");
    LoadTextTables(QStringLiteral("/nonexistent/folder/"));
    QCOMPARE(g_textTable[0], QStringList{QStringLiteral("English")});
    QCOMPARE(LanguageName(0), QStringLiteral("English"));
    // A language's name has no English fallback: with English filled in, column 1 still gives an
    // empty string.
    QCOMPARE(LanguageName(1), QString());
}

void tst_TextTables::shippedTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("english");
    // The numbers are positions in the table, so a line inserted there moves the texts after it
    // and needs these numbers raised.
    const QList<QPair<int, const char *>> rows{
        {3, "Next"}, {10, "Close"}, {259, "Ok"}, {404, "Previous"}, {728, "Profiles"},
        {730, "Uninstall"}, {731, "Finalize installation"}, {732, "Select installation directory"},
        {733, "USB Drivers"}, {734, "Manuals"}, {735, "Please enter your admin password to continue"},
        {736, "Invalid password"}, {737, "Successfull"}, {738, "Failed"}, {739, "Downloading"},
        {740, "Uncompress"}, {758, "Default"}, {759, "Custom"}, {860, "Software installed by default"},
        {861, "Use CUSTOM for the other software installation"},
        {862, "The server's certificate is not trusted."},
        {863, "The server's certificate has expired or is not yet valid. Check the computer's date and time."},
        {864, "The server's certificate is for another name."}, {865, "The proxy server cannot be reached."},
        {866, "The server answered %1."}, {867, "The server did not answer in time."},
        {868, "Not matching the signed listing:"},
        {869, "The server offers an older release than the one installed from it before. Nothing was changed."},
        {870, "The server's signed listing has expired. Check the computer's date and time."},
        {871, "The offline bundle is complete: %1"},
        {872, "No offline bundle can be made in %1. It needs a new or empty folder and a signed server."},
        {873, "The offline bundle is incomplete. Missing files:"},
        {874, "Another installation is in progress. Please wait until it has ended and start the installer again."}};
    for (const auto &row : rows)
        QTest::addRow("row %d", row.first) << row.first << QString::fromLatin1(row.second);
}

void tst_TextTables::shippedTable()
{
    QFETCH(int, row);
    QFETCH(QString, english);
    SetupStateGuard restorer;
    InitLanguage();
    SetLanguage(0);
    QCOMPARE(GetText(row), english);
    for (int k = 1; k < LanguageCount; ++k) {
        // Every language has its own cell, so nothing falls back to English.
        QVERIFY2(!g_textTable[k].at(row).isEmpty(), qPrintable(LanguageName(k)));
    }
}

void tst_TextTables::shippedTableShape()
{
    SetupStateGuard restorer;
    InitLanguage();
    for (int k = 0; k < LanguageCount; ++k)
        QCOMPARE(g_textTable[k].size(), 875);
    QCOMPARE(LanguageName(0), QStringLiteral("English"));
    QCOMPARE(LanguageName(2), QStringLiteral("Deutsch"));
    QCOMPARE(LanguageName(14), QStringLiteral("日本語"));
    QVERIFY(g_textTable[0].at(1).isEmpty());

    // The raw file is counted as well, because surplus cells are dropped on loading and would not
    // show in the column sizes.
    QFile file(QStringLiteral(":/Setup/Resources/translation.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.startsWith("\xff\xfe"));
    // The length is given because the bytes contain zeros, where a plain C string would end.
    QVERIFY(data.endsWith(QByteArray("\r\0\n\0", 4)));
    const QString text = QTextCodec::codecForName("UTF-16LE")->toUnicode(data.mid(2));
    QCOMPARE(text.count(QStringLiteral("\r\n")), 875);
    // Fifteen cells need 14 separators, which makes 875 * 14 = 12250 in all.
    QCOMPARE(text.count(QLatin1Char('~')), 875 * 14);
}

void tst_TextTables::startColumn_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("column");
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << 0;
    QTest::newRow("French (Canada)") << QLocale(QLocale::French, QLocale::Canada) << 1;
    QTest::newRow("German (Austria)") << QLocale(QLocale::German, QLocale::Austria) << 2;
    QTest::newRow("Dutch (Belgium)") << QLocale(QLocale::Dutch, QLocale::Belgium) << 3;
    QTest::newRow("Spanish (Mexico)") << QLocale(QLocale::Spanish, QLocale::Mexico) << 4;
    QTest::newRow("Italian") << QLocale(QLocale::Italian, QLocale::Italy) << 5;
    // This language and the next four get column 0, just as Swedish does at the end.
    QTest::newRow("Portuguese (Brazil) starts in English") << QLocale(QLocale::Portuguese, QLocale::Brazil) << 0;
    QTest::newRow("Czech starts in English") << QLocale(QLocale::Czech, QLocale::CzechRepublic) << 0;
    QTest::newRow("Polish starts in English") << QLocale(QLocale::Polish, QLocale::Poland) << 0;
    QTest::newRow("Russian starts in English") << QLocale(QLocale::Russian, QLocale::Russia) << 0;
    QTest::newRow("Greek starts in English") << QLocale(QLocale::Greek, QLocale::Greece) << 0;
    QTest::newRow("Simplified Chinese") << QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China) << 11;
    QTest::newRow("Traditional Chinese gives the simplified column")
        << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan) << 11;
    QTest::newRow("Korean") << QLocale(QLocale::Korean, QLocale::SouthKorea) << 13;
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << 14;
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden) << 0;
}

void tst_TextTables::startColumn()
{
    QFETCH(QLocale, locale);
    QFETCH(int, column);
    // Only the language is passed on, so territory and script cannot matter; both Chinese rows
    // therefore give 11.
    QCOMPARE(LanguageColumnFor(locale.language()), column);
}

QTEST_GUILESS_MAIN(tst_TextTables)
#include "tst_texttables.moc"
