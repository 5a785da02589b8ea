/*
 * Runs the shared contract table against the simulated Windows layer, so that the fake used by
 * other tests is held to the same expectations as the real one. The single test builds a temporary
 * folder tree, sets up the simulated system and fills WinContractHooks with lambdas that prepare
 * and inspect state without going through the table. Registry hooks work on the same simulated
 * system that the table exercises, file hooks use Qt on real files below the temporary folder.
 * RunWinSystemContract then returns its report lines and counts, which the test checks last.
 */
#include "CSimulatedWinSystem.h"
#include "platform/windows/CWinRegistry.h"
#include "WinSystemContract.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The contract table that the real layer passes under Wine, against the simulated layer.
class tst_WinSystemContract : public QObject
{
    Q_OBJECT

private slots:
    void simulatedLayerKeepsTheContract();
};

namespace {

QString Q(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

} // namespace

void tst_WinSystemContract::simulatedLayerKeepsTheContract()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // The blank in the scratch folder's name puts every path built below it through the handling
    // of blanks.
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("with blank"))));
    CSimulatedWinSystem system;
    system.m_desktop = dir.filePath(QStringLiteral("Desktop")).toStdWString();
    system.m_elevatedExitCode = 7;

    WinContractHooks hooks;
    hooks.scratch = dir.filePath(QStringLiteral("with blank")).toStdWString();
    hooks.putNumber = [&system](WinRoot root, const std::wstring &subKey, const std::wstring &name, std::uint32_t number) {
        // The number is stored low byte first, as Windows keeps a DWORD: 0x01020304 becomes 04 03
        // 02 01.
        system.PutValue(root, subKey, name, WinValueType::Number32,
                        { static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                          static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24) });
        return true;
    };
    // One registry, as Windows 7 and later keep the classes for both views.
    hooks.readString64 = [&system](WinRoot root, const std::wstring &subKey, const std::wstring &name, std::wstring &text) {
        std::uint32_t type = 0;
        std::vector<unsigned char> data;
        // A value of another type counts as a failed read, and text is then left as it was.
        if (system.QueryValue(root, subKey, name, 1000, type, data) != WinResult::Success || type != WinValueType::String)
            return false;
        text = CWinRegistry::StoredString(data).toStdWString();
        return true;
    };
    hooks.makeFolder = [](const std::wstring &path) { return QDir().mkpath(Q(path)); };
    hooks.writeFile = [](const std::wstring &path, const std::string &bytes) {
        QFile file(Q(path));
        return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    };
    hooks.readFile = [](const std::wstring &path, std::string &bytes) {
        QFile file(Q(path));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll().toStdString();
        return true;
    };
    hooks.exists = [](const std::wstring &path) { return QFileInfo::exists(Q(path)); };
    hooks.readLink = [](const std::wstring &path, std::wstring &target, std::wstring &iconFile, int &iconIndex) {
        QFile file(Q(path));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The simulated link is plain text. The first part of the icon is greedy, so the last
        // comma splits it: "C:/a,b.ico,3" gives "C:/a,b.ico" and 3. An empty IconLocation still
        // matches and gives index 0.
        static const QRegularExpression format(QStringLiteral("^TargetPath=(.*)\nIconLocation=(?:(.*),(\\d+))?\n$"));
        const QRegularExpressionMatch match = format.match(QString::fromUtf8(file.readAll()));
        target = match.captured(1).toStdWString();
        iconFile = match.captured(2).toStdWString();
        iconIndex = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
        return match.hasMatch();
    };
    hooks.exitProgram = dir.filePath(QStringLiteral("with blank/Exits 7.exe")).toStdWString();
    // The file holds text, not a program; the 7 expected below comes from m_elevatedExitCode, so
    // the two must change together.
    QVERIFY(hooks.writeFile(hooks.exitProgram, "stand-in"));
    hooks.expectedExit = 7;

    const WinContractResult result = RunWinSystemContract(system, hooks);
    QStringList failures;
    for (const std::string &line : result.lines) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind("FAIL", 0) == 0)
            failures << QString::fromStdString(line);
    }
    QCOMPARE(failures, QStringList());
    QCOMPARE(result.lines.back(), std::to_string(result.passed) + " passed, 0 failed");
    // Only Wine has known differences.
    QCOMPARE(result.knownToFail, 0);
    // A key that the table opened and did not close would keep this count above zero.
    QCOMPARE(system.OpenKeys(), std::size_t(0));
}

QTEST_GUILESS_MAIN(tst_WinSystemContract)
#include "tst_winsystemcontract.moc"
