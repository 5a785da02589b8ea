// A macOS installation and removal with their scripts run for real, as an ordinary user with sudo
// rights inside the throw-away system that macinstall.sh makes, and between them runs that go wrong:
// stopped before the switch, a package without its program, hostile packages, the installer killed
// at every phase and in the middle of the switch. After each the earlier installation is as it was,
// but for what a completed switch replaced. It refuses to run anywhere else.
#include "AliasRecord.h"
#include "FileContents.h"
#include "platform/unix/macos/CMacSetupManager.h"
#include "platform/unix/macos/MacScripts.h"
#include "RunToEnd.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

QString Inst()
{
    return Env("INSTALLTEST_APPLICATIONS") + QStringLiteral("/Halvexa");
}

struct stat Stat(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

bool Exists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Every path below a folder, links and hidden entries included.
QSet<QString> Tree(const QString &root)
{
    QSet<QString> paths;
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.insert(it.next());
    return paths;
}

// Display names with blanks, quotes, a backquote, an ampersand and letters beyond ASCII.
void ChooseEverything()
{
    ResetSetupState();
    QVERIFY(ApplyBrand(BrandSlot(QStringLiteral("halvexa"))));
    g_serverUrl = Env("INSTALLTEST_SERVER");
    const QStringList names = { QStringLiteral("Cue Box"), QStringLiteral("Stagel \"Pro\""), QStringLiteral("`id` Stage 2"),
                                QString::fromUtf8("Grïdmö & Co"), QStringLiteral("SkyVo"), QStringLiteral("Vizo"),
                                QStringLiteral("Rig Kit") };
    for (int id = 0; id < ProductCount; ++id) {
        g_products[id].selectedName = names.at(id);
        g_products[id].latestVersion = QStringLiteral("9.9.%1").arg(id);
    }
    g_installApps = g_installManuals = g_installProfiles = g_installDrivers = true;
}

// What another package manager keeps in /usr/local/lib (laid out by macinstall.sh): a link
// leads to its target, a file holds "peer".
const QMap<QString, QString> g_peers = {
    { "/usr/local/lib/libavcodec.dylib", "/usr/local/Cellar/ffmpeg/6.0/lib/libavcodec.60.dylib" },
    { "/usr/local/lib/libavcodec.60.dylib", "/usr/local/Cellar/ffmpeg/6.0/lib/libavcodec.60.dylib" },
    { "/usr/local/lib/libusb-1.0.0.dylib", "/usr/local/Cellar/libusb/1.0.26/lib/libusb-1.0.0.dylib" },
    { "/usr/local/lib/libfmod.3.dylib", QString() },
    { "/usr/local/lib/libftd2xx.2.dylib", QString() },
};

// Every file of another's as it was laid out.
void VerifyPeersUnchanged()
{
    for (auto it = g_peers.cbegin(); it != g_peers.cend(); ++it) {
        if (it.value().isEmpty())
            QVERIFY2(QFileInfo(it.key()).isFile() && !QFileInfo(it.key()).isSymLink()
                         && ReadAll(it.key()) == QLatin1String("peer\n"),
                     qPrintable(it.key()));
        else
            QCOMPARE(QFileInfo(it.key()).symLinkTarget(), it.value());
    }
}

QString BundlePath(const MacApp &app)
{
    return Inst() + QLatin1Char('/') + g_products[app.id].selectedName + QStringLiteral(".app");
}

// Every entry below the folders (or, for the shallow ones, in them), without following a link:
// its type, owner, group and mode, and the digest of a file's content or the target of a link.
QStringList Snapshot(const QStringList &folders, const QStringList &shallow = QStringList())
{
    QSet<QString> paths;
    for (const QString &folder : folders)
        paths += Tree(folder) + QSet<QString> { folder };
    for (const QString &folder : shallow) {
        paths.insert(folder);
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
            paths.insert(folder + QLatin1Char('/') + name);
    }
    QStringList entries;
    for (const QString &path : qAsConst(paths)) {
        const struct stat info = Stat(path);
        QString what;
        if (S_ISLNK(info.st_mode)) {
            what = QFile::symLinkTarget(path);
        } else if (S_ISREG(info.st_mode)) {
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            what = file.open(QIODevice::ReadOnly) && hash.addData(&file) ? QString::fromLatin1(hash.result().toHex())
                                                                           : QStringLiteral("?");
        }
        entries << QStringLiteral("%1 %2 %3:%4 %5").arg(path).arg(info.st_mode, 0, 8).arg(info.st_uid).arg(info.st_gid).arg(what);
    }
    entries.sort();
    return entries;
}

// What an installation of this installer consists of: its tree, the libraries' folders, and what
// lies in /usr/local and /usr/local/lib.
QStringList InstallationSnapshot()
{
    return Snapshot({ Inst(), QStringLiteral("/usr/local/Cellar") }, { QStringLiteral("/usr/local"), QStringLiteral("/usr/local/lib") });
}

// What a run leaves behind when it is over: no journal, no stage folder anywhere it makes them.
QStringList Leftovers()
{
    QStringList folders = { Env("INSTALLTEST_APPLICATIONS"), QStringLiteral("/usr/local"), QStringLiteral("/usr/local/lib") };
    folders << MacLibraryParents();
    QStringList found;
    for (const QString &folder : qAsConst(folders)) {
        for (const QString &name : QDir(folder).entryList({ QStringLiteral(".HxStage.*"), QStringLiteral("*.journal*") },
                                                          QDir::AllEntries | QDir::Hidden | QDir::System))
            found << folder + QLatin1Char('/') + name;
    }
    return found;
}

// The choices of ChooseEverything over the installation that install() made, from server; or, for
// a shorter run, Cuebox and Gridmo alone.
void ChooseAgain(const QString &server, bool everything = true)
{
    ChooseEverything();
    g_serverUrl = server;
    for (int id = 0; id < ProductCount; ++id) {
        g_products[id].installedVersion = g_products[id].latestVersion;
        if (!everything && id != Cuebox && id != Gridmo)
            g_products[id].selectedName.clear();
    }
    if (!everything)
        g_installManuals = g_installProfiles = g_installDrivers = false;
}

// Where anotherFolderIsAMove and a killed move put the installation.
const QString g_moved = QStringLiteral("/opt/Halvexa-moved");

// Runs an installation into the folder to (the usual one when empty) to its end, stopping it at
// the message stopAt, when given.
QStringList RunInstall(CMacSetupManager &manager, const QString &stopAt = QString(), const QString &to = QString())
{
    manager.SetInstallDir(to.isEmpty() ? Inst() : to);
    QObject::connect(&manager, &CSetupManager::message, &manager, [&manager, stopAt](const QString &text) {
        if (text == stopAt)
            manager.Stop();
    });
    return RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });
}

