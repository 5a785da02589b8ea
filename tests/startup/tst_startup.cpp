/*
 * Checks the start-up sequence from outside: copies of the probe run as processes of their own,
 * and the lines they print are compared with those expected for a given file name, configuration
 * file, run lock or locale. ProbeEnvironment points the temporary folder at one the test owns,
 * RunProbe starts the program and collects its exit code and output, and the test then looks at
 * what is left on disk. The exception is the test of a lock with this process's ID, which calls
 * TakeRunLock directly because the ID in the file has to be that of the caller.
 */
#include "EnvironmentRestorer.h"
#include "session/RunLock.h"
#include "tables/BrandTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct ProbeResult
{
    // Stays -1 when the probe could not be started or ran out of time, and is -2 after a crash;
    // the tests expect 0, so both fail them.
    int exitCode = -1;
    QStringList lines;
};

// Output is compared by whole lines, so the title, the bar and the text must match what the
// installer shows to the letter.
const QString NoConnectionBox =
    QStringLiteral("box ERROR|Requires an internet connection to continue the installation...");

// A server URL on a port that nothing listens on.
QString ClosedServerUrl()
{
    // listen() without a port lets the system pick a free one. The server closes when this
    // function returns, so connections to the port it had are refused at once instead of running
    // into a timeout.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return QString();
    return QStringLiteral("http://127.0.0.1:%1/Setup_install/").arg(probe.serverPort());
}

// Runs in workFolder, so that no catalogue file of the build folder replaces a download.
ProbeResult RunProbe(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                     const QString &workFolder)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workFolder);
    process.start(program, args);
    ProbeResult result;
    // False both for a probe that never started and for one still running after 60 seconds. The
    // second wait lets the killed process end before its QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // An exit code means something only after a normal exit, hence the separate value for a crash.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    // Every line ends in a line end, so a plain split would add an empty string at the end;
    // "a\nb\n" has to give two lines.
    result.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

// The probe's temporary folder is tempFolder; Qt's own runtime folder goes to runtimeFolder so
// that anything in tempFolder afterwards was made by the installer.
QProcessEnvironment ProbeEnvironment(const QString &tempFolder, const QString &runtimeFolder)
{
    // Built on the current environment, so that the probe still finds its libraries the way this
    // test does.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The probe opens real widgets; the offscreen platform lets them run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), tempFolder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    return env;
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void brandFromExecutable_data();
    void brandFromExecutable();
    void secondRunRefused();
    void lockOfThisProcessId_data();
    void lockOfThisProcessId();
    void startLanguage_data();
    void startLanguage();
};

void tst_Startup::brandFromExecutable_data()
{
    QTest::addColumn<QString>("executable"); // relative to a fresh folder
    QTest::addColumn<QString>("cfgFile");    // written beside it when not empty
    QTest::addColumn<QByteArray>("cfgContent");
    // All lines of the output, in order. Without a brand the last one is "brand " with its
    // trailing blank, because the setup name is empty.
    QTest::addColumn<QStringList>("expected");

    // With a brand the catalogue is asked for next; the server is down, so the no-connection box follows.
    const QStringList oemBox{QStringLiteral("box ERROR|OEM"), QStringLiteral("brand ")};
    const auto branded = [](const char *setupName) {
        return QStringList{NoConnectionBox, QStringLiteral("brand ") + QLatin1String(setupName)};
    };
    QTest::newRow("no brand in the name: OEM box") << "installer" << "" << QByteArray() << oemBox;
    QTest::newRow("wrong letter case: OEM box") << "Setup_Win_Halvexa" << "" << QByteArray() << oemBox;
    QTest::newRow("installer base name of slot 1")
        << "setup_win_halvexa" << "" << QByteArray() << branded("setup_win_halvexa");
    // The program itself is called "tool", so the brand can only come from the folder part of its
    // path.
    QTest::newRow("brand in a folder name")
        << "setup_win_lumora/tool" << "" << QByteArray() << branded("setup_win_lumora");
    // The program name holds no brand here; the content made for slot 4 must lead to
    // setup_win_stavelo.
    QTest::newRow("configuration file decides")
        << "installer" << "stavelo.cfg" << BrandCfgFileContent(4) << branded("setup_win_stavelo");
    QTest::newRow("bad configuration file: the name decides")
        << "setup_win_halvexa" << "oem.cfg" << BrandCfgFileContent(1) << branded("setup_win_halvexa");
    QTest::newRow("bad configuration file and no brand in the name")
        << "installer" << "oem.cfg" << QByteArray("zz") << oemBox;
}

