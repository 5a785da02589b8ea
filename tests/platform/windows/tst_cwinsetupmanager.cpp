/*
 * Drives the Windows setup manager, its registration and its shortcuts against a simulated
 * registry and system log, while the files are real ones in a temporary folder. The choice of
 * brand, applications and server address is global state that init() sets before a test, and a
 * test then changes what it needs. Whole installations fetch packages from a loopback server and
 * run through the event loop to their final report. The tests of an interrupted switch instead
 * call the steps by hand, throw out of a rename, and let a second manager recover from what the
 * registry and the disk still hold.
 */
#include "CTestHttpServer.h"
#include "FileContents.h"
#include "install/CDiskSpaceCheck.h"
#include "platform/windows/CWinRegistration.h"
#include "platform/windows/CWinSetupManager.h"
#include "platform/windows/CWinShortcuts.h"
#include "SetupStateGuard.h"
#include "state/ServerManifest.h"
#include "tables/TextTables.h"
#include "WinFixture.h"
#include "ZipFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The Windows manager's decisions against the simulated system: registration, shortcuts, the
// clean-up of an earlier installation, the new installation put together in its stage and
// switched to, the finishing order and the package lists.
class tst_CWinSetupManager : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this slot once before all tests.
    void initTestCase();
    // QtTest runs this slot before each test function and again before each data row, so a row
    // starts from the same choice whatever the row before it did.
    void init();
    // A slot ending in _data fills the table for the slot of the same name without that ending,
    // which then runs once for each row.
    void brandIconIndex_data();
    void brandIconIndex();
    void registration_data();
    void registration();
    void secondInstallationRewritesOnlyEmptyValues();
    void onlyVizoWritesTheUninstallEntryAlone();
    void removalLeavesNoKeyOfOurs();
    void shortcuts_data();
    void shortcuts();
    void linkNames_data();
    void linkNames();
    void cleanupRemovesTheChosenApplicationsOnly();
    void spaceCountsTheCopyOfWhatIsKept();
    void finishRunsTheInstallersInsideOneHide_data();
    void finishRunsTheInstallersInsideOneHide();
    void packages_data();
    void packages();
    void installFolderIsRecordedAndFound();
    void placingReplacesAndABrokenPackageIsReported();
    void stagedInstallation_data();
    void stagedInstallation();
    void killedSwitchIsUndoneByTheNextStart_data();
    void killedSwitchIsUndoneByTheNextStart();
    void movedFrom_data();
    void movedFrom();
    void killedMoveIsUndoneByTheNextStart_data();
    void killedMoveIsUndoneByTheNextStart();
};

namespace {

// Used where packages are only queued or compared, not fetched. ServePackages replaces it with the
// address of a running server.
constexpr auto g_server = "http://127.0.0.1:9/Setup_install/";
// The key sits in the part of the registry that 64-bit Windows keeps for 32-bit programs. It fits
// the brand halvexa only; registration() builds the path from g_brandTitle because its rows change
// the brand.
const QString g_uninstall = QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvexa");
// Each entry is "product=chosen name". The left side picks the product, the right side is what the
// user sees: "Stagel2=Stagel 2" gives a link named "Stagel 2" to Stagel2.exe.
const QStringList g_allApps = { "Cuebox=Cuebox", "Stagel=Stagel", "Stagel2=Stagel 2", "Gridmo=Gridmo",
                                "SkyVo=SkyVo",   "Vizo=Vizo",     "Rigkit=Rig Kit" };

QString Text(CSimulatedWinSystem &system, const QString &key, const QString &name = QString())
{
    return StoredText(system, WinRoot::LocalMachine, key, name);
}

// Makes the missing parent folders, then a file holding the single byte "x"; a file already there
// is cut to that byte. The result is true only if the byte was written, so callers put it in
// QVERIFY.
bool Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// A manager on the simulated system with its folders in a temporary folder.
struct Rig
{
    // The installation and temporary folders both have a blank in their names, so paths with
    // blanks pass through the tests that use them. Both exist once the rig is built; a test that
    // needs a folder still to be made sets m_installDir again.
    Rig()
        : manager(system)
    {
        system.m_desktop = dir.filePath(QStringLiteral("Desktop")).toStdWString();
        QDir().mkpath(dir.filePath(QStringLiteral("Desktop")));
        manager.m_installDir = dir.filePath(QStringLiteral("Halvexa Light"));
        manager.m_tempDir = dir.filePath(QStringLiteral("temp folder"));
        QDir().mkpath(manager.m_installDir);
        QDir().mkpath(manager.m_tempDir);
    }
    // An empty name gives the desktop folder itself, with a slash at its end.
    QString Desktop(const QString &name) const { return dir.filePath(QStringLiteral("Desktop/") + name); }
    QString Installed(const QString &name) const { return manager.m_installDir + QLatin1Char('/') + name; }