const QString g_stopped = QStringLiteral("Failed\n\nThe installation was stopped. The earlier installation is unchanged.");

} // namespace

class tst_MacInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void install();
    void anotherFolderIsAMove();
    void runFaults_data();
    void runFaults();
    void killedRun_data();
    void killedRun();
    // The run that killedRun starts in a process of its own; skipped when not started so.
    void killedRunChild();
    void uninstall();

private:
    QSet<QString> m_usrLocalBefore;
};

void tst_MacInstall::initTestCase()
{
    QVERIFY2(Env("SANDBOX") == QLatin1String("1"), "runs only inside the throw-away system of macinstall.sh");
    QVERIFY2(::getuid() != 0, "runs as an ordinary user");
    QVERIFY(!Env("INSTALLTEST_PASSWORD").isEmpty() && !Env("INSTALLTEST_SERVER").isEmpty()
            && !Env("INSTALLTEST_APPLICATIONS").isEmpty() && !Env("INSTALLTEST_OSASCRIPT_LOG").isEmpty());
    InitLanguage();
    SetLanguage(0);
    VerifyPeersUnchanged();
    m_usrLocalBefore = Tree(QStringLiteral("/usr/local"));
}

void tst_MacInstall::install()
{
    ChooseEverything();
    CMacSetupManager manager;
    manager.SetInstallDir(Inst());
    const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });

    // The two names another's files hold are left to them and reported; Finder's answers are not.
    QCOMPARE(messages.last(), QStringLiteral("Successfull ( %1 ).\n\nWARNING - Missing files :\n\nlibavcodec.dylib\n"
                                             "libusb-1.0.0.dylib").arg(Inst()));
    VerifyPeersUnchanged();
    QVERIFY(messages.contains(QStringLiteral("Uncompress ffmpeg")));
    QVERIFY2(!Exists(manager.m_tempDir), qPrintable(manager.m_tempDir));

    // The shared libraries in their folders, reached through links in /usr/local/lib.
    const QString cellar = QStringLiteral("/usr/local/Cellar");
    const QMap<QString, QString> links = {
        { "/usr/local/lib/libfaac.0.dylib", "/faac/1.28/lib/libfaac.0.0.0.dylib" },
        { "/usr/local/Cellar/ffmpeg/2.1.3/lib/libavcodec.55.dylib", "/ffmpeg/2.1.3/lib/libavcodec.55.39.101.dylib" },
        { "/usr/local/lib/libswscale.dylib", "/ffmpeg/2.1.3/lib/libswscale.2.5.101.dylib" },
        { "/usr/local/lib/libmp3lame.dylib", "/lame/3.99.5/lib/libmp3lame.0.dylib" },
        { "/usr/local/lib/libssl.1.0.0.dylib", "/openssl/1.0.1f/lib/libssl.1.0.0.dylib" },
        { "/usr/local/Cellar/x264/r2197.4/lib/libx264.dylib", "/x264/r2197.4/lib/libx264.125.dylib" },
        { "/usr/local/lib/libxvidcore.4.dylib", "/xvid/1.3.2/lib/libxvidcore.4.dylib" },
    };
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        QCOMPARE(QFileInfo(it.key()).symLinkTarget(), cellar + it.value());
        QVERIFY2(QFileInfo(it.key()).isFile(), qPrintable(it.key()));
    }
    QVERIFY(QFileInfo(cellar + QStringLiteral("/openssl/1.0.1f/lib/engines/libsample_engine.dylib")).isFile());
    QVERIFY(QFileInfo(QStringLiteral("/usr/local/lib/libfmod.dylib")).isFile());
    // The driver libraries, linked in /usr/local itself.
    QCOMPARE(QFileInfo(QStringLiteral("/usr/local/libftd2xx.dylib")).symLinkTarget(),
             QStringLiteral("/usr/local/lib/libftd2xx.1.2.2.dylib"));
    QCOMPARE(QFileInfo(QStringLiteral("/usr/local/libusb.dylib")).symLinkTarget(), QStringLiteral("/usr/local/lib/libusb-0.1.4.dylib"));
    QCOMPARE(QFileInfo(QStringLiteral("/usr/local/libusb-1.0.dylib")).symLinkTarget(),
             QStringLiteral("/usr/local/lib/libusb-1.0.0.dylib"));
    // No link of ours points at nothing, and nothing new is open to other users.
    for (const QString &path : Tree(QStringLiteral("/usr/local")) - m_usrLocalBefore) {
        const struct stat info = Stat(path);
        QVERIFY2(!S_ISLNK(info.st_mode) || QFileInfo::exists(path), qPrintable(path));
        QVERIFY2(S_ISLNK(info.st_mode) || (info.st_uid == 0 && (info.st_mode & 022) == 0), qPrintable(path));
    }

    // The bundles under their display names, completed with property list, brand file and icon.
    for (const MacApp &app : g_macApps) {
        const QString bundle = BundlePath(app);
        QVERIFY2(ReadAll(bundle + QStringLiteral("/Contents/Info.plist")).contains(QStringLiteral("<string>%1.icns</string>").arg(QLatin1String(app.name))),
                 qPrintable(bundle));
        QVERIFY(QFileInfo(bundle + QStringLiteral("/Contents/Resources/") + QLatin1String(app.iconFile)).isFile());
        QProcess program;
        program.start(bundle + QStringLiteral("/Contents/MacOS/") + QLatin1String(app.executable), QStringList());
        QVERIFY(program.waitForFinished());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(program.readAllStandardOutput().contains("brand file: halvexa.cfg"), qPrintable(bundle));
    }
    QVERIFY(QFileInfo(Inst() + QStringLiteral("/Vizo.app/Contents/MacOS/halvexa.cfg")).isFile());
    // Vizo keeps the property list of its package.
    QVERIFY(ReadAll(Inst() + QStringLiteral("/Vizo.app/Contents/Info.plist")).contains(QStringLiteral("com.sample.vizo")));
    QVERIFY(QFileInfo(Inst() + QStringLiteral("/Rigkit.app/Contents/MacOS/Rigkit")).isExecutable());
    QVERIFY(QFileInfo(Inst() + QStringLiteral("/setup_win_halvexa.app/Contents/MacOS/Setup")).isFile());
    QVERIFY(QFileInfo(Inst() + QStringLiteral("/Firmwares.ini")).isFile());
    QVERIFY(QFileInfo(Inst() + QStringLiteral("/Manuals")).isDir());

    // Root's tree in the group staff: folders and programs 755, other files 644.
    const struct group *staff = ::getgrnam("staff");
    QVERIFY(staff);
    QSet<QString> tree = Tree(Inst());
    tree.insert(Inst());
    for (const QString &path : qAsConst(tree)) {
        const struct stat info = Stat(path);
        QVERIFY2(info.st_uid == 0 && info.st_gid == staff->gr_gid, qPrintable(path));
        const mode_t mode = info.st_mode & 07777;
        QVERIFY2(mode == 0755 || (S_ISREG(info.st_mode) && mode == 0644), qPrintable(QStringLiteral("%1 %2").arg(path).arg(mode, 0, 8)));
    }

    // One Finder alias per application, of the bundle as it now stands.
    QStringList expected;
    for (const MacApp &app : g_macApps)
        expected << BundlePath(app);
    const QStringList targets = AliasTargets(ReadAll(Env("INSTALLTEST_OSASCRIPT_LOG")));
    QCOMPARE(targets, expected);
    for (const QString &target : targets)
        QVERIFY2(QFileInfo(target).isDir(), qPrintable(target));

    CMacSetupManager next;
    next.LoadInstallDir();
    QCOMPARE(next.m_previousDir, Inst());
}

