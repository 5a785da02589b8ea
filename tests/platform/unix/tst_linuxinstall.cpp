// An installation and a removal for real, run as an ordinary user with sudo rights inside the
// throw-away system that linuxinstall.sh makes; it refuses to run anywhere else.
#include "FileContents.h"
#include "platform/unix/linux/CLinuxSetupManager.h"
#include "platform/unix/linux/LinuxScripts.h"
#include "RunToEnd.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString g_inst = QStringLiteral("/usr/local/bin/Halvexa");
const QString g_log = QStringLiteral("/usr/local/Halvexa.log");
const QString g_rules = QStringLiteral("/etc/udev/rules.d/60-Halvexa.rules");

// A variable that is not set gives an empty string, which is why initTestCase checks the needed
// ones first.
QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// QFileInfo::exists follows links and says false for one whose target is gone. Asking isSymLink
// too means that a dangling link left by a removal still counts as present.
bool Exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Looks at a link itself, not at its target. A path that cannot be read gives all zeros: mode 0
// never equals 0755, but owner 0 looks like root, so check that the path exists before relying on
// the owner.
struct stat Stat(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// What an installation of everything puts in place and a removal takes away again.
QStringList InstalledPaths()
{
    // The install folder itself, the icons, the log and the udev rules are not listed, because a
    // removal leaves them; tests that care about them name them separately.
    QStringList paths;
    for (const LinuxApp &app : g_linuxApps) {
        paths << g_inst + QLatin1Char('/') + QLatin1String(app.executable)
              << g_inst + QLatin1Char('/') + QLatin1String(app.launcher)
              << QStringLiteral("/usr/bin/") + QLatin1String(app.launcher)
              << QStringLiteral("/usr/share/applications/") + QLatin1String(app.desktopFile);
    }
    for (const char *name : { "Vizo", "Vizo_Data", "Manuals", "System", "setup_win_halvexa",
                              "setup_win_halvexa.sh", "halvexa.cfg", "Firmwares.ini", "Versions.ini" })
        paths << g_inst + QLatin1Char('/') + QLatin1String(name);
    // The libraries outside the install folder, each versioned file together with the shorter link
    // name that programs load.
    paths << QStringLiteral("/usr/local/lib/Qt/5.14.2/gcc_64/lib") << QStringLiteral("/usr/local/lib/libftd2xx.so.1.3.6")
          << QStringLiteral("/usr/local/lib/libftd2xx.so") << QStringLiteral("/usr/local/lib/libusb-0.1.so.4.4.4")
          << QStringLiteral("/usr/local/lib/libusb-0.1.so.4");
    return paths;
}

// Runs a shell command as another user (root when user is empty) through sudo, as the test user
// may; its standard output, or "<status N>" when it failed.
QString RunAs(const QString &user, const QString &command)
{
    QProcess process;
    // -S makes sudo read the password from standard input, and the empty prompt keeps its question
    // out of the error text that is returned on failure.
    QStringList arguments = { QStringLiteral("-S"), QStringLiteral("-p"), QString() };
    if (!user.isEmpty())
        arguments << QStringLiteral("-u") << user;
    process.start(QStringLiteral("sudo"), arguments << QStringLiteral("sh") << QStringLiteral("-c") << command);
    process.write((Env("INSTALLTEST_PASSWORD") + QLatin1Char('\n')).toUtf8());
    // Ends the input after the password line, so a command that reads does not wait for more.
    process.closeWriteChannel();
    // A time-out after 60 seconds is treated like a failure. Because such a result begins with
    // "<status", a caller that expects empty output also notices a command that did not work.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<status %1> ").arg(process.exitCode()) + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What must never change, whatever other users plant: the system files they aim at.
QString SystemFiles()
{
    // Mode, owner and group are taken as well as the checksums, so a changed permission shows even
    // when the content is the same. Root is needed to read shadow.
    return RunAs(QString(), QStringLiteral("cd /etc && stat -c '%a %u %g %n' passwd shadow group && sha256sum passwd shadow group"));
}

// Everything in the places the installation writes that anyone but root could change.
QString WritableByOthers()
{
    // Links are left out because their own mode is always open on Linux. -perm /022 matches when
    // group or others may write. Empty output is the good result; a path that is missing makes
    // find fail and so gives a non-empty one.
    return RunAs(QString(), QStringLiteral("find /usr/local/bin/Halvexa /usr/local/lib/Qt /usr/local/lib/libftd2xx.so.1.3.6 "
                                           "/usr/local/lib/libusb-0.1.so.4.4.4 /usr/local/Halvexa.log /usr/share/applications "
                                           "/usr/share/doc/Halvexa /etc/udev/rules.d ! -type l "
                                           "\\( ! -user root -o -perm /022 \\) -print"));
}

// The starting point of the tests that run the wizard's work; each then switches off or changes
// what it needs. The state is global, so it is reset first to drop what the test before had set.
void ChooseEverything()
{
    ResetSetupState();
    QVERIFY(ApplyBrand(BrandSlot(QStringLiteral("halvexa"))));
    g_serverUrl = Env("INSTALLTEST_SERVER");
    for (int id = 0; id < KeyedProductCount; ++id) {
        // A name that is not empty marks a product as chosen; tests deselect one by clearing it.
        g_products[id].selectedName = ProductKey(ProductId(id));
        // Each product gets a version of its own, from 9.9.0 for Cuebox to 9.9.5 for Vizo, so a
        // mix-up between products would show in Versions.ini.
        g_products[id].latestVersion = QStringLiteral("9.9.%1").arg(id);
    }
    g_installApps = g_installManuals = g_installProfiles = g_installDrivers = true;
}

} // namespace

// The tests build on one another and rely on the declared order: first nothing is installed, then
// install puts everything in place, the following ones work on that installation, and uninstall
// takes it away at the end.
class tst_LinuxInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wrongPasswordChangesNothing();
    void missingParentIsMade();
    void install();
    void otherUsersLinksChangeNothing();
    void updateReplacesEveryFile();
    void anotherFolderIsAMove();
    void packageMissingOnServer();
    void uninstall();
};

