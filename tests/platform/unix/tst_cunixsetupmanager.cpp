/*
 * Drives the shared Unix setup steps one at a time through CBareUnixManager, with FakeSudo or
 * FakeRoot standing in for sudo and recording how it was called. Most tests compare three things:
 * the recorded command lines, what the step left on disk, and what the manager noted in its own
 * lists and fields. The table-driven tests take their rows from the function of the same name
 * ending in _data. Dialogs are answered by DialogAnswerer, and cleanup fails a test that leaves a
 * window behind. Checks that depend on giving files to root look at the effective user first.
 */
#include "DialogAnswerer.h"
#include "FakeSudo.h"
#include "FileContents.h"
#include "platform/unix/CPwdDlg.h"
#include "platform/unix/CUnixSetupManager.h"
#include "platform/unix/ShellQuote.h"
#include "SetupStateGuard.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// A folder name that breaks every naive quoting: blank, double quote, dollar, backquote,
// backslash, and a place marker of QString::arg.
static const QString g_nastyName = QStringLiteral("my \"show\" $HOME `id` a\\b %2");

// What the platforms share, without a platform: no packages, clean-up or commit of its own.
class CBareUnixManager : public CUnixSetupManager
{
protected:
    QString PackageUrl(const QString &name) const override { return name; }
    QStringList ProductUrls(ProductId) const override { return {}; }
    QString CleanupScriptText() const override { return {}; }
    QStringList SystemFolders() const override { return {}; }
    bool Commit() override { return false; }
};

// Qt Test calls the private slots in the order of their declaration; initTestCase runs once before
// them and cleanup after each test, once per row where there is a table.
class tst_CUnixSetupManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void commands_data();
    void commands();
    void runnerReportsStatusAndGivesNoInput_data();
    void runnerReportsStatusAndGivesNoInput();
    void scriptFailuresAreReported();
    void plantedScriptIsNeverRun();
    void windowLivesWhileRootWorks();
    void checkPassword_data();
    void checkPassword();
    void loadInstallDir_data();
    void loadInstallDir();
    void saveInstallDirRoundTrip();
    void installLogKeepsAcceptedManifest();
    void tempDirIsPrivate_data();
    void tempDirIsPrivate();
};

// A failing check here makes Qt Test leave out all the test functions, so none of them runs with
// no brand applied.
void tst_CUnixSetupManager::initTestCase()
{
    InitLanguage();
    SetLanguage(0);
    QVERIFY(ApplyBrand(1));
}