// Installing Cuebox and Gridmo alone into another folder moves the whole installation there: the
// earlier folder goes once the new one is in place, the log names the new one, and the alias of
// every bundle on the desktop follows it. Then back again, choosing everything.
void tst_MacInstall::anotherFolderIsAMove()
{
    ChooseEverything();
    QStringList bundles;
    for (const MacApp &app : g_macApps) {
        bundles << MacFileName(g_products[app.id].selectedName) + QStringLiteral(".app");
        // Finder's aliases on the desktop; the stand-in osascript makes none itself.
        QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/Desktop")));
        QFile alias(MacDesktopAlias(QDir::homePath(), g_products[app.id].selectedName));
        QVERIFY(alias.open(QIODevice::WriteOnly));
    }
    for (const QString &from : { Inst(), g_moved }) {
        const QString to = from == Inst() ? g_moved : Inst();
        ChooseAgain(Env("INSTALLTEST_SERVER"), to != g_moved);
        CMacSetupManager manager;
        manager.LoadInstallDir();
        QCOMPARE(manager.m_previousDir, from);
        manager.SetInstallDir(to);
        const int aliasesBefore = ReadAll(Env("INSTALLTEST_OSASCRIPT_LOG")).size();

        const QStringList messages = RunToEnd(manager, true, { Env("INSTALLTEST_PASSWORD") });

        QVERIFY2(messages.last().startsWith(QStringLiteral("Successfull ( %1 ).").arg(to)), qPrintable(messages.last()));
        QVERIFY2(!Exists(from), qPrintable(from));
        QCOMPARE(ReadAll(QStringLiteral("/usr/local/Halvexa.log")).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Path=") + to);
        QCOMPARE(Leftovers(), QStringList());
        QCOMPARE(QDir(QStringLiteral("/opt")).entryList({ QStringLiteral(".HxStage.*") }, QDir::AllEntries | QDir::Hidden), QStringList());
        VerifyPeersUnchanged();
        QStringList expected;
        for (const QString &bundle : bundles)
            expected << to + QLatin1Char('/') + bundle;
        QStringList targets = AliasTargets(ReadAll(Env("INSTALLTEST_OSASCRIPT_LOG")).mid(aliasesBefore));
        targets.sort();
        expected.sort();
        QCOMPARE(targets, expected);
        for (int index = 0; index < MacAppCount; ++index) {
            const QString bundle = to + QLatin1Char('/') + bundles.at(index);
            QProcess program;
            program.start(bundle + QStringLiteral("/Contents/MacOS/") + QLatin1String(g_macApps[index].executable), QStringList());
            QVERIFY(program.waitForFinished());
            QVERIFY2(program.readAllStandardOutput().contains("brand file: halvexa.cfg"), qPrintable(bundle));
        }
    }
}

void tst_MacInstall::runFaults_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<QString>("report");

    const QString earlier = QStringLiteral("Successfull ( %1 ).\n\nWARNING - Missing files :\n\n").arg(Inst());
    QTest::newRow("stopped while the packages are unpacked") << "INSTALLTEST_SERVER" << "Uncompress Cuebox" << g_stopped;
    QTest::newRow("stopped at Finalize installation, with everything staged") << "INSTALLTEST_SERVER" << "Finalize installation"
                                                                              << g_stopped;
    QTest::newRow("an application package without its program: withdrawn before anything is put together, the earlier bundle stays")
        << "INSTALLTEST_MISSING_SERVER" << QString() << earlier + QStringLiteral("Cuebox.zip\nlibavcodec.dylib\nlibusb-1.0.0.dylib");
    QTest::newRow("a link in a bundle and a set-user-ID driver file: both packages refused, the rest installed")
        << "INSTALLTEST_HOSTILE_SERVER" << QString() << earlier + QStringLiteral("Cuebox.zip\nDrivers.zip\nCuebox.icns\nlibavcodec.dylib");
}