void tst_LinuxInstall::initTestCase()
{
    // A check that fails here stops the whole run before a test can touch the system.
    QVERIFY2(Env("SANDBOX") == QLatin1String("1"), "runs only inside the throw-away system of linuxinstall.sh");
    // As root the way through sudo and its password would not be tried out.
    QVERIFY2(::getuid() != 0, "runs as an ordinary user");
    QVERIFY(!Env("INSTALLTEST_PASSWORD").isEmpty() && !Env("INSTALLTEST_SERVER").isEmpty());
    InitLanguage();
    SetLanguage(0);
}

void tst_LinuxInstall::wrongPasswordChangesNothing()
{
    ChooseEverything();
    CLinuxSetupManager manager;
    // The second argument is true for an installation and false for a removal; the list answers
    // the password questions in turn. Three wrong answers, the last one empty, use up all
    // attempts.
    const QStringList messages = RunToEnd(manager, true, { "wrong", "Wrong", "" });
    QCOMPARE(messages, QStringList{ QStringLiteral("Invalid password") });
    // Adds the folder, log and rules that InstalledPaths leaves out, since a refused password must
    // not create those either.
    const QStringList untouched = InstalledPaths() << g_inst << g_log << g_rules;
    for (const QString &path : untouched)
        QVERIFY2(!Exists(path), qPrintable(path));
}

void tst_LinuxInstall::missingParentIsMade()
{
    ChooseEverything();
    // Leaves only the manuals to install, which is enough to show that the folder is made.
    g_installApps = g_installProfiles = g_installDrivers = false;
    CLinuxSetupManager manager;
    // Neither of the two folders above the target exists yet.
    const QString inst = QStringLiteral("/opt/installtest-missing/deeper/Halvexa");
    manager.SetInstallDir(inst);

    const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });

    QCOMPARE(messages.last(), QStringLiteral("Successfull ( %1 ).").arg(inst));
    QVERIFY(QFileInfo(inst + QStringLiteral("/Manuals/Cuebox.txt")).isReadable());
    // Mode 0755 is wanted for the target and for the topmost folder made on the way, so that other
    // users can get through to the manuals. The mask 07777 includes the special bits.
    for (const QString &folder : { QStringLiteral("/opt/installtest-missing"), inst })
        QCOMPARE(Stat(folder).st_mode & 07777, 0755u);
    // The folder belongs to root, so root has to remove it; an empty result also means that the
    // command succeeded.
    QVERIFY(RunAs(QString(), QStringLiteral("rm -r /opt/installtest-missing")).isEmpty());
}

