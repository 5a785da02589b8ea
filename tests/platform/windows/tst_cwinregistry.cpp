/*
 * Drives CWinRegistry against a simulated registry and compares three things: the value left
 * behind, the exact debug lines and, for RegSet, the number of keys still open. Each test builds
 * its own system, so no state passes between tests or table rows. DebugLog captures the lines
 * while it lives, and Take empties it, so each comparison covers just the calls made since the
 * last one.
 */
#include "platform/windows/CWinRegistry.h"
#include "WinFixture.h"

#include <QtTest>

// The registry helpers' outcomes and their exact log lines, against the simulated registry.
class tst_CWinRegistry : public QObject
{
    Q_OBJECT

private slots:
    void regSet_data();
    void regSet();
    void regGet();
    void regDelete();
};

namespace {

const QString g_key = QStringLiteral("SOFTWARE\\Classes\\Halvexa");

// Builds the bytes of a stored string: each unit low byte first, then a two-byte zero. "x" becomes
// 78 00 00 00, and 499 characters become 1000 bytes.
std::vector<unsigned char> Utf16(const QString &text)
{
    std::vector<unsigned char> data;
    for (const QChar c : text) {
        data.push_back(static_cast<unsigned char>(c.unicode() & 0xff));
        data.push_back(static_cast<unsigned char>(c.unicode() >> 8));
    }
    data.insert(data.end(), { 0, 0 });
    return data;
}

} // namespace

void tst_CWinRegistry::regSet_data()
{
    QTest::addColumn<QString>("before"); // "<none>", "<number>", "<read-only>" or the string held
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("after");

    // 600 characters take 1202 bytes with the zero, too many for the read inside RegSet.
    // StoredText reads with a far larger limit, so it can still show that the value is untouched.
    const QString over = QString(600, QLatin1Char('x'));
    QTest::newRow("already correct: nothing written")
        << "C:/Halvexa" << "C:/Halvexa" << QStringList{ "RegSet( \"" + g_key + "\" \"C:/Halvexa\" ): already correct" }
        << "C:/Halvexa";
    QTest::newRow("changed") << "C:/Old" << "C:/New"
                             << QStringList{ "RegSet( " + g_key + " ): changed \"C:/Old\" to \"C:/New\"" } << "C:/New";
    QTest::newRow("set where there was none") << "<none>" << "C:/New"
                                              << QStringList{ "RegSet( " + g_key + " ): set to \"C:/New\"" } << "C:/New";
    QTest::newRow("empty text where there was none") << "<none>" << ""
                                                     << QStringList{ "RegSet( " + g_key + " ): set to \"\"" } << "";
    // An empty held value counts as none: the line says "set to", neither "changed" nor "already
    // correct".
    QTest::newRow("empty text again: never already correct")
        << "" << "" << QStringList{ "RegSet( " + g_key + " ): set to \"\"" } << "";
    QTest::newRow("non-ASCII text") << "<none>" << QStringLiteral("C:/Pr\u00f6gramme/\u03a9mega")
                                    << QStringList{ "RegSet( " + g_key + QStringLiteral(" ): set to \"C:/Pr\u00f6gramme/\u03a9mega\"") }
                                    << QStringLiteral("C:/Pr\u00f6gramme/\u03a9mega");
    QTest::newRow("a number is not overwritten")
        << "<number>" << "C:/New" << QStringList{ "RegGetValue( " + g_key + " ) found type unhandled 4" } << "<type 4>";
    QTest::newRow("an over-long value is not overwritten")
        << over << "C:/New" << QStringList{ "RegGetValue( " + g_key + " ) : More data is available." } << over;
    // The refusal comes when the key is created, so that is the only line; the earlier look for a
    // value finds none and logs nothing.
    QTest::newRow("a refused key: logged, nothing written")
        << "<read-only>" << "C:/New" << QStringList{ "RegCreateKeyEx( " + g_key + " ): Access is denied." } << "<none>";
}

void tst_CWinRegistry::regSet()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QStringList, log);
    QFETCH(QString, after);
    CSimulatedWinSystem system;
    if (before == QLatin1String("<number>"))
        system.PutValue(WinRoot::LocalMachine, g_key.toStdWString(), L"", WinValueType::Number32, { 1, 0, 0, 0 });
    else if (before == QLatin1String("<read-only>"))
        system.MarkReadOnly(WinRoot::LocalMachine, g_key.toStdWString());
    else if (before != QLatin1String("<none>"))
        system.PutValue(WinRoot::LocalMachine, g_key.toStdWString(), L"", WinValueType::String, Utf16(before));
    CWinRegistry registry(system);
    // Created after the set-up, directly before the call, so the log holds the lines of RegSet
    // alone.
    DebugLog debug;

    registry.RegSet(WinRoot::LocalMachine, g_key, QString(), text);

    // The whole list is compared, so an additional line fails the row just as a missing one does.
    QCOMPARE(debug.Take(), log);
    QCOMPARE(StoredText(system, WinRoot::LocalMachine, g_key, QString()), after);
    // Every key opened on the way must be closed again, in the rows that end early too.
    QCOMPARE(system.OpenKeys(), std::size_t(0));
}

void tst_CWinRegistry::regGet()
{
    CSimulatedWinSystem system;
    CWinRegistry registry(system);
    DebugLog debug;
    QString value = QStringLiteral("default");
    // A missing key is no error: RegGet returns true and leaves the caller's value as it was, so a
    // default can be passed in.
    QVERIFY(registry.RegGet(WinRoot::LocalMachine, g_key, QString(), value));
    QCOMPARE(value, QStringLiteral("default"));
    // The longest text known to fit here: 499 characters and the zero make 1000 bytes.
    system.PutValue(WinRoot::LocalMachine, g_key.toStdWString(), L"", WinValueType::String, Utf16(QString(499, 'x')));
    QVERIFY(registry.RegGet(WinRoot::LocalMachine, g_key, QString(), value));
    QCOMPARE(value.size(), 499);
    // The key now exists but this name does not, and the value read before must survive, again
    // without a log line.
    QVERIFY(registry.RegGet(WinRoot::LocalMachine, g_key, QStringLiteral("absent"), value));
    QCOMPARE(value.size(), 499);
    QCOMPARE(debug.Take(), QStringList());
}

void tst_CWinRegistry::regDelete()
{
    CSimulatedWinSystem system;
    // The value sits two levels below g_key, so its absence afterwards proves that the whole tree
    // was deleted.
    system.PutValue(WinRoot::LocalMachine, (g_key + QStringLiteral("\\shell\\open")).toStdWString(), L"", WinValueType::String,
                    Utf16(QStringLiteral("x")));
    CWinRegistry registry(system);
    DebugLog debug;
    registry.RegDelete(WinRoot::LocalMachine, g_key);
    QCOMPARE(debug.Take(), QStringList());
    QCOMPARE(StoredText(system, WinRoot::LocalMachine, g_key + QStringLiteral("\\shell\\open"), QString()),
             QStringLiteral("<none>"));
    // The key is gone by now, so this second call fails and logs the system's own message, whereas
    // the successful first one logged nothing.
    registry.RegDelete(WinRoot::LocalMachine, g_key);
    QCOMPARE(debug.Take(), QStringList{ "RegDeleteTree( " + g_key + " ): The system cannot find the file specified." });
}

QTEST_GUILESS_MAIN(tst_CWinRegistry)
#include "tst_cwinregistry.moc"
