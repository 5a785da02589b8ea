/*
 * Puts awkward values into command templates and checks what ShellCommand makes of them. One test
 * hands each value of its table to a real sh and compares the argument printed there with the
 * original; the other compares the finished command text without running it.
 */
#include "platform/unix/ShellQuote.h"

#include <QProcess>
#include <QtTest>

class tst_ShellQuote : public QObject
{
    Q_OBJECT

private slots:
    void reachesCommandUnchanged_data();
    void reachesCommandUnchanged();
    void markersInValuesStay();
};

void tst_ShellQuote::reachesCommandUnchanged_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain path") << "/usr/local/bin/Halvexa";
    QTest::newRow("blank") << "/opt/my show";
    QTest::newRow("double quote") << "/opt/a\"b";
    QTest::newRow("dollar sign") << "/opt/$HOME$(id)";
    QTest::newRow("backquote") << "/opt/`id`";
    QTest::newRow("backslash, also at the end") << "/opt/a\\b\\";
    QTest::newRow("single quote, semicolon, glob, newline") << "/opt/it's; rm *\nx";
    QTest::newRow("everything at once") << "\"$`\\ \"";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/opt/Ünïcødé 日本");
}

// What the shell makes of the quoted word is the value itself, as one argument.
void tst_ShellQuote::reachesCommandUnchanged()
{
    QFETCH(QString, value);
    QProcess shell;
    // The bar printed after each argument marks its end: a value split in two would print as a|b|,
    // and a lost trailing backslash or newline would show.
    shell.start(QStringLiteral("sh"), { QStringLiteral("-c"), ShellCommand(QStringLiteral("printf '%s|' \"%1\""), value) });
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), value + QLatin1Char('|'));
}

void tst_ShellQuote::markersInValuesStay()
{
    // Filling in one marker after the other would put /b into the first value's own %2.
    QCOMPARE(ShellCommand(QStringLiteral("mv \"%1\" \"%2\""), QStringLiteral("/a %2 %1"), QStringLiteral("/b")),
             QStringLiteral("mv \"/a %2 %1\" \"/b\""));
}

QTEST_APPLESS_MAIN(tst_ShellQuote)
#include "tst_shellquote.moc"