void tst_LinuxInstall::install()
{
    ChooseEverything();
    CLinuxSetupManager manager;
    const QString password = Env("INSTALLTEST_PASSWORD");
    // What a run that was killed left in the temporary folder: a package and an unpacked run-time.
    const QString leftover = manager.m_tempDir;
    QVERIFY(QDir().mkpath(leftover + QStringLiteral("/Qt/5.14.2/gcc_64/lib")));
    // Closed to others, as a run of this user would have left it. The manager turns down an open
    // folder of that name and takes another one, and then the leftovers would not be put to the
    // test.
    QVERIFY(QFile::setPermissions(leftover, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // One leftover stands under the name of a package to be downloaded, the other where the
    // run-time is unpacked.
    for (const QString &name : { QStringLiteral("/Qt.zip"), QStringLiteral("/Qt/5.14.2/gcc_64/lib/stale.so") }) {
        QFile stale(leftover + name);
        QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("stale") == 5);
    }

    const QStringList messages = RunToEnd(manager, true, { password });

    QCOMPARE(messages.last(), QStringLiteral("Successfull ( /usr/local/bin/Halvexa )."));
    QVERIFY(messages.contains(QStringLiteral("Downloading Firmwares")));
    QVERIFY(messages.contains(QStringLiteral("Uncompress Qt")));
    QVERIFY(messages.contains(QStringLiteral("Finalize installation")));
    QVERIFY2(!Exists(manager.m_tempDir), qPrintable(manager.m_tempDir));
    for (const QString &path : InstalledPaths())
        QVERIFY2(Exists(path), qPrintable(path));
    // The packages are not left behind in the install folder once they are unpacked.
    QCOMPARE(QDir(g_inst).entryList({ QStringLiteral("*.zip") }), QStringList());

    // The programs: 755 and started by their launchers with the private libraries.
    for (const LinuxApp &app : g_linuxApps) {
        for (const QString &path : { g_inst + QLatin1Char('/') + QLatin1String(app.executable),
                                     g_inst + QLatin1Char('/') + QLatin1String(app.launcher) })
            QCOMPARE(Stat(path).st_mode & 07777, 0755u);
        const QString link = QStringLiteral("/usr/bin/") + QLatin1String(app.launcher);
        QCOMPARE(QFileInfo(link).symLinkTarget(), g_inst + QLatin1Char('/') + QLatin1String(app.launcher));
        QProcess program;
        // Started through the link in /usr/bin, so the launcher has to find its own folder
        // although it is called by another path.
        program.start(link, QStringList());
        QVERIFY(program.waitForFinished());
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("run-time:")) && output.contains(QStringLiteral("brand file: halvexa.cfg")),
                 qPrintable(output));
        const QString entry = ReadAll(QStringLiteral("/usr/share/applications/") + QLatin1String(app.desktopFile));
        // The line ends around Exec make sure that it is a complete line of its own and not part
        // of another one.
        QVERIFY2(entry.contains(QStringLiteral("\nExec=%1/%2\n").arg(g_inst, QLatin1String(app.launcher))),
                 qPrintable(entry));
    }
    for (const char *name : { "Vizo", "setup_win_halvexa", "setup_win_halvexa.sh" })
        QCOMPARE(Stat(g_inst + QLatin1Char('/') + QLatin1String(name)).st_mode & 07777, 0755u);
    // Had the run unpacked over the old folder, this file would have been installed along with the
    // real libraries.
    QVERIFY(!Exists(QStringLiteral("/usr/local/lib/Qt/5.14.2/gcc_64/lib/stale.so")));
    QVERIFY(!Exists(leftover + QStringLiteral("/Qt.zip")));
    // Root's, written by nobody else, readable by everybody, and usable by the other user.
    QCOMPARE(WritableByOthers(), QString());
    const QString other = Env("INSTALLTEST_OTHER");
    // Run as the other user, because -readable tests the access of whoever calls find. The slash
    // after Manuals makes find go into the link's target instead of looking at the link.
    QCOMPARE(RunAs(other, QStringLiteral("find /usr/local/bin/Halvexa /usr/local/lib/Qt /usr/share/applications "
                                         "/usr/share/doc/Halvexa/Manuals/ ! -readable -print")),
             QString());
    for (const LinuxApp &app : g_linuxApps) {
        const QString output = RunAs(other, QStringLiteral("/usr/bin/") + QLatin1String(app.launcher));
        QVERIFY2(output.contains(QStringLiteral("brand file: halvexa.cfg")), qPrintable(output));
    }
    QCOMPARE(QFileInfo(QStringLiteral("/usr/share/doc/Halvexa/Manuals")).symLinkTarget(), g_inst + QStringLiteral("/Manuals"));

    // The whole file is compared: one line for each product in fixed order, with no line end after
    // the last.
    QCOMPARE(ReadAll(g_inst + QStringLiteral("/Versions.ini")),
             QStringLiteral("Cuebox=9.9.0\nStagel=9.9.1\nStagel2=9.9.2\nGridmo=9.9.3\nSkyvo=9.9.4\nVizo=9.9.5"));
    QCOMPARE(ReadAll(g_log), QStringLiteral("Path=/usr/local/bin/Halvexa"));
    QCOMPARE(Stat(g_log).st_uid, 0u);
    QVERIFY(ReadAll(g_rules).contains(QStringLiteral("ATTR{idVendor} == \"0483\", ATTR{idProduct} == \"a1df\"")));

    CLinuxSetupManager next;
    // A new manager finds the folder through the log alone, as the next start of the wizard would.
    next.LoadInstallDir();
    QCOMPARE(next.m_previousDir, g_inst);
}

