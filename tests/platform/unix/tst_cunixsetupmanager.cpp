#include "BrandTable.h"
#include "CPwdDlg.h"
#include "CUnixSetupManager.h"
#include "DialogAnswerer.h"
#include "FakeSudo.h"
#include "SetupState.h"
#include "TextTables.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// A folder name that breaks every naive quoting: blank, double quote, dollar, backquote,
// backslash, and a place marker of QString::arg.
static const QString g_nastyName = QStringLiteral("my \"show\" $HOME `id` a\\b %2");

class tst_CUnixSetupManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void commands_data();
    void commands();
    void extractDestination_data();
    void extractDestination();
    void checkPassword_data();
    void checkPassword();
    void loadInstallDir_data();
    void loadInstallDir();
    void saveInstallDirRoundTrip();
    void tempDirIsPrivate_data();
    void tempDirIsPrivate();
};

void tst_CUnixSetupManager::initTestCase()
{
    InitLanguage();
    SetLanguage(0);
    QVERIFY(ApplyBrand(1));
}

void tst_CUnixSetupManager::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

enum Command { MakeDirCmd, RemoveDirCmd, MovePathCmd, SudoCopyCmd, RunScriptCmd };
Q_DECLARE_METATYPE(Command)

void tst_CUnixSetupManager::commands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("calls");

    QTest::newRow("mkdir") << MakeDirCmd << "sudo [-S] [sudo] [mkdir] [@/a]";
    QTest::newRow("rm -r") << RemoveDirCmd << "sudo [-S] [sudo] [rm] [-r] [@/a]";
    QTest::newRow("mv: a %1 in the second path stays") << MovePathCmd << "sudo [-S] [sudo] [mv] [@/a] [@/b %1]";
    QTest::newRow("cp") << SudoCopyCmd << "sudo [-S] [sudo] [cp] [@/a] [@/b %1]";
    QTest::newRow("script: made runnable, run as one word, removed")
        << RunScriptCmd << "sudo [-S] [sudo] [chmod] [+x] [@/a]\nsudo [-S] [@/a]";
}

// Every path reaches the command as one word, byte for byte, and really names the file.
void tst_CUnixSetupManager::commands()
{
    QFETCH(Command, command);
    QFETCH(QString, calls);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    sudo.RunCommands();
    const QString root = dir.filePath(g_nastyName);
    QVERIFY(QDir().mkpath(root));
    const QString a = root + QStringLiteral("/a");
    const QString b = root + QStringLiteral("/b %1");
    const QString file = command == RemoveDirCmd ? a + QStringLiteral("/f") : a;
    if (command == RemoveDirCmd)
        QVERIFY(QDir().mkdir(a));
    if (command != MakeDirCmd) {
        QFile script(file);
        QVERIFY2(script.open(QIODevice::WriteOnly) && script.write("#!/bin/sh\n") == 10, qPrintable(script.errorString()));
    }

    CUnixSetupManager manager;
    switch (command) {
    case MakeDirCmd: manager.MakeDir(a); break;
    case RemoveDirCmd: manager.RemoveDir(a); break;
    case MovePathCmd: manager.MovePath(a, b); break;
    case SudoCopyCmd: manager.SudoCopy(a, b); break;
    case RunScriptCmd: manager.RunScript(a); break;
    }

    QCOMPARE(sudo.Calls().join(QLatin1Char('\n')), QString(calls).replace(QLatin1Char('@'), root));
    QCOMPARE(QFileInfo(a).isDir(), command == MakeDirCmd);
    QCOMPARE(QFileInfo::exists(a), command == MakeDirCmd || command == SudoCopyCmd);
    QCOMPARE(QFileInfo::exists(b), command == MovePathCmd || command == SudoCopyCmd);
}

void tst_CUnixSetupManager::extractDestination_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("intoTemp");
    QTest::addColumn<QString>("announced");

    QTest::newRow("Qt libraries go to the temporary folder") << "Qt.zip" << true << "Uncompress Qt";
    QTest::newRow("driver libraries go to the temporary folder") << "Drivers.zip" << true << "Uncompress Drivers";
    QTest::newRow("lower-case qt.zip goes to the installation folder") << "qt.zip" << false << "Uncompress qt";
    QTest::newRow("a name ending in Qt.zip counts") << "MyQt.zip" << true << "Uncompress MyQt";
    QTest::newRow("applications go to the installation folder") << "Vizo_Data.zip" << false << "Uncompress Vizo_Data";
}

void tst_CUnixSetupManager::extractDestination()
{
    QFETCH(QString, package);
    QFETCH(bool, intoTemp);
    QFETCH(QString, announced);
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    CUnixSetupManager manager;
    manager.m_tempDir = QStringLiteral("/t/") + g_nastyName;
    manager.m_installDir = QStringLiteral("/i/") + g_nastyName;
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    const QString zip = manager.m_installDir + QLatin1Char('/') + package;

    manager.Extract(zip);

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), announced);
    const QString destination = intoTemp ? manager.m_tempDir : manager.m_installDir;
    QCOMPARE(sudo.Calls(), QStringList({
                               QStringLiteral("sudo [-S] [sudo] [unzip] [-o] [%1] [-d] [%2]").arg(zip, destination),
                               QStringLiteral("sudo [-S] [sudo] [rm] [%1]").arg(zip),
                           }));
}