    // The order of these members matters: system has to exist before manager is built from it.
    // Destruction goes the other way, so the manager ends first and the temporary folder is
    // removed last.
    QTemporaryDir dir;
    CSimulatedWinSystem system;
    CWinSetupManager manager;
};

// The steps of a run that the workflow calls, open to the test.
struct CStagingManager : CWinSetupManager
{
    using CWinSetupManager::CWinSetupManager;
    using CWinSetupManager::PrepareForPackages;
};

// What the run counts for the disk-space check, open to the test.
struct CSpaceManager : CWinSetupManager
{
    using CWinSetupManager::CWinSetupManager;
    using CWinSetupManager::CountSpace;
};

// The default value of this key names the folder that a run is staging for. It is still there
// after a killed run, and gone once a run has ended or the next start has cleared up.
const QString g_stageRecord = QStringLiteral("SOFTWARE\\Classes\\Halvexa\\Stage");

// Serves each package (its path below the server's folder) as a zip of the given entries, or a
// file other than a zip as the data of its one entry; chooses no manuals and profiles.
bool ServePackages(CTestHttpServer &server, const QString &folder, const QMap<QString, QList<ZipEntry>> &packages)
{
    if (!server.Start())
        return false;
    for (auto package = packages.begin(); package != packages.end(); ++package) {
        // For a plain file such as Firmwares.ini the entry's name is not used, only its data. An
        // empty list yields a default entry and so an empty body, not an access out of range.
        QByteArray body = package.value().value(0).data;
        if (package.key().endsWith(QLatin1String(".zip"))) {
            // One scratch file serves all archives in turn. It lies in the caller's folder and is
            // removed before the next package, so a later listing of that folder does not show it.
            const QString path = folder + QStringLiteral("/served.zip");
            QFile zip(path);
            if (!WriteZip(path, package.value()) || !zip.open(QIODevice::ReadOnly))
                return false;
            body = zip.readAll();
            // Windows does not delete a file that is still open this way, so the close comes
            // before the removal.
            zip.close();
            QFile::remove(path);
        }
        // The key "Win/Qt.zip" is served as Setup_install/Win/Qt.zip, the same path below the
        // server's folder that packages() expects in the queue.
        server.ServeData(QStringLiteral("Setup_install/") + package.key(), body);
    }
    // The port is known only once the server runs, so the global address is set here. init() puts
    // the fixed one back before the next test.
    g_serverUrl = server.Url(QStringLiteral("Setup_install/"));
    g_installManuals = g_installProfiles = false;
    return true;
}

// A stand-in for the end of the process: nothing after it runs.
struct Killed
{
};

// A run into installDir (from previousDir, when that is another folder) that stages a new
// Cuebox.exe whole and dies at the rename killAt (counting from 0) of its switch, after doing
// that rename when renamed.
void KillInSwitch(Rig &rig, const QString &previousDir, const QString &installDir, int killAt, bool renamed)
{
    // The package lies in the temporary folder as if it had just been downloaded; no server takes
    // part in these runs.
    const QString package = rig.manager.m_tempDir + QStringLiteral("/Cuebox.zip");
    QVERIFY(WriteZip(package, { { QStringLiteral("Cuebox.exe"), "new Cuebox" } }));
    // The run that dies has a manager of its own. The caller's next manager therefore knows
    // nothing of it beyond the registry of the shared system and the files on disk.
    CStagingManager killed(rig.system);
    killed.m_previousDir = previousDir;
    killed.m_installDir = installDir;
    killed.m_tempDir = rig.manager.m_tempDir;
    // The order is that of a real run: the stage is prepared, the packages are placed in it, and
    // Finish switches to it. An empty list from PlacePackages means that no package failed, so the
    // only failure to come is the kill.
    killed.PrepareForPackages();
    QCOMPARE(killed.PlacePackages({ package }), QStringList());
    // The counter belongs to the lambda and lives as long as the hook does. With killAt 1 the
    // first call sees 0, returns true and lets the rename go ahead; the second sees 1 and throws.
    rig.system.m_beforeMove = [renames = 0, killAt, renamed](const std::wstring &from, const std::wstring &to) mutable {
        if (renames++ != killAt)
            return true;
        // The exception keeps the system from doing this rename itself, so a row that wants it
        // done does it here, just before the throw.
        if (renamed)
            QDir().rename(QDir::fromNativeSeparators(QString::fromStdWString(from)),
                          QDir::fromNativeSeparators(QString::fromStdWString(to)));
        throw Killed();
    };
    // This also shows that the switch got as far as rename killAt: with fewer renames nothing
    // would be thrown and the check would fail.
    QVERIFY_EXCEPTION_THROWN(killed.Finish(true), Killed);
    // The next manager works on the same system, and its renames must go through unhindered.
    rig.system.m_beforeMove = nullptr;
}

} // namespace

void tst_CWinSetupManager::initTestCase()
{
    // Tests compare whole report texts such as "Successfull", so the language is fixed before any
    // of them runs.
    InitLanguage();
    SetLanguage(0);
}

void tst_CWinSetupManager::init()
{
    // No application is chosen by default. finishRunsTheInstallersInsideOneHide relies on this, as
    // it never calls ChooseApps itself.
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), {});
    g_serverUrl = QString::fromLatin1(g_server);
}

void tst_CWinSetupManager::brandIconIndex_data()
{
    QTest::addColumn<int>("slot");
    // The index is the icon's number inside the program file. It does not rise with the slot: slot
    // 1 has icon 11, while slot 9 has icon 1.
    QTest::addColumn<int>("index");
    QTest::newRow("slot 0") << 0 << 0;
    QTest::newRow("slot 1") << 1 << 11;
    QTest::newRow("slot 9") << 9 << 1;
    QTest::newRow("slot 15") << 15 << 7;
    QTest::newRow("slot 25") << 25 << 18;
}

void tst_CWinSetupManager::brandIconIndex()
{
    QFETCH(int, slot);
    QFETCH(int, index);
    // BrandIconIndex takes no argument and answers for the brand applied last, so the brand has to
    // be applied first.
    QVERIFY(ApplyBrand(slot));
    QCOMPARE(CWinShortcuts::BrandIconIndex(), index);
}

void tst_CWinSetupManager::registration_data()
{
    QTest::addColumn<int>("slot");
    // The text is in the form Windows uses for icons, the program's path, a comma and the icon's
    // number. Only the number differs between the two brands.
    QTest::addColumn<QString>("icon");
    QTest::newRow("slot 0") << 0 << "C:\\Programs\\Light\\Cuebox.exe,0";
    QTest::newRow("slot 1") << 1 << "C:\\Programs\\Light\\Cuebox.exe,11";
}

void tst_CWinSetupManager::registration()
{
    QFETCH(int, slot);
    QFETCH(QString, icon);
    // This comes before the brand's title and setup name are read below, because both follow the
    // slot.
    ChooseApps(slot, g_allApps);
    CSimulatedWinSystem system;
    CWinRegistry registry(system);
    // The log is opened before the registration so that it holds one line for each value written,
    // which the count near the end depends on.
    DebugLog debug;
    // The folder is given with forward slashes. The values checked below have backslashes, so the
    // conversion is part of what is tested.
    CWinRegistration(system, registry).WriteRegistration(QStringLiteral("C:/Programs/Light"));

    QCOMPARE(Text(system, "SOFTWARE\\Classes\\.hx2\\OpenWithProgIds", "cuebox.hx2"), QString());
    QCOMPARE(Text(system, "SOFTWARE\\Classes\\cuebox.hx2"), QStringLiteral("Cuebox files"));
    QCOMPARE(Text(system, "SOFTWARE\\Classes\\cuebox.hx2\\Defaulticon"), icon);
    // Both parts are in quotes so that a blank in the program's path or in the document's path
    // does not split the command. Windows puts the opened document in place of %1.
    QCOMPARE(Text(system, "SOFTWARE\\Classes\\cuebox.hx2\\shell\\open\\command"),
             QStringLiteral("\"C:\\Programs\\Light\\Cuebox.exe\" \"%1\""));
    QCOMPARE(Text(system, "SOFTWARE\\Classes\\Applications\\Cuebox.exe\\SupportedTypes", ".hx2"), QString());
    // The key is built from the product, "stagel2", and the description from the chosen name,
    // "Stagel 2".
    QCOMPARE(Text(system, "SOFTWARE\\Classes\\stagel2.hx5"), QStringLiteral("Stagel 2 files"));
    QCOMPARE(Text(system, "SOFTWARE\\Classes\\gridmo.hx4\\shell\\open\\command"),
             QStringLiteral("\"C:\\Programs\\Light\\GRIDMO.exe\" \"%1\""));
    // This value belongs to the current user, not the machine, and its name is the full path of
    // the program. RemoveRegistration leaves it behind, as removalLeavesNoKeyOfOurs notes.
    QCOMPARE(StoredText(system, WinRoot::CurrentUser, "SOFTWARE\\Microsoft\\DirectX\\UserGpuPreferences",
                        "C:\\Programs\\Light\\GRIDMO.exe"),
             QStringLiteral("GpuPreference=2;"));
    const QString brand = g_brandTitle;
    const QString uninstall = QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + brand;
    QCOMPARE(Text(system, uninstall, "DisplayIcon"), "C:\\Programs\\Light\\" + g_setupBaseName + ".exe,0");
    QCOMPARE(Text(system, uninstall, "DisplayName"), brand);
    QCOMPARE(Text(system, uninstall, "DisplayVersion"), QStringLiteral("v1.1.1"));
    QCOMPARE(Text(system, uninstall, "InstallDir"), QStringLiteral("C:\\Programs\\Light"));
    QCOMPARE(Text(system, uninstall, "Publisher"), brand);
    QCOMPARE(Text(system, uninstall, "UninstallDirectory"), QStringLiteral("C:\\Programs\\Light"));
    QCOMPARE(Text(system, uninstall, "UninstallString"), "C:\\Programs\\Light\\" + g_setupBaseName + ".exe");
    // Four document types of five values, the GPU preference, seven uninstall values; one notice.
    QCOMPARE(debug.Take().size(), 4 * 5 + 1 + 7);
    QCOMPARE(system.m_log, std::vector<std::wstring>{ L"notify associations" });
}