// Over an installation that an earlier version left open to everybody, another user plants links
// to system files under the names a reinstall writes and, once the clean-up has run, in place of a
// removed program. The reinstall changes nothing outside the installation and leaves no link of theirs.
void tst_LinuxInstall::otherUsersLinksChangeNothing()
{
    const QString other = Env("INSTALLTEST_OTHER");
    // Everything becomes writable for all, and the sticky bit on the top folder lets others add
    // names there but not remove those of root. The System folder gets no sticky bit, so a file in
    // it can be replaced by a link.
    QVERIFY(RunAs(QString(), QStringLiteral("chmod -R a+rw %1 && chmod +t %1").arg(g_inst)).isEmpty());
    const QString before = SystemFiles();
    // Makes sure that the record really holds the files; two failed commands could otherwise
    // compare as equal.
    QVERIFY2(before.contains(QStringLiteral("shadow")), qPrintable(before));
    // The names cover a package to be downloaded, a name the installation does not know, a data
    // file replaced by a link, a program owned by the other user and a link inside a data folder.
    // The commands are chained with &&, so one that fails shows in the result.
    QCOMPARE(RunAs(other, QStringLiteral("cd %1 && ln -s /etc/passwd Common.zip && ln -s /etc/shadow Stray && "
                                         "rm System/Languages.txt && ln -s /etc/group System/Languages.txt && "
                                         "cp /bin/true Rogue && ln -s /etc/shadow Vizo_Data/Data.txt")
                       .arg(g_inst)),
             QString());
    ChooseEverything();
    CLinuxSetupManager manager;
    QString lateAttempt;
    // The slot runs inside RunToEnd at the moment the message is sent, so the attempt falls
    // between the clean-up and the installing of the new files.
    connect(&manager, &CSetupManager::message, this, [&](const QString &text) {
        if (text == QLatin1String("Downloading Common"))
            lateAttempt = RunAs(other, QStringLiteral("ln -s /etc/shadow %1/Cuebox").arg(g_inst));
    });

    const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });

    QCOMPARE(messages.last(), QStringLiteral("Successfull ( /usr/local/bin/Halvexa )."));
    // The attempt has to be refused. If the message never came, the text would be empty and this
    // check would fail as well.
    QVERIFY2(lateAttempt.startsWith(QStringLiteral("<status")), "the folder was still open after the clean-up");
    QCOMPARE(SystemFiles(), before);
    QCOMPARE(WritableByOthers(), QString());
    // Nothing owned by the other user and no link at all may remain under the folder, whatever its
    // name.
    QCOMPARE(RunAs(QString(), QStringLiteral("find %1 \\( -user %2 -o -type l \\) -print").arg(g_inst, other)), QString());
    QVERIFY(!Exists(g_inst + QStringLiteral("/Common.zip")));
    // The planted link was replaced by a real file, not written through.
    QVERIFY(!QFileInfo(g_inst + QStringLiteral("/System/Languages.txt")).isSymLink());
    const QString output = RunAs(other, QStringLiteral("/usr/bin/Cuebox.sh"));
    QVERIFY2(output.contains(QStringLiteral("brand file: halvexa.cfg")), qPrintable(output));
}