void tst_Startup::brandFromExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, cfgFile);
    QFETCH(QByteArray, cfgContent);
    QFETCH(QStringList, expected);

    QTemporaryDir dir, temp, runtime;
    QVERIFY2(dir.isValid() && temp.isValid() && runtime.isValid(), qPrintable(dir.errorString()));
    // Qt expects the runtime folder to be open to its owner alone.
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString program = dir.filePath(executable);
    // Needed for the row whose executable lies in a subfolder; for the others the folder exists
    // already.
    QVERIFY(QDir().mkpath(QFileInfo(program).path()));
    // QFile::copy carries the permissions over, so the copy can be executed.
    QVERIFY2(QFile::copy(QStringLiteral(STARTUP_PROBE), program), qPrintable(program));
    const QString cfgPath = QFileInfo(program).dir().filePath(cfgFile);
    // The file is closed, and so written out, at the end of this block, before the probe starts
    // and looks for it.
    if (!cfgFile.isEmpty()) {
        QFile cfg(cfgPath);
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        QCOMPARE(cfg.write(cfgContent + '\n'), cfgContent.size() + 1);
    }
    // Taken after the program and its configuration file are in place, so that the comparison at
    // the end shows only what the run itself added or removed.
    const QStringList before = QDir(QFileInfo(program).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString server = ClosedServerUrl();
    // The probe ignores an empty --server value and would keep the address built into the
    // installer.
    QVERIFY(!server.isEmpty());
    const ProbeResult result = RunProbe(program, {QStringLiteral("--server"), server},
                                        ProbeEnvironment(temp.path(), runtime.path()), dir.path());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.lines, expected);
    // Without a brand nothing at all is created; without a connection the temporary folder is gone again.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(QFileInfo(program).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void tst_Startup::secondRunRefused()
{
    QTemporaryDir dir, temp, runtime;
    QVERIFY2(dir.isValid() && temp.isValid() && runtime.isValid(), qPrintable(dir.errorString()));
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString program = dir.filePath(QStringLiteral("setup_win_halvexa"));
    QVERIFY(QFile::copy(QStringLiteral(STARTUP_PROBE), program));
    // Another run, alive, holds the lock beside the temporary folder.
    QLockFile running(QDir(temp.path()).filePath(QStringLiteral("HxSetupTemp.lock")));
    // The lock names this test's own process, which stays alive while the probe runs, so the probe
    // cannot take it for a leftover. It is held until the end of the test.
    QVERIFY(running.tryLock());

    const ProbeResult result = RunProbe(program, {QStringLiteral("--server"), ClosedServerUrl()},
                                        ProbeEnvironment(temp.path(), runtime.path()), dir.path());
    QCOMPARE(result.exitCode, 0);
    // A run that missed the lock would go on to the catalogue and show the no-connection box
    // instead. The brand line still appears because the brand is chosen before the lock is tried.
    QCOMPARE(result.lines, QStringList({QStringLiteral("box ERROR|Another installation is in progress. Please wait "
                                                       "until it has ended and start the installer again."),
                                        QStringLiteral("brand setup_win_halvexa")}));
    // Refused before the catalogue: the running installation's temporary folder is not touched.
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("HxSetupTemp.lock")});
}

void tst_Startup::lockOfThisProcessId_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("taken");
    // Process IDs come round again: a lock naming this process was left by a run that has ended.
    QTest::newRow("this machine") << QSysInfo::machineHostName() << true;
    // Whether a process of another machine still runs cannot be told from here.
    QTest::newRow("another machine") << QStringLiteral("elsewhere.invalid") << false;
}

void tst_Startup::lockOfThisProcessId()
{
    QFETCH(QString, host);
    QFETCH(bool, taken);
    QTemporaryDir temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.errorString()));
    const EnvironmentRestorer tempSetting("TMPDIR");
    // Set in this process because TakeRunLock is called here; unlike the environment handed to
    // RunProbe, it would otherwise carry over into later tests.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QFile left(QDir(temp.path()).filePath(QStringLiteral("HxSetupTemp.lock")));
    QVERIFY(left.open(QIODevice::WriteOnly));
    // This very program's name too, which a lock of another program would not have.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Follows the layout of a QLockFile: process ID, program name and host name, one to a line.
    // Only the host differs between the rows.
    QVERIFY(left.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n'
                       + host.toUtf8() + '\n') > 0);
    // The content must be on disk before TakeRunLock reads the file.
    left.close();

    const bool gotLock = TakeRunLock() != nullptr;
    QCOMPARE(gotLock, taken);
}

void tst_Startup::startLanguage_data()
{
    QTest::addColumn<QString>("lang");
    // The number the probe prints after "language"; 0 is English, which also serves locales
    // without a start language of their own.
    QTest::addColumn<int>("column");
    QTest::newRow("French") << "fr_FR.UTF-8" << 1;
    QTest::newRow("German (Swiss)") << "de_CH.UTF-8" << 2;
    QTest::newRow("Traditional Chinese") << "zh_TW.UTF-8" << 11;
    QTest::newRow("Japanese") << "ja_JP.UTF-8" << 14;
    QTest::newRow("Russian starts in English") << "ru_RU.UTF-8" << 0;
    QTest::newRow("C locale") << "C" << 0;
}

void tst_Startup::startLanguage()
{
    QFETCH(QString, lang);
    QFETCH(int, column);
    QTemporaryDir temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.errorString()));
    QProcessEnvironment env = ProbeEnvironment(temp.path(), temp.path());
    // Removed so that the language settings of whoever runs the tests cannot outweigh the locale
    // of the row.
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LC_ALL"), lang);
    env.insert(QStringLiteral("LANG"), lang);
    // With --language the probe stops before the start-up sequence, so it needs no server, and one
    // folder can serve as both temporary and runtime folder.
    const ProbeResult result = RunProbe(QStringLiteral(STARTUP_PROBE), {QStringLiteral("--language")}, env, temp.path());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.lines, QStringList{QStringLiteral("language %1").arg(column)});
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