void tst_CWinSetupManager::secondInstallationRewritesOnlyEmptyValues()
{
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox" });
    CSimulatedWinSystem system;
    CWinRegistry registry(system);
    CWinRegistration registration(system, registry);
    // The first registration runs before the log is opened, so the lines compared below come from
    // the second one alone.
    registration.WriteRegistration(QStringLiteral("C:/Programs/Light"));
    DebugLog debug;
    registration.WriteRegistration(QStringLiteral("C:/Programs/Light"));
    const QString d = QStringLiteral("C:\\Programs\\Light\\");
    const QString u = g_uninstall;
    // Twelve lines for one document type: five for its values and seven for the uninstall entry.
    // The ten values with text are found equal and left alone. The two whose data is empty are
    // written again, since an empty value is not taken as a sign that it is already correct.
    QCOMPARE(debug.Take(), (QStringList{
        "RegSet( SOFTWARE\\Classes\\.hx2\\OpenWithProgIds ): set to \"\"",
        "RegSet( \"SOFTWARE\\Classes\\cuebox.hx2\" \"Cuebox files\" ): already correct",
        "RegSet( \"SOFTWARE\\Classes\\cuebox.hx2\\Defaulticon\" \"" + d + "Cuebox.exe,11\" ): already correct",
        "RegSet( \"SOFTWARE\\Classes\\cuebox.hx2\\shell\\open\\command\" \"\"" + d + "Cuebox.exe\" \"%1\"\" ): already correct",
        "RegSet( SOFTWARE\\Classes\\Applications\\Cuebox.exe\\SupportedTypes ): set to \"\"",
        "RegSet( \"" + u + "\" \"" + d + "setup_win_halvexa.exe,0\" ): already correct",
        "RegSet( \"" + u + "\" \"Halvexa\" ): already correct",
        "RegSet( \"" + u + "\" \"v1.1.1\" ): already correct",
        "RegSet( \"" + u + "\" \"C:\\Programs\\Light\" ): already correct",
        "RegSet( \"" + u + "\" \"Halvexa\" ): already correct",
        "RegSet( \"" + u + "\" \"C:\\Programs\\Light\" ): already correct",
        "RegSet( \"" + u + "\" \"" + d + "setup_win_halvexa.exe\" ): already correct" }));

    // Another folder replaces the paths.
    registration.WriteRegistration(QStringLiteral("D:/Light"));
    // InstallDir and UninstallDirectory both hold the bare folder, and the line does not give the
    // value's name, so it fits either of them.
    QVERIFY(debug.Take().contains("RegSet( " + u + " ): changed \"C:\\Programs\\Light\" to \"D:\\Light\""));
}