// From the sample tree to one whose shared data all changed: every file is the newer one.
void tst_LinuxInstall::updateReplacesEveryFile()
{
    ChooseEverything();
    g_serverUrl = Env("INSTALLTEST_NEWER_SERVER");
    CLinuxSetupManager manager;

    const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });

    QCOMPARE(messages.last(), QStringLiteral("Successfull ( /usr/local/bin/Halvexa )."));
    int compared = 0;
    for (const char *package : { "Common.zip", "Firmwares.zip", "Profiles.zip", "Manuals.zip" }) {
        const QString zip = Env("INSTALLTEST_NEWER_TREE") + QLatin1Char('/') + QLatin1String(package);
        QProcess list;
        // -Z1 prints the bare entry names, one to a line.
        list.start(QStringLiteral("unzip"), { QStringLiteral("-Z1"), zip });
        QVERIFY(list.waitForFinished() && list.exitCode() == 0);
        for (const QString &entry : QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // A name ending in a slash is a folder and has no content to compare.
            if (entry.endsWith(QLatin1Char('/')))
                continue;
            QProcess read;
            // -p writes the content of the entry to standard output without creating a file.
            read.start(QStringLiteral("unzip"), { QStringLiteral("-p"), zip, entry });
            QVERIFY(read.waitForFinished() && read.exitCode() == 0);
            const QByteArray expected = read.readAllStandardOutput();
            // Shows that the package really comes from the newer tree; with the old content, the
            // comparison below could pass although nothing had been updated.
            QVERIFY2(expected.endsWith("newer sample\n"), qPrintable(entry));
            QFile installed(g_inst + QLatin1Char('/') + entry);
            QVERIFY2(installed.open(QIODevice::ReadOnly), qPrintable(entry));
            QVERIFY2(installed.readAll() == expected, qPrintable(entry));
            ++compared;
        }
    }
    // Guards against a loop that found few or no entries and so compared next to nothing.
    QVERIFY(compared > 10);
    // Copying a folder onto an existing one of the same name can put it inside instead of
    // replacing it.
    QVERIFY(!Exists(g_inst + QStringLiteral("/Manuals/Manuals")));
    QCOMPARE(QFileInfo(QStringLiteral("/usr/share/doc/Halvexa/Manuals")).symLinkTarget(), g_inst + QStringLiteral("/Manuals"));
}

// Installing Cuebox alone into another folder moves the whole installation there: the earlier folder
// goes once the new one is in place, and every application's launcher, entry and link follows.
// Then back again, choosing everything.
void tst_LinuxInstall::anotherFolderIsAMove()
{
    const QString moved = QStringLiteral("/opt/Halvexa-moved");
    // The first pass moves the installation away and the second brings it back, so the tests after
    // this one find it in the usual place.
    for (const QString &from : { g_inst, moved }) {
        const QString to = from == g_inst ? moved : g_inst;
        ChooseEverything();
        if (to == moved) {
            // Clears every product after the first, which leaves Cuebox alone; the second pass
            // keeps the full choice.
            for (int id = Stagel; id < KeyedProductCount; ++id)
                g_products[id].selectedName.clear();
            g_installManuals = g_installProfiles = g_installDrivers = false;
        }
        CLinuxSetupManager manager;
        // Read before the new folder is set, so that the manager knows which one to leave. In the
        // second pass the log was written by the first.
        manager.LoadInstallDir();
        QCOMPARE(manager.m_previousDir, from);
        manager.SetInstallDir(to);

        const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });

        QCOMPARE(messages.last(), QStringLiteral("Successfull ( %1 ).").arg(to));
        QVERIFY2(!Exists(from), qPrintable(from));
        QCOMPARE(ReadAll(g_log), QStringLiteral("Path=") + to);
        // The manuals were not chosen in the first pass, so they can only be here because they
        // were brought along from the earlier folder.
        QVERIFY(Exists(to + QStringLiteral("/Manuals/Cuebox.txt")));
        QCOMPARE(QFileInfo(QStringLiteral("/usr/share/doc/Halvexa/Manuals")).symLinkTarget(), to + QStringLiteral("/Manuals"));
        // All applications are checked in both passes, also those not chosen for the first, since
        // their old targets no longer exist.
        for (const LinuxApp &app : g_linuxApps) {
            const QString link = QStringLiteral("/usr/bin/") + QLatin1String(app.launcher);
            QCOMPARE(QFileInfo(link).symLinkTarget(), to + QLatin1Char('/') + QLatin1String(app.launcher));
            const QString entry = ReadAll(QStringLiteral("/usr/share/applications/") + QLatin1String(app.desktopFile));
            QVERIFY2(entry.contains(QStringLiteral("\nExec=%1/%2\n").arg(to, QLatin1String(app.launcher))), qPrintable(entry));
            const QString output = RunAs(Env("INSTALLTEST_OTHER"), link);
            QVERIFY2(output.contains(QStringLiteral("brand file: halvexa.cfg")), qPrintable(output));
        }
        // The ownership test of WritableByOthers, applied to the folder of this pass.
        QCOMPARE(RunAs(QString(), QStringLiteral("find %1 ! -type l \\( ! -user root -o -perm /022 \\) -print").arg(to)), QString());
    }
}