void tst_CUnixSetupManager::cleanup()
{
    // The managers are locals of the tests and are gone by now, so a window still listed here is
    // one that a test really left open.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Selects the manager call that a row of the table makes. The metatype declaration below lets the
// enum travel through a QVariant, which addColumn and QFETCH need.
enum Command { MakeDirCmd, RemoveDirCmd, MovePathCmd, SudoCopyCmd, RunScriptCmd };
Q_DECLARE_METATYPE(Command)

void tst_CUnixSetupManager::commands_data()
{
    QTest::addColumn<Command>("command");
    // Written in the form FakeSudo records, each argument in square brackets. An @ stands for the
    // escaped test folder, whose name is known only when the row runs.
    QTest::addColumn<QString>("calls");

    // The row says only @/a, although the call makes a/b/c; the test puts the longer path in
    // before it compares.
    QTest::newRow("mkdir, with its parents") << MakeDirCmd << "sudo [-S] [sh] [-c] [exec </dev/null; mkdir -p -- \"@/a\"]";
    QTest::newRow("rm -r") << RemoveDirCmd << "sudo [-S] [sh] [-c] [exec </dev/null; rm -rf -- \"@/a\"]";
    // With chained QString::arg calls, a %1 or %2 inside a path already inserted would be taken
    // for the next place marker. The folder name brings a %2 and the second path a %1. The -T
    // keeps install from copying into a folder that happens to have the target's name.
    QTest::newRow("mv: a %1 in the second path stays")
        << MovePathCmd << "sudo [-S] [sh] [-c] [exec </dev/null; install -m 644 -o 0 -g 0 -T -- \"@/a\" \"@/b %1\"]";
    QTest::newRow("cp") << SudoCopyCmd << "sudo [-S] [sh] [-c] [exec </dev/null; install -m 644 -o 0 -g 0 -T -- \"@/a\" \"@/b %1\"]";
    QTest::newRow("script: run as one word, removed") << RunScriptCmd << "sudo [-S] [sh] [-c] [exec </dev/null; sh \"@/a.sh\"]";
}

// Every path reaches the command as one word, byte for byte, and really names the file.
void tst_CUnixSetupManager::commands()
{
    QFETCH(Command, command);
    QFETCH(QString, calls);
    FakeRoot rig;
    QVERIFY(rig.IsValid());
    // The awkward name belongs to a folder above every path of the test, so each path given to a
    // command has to survive the quoting.
    const QString root = rig.dir.filePath(g_nastyName);
    QVERIFY(QDir().mkpath(root));
    const QString a = root + (command == RunScriptCmd ? QStringLiteral("/a.sh") : QStringLiteral("/a"));
    const QString b = root + QStringLiteral("/b %1");
    // For the removal, a is a folder holding the file f, so a command that removes only empty
    // folders would not pass.
    const QString file = command == RemoveDirCmd ? a + QStringLiteral("/f") : a;
    if (command == RemoveDirCmd)
        QVERIFY(QDir().mkdir(a));
    if (command != MakeDirCmd) {
        QFile script(file);
        // The text is 10 bytes long, so a short write is caught too. The file closes at the end of
        // this block, before any command reads it.
        QVERIFY2(script.open(QIODevice::WriteOnly) && script.write("#!/bin/sh\n") == 10, qPrintable(script.errorString()));
    }

    CBareUnixManager manager;
    switch (command) {
    case MakeDirCmd: manager.MakeDir(a + QStringLiteral("/b/c")); break;
    case RemoveDirCmd: manager.RemoveDir(a); break;
    case MovePathCmd: manager.MovePath(a, b); break;
    // The fake runs install as the user of the test, and install can set owner 0 only for root.
    // For an ordinary user the expected result is therefore false.
    case SudoCopyCmd: QVERIFY(manager.SudoCopy(a, b) == (::geteuid() == 0)); break;
    case RunScriptCmd: QVERIFY(manager.RunScript(a)); break;
    }

    // Escaping the folder with the same function as the code under test keeps the expected text
    // right for any temporary path; that the quoting really works is shown by the files checked
    // further down.
    QString expected = QString(calls).replace(QLatin1Char('@'), ShellEscape(root));
    // The closing quote in the pattern ties the replacement to the end of the path: "@/a" becomes
    // "@/a/b/c".
    if (command == MakeDirCmd)
        expected.replace(QStringLiteral("/a\""), QStringLiteral("/a/b/c\""));
    // The whole record is compared, so a second sudo call would fail the test. For the move this
    // means that the source disappears without another root command.
    QCOMPARE(rig.sudo.Calls().join(QLatin1Char('\n')), expected);
    // This holds even for an ordinary user whose install was refused: a move or copy that fails is
    // not entered as a failed step.
    QCOMPARE(manager.m_failedSteps, QStringList());
    if (::geteuid() != 0 && (command == MovePathCmd || command == SudoCopyCmd))
        return; // only root can give the file to root
    // The expected end state for each command: after making, a and a/b/c exist; after moving, only
    // b; after copying, a and b; after removing a folder or running a script, neither.
    QCOMPARE(QFileInfo(a).isDir(), command == MakeDirCmd);
    QCOMPARE(QFileInfo::exists(a + QStringLiteral("/b/c")), command == MakeDirCmd);
    QCOMPARE(QFileInfo::exists(a), command == MakeDirCmd || command == SudoCopyCmd);
    QCOMPARE(QFileInfo::exists(b), command == MovePathCmd || command == SudoCopyCmd);
    QCOMPARE(manager.m_missingFiles, QStringList());
}

void tst_CUnixSetupManager::runnerReportsStatusAndGivesNoInput_data()
{
    QTest::addColumn<QString>("command");
    // An invalid QVariant means that the fake gets no password, which stands for credentials sudo
    // still has cached. A valid one is the password it insists on.
    QTest::addColumn<QVariant>("sudoPassword");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("output");

    QTest::newRow("status 0") << "echo done" << QVariant() << true << "done\n";
    // Output written before the failure is still handed back, so a caller can read what the
    // command said.
    QTest::newRow("a failing command") << "echo partial; exit 3" << QVariant() << false << "partial\n";
    // The manager holds S3cret while sudo wants another password, so even the echo must leave no
    // output.
    QTest::newRow("password refused: the command never runs") << "echo ran" << QVariant("other") << false << "";
    // Here sudo leaves the password line unread. Without the redirection from /dev/null, cat would
    // print S3cret before "end".
    QTest::newRow("cached credentials: the unread password line is not the command's input")
        << "cat; echo end" << QVariant() << true << "end\n";
    QTest::newRow("password read by sudo: nothing else to read") << "cat; echo end" << QVariant("S3cret") << true << "end\n";
}

void tst_CUnixSetupManager::runnerReportsStatusAndGivesNoInput()
{
    QFETCH(QString, command);
    QFETCH(QVariant, sudoPassword);
    QFETCH(bool, succeeded);
    QFETCH(QString, output);
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    // The output of real commands is compared here, so the fake has to execute them and not just
    // record the call.
    sudo.RunCommands();
    if (sudoPassword.isValid())
        sudo.SetPassword(sudoPassword.toString());
    CBareUnixManager manager;
    // Set directly, so that no password dialog is needed before the command.
    manager.m_password = QStringLiteral("S3cret");
    QByteArray written;

    QCOMPARE(manager.RunSudo(command, &written), succeeded);
    QCOMPARE(QString::fromUtf8(written), output);
}

// A script that fails names what it could not do; one that says nothing is named itself.
void tst_CUnixSetupManager::scriptFailuresAreReported()
{
    FakeRoot rig;
    QVERIFY(rig.IsValid());
    CBareUnixManager manager;
    // True only when every byte was written. The file closes when the lambda returns, so the shell
    // finds the complete script.
    const auto write = [&rig](const QString &name, const QByteArray &text) {
        QFile file(rig.dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // The shell's printf turns this into two lines, Cuebox.sh and Qt, and each line becomes a
    // failed step of its own.
    QVERIFY(write(QStringLiteral("names.sh"), "printf 'Cuebox.sh\\nQt\\n'\nexit 1\n"));
    QVERIFY(write(QStringLiteral("silent.sh"), "exit 2\n"));
    // The blanks in the name must not split it, and the output of a script that ends with status 0
    // must not be taken for failures.
    QVERIFY(write(QStringLiteral("noisy but fine.sh"), "echo all well\n"));

    QVERIFY(!manager.RunScript(rig.dir.filePath(QStringLiteral("names.sh"))));
    QVERIFY(!manager.RunScript(rig.dir.filePath(QStringLiteral("silent.sh"))));
    QVERIFY(manager.RunScript(rig.dir.filePath(QStringLiteral("noisy but fine.sh"))));

    // The list grows over the three calls in order: two names from the first script, the file name
    // of the second because it printed nothing, and none from the third.
    QCOMPARE(manager.m_failedSteps, QStringList({ QStringLiteral("Cuebox.sh"), QStringLiteral("Qt"), QStringLiteral("silent.sh") }));
    // Each script is removed after its run, whether it succeeded or not.
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files), QStringList());
}

// Whatever stands at a script's name before the script is written (a package's file, a link into a
// folder the user cannot write) makes the step fail; it is never run in the script's place.
void tst_CUnixSetupManager::plantedScriptIsNeverRun()
{
    FakeRoot rig;
    QVERIFY(rig.IsValid());
    CBareUnixManager manager;
    manager.m_tempDir = rig.dir.filePath(QStringLiteral("temp"));
    // This makes the scripts folder inside the temporary folder, which has to be there before a
    // link can be planted in it.
    manager.CreateTempDir();
    const QString planted = rig.dir.filePath(QStringLiteral("planted.sh"));
    QFile script(planted);
    QVERIFY(script.open(QIODevice::WriteOnly) && script.write("touch \"$0.ran\"\n") > 0);
    script.close();
    QVERIFY(QFile::link(planted, manager.m_tempDir + QStringLiteral("/scripts/cleanup.sh")));

    // The text to be written would end with status 0, so a false result can only come from
    // refusing the name that is already taken.
    QVERIFY(!manager.WriteAndRunScript(QStringLiteral("cleanup.sh"), QStringLiteral("exit 0")));

    QCOMPARE(manager.m_failedSteps, QStringList{ QStringLiteral("cleanup.sh") });
    // The step gives up before it calls sudo at all.
    QCOMPARE(rig.sudo.Calls(), QStringList());
    QVERIFY(!QFileInfo::exists(planted + QStringLiteral(".ran")));
    // An unchanged text shows that nothing was written through the link either.
    QCOMPARE(ReadAll(planted), QStringLiteral("touch \"$0.ran\"\n"));
}

// A root command that takes its time does not freeze the window: events go on being handled.
void tst_CUnixSetupManager::windowLivesWhileRootWorks()
{
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    sudo.RunCommands();
    CBareUnixManager manager;
    int ticks = 0;
    QTimer timer;
    // The timer can fire only while RunSudo lets this thread handle events; a plain blocking wait
    // would leave the counter at 0.
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    timer.start(20);

    QVERIFY(manager.RunSudo(QStringLiteral("sleep 1")));

    // One second at 20 ms allows about 50 ticks. Asking for 10 leaves room for a busy machine and
    // still tells a live window from a frozen one.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

void tst_CUnixSetupManager::checkPassword_data()
{
    // One answer for each dialog that is expected to appear; the dialogs column says how many that
    // is.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QVariant>("sudoPassword");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("dialogs");

    const QString odd = QStringLiteral("-n 'a b' \"c\" $HOME; `id` \\ x");
    QTest::newRow("right at the first question") << QStringList{ "S3cret" } << QVariant("S3cret") << true << 1;
    QTest::newRow("right at the third question") << QStringList{ "a", "b", "S3cret" } << QVariant("S3cret") << true << 3;
    // The third refusal ends the asking, so the count stays at 3 and the result is false.
    QTest::newRow("three wrong answers") << QStringList{ "a", "b", "c" } << QVariant("S3cret") << false << 3;
    QTest::newRow("blanks, quotes, dollar, semicolon, leading dash reach sudo unchanged")
        << QStringList{ odd } << QVariant(odd) << true << 1;
    QTest::newRow("cached credentials accept an empty answer") << QStringList{ QString() } << QVariant() << true << 1;
    QTest::newRow("an empty answer is wrong otherwise") << QStringList{ "", "", "" } << QVariant("S3cret") << false << 3;
}

void tst_CUnixSetupManager::checkPassword()
{
    QFETCH(QStringList, answers);
    QFETCH(QVariant, sudoPassword);
    QFETCH(bool, accepted);
    QFETCH(int, dialogs);
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    if (sudoPassword.isValid())
        sudo.SetPassword(sudoPassword.toString());
    CBareUnixManager manager;
    // Has to exist before CheckPassword is called, because that call returns only when its
    // questions have been answered.
    DialogAnswerer answerer(answers);

    QCOMPARE(manager.CheckPassword(), accepted);

    QCOMPARE(answerer.m_shown, dialogs);
    // The last answer is kept even when it was refused: for "a", "b", "c" the field ends up as
    // "c".
    QCOMPARE(manager.m_password, answers.at(dialogs - 1));
    // With cached credentials sudo reads no password, so there is nothing to compare in that row.
    if (sudoPassword.isValid())
        QCOMPARE(sudo.PasswordsRead(), answers.mid(0, dialogs));
    // The password travels on standard input only, never in an argument.
    const QStringList calls = sudo.Calls();
    // Each answer is tried with exactly one sudo call.
    QCOMPARE(calls.size(), dialogs);
    for (const QString &call : calls)
        QCOMPARE(call, QStringLiteral("sudo [-S] [sh] [-c] [exec </dev/null; echo testpwd]"));
}

void tst_CUnixSetupManager::loadInstallDir_data()
{
    // An invalid value means that no log file is written at all, which differs from a log without
    // a usable line.
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("previous");

    QTest::newRow("missing log leaves it empty") << QVariant() << QString();
    QTest::newRow("the line as written") << QVariant("Path=/usr/local/bin/Halvexa") << "/usr/local/bin/Halvexa";
    QTest::newRow("another key first, Path after it") << QVariant("Brand=x\nPath=/opt/A") << "/opt/A";
    QTest::newRow("the later of two Path lines wins") << QVariant("Path=/opt/A\nPath=/opt/B\n") << "/opt/B";
    // The first line has an empty key and the second no = at all. The valid line in the middle
    // must neither be spoiled by them nor changed by the two that follow.
    QTest::newRow("a line starting with = and one without = change nothing")
        << QVariant("=Path=/x\nPath\nPath=/opt/A\n=y\nno equals") << "/opt/A";
    QTest::newRow("key is case-sensitive") << QVariant("path=/opt/A") << QString();
    // Only the first = separates key and value, so "b=c" stays whole.
    QTest::newRow("value keeps its =, blanks and UTF-8") << QVariant("Path=/opt/Ä b=c") << QString::fromUtf8("/opt/Ä b=c");
}

void tst_CUnixSetupManager::loadInstallDir()
{
    QFETCH(QVariant, content);
    QFETCH(QString, previous);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    CBareUnixManager manager;
    // The default is checked before the test points the manager at a file of its own.
    QCOMPARE(manager.m_installLog, QStringLiteral("/usr/local/Halvexa.log"));
    manager.m_installLog = dir.filePath(QStringLiteral("Halvexa.log"));
    if (content.isValid()) {
        QFile file(manager.m_installLog);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        // The block closes the file, so the text is on disk before it is loaded.
        QVERIFY(file.write(content.toString().toUtf8()) > 0);
    }

    manager.LoadInstallDir();

    QCOMPARE(manager.m_previousDir, previous);
}

// The log is put in place by root and reads back as one line without a line end.
void tst_CUnixSetupManager::saveInstallDirRoundTrip()
{
    if (::geteuid() != 0)
        QSKIP("needs root: the log is put in place as root's");
    FakeRoot rig;
    QVERIFY(rig.IsValid());
    CBareUnixManager manager;
    manager.m_tempDir = rig.dir.filePath(QStringLiteral("temp"));
    manager.m_installLog = rig.dir.filePath(QStringLiteral("log ") + g_nastyName);
    manager.m_installDir = QStringLiteral("/opt/") + g_nastyName;

    // The temporary folder was not created beforehand; saving the log makes it when needed.
    manager.SaveInstallDir();

    QFile file(manager.m_installLog);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    // The comparison covers the whole file, so a line end after the path would fail here.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Path=/opt/") + g_nastyName);
    // The copy written for root to install is gone again; only the scripts folder remains.
    QCOMPARE(QDir(manager.m_tempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{ QStringLiteral("scripts") });
    QCOMPARE(manager.m_failedSteps, QStringList());
    // A log that cannot be put in place is named for the report.
    manager.m_installLog = rig.dir.filePath(QStringLiteral("missing folder/Halvexa.log"));
    manager.SaveInstallDir();
    // Only the last part of the path goes into the report, not the folder that was missing.
    QCOMPARE(manager.m_failedSteps, QStringList { QStringLiteral("Halvexa.log") });
    CBareUnixManager next;
    next.m_installLog = rig.dir.filePath(QStringLiteral("log ") + g_nastyName);
    next.LoadInstallDir();
    // The failed save went to another path, so the first log is intact and gives back the folder
    // with all its odd characters.
    QCOMPARE(next.m_previousDir, manager.m_installDir);
}

// The log that root switches into place keeps the highest serial installed from and the next key,
// and the next run reads them back; a run from an older or unsigned listing never lowers them.
void tst_CUnixSetupManager::installLogKeepsAcceptedManifest()
{
    // The using declaration makes the method callable from the test, which is not a friend of this
    // local type.
    struct CLogManager : CBareUnixManager
    {
        using CUnixSetupManager::InstallLogText;
    };
    // Taken before the test changes g_manifest and g_acceptedManifest, which are global and would
    // otherwise carry over into later tests.
    const SetupStateGuard restore;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // These 44 bytes give 60 base64 characters ending in one =, so the NextKey line holds a second
    // = that must stay part of the value.
    const QByteArray key = QByteArray(12, 'k') + QByteArray(32, 'x');
    QString reason;
    QVERIFY2(g_manifest.Parse("manifest 1\nserial 7\nvalid-until 2030-01-01T00:00:00Z\nnext-key " + key.toBase64() + '\n',
                              &reason),
             qPrintable(reason));
    // Lower than the 7 of the listing just parsed, so the text has to carry the 7.
    g_acceptedManifest.serial = 5;
    CLogManager manager;
    manager.m_installDir = QStringLiteral("/opt/A");
    const QString text = manager.InstallLogText();
    QCOMPARE(text, QStringLiteral("Path=/opt/A\nSerial=7\nNextKey=") + QString::fromLatin1(key.toBase64()));

    manager.m_installLog = dir.filePath(QStringLiteral("Halvexa.log"));
    QFile log(manager.m_installLog);
    QVERIFY2(log.open(QIODevice::WriteOnly) && log.write(text.toUtf8()) > 0, qPrintable(log.errorString()));
    log.close();
    // Both globals are emptied, so the serial and key compared below can only have come from the
    // file.
    g_acceptedManifest = AcceptedManifest();
    g_manifest.Clear();
    manager.LoadInstallDir();
    QCOMPARE(manager.m_previousDir, QStringLiteral("/opt/A"));
    QCOMPARE(g_acceptedManifest.serial, qint64(7));
    QCOMPARE(g_acceptedManifest.nextKey, key);
    // Without a checked manifest (a build without key) the kept values stay as they were.
    QCOMPARE(manager.InstallLogText(), text);
}

// What stands at the fixed name before the manager wants to use it.
enum TempDirCase { Absent, OwnPrivate, OpenToOthers, LinkToOwnFolder, OthersFolder, PlainFile };
Q_DECLARE_METATYPE(TempDirCase)

void tst_CUnixSetupManager::tempDirIsPrivate_data()
{
    QTest::addColumn<TempDirCase>("existing");
    // False means that the manager has to turn to another name, one that begins with the fixed
    // one.
    QTest::addColumn<bool>("usesFixedName");

    QTest::newRow("absent: created for the user alone") << Absent << true;
    QTest::newRow("the user's own private folder is emptied and reused") << OwnPrivate << true;
    QTest::newRow("a folder open to others is not used") << OpenToOthers << false;
    QTest::newRow("a link is not used, even to the user's folder") << LinkToOwnFolder << false;
    QTest::newRow("another user's folder is not used") << OthersFolder << false;
    QTest::newRow("a file of that name is not used") << PlainFile << false;
}

void tst_CUnixSetupManager::tempDirIsPrivate()
{
    QFETCH(TempDirCase, existing);
    QFETCH(bool, usesFixedName);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString fixed = dir.filePath(QStringLiteral("HxSetupTemp"));
    const QString planted = dir.filePath(QStringLiteral("planted"));
    switch (existing) {
    case Absent: break;
    case OwnPrivate: {
        // What a killed run left: a package that would push this run's download to "Qt.1.zip".
        QVERIFY(::mkdir(QFile::encodeName(fixed).constData(), 0700) == 0);
        QVERIFY(QDir(fixed).mkpath(QStringLiteral("Qt/5.14.2")));
        QFile stale(fixed + QStringLiteral("/Qt.zip"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        break;
    }
    case OpenToOthers:
        QVERIFY(QDir().mkdir(fixed));
        // Set separately because the umask would take bits away from a mode given to mkdir.
        QVERIFY(::chmod(QFile::encodeName(fixed).constData(), 0777) == 0);
        break;
    case LinkToOwnFolder:
        // The target is private and the user's own, so the link itself is the only reason left to
        // turn it down.
        QVERIFY(::mkdir(QFile::encodeName(planted).constData(), 0700) == 0);
        QVERIFY(QFile::link(planted, fixed));
        break;
    case OthersFolder:
        if (::geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QVERIFY(::mkdir(QFile::encodeName(fixed).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(fixed).constData(), 65534, 65534) == 0);
        break;
    case PlainFile: {
        QFile file(fixed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    }
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    sudo.RunCommands();
    CBareUnixManager manager;
    manager.m_tempDir = fixed;

    manager.CreateTempDir();
    // The second call must accept the folder made by the first and leave it in the same state.
    manager.CreateTempDir();

    QCOMPARE(manager.m_tempDir == fixed, usesFixedName);
    QVERIFY2(manager.m_tempDir.startsWith(fixed), qPrintable(manager.m_tempDir));
    struct stat info;
    // lstat does not follow links, so a link to a suitable folder would fail the next check.
    QVERIFY(::lstat(QFile::encodeName(manager.m_tempDir).constData(), &info) == 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 0777, 0700u);

    // Nothing but the fresh folder for the scripts of this run, closed like the folder itself.
    QCOMPARE(QDir(manager.m_tempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{ QStringLiteral("scripts") });
    QVERIFY(::lstat(QFile::encodeName(manager.m_tempDir + QStringLiteral("/scripts")).constData(), &info) == 0);
    QVERIFY(S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700u);
    const QString chosen = manager.m_tempDir;
    manager.RemoveTempDir();
    QVERIFY(!QFileInfo::exists(chosen));
    // A folder that was absent or the user's own became the manager's and is gone; whatever else
    // stood there remains. isSymLink is asked as well because exists follows a link to its target.
    QCOMPARE(QFileInfo::exists(fixed) || QFileInfo(fixed).isSymLink(), existing != Absent && existing != OwnPrivate);
    // Removing the temporary folder never reaches for what someone else put under that name.
    manager.m_tempDir = fixed;
    // The field now names something this manager turned down, or nothing at all, so the removal
    // has to judge the path afresh.
    manager.RemoveTempDir();
    QCOMPARE(QFileInfo::exists(fixed) || QFileInfo(fixed).isSymLink(), existing != Absent && existing != OwnPrivate);
    if (existing == LinkToOwnFolder)
        QVERIFY(QFileInfo(planted).isDir());
    // Making and removing the temporary folder needs no root command.
    QCOMPARE(sudo.Calls(), QStringList());
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here after it.
QTEST_MAIN(tst_CUnixSetupManager)
#include "tst_cunixsetupmanager.moc"