void tst_CWinSetupManager::onlyVizoWritesTheUninstallEntryAlone()
{
    // Vizo has no document type, so the registration should touch nothing below Classes.
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Vizo=Vizo" });
    CSimulatedWinSystem system;
    CWinRegistry registry(system);
    CWinRegistration(system, registry).WriteRegistration(QStringLiteral("C:/Halvexa"));
    // The list includes the parent keys made on the way. Comparing all of it, sorted so that the
    // stored order does not matter, shows that the uninstall entry is the only thing written.
    QStringList keys = AllKeys(system);
    keys.sort();
    QCOMPARE(keys, (QStringList{ "HKLM\\SOFTWARE", "HKLM\\SOFTWARE\\WOW6432Node", "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft",
                                 "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows",
                                 "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion",
                                 "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                 "HKLM\\" + g_uninstall }));
    QCOMPARE(Text(system, g_uninstall, "UninstallString"), QStringLiteral("C:\\Halvexa\\setup_win_halvexa.exe"));
}

void tst_CWinSetupManager::removalLeavesNoKeyOfOurs()
{
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), g_allApps);
    CSimulatedWinSystem system;
    CWinRegistry registry(system);
    CWinRegistration registration(system, registry);
    // This is the installation folder's record, which the registration does not write. It is
    // stored first so that the test can show that the removal spares it.
    registry.RegSet(WinRoot::LocalMachine, QStringLiteral("SOFTWARE\\Classes\\Halvexa"), QString(), QStringLiteral("C:/Halvexa"));
    // Keys that were there before the registration are taken out of the comparison, which leaves
    // only those that the registration made and the removal did not delete.
    const QStringList before = AllKeys(system);
    registration.WriteRegistration(QStringLiteral("C:/Halvexa"));
    DebugLog debug;
    registration.RemoveRegistration();

    QStringList left = AllKeys(system);
    for (const QString &key : before)
        left.removeAll(key);
    // Only the empty parents of the uninstall entry and the user's GPU preference stay.
    for (const QString &key : qAsConst(left))
        QVERIFY2(!key.contains(QLatin1String("hx")) && !key.contains(QLatin1String(".exe")) && !key.endsWith("Halvexa"),
                 qPrintable(key));
    QCOMPARE(Text(system, "SOFTWARE\\Classes\\Halvexa"), QStringLiteral("C:/Halvexa"));
    const QStringList log = debug.Take();
    // The classes root shows the machine's classes: the second deletion of each key finds nothing.
    QVERIFY(log.contains("RegDeleteTree( SOFTWARE\\Classes\\HxInstallLog ): The system cannot find the file specified."));
    QVERIFY(log.contains("RegDeleteTree( SOFTWARE\\Classes\\.hx2 ): The system cannot find the file specified."));
    // The path without SOFTWARE\Classes is the one that goes through the classes root. That
    // deletion comes first and finds the key, so only the one by the machine's path reports it
    // missing.
    QVERIFY(!log.contains("RegDeleteTree( .hx2 ): The system cannot find the file specified."));
    QCOMPARE(system.m_log.back(), std::wstring(L"notify associations"));
}

void tst_CWinSetupManager::shortcuts_data()
{
    // The slot decides the icon number and the applications decide which links are made; a case
    // varies one or both.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<QStringList>("links"); // "name|target below the installation folder|icon index"

    // Seven applications are chosen and five links come out. The targets are the real file names,
    // which can differ from the chosen names: SkyVo starts "Sky-Vo 2.exe".
    QTest::newRow("slot 0: five links, none for Vizo and Rig Kit")
        << 0 << g_allApps
        << QStringList{ "Cuebox|Cuebox.exe|0", "Gridmo|GRIDMO.exe|0", "SkyVo|Sky-Vo 2.exe|0", "Stagel|Stagel.exe|0",
                        "Stagel 2|Stagel2.exe|0" };
    QTest::newRow("slot 1: brand icon 11, SkyVo keeps 0")
        << 1 << QStringList{ "Cuebox=Cuebox", "SkyVo=SkyVo" } << QStringList{ "Cuebox|Cuebox.exe|11", "SkyVo|Sky-Vo 2.exe|0" };
    QTest::newRow("slot 15: SkyVo takes icon 1")
        << 15 << QStringList{ "Gridmo=Gridmo", "SkyVo=SkyVo" } << QStringList{ "Gridmo|GRIDMO.exe|7", "SkyVo|Sky-Vo 2.exe|1" };
    QTest::newRow("only Vizo and Rig Kit: no link") << 0 << QStringList{ "Vizo=Vizo", "Rigkit=Rig Kit" } << QStringList();
    QTest::newRow("non-ASCII name")
        << 0 << QStringList{ QStringLiteral("Stagel=St\u00e4gel \u03a9mega") }
        << QStringList{ QStringLiteral("St\u00e4gel \u03a9mega|Stagel.exe|0") };
    // The name is a piece of script that would start a program if it were pasted into a script
    // making the links. Its double quote alone is reason to refuse it, and the Cuebox link beside
    // it is still made.
    QTest::newRow("a name with a double quote makes no link and nothing else")
        << 0 << QStringList{ "SkyVo=Sky \" : CreateObject(\"WScript.Shell\").Run(\"calc\") : x = \"", "Cuebox=Cuebox" }
        << QStringList{ "Cuebox|Cuebox.exe|0" };
    QTest::newRow("a name with a colon makes no link") << 0 << QStringList{ "Cuebox=Cuebox:x" } << QStringList();
    // One name climbs with a slash, one with a backslash and one is the parent folder itself. The
    // last check of shortcuts() looks for a stray file in the folder above the desktop.
    QTest::newRow("a name that climbs out of the desktop makes no link")
        << 0 << QStringList{ "Gridmo=../Escaped", "SkyVo=..\\Escaped", "Stagel=.." } << QStringList();
}

void tst_CWinSetupManager::shortcuts()
{
    QFETCH(int, slot);
    QFETCH(QStringList, apps);
    QFETCH(QStringList, links);
    ChooseApps(slot, apps);
    Rig rig;
    // An older link of the same name is replaced.
    if (g_products[Cuebox].selectedName == QLatin1String("Cuebox"))
        QVERIFY(Touch(rig.Desktop(QStringLiteral("Cuebox.lnk"))));

    // Only the links are made here. The installation folder is empty, so a link does not depend on
    // its program being there yet.
    CWinShortcuts(rig.system, rig.manager.m_installDir).CreateShortcuts();

    QStringList made;
    for (const QString &name : QDir(rig.Desktop(QString())).entryList(QDir::Files, QDir::Name)) {
        // The simulated link is a text file. Its first line is "TargetPath=" and the program, its
        // second a key, "=", the icon's file, a comma and the icon's number. An old link left in
        // place would hold only "x" and give an empty target.
        const QString text = ReadAll(rig.Desktop(name));
        const QString target = text.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('='), 1);
        const QString icon = text.section(QLatin1Char('\n'), 1, 1).section(QLatin1Char('='), 1);
        // The icon has to come from the same program that the link starts.
        QCOMPARE(icon.section(QLatin1Char(','), 0, 0), target);
        // Dropping four characters removes ".lnk". With brand slot 1 the Cuebox link becomes
        // "Cuebox|Cuebox.exe|11", the form of the expected rows.
        made << QStringLiteral("%1|%2|%3").arg(name.chopped(4), QDir(rig.manager.m_installDir).relativeFilePath(target),
                                               icon.section(QLatin1Char(','), 1));
    }
    // Both lists are sorted by the same rule, because a folder listing may order names differently
    // from a plain string comparison.
    made.sort();
    links.sort();
    QCOMPARE(made, links);
    QCOMPARE(QDir(rig.manager.m_installDir).entryList({ QStringLiteral("*.lnk") }, QDir::Files), QStringList());
    // A link named "../Escaped" would land here, one level above the desktop, so this folder must
    // hold no file at all.
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files), QStringList());
}

void tst_CWinSetupManager::linkNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("two words") << "Rig Kit" << true;
    QTest::newRow("letters beyond ASCII, a dot inside") << QStringLiteral("St\u00e4gel 2.0 \u03a9") << true;
    QTest::newRow("a colon would make a stream of the file Cuebox") << "Cuebox:x" << false;
    // The character stands in the middle of the name, so the refusal comes from the character
    // itself and not from the rules about how a name may end.
    for (const char *c : { "<", ">", "\"", "/", "\\", "|", "?", "*" })
        QTest::newRow(qPrintable(QStringLiteral("refused character %1").arg(QLatin1String(c))))
            << QStringLiteral("Sky%1Vo").arg(QLatin1String(c)) << false;
    // A tab and a line break stand for the control characters, which Windows does not allow in
    // file names.
    QTest::newRow("a tab") << "Sky\tVo" << false;
    QTest::newRow("a line break") << "Sky\nVo" << false;
    QTest::newRow("a trailing dot Windows would drop") << "SkyVo." << false;
    QTest::newRow("a trailing blank Windows would drop") << "SkyVo " << false;
    QTest::newRow("the folder itself") << "." << false;
    QTest::newRow("the parent folder") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

// The shortcuts and the clean-up both ask this: a name Windows cannot hold makes no link, and
// nothing that such a name would reach instead is removed.
void tst_CWinSetupManager::linkNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(CWinShortcuts::IsLinkName(name), accepted);
}