// Over the installation that install() made: a stopped run changes nothing at all; a run without
// one application replaces the others and keeps that one's earlier bundle, record and alias.
void tst_MacInstall::runFaults()
{
    QFETCH(QString, server);
    QFETCH(QString, stopAt);
    QFETCH(QString, report);
    const QStringList before = InstallationSnapshot();
    const QString cuebox = Inst() + QStringLiteral("/Cue Box.app");
    const QStringList cueboxBefore = Snapshot({ cuebox });
    const QString aliases = ReadAll(Env("INSTALLTEST_OSASCRIPT_LOG"));
    ChooseAgain(Env(server.toLatin1().constData()));
    CMacSetupManager manager;
    manager.LoadInstallDir();

    const QStringList messages = RunInstall(manager, stopAt);
    QCOMPARE(messages.last(), report);
    QCOMPARE(Leftovers(), QStringList());
    QVERIFY2(!Exists(manager.m_tempDir), qPrintable(manager.m_tempDir));
    VerifyPeersUnchanged();
    if (!stopAt.isEmpty()) {
        QCOMPARE(InstallationSnapshot(), before);
        QCOMPARE(ReadAll(Env("INSTALLTEST_OSASCRIPT_LOG")), aliases);
        return;
    }
    // The earlier Cuebox, exactly, and its version in the record; nothing the hostile packages held.
    QCOMPARE(Snapshot({ cuebox }), cueboxBefore);
    QVERIFY(ReadAll(Inst() + QStringLiteral("/Versions.ini")).startsWith(QStringLiteral("Cuebox=9.9.0\nStagel=9.9.1\n")));
    for (const QString &path : Tree(Inst()) + (Tree(QStringLiteral("/usr/local")) - m_usrLocalBefore)) {
        const struct stat info = Stat(path);
        QVERIFY2(!path.contains(QLatin1String("libshadow")) && !path.endsWith(QLatin1String(".helper")), qPrintable(path));
        QVERIFY2((info.st_mode & 06000) == 0, qPrintable(path));
    }
    // Aliases of the applications that came, none of Cuebox.
    const QStringList targets = AliasTargets(ReadAll(Env("INSTALLTEST_OSASCRIPT_LOG")).mid(aliases.size()));
    QCOMPARE(targets.size(), 4);
    QVERIFY(!targets.contains(cuebox));
}