void tst_LinuxInstall::packageMissingOnServer()
{
    ChooseEverything();
    g_serverUrl = Env("INSTALLTEST_BROKEN_SERVER");
    // Leaves Cuebox and Stagel chosen; the server used here lacks the package of the second.
    for (int id = Stagel2; id < KeyedProductCount; ++id)
        g_products[id].selectedName.clear();
    // As the catalogue reads them from the record of the installation before.
    for (int id = 0; id < KeyedProductCount; ++id)
        g_products[id].installedVersion = QStringLiteral("9.9.%1").arg(id);
    // A latest version that differs from the installed one makes it visible in Versions.ini which
    // product was really updated.
    for (const ProductId id : { Cuebox, Stagel })
        g_products[id].latestVersion = QStringLiteral("10.0");
    g_installManuals = g_installProfiles = g_installDrivers = false;
    CLinuxSetupManager manager;

    const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });

    // Missing files do not make the run fail: it ends with the success text, followed by the names
    // of what could not be fetched.
    QCOMPARE(messages.last(), QStringLiteral("Successfull ( /usr/local/bin/Halvexa ).\n\nWARNING - Missing files :\n\nStagel.zip\nStagel.ico"));
    QVERIFY(QFileInfo(g_inst + QStringLiteral("/Cuebox")).isExecutable());
    // The application whose package is missing keeps what the earlier installation put in place.
    QVERIFY(QFileInfo(g_inst + QStringLiteral("/Stagel")).isExecutable());
    // Only Cuebox moves to 10.0. Stagel was chosen but not received and stays at 9.9.1, and the
    // products not chosen keep their installed versions.
    QCOMPARE(ReadAll(g_inst + QStringLiteral("/Versions.ini")),
             QStringLiteral("Cuebox=10.0\nStagel=9.9.1\nStagel2=9.9.2\nGridmo=9.9.3\nSkyvo=9.9.4\nVizo=9.9.5"));
    // An application left out of the choice is not removed by this run.
    QVERIFY(Exists(g_inst + QStringLiteral("/Gridmo.sh")));
    QVERIFY(!Exists(manager.m_tempDir));
}

void tst_LinuxInstall::uninstall()
{
    // The wizard marks every application as chosen for a removal.
    ChooseEverything();
    CLinuxSetupManager manager;
    manager.LoadInstallDir();
    // A folder chosen in the wizard must not count for a removal; the one from the log is used, as
    // the check of m_installDir below confirms.
    manager.SetInstallDir(QStringLiteral("/somewhere/else"));

    const QStringList messages = RunToEnd(manager, false, { Env("INSTALLTEST_PASSWORD") });
    // The wizard removes the temporary folder when it is closed.
    manager.RemoveTempDir();

    // The complete list is compared, so a warning or a second message would fail here.
    QCOMPARE(messages, QStringList{ QStringLiteral("Successfull") });
    QCOMPARE(manager.m_installDir, g_inst);
    for (const QString &path : InstalledPaths())
        QVERIFY2(!Exists(path), qPrintable(path));
    QVERIFY2(!Exists(manager.m_tempDir), qPrintable(manager.m_tempDir));
    // Left by the removal as it is defined: the folder with the icons and data, the record of the
    // folder for a later installation, the udev rules.
    QVERIFY(Exists(g_inst + QStringLiteral("/Cuebox.ico")));
    QVERIFY(Exists(g_log));
    QVERIFY(Exists(g_rules));
}

QTEST_MAIN(tst_LinuxInstall)
#include "tst_linuxinstall.moc"