void tst_CWinSetupManager::cleanupRemovesTheChosenApplicationsOnly()
{
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox", "Vizo=Vizo" });
    // With manuals not chosen, the Manuals folder is not replaced and has to survive the clean-up.
    g_installManuals = false;
    Rig rig;
    for (const char *name : { "Cuebox.exe", "Stagel.exe", "Vizo.exe", "Vizo_Data/scene.dat", "Qt/Qt5Core.dll",
                              "Drivers/usb dmx drivers.exe", "System/Settings.xml", "Manuals/Cuebox.txt", "Library.aeb",
                              "Versions.ini", "ReadMe.txt", "old.dll", "Effects.eff", "halvexa.cfg", "keep.xml",
                              "Notes.TXT", "setup_win_halvexa.exe" })
        QVERIFY(Touch(rig.Installed(QLatin1String(name))));
    QVERIFY(Touch(rig.Desktop(QStringLiteral("Cuebox.lnk"))));
    QVERIFY(Touch(rig.Desktop(QStringLiteral("Stagel.lnk"))));

    rig.manager.Cleanup();

    // Four of seventeen files stay: Stagel.exe because that application is not chosen, the manual
    // because manuals are not, and Notes.TXT and keep.xml because the clean-up does not count them
    // as its own. Common parts such as Qt, the drivers and Versions.ini go, even though Stagel
    // stays behind.
    QCOMPARE(Files(rig.manager.m_installDir),
             (QStringList{ "Manuals/Cuebox.txt", "Notes.TXT", "Stagel.exe", "keep.xml" }));
    QCOMPARE(Files(rig.Desktop(QString())), QStringList{ "Stagel.lnk" });

    // A name from the server never leads the clean-up out of the desktop.
    QVERIFY(Touch(rig.dir.filePath(QStringLiteral("Outside.lnk"))));
    // The name is set directly on the product. With ".lnk" added, it would lead from the desktop
    // to the file just made one level up. IsLinkName refuses it for its slash, so nothing is
    // removed under it.
    g_products[Cuebox].selectedName = QStringLiteral("../Outside");
    rig.manager.Cleanup();
    QVERIFY(QFileInfo::exists(rig.dir.filePath(QStringLiteral("Outside.lnk"))));
}

void tst_CWinSetupManager::spaceCountsTheCopyOfWhatIsKept()
{
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox" });
    g_installManuals = false;
    Rig rig;
    // CountSpace is reached through a derived manager, which has to be given the rig's folders
    // because it starts with its own.
    CSpaceManager manager(rig.system);
    manager.m_installDir = rig.manager.m_installDir;
    manager.m_tempDir = rig.manager.m_tempDir;
    // Cuebox.exe is replaced; the new tree starts as a copy of the rest, Windows having no links for it.
    const QList<QPair<const char *, qint64>> files = { { "Cuebox.exe", 1000 }, { "Stagel.exe", 3000 }, { "Manuals/Stagel.txt", 200 } };
    for (const auto &file : files) {
        QVERIFY(Touch(rig.Installed(QLatin1String(file.first))));
        // Touch leaves one byte, and the resize gives each file a size that can be recognised in
        // the sum.
        QVERIFY(QFile::resize(rig.Installed(QLatin1String(file.first)), file.second));
    }

    CDiskSpaceCheck space;
    manager.CountSpace(space);
    // Stagel.exe with 3000 and the manual with 200 are copied, which makes 3200. The 1000 bytes of
    // Cuebox.exe are left out because the new version takes its place.
    QCOMPARE(space.Needed(rig.dir.path()), qint64(3200));
}

void tst_CWinSetupManager::finishRunsTheInstallersInsideOneHide_data()
{
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<bool>("midi");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("drivers only") << true << false
                                  << QStringList{ "hide", "elevated {inst}/Drivers/usb dmx drivers.exe ", "show" };
    // The blank at the end of an "elevated" entry is part of the logged text and has to stay in
    // the expected one.
    QTest::newRow("drivers and the virtual MIDI driver")
        << true << true
        << QStringList{ "hide", "elevated {inst}/Drivers/usb dmx drivers.exe ", "elevated {inst}/loopMIDISetup.exe ", "show" };
}

void tst_CWinSetupManager::finishRunsTheInstallersInsideOneHide()
{
    QFETCH(bool, drivers);
    QFETCH(bool, midi);
    QFETCH(QStringList, order);
    g_installDrivers = drivers;
    g_installMidi = midi;
    Rig rig;
    CTestHttpServer server;
    // Both packages are served in both rows. With drivers only, the second is never asked for, and
    // its installer must not appear in the log.
    QVERIFY(ServePackages(server, rig.dir.path(),
                          { { "Win/Drivers.zip", { { "Drivers/usb dmx drivers.exe", "drivers" } } },
                            { "Win/loopMIDISetup.zip", { { "loopMIDISetup.exe", "midi" } } } }));
    // A run with no application brings no setup program of its own, so a Setup.exe already in the
    // folder must keep its name.
    QVERIFY(Touch(rig.Installed(QStringLiteral("Setup.exe"))));
    // The signals write to the same log as the elevated starts. Only so can the order between them
    // be compared, with one hide before the first installer and one show after the last.
    connect(&rig.manager, &CSetupManager::hide, this, [&rig] { rig.system.m_log.push_back(L"hide"); });
    connect(&rig.manager, &CSetupManager::show, this, [&rig] { rig.system.m_log.push_back(L"show"); });

    // RunToDone keeps the event loop going until the manager has finished and returns the text of
    // its report.
    QCOMPARE(RunToDone(rig.manager, &CWinSetupManager::Install), QStringLiteral("Successfull ( %1 ).").arg(rig.manager.m_installDir));

    QStringList log;
    // The temporary folder has a new name in each run, so its path is replaced by a fixed mark
    // before the comparison.
    for (const std::wstring &entry : rig.system.m_log)
        log << QString::fromStdWString(entry).replace(rig.manager.m_installDir, QStringLiteral("{inst}"));
    QCOMPARE(log, order);
    // No application: no registry entry but the folder's record, no link, nothing renamed; the
    // MIDI installer goes once run, and the drivers' installer, which is part of the installation, stays.
    QCOMPARE(AllKeys(rig.system), (QStringList{ "HKLM\\SOFTWARE", "HKLM\\SOFTWARE\\Classes", "HKLM\\SOFTWARE\\Classes\\Halvexa" }));
    QVERIFY(QFileInfo::exists(rig.Installed(QStringLiteral("Setup.exe"))));
    QVERIFY(!QFileInfo::exists(rig.Installed(QStringLiteral("loopMIDISetup.exe"))));
    QVERIFY(QFileInfo::exists(rig.Installed(QStringLiteral("Drivers/usb dmx drivers.exe"))));
    QCOMPARE(Files(rig.Desktop(QString())), QStringList());
}