void tst_MacInstall::killedRun_data()
{
    QTest::addColumn<QString>("kill");

    QTest::newRow("killed while the packages are unpacked") << "Uncompress GRIDMO";
    QTest::newRow("killed once everything is staged") << "Finalize installation";
    QTest::newRow("killed after the first rename of the switch") << "1";
    QTest::newRow("killed half way through the switch") << "20";
    QTest::newRow("killed after the first rename of a move to another folder") << "move 1";
    QTest::newRow("killed half way through a move to another folder") << "move 20";
}

// The installer dies at that moment; the next start undoes what it left half done before anything
// else, and the earlier installation is exactly as it was.
void tst_MacInstall::killedRun()
{
    QFETCH(QString, kill);
    const QStringList before = InstallationSnapshot();
    QProcess child;
    StartKilledRunChild(child, kill);
    QVERIFY(child.waitForFinished(300000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next start: a run that is stopped at its first download, so it changes nothing itself.
    ChooseAgain(Env("INSTALLTEST_SERVER"), false);
    CMacSetupManager manager;
    manager.LoadInstallDir();
    const QStringList messages = RunInstall(manager, QStringLiteral("Downloading Common"));
    QCOMPARE(messages.last(), g_stopped);
    QCOMPARE(Leftovers(), QStringList());
    QCOMPARE(InstallationSnapshot(), before);
    VerifyPeersUnchanged();
    QVERIFY(!Exists(g_moved) || QDir(g_moved).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QCOMPARE(QDir(QStringLiteral("/opt")).entryList({ QStringLiteral(".HxStage.*") }, QDir::AllEntries | QDir::Hidden), QStringList());
}

void tst_MacInstall::killedRunChild()
{
    const QString kill = Env("INSTALLTEST_KILL");
    if (kill.isEmpty())
        QSKIP("started by killedRun in a process of its own");
    ChooseAgain(Env("INSTALLTEST_SERVER"), false);
    CMacSetupManager manager;
    manager.LoadInstallDir();
    const bool moves = kill.startsWith(QLatin1String("move "));
    ArrangeKill(manager, moves ? kill.mid(5) : kill);
    RunInstall(manager, QString(), moves ? g_moved : QString());
    QFAIL("the run should have been killed");
}

void tst_MacInstall::uninstall()
{
    ChooseEverything();
    CMacSetupManager manager;
    manager.SetInstallDir(Inst());
    const QStringList messages = RunToEnd(manager, false, { Env("INSTALLTEST_PASSWORD") });
    // The wizard removes the temporary folder when it is closed.
    manager.RemoveTempDir();

    QCOMPARE(messages, QStringList{ QStringLiteral("Successfull") });
    VerifyPeersUnchanged();
    // The log names only the folder again: nothing of this installer is left in /usr/local.
    QCOMPARE(ReadAll(QStringLiteral("/usr/local/Halvexa.log")), QStringLiteral("Path=") + Inst());
    QVERIFY2(!Exists(manager.m_tempDir), qPrintable(manager.m_tempDir));
    // Of what came into /usr/local, only the record of the folder and empty folders stay.
    for (const QString &path : Tree(QStringLiteral("/usr/local")) - m_usrLocalBefore)
        QVERIFY2(path == QLatin1String("/usr/local/Halvexa.log") || (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()),
                 qPrintable(path));
    // Of the installation folder, the data the removal leaves by design: profiles, firmware, icons.
    const QStringList left = QDir(Inst()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : left)
        QVERIFY2(name == QLatin1String("Profiles") || name == QLatin1String("Firmwares") || name.endsWith(QLatin1String(".icns")),
                 qPrintable(name));
}

QTEST_MAIN(tst_MacInstall)
#include "tst_macinstall.moc"