void tst_CUnixSetupManager::checkPassword_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QVariant>("sudoPassword");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("dialogs");

    const QString odd = QStringLiteral("-n 'a b' \"c\" $HOME; `id` \\ x");
    QTest::newRow("right at the first question") << QStringList{ "S3cret" } << QVariant("S3cret") << true << 1;
    QTest::newRow("right at the third question") << QStringList{ "a", "b", "S3cret" } << QVariant("S3cret") << true << 3;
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
    CUnixSetupManager manager;
    DialogAnswerer answerer(answers);

    QCOMPARE(manager.CheckPassword(), accepted);

    QCOMPARE(answerer.m_shown, dialogs);
    QCOMPARE(manager.m_password, answers.at(dialogs - 1));
    if (sudoPassword.isValid())
        QCOMPARE(sudo.PasswordsRead(), answers.mid(0, dialogs));
    // The password travels on standard input only, never in an argument.
    const QStringList calls = sudo.Calls();
    QCOMPARE(calls.size(), dialogs);
    for (const QString &call : calls)
        QCOMPARE(call, QStringLiteral("sudo [-S] [sudo] [echo] [testpwd]"));
}

void tst_CUnixSetupManager::loadInstallDir_data()
{
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("previous");

    QTest::newRow("missing log leaves it empty") << QVariant() << QString();
    QTest::newRow("the line as written") << QVariant("Path=/usr/local/bin/Halvexa") << "/usr/local/bin/Halvexa";
    QTest::newRow("another key first, Path after it") << QVariant("Brand=x\nPath=/opt/A") << "/opt/A";
    QTest::newRow("the later of two Path lines wins") << QVariant("Path=/opt/A\nPath=/opt/B\n") << "/opt/B";
    QTest::newRow("a line starting with = and one without = change nothing")
        << QVariant("=Path=/x\nPath\nPath=/opt/A\n=y\nno equals") << "/opt/A";
    QTest::newRow("key is case-sensitive") << QVariant("path=/opt/A") << QString();
    QTest::newRow("value keeps its =, blanks and UTF-8") << QVariant("Path=/opt/Ä b=c") << QString::fromUtf8("/opt/Ä b=c");
}

void tst_CUnixSetupManager::loadInstallDir()
{
    QFETCH(QVariant, content);
    QFETCH(QString, previous);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    CUnixSetupManager manager;
    QCOMPARE(manager.m_installLog, QStringLiteral("/usr/local/Halvexa.log"));
    manager.m_installLog = dir.filePath(QStringLiteral("Halvexa.log"));
    if (content.isValid()) {
        QFile file(manager.m_installLog);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        QVERIFY(file.write(content.toString().toUtf8()) > 0);
    }

    manager.LoadInstallDir();

    QCOMPARE(manager.m_previousDir, previous);
}

// The log is put in place by root and reads back as one line without a line end.
void tst_CUnixSetupManager::saveInstallDirRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    sudo.RunCommands();
    CUnixSetupManager manager;
    manager.m_tempDir = dir.filePath(QStringLiteral("temp"));
    manager.m_installLog = dir.filePath(QStringLiteral("log ") + g_nastyName);
    manager.m_installDir = QStringLiteral("/opt/") + g_nastyName;

    manager.SaveInstallDir();

    QFile file(manager.m_installLog);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Path=/opt/") + g_nastyName);
    QCOMPARE(QDir(manager.m_tempDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    CUnixSetupManager next;
    next.m_installLog = manager.m_installLog;
    next.LoadInstallDir();
    QCOMPARE(next.m_previousDir, manager.m_installDir);
}

enum TempDirCase { Absent, OwnPrivate, OpenToOthers, LinkToOwnFolder, OthersFolder, PlainFile };
Q_DECLARE_METATYPE(TempDirCase)

void tst_CUnixSetupManager::tempDirIsPrivate_data()
{
    QTest::addColumn<TempDirCase>("existing");
    QTest::addColumn<bool>("usesFixedName");

    QTest::newRow("absent: created for the user alone") << Absent << true;
    QTest::newRow("the user's own private folder is reused") << OwnPrivate << true;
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
    case OwnPrivate: QVERIFY(::mkdir(QFile::encodeName(fixed).constData(), 0700) == 0); break;
    case OpenToOthers:
        QVERIFY(QDir().mkdir(fixed));
        QVERIFY(::chmod(QFile::encodeName(fixed).constData(), 0777) == 0);
        break;
    case LinkToOwnFolder:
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
    CUnixSetupManager manager;
    manager.m_tempDir = fixed;

    manager.CreateTempDir();
    manager.CreateTempDir();

    QCOMPARE(manager.m_tempDir == fixed, usesFixedName);
    QVERIFY2(manager.m_tempDir.startsWith(fixed), qPrintable(manager.m_tempDir));
    struct stat info;
    QVERIFY(::lstat(QFile::encodeName(manager.m_tempDir).constData(), &info) == 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_mode & 0777, 0700u);

    const QString chosen = manager.m_tempDir;
    manager.RemoveTempDir();
    QVERIFY(!QFileInfo::exists(chosen));
    QCOMPARE(QFileInfo::exists(fixed) || QFileInfo(fixed).isSymLink(), existing != Absent && existing != OwnPrivate);
    // Removing the temporary folder never reaches for what someone else put under that name.
    manager.m_tempDir = fixed;
    manager.RemoveTempDir();
    QCOMPARE(QFileInfo::exists(fixed) || QFileInfo(fixed).isSymLink(), existing != Absent && existing != OwnPrivate);
    if (existing == LinkToOwnFolder)
        QVERIFY(QFileInfo(planted).isDir());
    QCOMPARE(sudo.Calls(), QStringList());
}

QTEST_MAIN(tst_CUnixSetupManager)
#include "tst_cunixsetupmanager.moc"