void tst_CWinSetupManager::packages_data()
{
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<bool>("midi");
    QTest::addColumn<QStringList>("expected");
    const QString s = QString::fromLatin1(g_server);
    const QString w = s + QStringLiteral("Win/");
    // These come first whenever an application is chosen. The configuration file depends on the
    // brand, here halvexa.
    const QStringList common = { s + "Common.zip", s + "Firmwares.zip", s + "Firmwares.ini", s + "OEM/halvexa/halvexa.cfg" };
    // The applications are chosen in the reverse of the table's order, so the expected list shows
    // that the order of choosing has no effect. Vizo brings two packages, its program and its
    // data.
    QTest::newRow("everything, in table order")
        << QStringList{ "Rigkit=R", "Vizo=V", "SkyVo=S", "Gridmo=G", "Stagel2=S2", "Stagel=S", "Cuebox=C" } << true << true
        << common + QStringList{ w + "Qt.zip", w + "Misc.zip", w + "Cuebox.zip", w + "Stagel.zip", w + "Stagel2.zip",
                                 w + "GRIDMO.zip", w + "SkyVo.zip", w + "Vizo.zip", w + "Vizo_Data.zip", w + "Rigkit.zip",
                                 w + "Setup.zip", w + "Drivers.zip", w + "loopMIDISetup.zip" };
    // Without an application neither the common files nor Qt, Misc and Setup are fetched.
    QTest::newRow("only the drivers") << QStringList() << true << false << QStringList{ w + "Drivers.zip" };
    QTest::newRow("one application") << QStringList{ "Gridmo=G" } << false << false
                                     << common + QStringList{ w + "Qt.zip", w + "Misc.zip", w + "GRIDMO.zip", w + "Setup.zip" };
}

void tst_CWinSetupManager::packages()
{
    QFETCH(QStringList, apps);
    QFETCH(bool, drivers);
    QFETCH(bool, midi);
    QFETCH(QStringList, expected);
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), apps);
    g_serverUrl = QString::fromLatin1(g_server);
    g_installDrivers = drivers;
    g_installMidi = midi;
    g_installManuals = g_installProfiles = false;
    Rig rig;
    // Neither this folder nor its parent exists yet; the last check of this test shows that
    // Install made them before any download.
    rig.manager.m_installDir = rig.dir.filePath(QStringLiteral("new/Light"));

    rig.manager.Install(); // the first download would start from the event loop, which never runs here

    // Install queues its packages before it returns, so the list can be read without a server.
    QCOMPARE(rig.manager.m_packages, expected);
    QVERIFY(QFileInfo(rig.manager.m_installDir).isDir());
}

void tst_CWinSetupManager::installFolderIsRecordedAndFound()
{
    // The folder has a letter beyond ASCII and forward slashes. It is stored and read back as it
    // stands, unlike the paths of the registration, which get backslashes.
    const QString folder = QStringLiteral("C:/Pr\u00f6gramme/Halvexa");
    const SetupStateGuard restore;
    // The highest serial installed from goes beside the folder, where only administrators write.
    QString reason;
    QVERIFY2(g_manifest.Parse("manifest 1\nserial 12\nvalid-until 2030-01-01T00:00:00Z\n", &reason), qPrintable(reason));
    Rig rig;
    rig.manager.m_installDir = folder;
    rig.manager.SaveInstallDir();
    QCOMPARE(Text(rig.system, "SOFTWARE\\Classes\\Halvexa"), folder);
    QCOMPARE(Text(rig.system, "SOFTWARE\\Classes\\Halvexa", "Serial"), QStringLiteral("12"));

    // With the manifest cleared, the serial 12 found at the end can only have come from the
    // registry.
    g_manifest.Clear();
    CWinSetupManager next(rig.system);
    // A new manager proposes its default folder. Loading then puts the recorded one into
    // m_previousDir, which is where a later move would start from.
    QCOMPARE(next.m_installDir, QStringLiteral("C:/Halvexa"));
    next.LoadInstallDir();
    QCOMPARE(next.m_previousDir, folder);
    QCOMPARE(g_acceptedManifest.serial, qint64(12));
}

void tst_CWinSetupManager::placingReplacesAndABrokenPackageIsReported()
{
    // The workflow's placing step, open to the test.
    struct CPlacingManager : CWinSetupManager
    {
        using CWinSetupManager::CopyPackage;
        using CWinSetupManager::CWinSetupManager;
    };
    Rig rig;
    CPlacingManager manager(rig.system);
    const QString downloaded = rig.dir.filePath(QStringLiteral("temp folder/Cuebox.zip"));
    QFile file(downloaded);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not an archive") > 0);
    // Closing writes out the buffered text, which the copy would otherwise not find in the file.
    file.close();
    const QString placed = rig.Installed(QStringLiteral("Cuebox.zip"));
    // The target already holds an "x". If the copy did not replace it, the comparison of the text
    // below would fail.
    QVERIFY(Touch(placed));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));

    QVERIFY(manager.CopyPackage(downloaded, placed));
    QCOMPARE(ReadAll(placed), QStringLiteral("not an archive"));
    // The text is no archive, so extracting it has to fail. The broken file is removed all the
    // same, as the check after the message shows.
    QVERIFY(!manager.Extract(placed));

    QCOMPARE(messages.first().first().toString(), QStringLiteral("Uncompress Cuebox"));
    QVERIFY(!QFileInfo::exists(placed));
    // A source that does not exist is reported as a failure too.
    QVERIFY(!manager.CopyPackage(rig.dir.filePath(QStringLiteral("missing.zip")), placed));
}

void tst_CWinSetupManager::stagedInstallation_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("files");
    // Each entry is "path=content", so it shows which version of a file won. Setup.exe from its
    // package ends up under the brand's own name, and Versions.ini is written afresh with a
    // version for Cuebox alone.
    QTest::newRow("the earlier tree less what the chosen parts replace, with the packages over it")
        << QString() << QStringLiteral("Successfull ( {inst} ).")
        << QStringList{ "Common.txt=common", "Cuebox.exe=new Cuebox", "Data/fixtures.xml=new fixtures",
                        "Data/user.xml=earlier", "Firmwares.ini=[firmwares]", "Firmwares/fw.bin=fw", "Notes.TXT=earlier",
                        "Qt/Qt5Core.dll=new Qt", "Stagel.exe=earlier", "Versions.ini=Cuebox=2.0\nStagel=\nStagel2=\nGridmo=\nSkyvo=\nVizo=",
                        "halvexa.cfg=new cfg", "keep.xml=earlier", "setup_win_halvexa.exe=new setup" };
    // The installer has administrator rights: it copies no link out of the earlier tree, nor
    // follows one when it removes the stage.
    QTest::newRow("a link in the earlier tree: nothing is put together, nothing followed")
        << QStringLiteral("Data/elsewhere")
        << QStringLiteral("Failed\n\nThe new installation could not be put together (the disk may be full or the folder "
                          "read-only). The earlier installation is unchanged.")
        << QStringList();
}

// A whole installation over an earlier one, from packages served on loopback: what is replaced
// and what stays, and the desktop, the registry and the stage afterwards.
void tst_CWinSetupManager::stagedInstallation()
{
    QFETCH(QString, link);
    QFETCH(QString, report);
    QFETCH(QStringList, files);
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox" });
    // This is where the "Cuebox=2.0" in the expected Versions.ini comes from.
    g_products[Cuebox].latestVersion = QStringLiteral("2.0");
    g_installDrivers = g_installMidi = false;
    Rig rig;
    CTestHttpServer server;
    // Misc and Cuebox both bring Data/fixtures.xml. Misc stands before Cuebox in the queue, so the
    // application's file is laid over the general one and "new fixtures" must remain.
    QVERIFY(ServePackages(server, rig.dir.path(),
                          { { "Common.zip", { { "Common.txt", "common" } } },
                            { "Firmwares.zip", { { "Firmwares/fw.bin", "fw" } } },
                            { "Firmwares.ini", { { QString(), "[firmwares]" } } },
                            { "OEM/halvexa/halvexa.cfg", { { QString(), "new cfg" } } },
                            { "Win/Qt.zip", { { "Qt/Qt5Core.dll", "new Qt" } } },
                            { "Win/Misc.zip", { { "Data/fixtures.xml", "old fixtures" } } },
                            { "Win/Cuebox.zip", { { "Cuebox.exe", "new Cuebox" }, { "Data/fixtures.xml", "new fixtures" } } },
                            { "Win/Setup.zip", { { "Setup.exe", "new setup" } } } }));
    // Qt5Gui.dll is in the earlier tree but not in the new Qt package. It must be gone afterwards,
    // because the Qt folder is replaced as a whole and not merged. Data/user.xml stays, since
    // packages only add to the Data folder.
    for (const char *name : { "Cuebox.exe", "Stagel.exe", "Qt/Qt5Gui.dll", "Data/user.xml", "Versions.ini", "keep.xml",
                              "Notes.TXT", "halvexa.cfg", "setup_win_halvexa.exe" }) {
        QVERIFY(Touch(rig.Installed(QLatin1String(name))));
        QFile file(rig.Installed(QLatin1String(name)));
        // Opening the file again for writing cuts away Touch's "x", so seven bytes are all it
        // holds.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("earlier") == 7);
    }
    // The link in the second case points here. A copy that followed it would take this file along,
    // and a removal that followed it would delete it.
    const QString outside = rig.dir.filePath(QStringLiteral("Outside"));
    QVERIFY(Touch(outside + QStringLiteral("/secret.txt")));
    if (!link.isEmpty())
        QVERIFY(QFile::link(outside, rig.Installed(link)));
    QVERIFY(Touch(rig.Desktop(QStringLiteral("Cuebox.lnk"))));
    // Both snapshots are taken before the run, as the failing case must leave the folder and the
    // desktop byte for byte as they were.
    const QMap<QString, QByteArray> earlier = Tree(rig.manager.m_installDir);
    const QMap<QString, QByteArray> desktop = Tree(rig.Desktop(QString()));

    QCOMPARE(RunToDone(rig.manager, &CWinSetupManager::Install),
             QString(report).replace(QStringLiteral("{inst}"), rig.manager.m_installDir));

    // An empty list marks the case that is expected to fail.
    if (files.isEmpty()) {
        QCOMPARE(Tree(rig.manager.m_installDir), earlier);
        QCOMPARE(Tree(rig.Desktop(QString())), desktop);
        // The uninstall key also has Halvexa in its name. Finding only the folder's record shows
        // that the registration was never reached.
        QCOMPARE(AllKeys(rig.system).filter(QStringLiteral("Halvexa")), QStringList{ "HKLM\\SOFTWARE\\Classes\\Halvexa" });
    } else {
        QStringList placed;
        const QMap<QString, QByteArray> tree = Tree(rig.manager.m_installDir);
        // The tree lists folders too, with a slash at the end of their keys; only files are
        // compared here.
        for (auto file = tree.begin(); file != tree.end(); ++file) {
            if (!file.key().endsWith(QLatin1Char('/')))
                placed << file.key() + QLatin1Char('=') + QString::fromUtf8(file.value());
        }
        QCOMPARE(placed, files);
        // The earlier link of the chosen application is replaced only now.
        QVERIFY(ReadAll(rig.Desktop(QStringLiteral("Cuebox.lnk"))).startsWith(QStringLiteral("TargetPath=")));
        QCOMPARE(Text(rig.system, "SOFTWARE\\Classes\\Halvexa"), rig.manager.m_installDir);
        // Off Windows toNativeSeparators changes nothing, so the slashes are replaced by hand to
        // get the text that the registration stores.
        QCOMPARE(Text(rig.system, "SOFTWARE\\Classes\\cuebox.hx2\\shell\\open\\command"),
                 "\"" + QDir::toNativeSeparators(rig.Installed(QStringLiteral("Cuebox.exe"))).replace('/', '\\') + "\" \"%1\"");
    }
    QCOMPARE(Text(rig.system, g_stageRecord), QStringLiteral("<none>"));
    // Hidden entries are listed as well, because the stage's name begins with a dot. The temporary
    // folder is missing from the expected list, as the run removes it at its end.
    QCOMPARE(QDir(rig.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{ "Desktop", "Halvexa Light", "Outside" }));
    QCOMPARE(Files(outside), QStringList{ "secret.txt" });
}

void tst_CWinSetupManager::killedSwitchIsUndoneByTheNextStart_data()
{
    QTest::addColumn<int>("killAt"); // the rename at which the run dies, counting from 0
    QTest::addColumn<bool>("renamed"); // whether that rename was done
    QTest::addColumn<bool>("nextIsRemoval");
    // An update in place takes two renames: number 0 moves the earlier folder away and number 1
    // moves the new tree to its place. Killed at 1 before it is done, the installation folder does
    // not exist at all.
    QTest::newRow("killed before the first rename") << 0 << false << false;
    QTest::newRow("killed between the renames") << 1 << false << false;
    QTest::newRow("killed after both renames, before the journal went") << 1 << true << false;
    QTest::newRow("killed between the renames, the next start removes") << 1 << false << true;
}

// The steps of a run called one by one, so that the kill ends them where it comes; the next
// start then finds the earlier installation in place before it does anything else.
void tst_CWinSetupManager::killedSwitchIsUndoneByTheNextStart()
{
    QFETCH(int, killAt);
    QFETCH(bool, renamed);
    QFETCH(bool, nextIsRemoval);
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox" });
    Rig rig;
    QVERIFY(Touch(rig.Installed(QStringLiteral("Cuebox.exe"))));
    QVERIFY(Touch(rig.Installed(QStringLiteral("keep.xml"))));
    const QMap<QString, QByteArray> earlier = Tree(rig.manager.m_installDir);
    // The stage lies beside the installation folder, under the same parent, so the switch to it
    // can be a rename and not a copy.
    const QString stage = rig.dir.filePath(QStringLiteral(".HxStage.Halvexa"));
    // An empty previous folder makes this an update in place.
    KillInSwitch(rig, QString(), rig.manager.m_installDir, killAt, renamed);
    // A QVERIFY that fails inside the helper returns only from the helper, so the test has to stop
    // itself.
    if (QTest::currentTestFailed())
        return;
    // The journal is there in all rows, even before the first rename. It is thus written before
    // the switch touches anything and goes only after the last rename.
    QVERIFY(QFileInfo::exists(stage + QStringLiteral("/switch")));
    QCOMPARE(Text(rig.system, g_stageRecord), rig.manager.m_installDir);

    CWinSetupManager next(rig.system);
    next.m_tempDir = rig.manager.m_tempDir;
    next.m_installDir = rig.manager.m_installDir;
    if (nextIsRemoval) {
        // Removal takes Cuebox.exe and leaves keep.xml. That file can be found here only if the
        // earlier tree was put back before the removal began.
        QCOMPARE(RunToDone(next, &CWinSetupManager::Uninstall), QStringLiteral("Successfull"));
        QCOMPARE(Files(next.m_installDir), QStringList{ "keep.xml" });
    } else {
        // Recovery is done inside the call itself, so the tree can be compared as soon as Install
        // returns.
        next.Install(); // the first download would start from the event loop, which never runs here
        QCOMPARE(Tree(next.m_installDir), earlier);
    }
    QVERIFY(!QFileInfo::exists(stage));
    QCOMPARE(Text(rig.system, g_stageRecord), QStringLiteral("<none>"));
}

void tst_CWinSetupManager::movedFrom_data()
{
    QTest::addColumn<QString>("chosen"); // below the test folder
    QTest::addColumn<bool>("moves");
    QTest::newRow("another folder") << "Elsewhere/Halvexa" << true;
    QTest::newRow("the same folder") << "Halvexa Light" << false;
    QTest::newRow("the same folder written otherwise: Windows ignores the case") << "halvexa LIGHT/" << false;
    // Neither tree can be moved apart from the other when one contains the other, so this row and
    // the next expect no move.
    QTest::newRow("a folder inside the earlier one") << "Halvexa Light/Inner" << false;
    QTest::newRow("a folder around the earlier one") << "" << false;
}

// The earlier folder is moved only from where it is to a folder apart from it.
void tst_CWinSetupManager::movedFrom()
{
    QFETCH(QString, chosen);
    QFETCH(bool, moves);
    Rig rig;
    // MovedFrom compares the chosen folder with the earlier one, so the earlier one is set to the
    // folder that the rig made.
    rig.manager.m_previousDir = rig.manager.m_installDir;
    // Cleaning drops the slash at the end of "halvexa LIGHT/". An empty choice becomes the test
    // folder itself, which is the parent of the earlier installation.
    const QString dir = QDir::cleanPath(rig.dir.path() + QLatin1Char('/') + chosen);
    // The result is the folder to move from; an empty text means that nothing is moved.
    QCOMPARE(rig.manager.MovedFrom(dir), moves ? rig.manager.m_installDir : QString());
    // An earlier folder that is no longer there moves nothing.
    QVERIFY(QDir(rig.manager.m_installDir).removeRecursively());
    QCOMPARE(rig.manager.MovedFrom(dir), QString());
}

void tst_CWinSetupManager::killedMoveIsUndoneByTheNextStart_data()
{
    QTest::addColumn<int>("killAt"); // the rename at which the run dies, counting from 0
    QTest::addColumn<bool>("renamed"); // whether that rename was done
    // In a move the new tree goes into place at rename 1 and the earlier folder leaves only at
    // rename 2. Until then the earlier installation is still whole where it was.
    QTest::newRow("killed before the new tree is moved into place") << 1 << false;
    QTest::newRow("killed with the new tree in place, the earlier folder still there") << 2 << false;
    QTest::newRow("killed as the earlier folder was moved aside, before the journal went") << 2 << true;
}

// A move to a folder of another parent, killed in its switch: the next start puts the earlier
// installation back where it was, leaves the new folder empty, as the run made it, and no stage
// anywhere.
void tst_CWinSetupManager::killedMoveIsUndoneByTheNextStart()
{
    QFETCH(int, killAt);
    QFETCH(bool, renamed);
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox" });
    Rig rig;
    const QString earlier = rig.manager.m_installDir;
    QVERIFY(Touch(earlier + QStringLiteral("/Cuebox.exe")));
    QVERIFY(Touch(earlier + QStringLiteral("/keep.xml")));
    const QMap<QString, QByteArray> before = Tree(earlier);
    const QString movedTo = rig.dir.filePath(QStringLiteral("Elsewhere/Halvexa"));
    // Only the parent is made here. The new folder itself is made by the run, which is why it is
    // still there, but empty, after the recovery.
    QVERIFY(QDir().mkpath(QFileInfo(movedTo).path()));
    KillInSwitch(rig, earlier, movedTo, killAt, renamed);
    if (QTest::currentTestFailed())
        return;
    // The record names the new folder, while the next start is set to the earlier one. The stage
    // beside the new folder can therefore not be found from the next manager's own folders.
    QCOMPARE(Text(rig.system, g_stageRecord), movedTo);
    // The earlier folder is gone only in the row where rename 2 was carried out before the kill.
    QCOMPARE(QFileInfo::exists(earlier), !renamed);

    CWinSetupManager next(rig.system);
    next.m_tempDir = rig.manager.m_tempDir;
    // Both folders are the earlier one, as when the user starts again and keeps the recorded
    // folder. This second run is no move, and only the recovery can change anything at the new
    // folder.
    next.m_previousDir = next.m_installDir = earlier;
    next.Install(); // the first download would start from the event loop, which never runs here
    QCOMPARE(Tree(earlier), before);
    QVERIFY(QFileInfo(movedTo).isDir());
    QCOMPARE(Tree(movedTo), (QMap<QString, QByteArray>()));
    // A move concerns two parent folders, and a stage may have been left in either, so both are
    // searched. The hidden flag is needed for names that begin with a dot.
    for (const QString &folder : { rig.dir.path(), QFileInfo(movedTo).path() })
        QCOMPARE(QDir(folder).entryList({ QStringLiteral(".HxStage*") }, QDir::AllEntries | QDir::Hidden), QStringList());
    QCOMPARE(Text(rig.system, g_stageRecord), QStringLiteral("<none>"));
}

// The macro supplies main with an application object, which the event loop of the download tests
// needs. The class with Q_OBJECT is declared in this source file and not in a header, so its moc
// output has to be included after it.
QTEST_MAIN(tst_CWinSetupManager)
#include "tst_cwinsetupmanager.moc"
