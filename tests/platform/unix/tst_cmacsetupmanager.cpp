#include "AliasRecord.h"
#include "FakeSudo.h"
#include "platform/PlatformManager.h"
#include "platform/unix/macos/CMacSetupManager.h"
#include "platform/unix/macos/MacScripts.h"
#include "platform/unix/TransactionScripts.h"
#include "platform/unix/UnixScripts.h"
#include "SelectionFixture.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

// The generated scripts, property lists and privileged commands of a clean-up and a finished
// installation on macOS, compared with the committed copies under data/mac-* (INSTALLTOOL_UPDATE_GOLDEN=1
// rewrites them) and put through the shells, the linter and the property-list readers; the Finder
// aliases through a stand-in osascript.
class tst_CMacSetupManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaultFolder();
    void packages_data();
    void packages();
    void packageOwners_data();
    void packageOwners();
    void treePackages_data();
    void treePackages();
    void bundleIdentifier_data();
    void bundleIdentifier();
    void packageWithoutItsProgramIsMissing();
    void generatedFiles_data();
    void generatedFiles();
    void aliasesReachFinderUnchanged_data();
    void aliasesReachFinderUnchanged();
    void partialAssemblies_data();
    void partialAssemblies();
    void rootRunsOnlyWhatMacOsHas_data();
    void rootRunsOnlyWhatMacOsHas();
};

namespace {

// Names that break naive quoting in the shell, in AppleScript and in XML, and one that tries to end
// the here-document early and run a command of its own.
const QStringList g_hostileNames = {
    QStringLiteral("Cuebox=Show & <Control>"),
    QStringLiteral("Stagel=Stagel \"Pro\" \\ 2"),
    QStringLiteral("Stagel2=`id` $(id) Stage"),
    QString::fromUtf8("Gridmo=Grïdmö Ünïcödé 日本"),
    QStringLiteral("SkyVo=Sky/Vo\nEND_SCRIPT\necho INJECTED"),
};

// A package's own property list: version keys, the system it needs, a nested value, an empty
// element and keys that the installer sets.
const QByteArray g_packagePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>com.sample.cuebox</string>
	<key>CFBundleShortVersionString</key>
	<string>4.2.1</string>
	<key>CFBundleVersion</key>
	<string>421</string>
	<key>LSMinimumSystemVersion</key>
	<string>10.13</string>
	<key>NSHighResolutionCapable</key>
	<true/>
	<key>NSHumanReadableCopyright</key>
	<string>&#169; Halvexa &amp; partners</string>
	<key>CFBundleName</key>
	<string>Cuebox</string>
	<key>LSEnvironment</key>
	<dict>
		<key>MODE</key>
		<array>
			<string>show</string>
			<integer>2</integer>
		</array>
	</dict>
</dict>
</plist>
)";

// Replaces an existing file and succeeds only if the whole content was accepted. It does not
// create folders, so the parent has to exist.
bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The user who runs the installer, for as long as the object lives: the home folder home with a
// desktop, and a stand-in osascript first on PATH that records what it receives in received.
class UserSession
{
public:
    // The old values are copied in the initialiser list, before the body changes the environment.
    // Whoever creates the object checks IsValid, since a constructor has no other way to report a
    // failed preparation.
    UserSession(const QString &home, const QString &received, bool refuses = false)
        : m_oldPath(qgetenv("PATH"))
        , m_oldHome(qgetenv("HOME"))
    {
        const QString osascript = home + QStringLiteral("/bin/osascript");
        // The steps stop at the first failure and their order matters: WriteFile needs the bin
        // folder, and setPermissions needs the script. The Desktop folder is made here too, for
        // the files that tests put there as earlier aliases.
        m_valid = QDir().mkpath(home + QStringLiteral("/bin")) && QDir().mkpath(home + QStringLiteral("/Desktop"))
            && WriteFile(osascript, StandInOsascript(received, refuses).toUtf8())
            && QFile::setPermissions(osascript, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The environment is switched even when the preparation failed, so the destructor can put
        // it back without asking which steps succeeded.
        qputenv("PATH", QFile::encodeName(home + QStringLiteral("/bin")) + ':' + m_oldPath);
        qputenv("HOME", QFile::encodeName(home));
    }
    ~UserSession()
    {
        qputenv("PATH", m_oldPath);
        qputenv("HOME", m_oldHome);
    }
    // A copy's destructor would restore PATH and HOME while the first object is still in use.
    UserSession(const UserSession &) = delete;
    UserSession &operator=(const UserSession &) = delete;

    bool IsValid() const { return m_valid; }

private:
    QByteArray m_oldPath;
    QByteArray m_oldHome;
    bool m_valid = false;
};

// Adds the entries to the zip archive at path (made when missing), each holding data, with the
// same time stamp in every run.
bool AddToZip(const QString &path, const QStringList &entries, const QByteArray &data = "x")
{
    // Mode 'a' creates the archive or appends to it, so one package can be built in several calls.
    // Python prints nothing on success, and a traceback reaches Findings through the merged
    // channels, so empty output means that the entries were written. The data travels as a
    // command-line argument and therefore has to be text without null bytes.
    return Findings(QStringLiteral("python3"),
                    QStringList { QStringLiteral("-c"),
                                  QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                                                 "    [z.writestr(zipfile.ZipInfo(n, (2020, 1, 1, 0, 0, 0)), sys.argv[2]) "
                                                 "for n in sys.argv[3:]]"),
                                  path, QString::fromUtf8(data) }
                        + entries)
        .isEmpty();
}

// The downloads of a run with the current choices, as they arrive in the temporary folder: each
// application package a bundle with its program (Cuebox's with a property list of its own), the
// other packages and files stand-ins.
QStringList MakeDownloads(const QString &temp)
{
    // Reads the global choices, so the selection has to be applied first. The files lie flat in
    // temp, which has to exist, and are returned in the order in which they were made.
    QStringList names;
    if (g_installApps)
        names << QStringLiteral("Common.zip") << QStringLiteral("Firmwares.zip") << QStringLiteral("Firmwares.ini") << g_brandCfg;
    if (g_installManuals)
        names << QStringLiteral("Manuals.zip");
    // Only the last part of each address counts, so a package from Mac/ and an icon from
    // OEM/halvexa/ end up side by side, as Cuebox.zip and Cuebox.icns.
    for (const QString &url : MacPackageUrls())
        names << QUrl(url).fileName();
    QStringList files;
    for (const QString &name : qAsConst(names)) {
        const QString path = temp + QLatin1Char('/') + name;
        // A non-empty program marks an application bundle and is also the path of its entry in the
        // archive. The other packages get their own name as content, which is no real archive;
        // that is enough where sudo only records.
        const QString program = MacBundleProgram(name);
        bool made = false;
        if (name == QLatin1String("Cuebox.zip"))
            made = AddToZip(path, { QStringLiteral("Cuebox.app/Contents/Info.plist") }, g_packagePlist) && AddToZip(path, { program });
        else if (!program.isEmpty())
            made = AddToZip(path, { program });
        else
            made = WriteFile(path, name.toUtf8());
        // An empty list tells the caller of a failure. A selection without downloads would give
        // the same answer, so the caller's check suits only rows that fetch at least one file.
        if (!made)
            return {};
        files << path;
    }
    return files;
}

} // namespace

void tst_CMacSetupManager::initTestCase()
{
    InitLanguage();
    SetLanguage(0);
    // Two shells are asked for because sh is not the same program on each system; a script has to
    // parse in both.
    for (const char *tool : { "dash", "bash", "shellcheck", "python3", "xmllint", "plistutil" })
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is needed (Debian packages dash, bash, shellcheck, python3, "
                                           "libxml2-utils, libplist-utils)")
                                .arg(QLatin1String(tool))));
}

void tst_CMacSetupManager::init()
{
    ResetSetupState();
}

void tst_CMacSetupManager::defaultFolder()
{
    QVERIFY(ApplyBrand(BrandSlot(QStringLiteral("halvexa"))));
    CMacSetupManager manager;
    QCOMPARE(manager.m_installDir, QStringLiteral("/Applications/Halvexa"));
#ifdef Q_OS_MACOS
    // The factory returns the manager of the platform it was built for, so the cast can be
    // expected to succeed only on macOS, while the class itself is tested elsewhere too.
    QVERIFY(qobject_cast<CMacSetupManager *>(CreatePlatformManager().get()));
#endif
}

void tst_CMacSetupManager::packages_data()
{
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<bool>("installApps");
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QStringList>("expected");

    const QString mac = QString::fromLatin1(g_testServer) + QStringLiteral("Mac/");
    const QString icons = QString::fromLatin1(g_testServer) + QStringLiteral("OEM/halvexa/");
    // These four come before the applications' own packages in each row that installs
    // applications, and are missing where only the drivers are chosen.
    const QStringList shared = { mac + "ffmpeg.zip", mac + "fmod.zip", mac + "Tools.zip", mac + "Misc.zip" };
    // The choices are listed in reverse to show that the order comes from the table. Vizo and
    // Rigkit bring no icon, and Gridmo pairs GRIDMO.zip with Gridmo.icns. Setup.zip follows the
    // applications and the drivers come last.
    QTest::newRow("everything, in table order")
        << QStringList{ "Rigkit=Rig Kit", "Vizo=V", "SkyVo=S", "Gridmo=G", "Stagel2=S2", "Stagel=S", "Cuebox=C" } << true << true
        << shared + QStringList{ mac + "Cuebox.zip", icons + "Cuebox.icns", mac + "Stagel.zip", icons + "Stagel.icns",
                                 mac + "Stagel2.zip", icons + "Stagel2.icns", mac + "GRIDMO.zip", icons + "Gridmo.icns",
                                 mac + "SkyVo.zip", icons + "SkyVo.icns", mac + "Vizo.zip", mac + "Rigkit.zip",
                                 mac + "Setup.zip", mac + "Drivers.zip" };
    QTest::newRow("only drivers") << QStringList() << false << true << QStringList{ mac + "Drivers.zip" };
    QTest::newRow("only Vizo and Rigkit: no icons")
        << QStringList{ "Vizo=V", "Rigkit=R" } << true << false
        << shared + QStringList{ mac + "Vizo.zip", mac + "Rigkit.zip", mac + "Setup.zip" };
    QTest::newRow("only SkyVo") << QStringList{ "SkyVo=Sky" } << true << false
                                << shared + QStringList{ mac + "SkyVo.zip", icons + "SkyVo.icns", mac + "Setup.zip" };
    QTest::newRow("nothing") << QStringList() << false << false << QStringList();
}

void tst_CMacSetupManager::packages()
{
    QFETCH(QStringList, apps);
    QFETCH(bool, installApps);
    QFETCH(bool, drivers);
    QFETCH(QStringList, expected);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), apps, installApps, false, drivers);
    g_brandFolder = QStringLiteral("halvexa");
    QCOMPARE(MacPackageUrls(), expected);
}

// The manager with the workflow's question "what does this package serve" open to the test.
struct MacOwners : CMacSetupManager
{
    using CMacSetupManager::OwnerOf;
};

void tst_CMacSetupManager::packageOwners_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("product");

    // ProductCount stands for no single application: the expected product where a package serves a
    // whole group.
    const int none = ProductCount;
    QTest::newRow("an application's bundle") << "Mac/GRIDMO.zip" << int(PackageOwner::Product) << int(Gridmo);
    QTest::newRow("an application's icon") << "OEM/halvexa/Stagel2.icns" << int(PackageOwner::Product) << int(Stagel2);
    QTest::newRow("Vizo") << "Mac/Vizo.zip" << int(PackageOwner::Product) << int(Vizo);
    QTest::newRow("Rigkit") << "Mac/Rigkit.zip" << int(PackageOwner::Product) << int(Rigkit);
    QTest::newRow("the drivers") << "Mac/Drivers.zip" << int(PackageOwner::Drivers) << none;
    QTest::newRow("the libraries serve every application") << "Mac/ffmpeg.zip" << int(PackageOwner::Applications) << none;
    QTest::newRow("the installer's bundle too") << "Mac/Setup.zip" << int(PackageOwner::Applications) << none;
    QTest::newRow("the manuals, as everywhere") << "Manuals.zip" << int(PackageOwner::Manuals) << none;
    // The file name alone does not decide. GRIDMO.zip under Lin/ is not taken for Gridmo's package
    // and falls back to serving the applications in general.
    QTest::newRow("a Linux package is no macOS application") << "Lin/GRIDMO.zip" << int(PackageOwner::Applications) << none;
}

// A package that does not arrive withdraws exactly what it serves.
void tst_CMacSetupManager::packageOwners()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(int, product);
    // No application is selected, so the answer has to come from the address and not from what the
    // run has chosen.
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), {}, true, false, false);
    g_brandFolder = QStringLiteral("halvexa");
    const MacOwners manager;
    const PackageOwner owner = manager.OwnerOf(QString::fromLatin1(g_testServer) + path);
    QCOMPARE(int(owner.kind), kind);
    QCOMPARE(int(owner.product), product);
}

void tst_CMacSetupManager::treePackages_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("intoTree");

    // These packages are the exceptions, recognised by their full name; the names in the second
    // loop, archives and single files alike, belong in the installation folder.
    for (const char *package : { "ffmpeg.zip", "fmod.zip", "Cuebox.zip", "Stagel.zip", "Stagel2.zip", "GRIDMO.zip",
                                 "SkyVo.zip", "Vizo.zip", "Rigkit.zip", "Setup.zip", "Drivers.zip" })
        QTest::newRow(package) << package << false;
    for (const char *package : { "Common.zip", "Manuals.zip", "Tools.zip", "Misc.zip", "Profiles.zip", "Firmwares.zip",
                                 "Firmwares.ini", "halvexa.cfg", "Cuebox.icns" })
        QTest::newRow(package) << package << true;
    // A check by ending would take OldCuebox.zip for Cuebox.zip and keep its content out of the
    // installation folder.
    QTest::newRow("a name only ending like an application package is data") << "OldCuebox.zip" << true;
    QTest::newRow("the comparison is case-sensitive") << "gridmo.zip" << true;
}

// The bundles, libraries and drivers are taken apart by the assembly; the content of the data
// packages goes into the installation folder as it stands.
void tst_CMacSetupManager::treePackages()
{
    QFETCH(QString, package);
    QFETCH(bool, intoTree);
    QCOMPARE(MacGoesIntoTree(package), intoTree);
}

void tst_CMacSetupManager::bundleIdentifier_data()
{
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<QStringList>("identifiers"); // of the chosen applications, in table order

    // Spaces are dropped and capitals lowered, so "Light Show" becomes lightshow behind the
    // brand's prefix "halvexa.".
    QTest::newRow("two capitalised words run together") << QStringList{ "Cuebox=Light Show" } << QStringList{ "halvexa.lightshow" };
    QTest::newRow("digits, dots and hyphens stay") << QStringList{ "Stagel=Stagel 2.0-beta" } << QStringList{ "halvexa.stagel2.0-beta" };
    QTest::newRow("letters with marks keep their base letter")
        << QStringList{ QString::fromUtf8("Gridmo=Grïdmö Ünï") } << QStringList{ "halvexa.gridmouni" };
    // The spaces vanish and the ampersand turns into a hyphen: "Sky & Co" gives sky-co. One such
    // character against five letters is few enough to keep the name.
    QTest::newRow("a few other characters become hyphens") << QStringList{ "SkyVo=Sky & Co" } << QStringList{ "halvexa.sky-co" };
    // Nothing of these names can be used in an identifier. Falling back to the key, and not to one
    // common word, keeps the four identifiers different from each other.
    QTest::newRow("non-Latin names take the application's key, each its own")
        << QStringList{ QString::fromUtf8("Cuebox=Пульт"), QString::fromUtf8("Stagel=Сцена"), QString::fromUtf8("Gridmo=日本"),
                        QString::fromUtf8("SkyVo=中国") }
        << QStringList{ "halvexa.cuebox", "halvexa.stagel", "halvexa.gridmo", "halvexa.skyvo" };
    QTest::newRow("dots that would start, end or double")
        << QStringList{ "Cuebox=..", "Stagel=.Stagel", "Stagel2=Stagel 2." }
        << QStringList{ "halvexa.cuebox", "halvexa.stagel", "halvexa.stagel2" };
    // Besides its blanks this name has nine characters that would become hyphens against seven
    // letters, so the result would be mostly hyphens and the key cuebox is used instead.
    QTest::newRow("more other characters than letters") << QStringList{ "Cuebox=A&B <\"x\"> `id`/y_z" } << QStringList{ "halvexa.cuebox" };
    // "Cue Box" and "CueBox" both shorten to cuebox. Both applications then go back to their keys,
    // so the outcome does not depend on which comes first, and SkyVo, which meets nobody, keeps
    // its own name.
    QTest::newRow("two names that meet take their keys")
        << QStringList{ "Cuebox=Cue Box", "Stagel=CueBox", "SkyVo=Sky" }
        << QStringList{ "halvexa.cuebox", "halvexa.stagel", "halvexa.sky" };
    // Here the clash is with a fallback: the Cyrillic name makes Stagel use its key stagel, which
    // is what Cuebox's display name also gives. Cuebox has to give way to its own key.
    QTest::newRow("a name that meets another application's key")
        << QStringList{ "Cuebox=Stagel", QString::fromUtf8("Stagel=Сцена") } << QStringList{ "halvexa.cuebox", "halvexa.stagel" };
}

void tst_CMacSetupManager::bundleIdentifier()
{
    QFETCH(QStringList, apps);
    QFETCH(QStringList, identifiers);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), apps, true, false, false);
    g_brandFolder = QStringLiteral("halvexa");
    QStringList actual;
    // Walks the table and not the choices, so the expected identifiers of a row are written in
    // table order; applications without a chosen name are passed over.
    for (const MacApp &app : g_macApps) {
        if (!g_products[app.id].selectedName.isEmpty())
            actual << MacBundleIdentifier(app.id);
    }
    QCOMPARE(actual, identifiers);
}

// A package that unpacks without its application's program counts as not placed, so that the
// workflow withdraws that application before anything is put together; the others go on. Root's
// check reads the staged copy.
void tst_CMacSetupManager::packageWithoutItsProgramIsMissing()
{
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox", "Stagel=Stagel", "Gridmo=Gridmo", "Vizo=Vizo" },
                   true, false, false);
    // Unlike the golden runs this one needs the commands really carried out, because the check
    // looks into packages that have been unpacked.
    FakeRoot rig;
    QVERIFY(rig.IsValid());
    CMacSetupManager manager;
    manager.m_tempDir = rig.dir.filePath(QStringLiteral("temp"));
    manager.m_installDir = rig.dir.filePath(QStringLiteral("Halvexa"));
    // There is no Cleanup in this test, so the temporary folder has to be made before the archives
    // are written into it.
    manager.CreateTempDir();
    // Each package as "name: entry, entry".
    const QStringList packages = {
        "Cuebox.zip: Readme.txt",
        "Stagel.zip: Stagel.app/Contents/Info.plist, Stagel.app/Contents/MacOS/Other",
        "GRIDMO.zip: GRIDMO.app/Contents/MacOS/GRIDMO",
        "Vizo.zip: Vizo.app/Contents/Resources/scene.dat",
        "fmod.zip: fmod/libfmod.dylib",
    };
    // Each line is cut at its first colon into the archive's name and a list of entries.
    // Cuebox.zip has no bundle, Stagel.zip a bundle with another program, and Vizo.zip a bundle
    // without a program. GRIDMO.zip is complete, and fmod.zip passes although it holds no program,
    // since it is no application's package.
    QStringList files;
    for (const QString &package : packages) {
        const QString path = manager.m_tempDir + QLatin1Char('/') + package.section(QLatin1Char(':'), 0, 0);
        QVERIFY(AddToZip(path, package.section(QStringLiteral(": "), 1).split(QStringLiteral(", "))));
        files << path;
    }

    QCOMPARE(manager.PlacePackages(files), QStringList({ "Cuebox.zip", "Stagel.zip", "Vizo.zip" }));
    // The stage folder stands beside the installation folder, here in rig.dir, and keeps each
    // package under pkg/ in a folder with the archive's full name. GRIDMO's program being there
    // shows that the failures of the others did not stop it.
    QVERIFY(QFileInfo(StageFolder(rig.dir.path()) + QStringLiteral("/pkg/GRIDMO.zip/GRIDMO.app/Contents/MacOS/GRIDMO")).isFile());
    manager.RemoveTempDir();
}

void tst_CMacSetupManager::generatedFiles_data()
{
    AddSelectionColumns();

    const int halvexa = BrandSlot(QStringLiteral("halvexa"));
    const QStringList all = { "Cuebox=Cuebox", "Stagel=Stagel", "Stagel2=Stagel 2", "Gridmo=Gridmo", "SkyVo=SkyVo",
                              "Vizo=Vizo", "Rigkit=Rig Kit" };
    // This row's golden name also switches on the earlier installation log in generatedFiles, so
    // renaming it there alone or here alone would drop that part of the test.
    QTest::newRow("everything") << "mac-everything" << halvexa << all << true << true << true << "Halvexa";
    QTest::newRow("only manuals: nothing but their removal")
        << "mac-only-manuals" << halvexa << QStringList() << false << true << false << "Halvexa";
    QTest::newRow("no application: libraries, installer bundle, no shortcuts")
        << "mac-no-application" << halvexa << QStringList() << true << false << true << "Halvexa";
    QTest::newRow("only Vizo and Rigkit: brand file into Vizo, no property list")
        << "mac-vizo-rigkit" << halvexa << QStringList{ "Vizo=Vizo", "Rigkit=Rig Kit" } << true << false << false
        << "Halvexa";
    QTest::newRow("only SkyVo: no document types") << "mac-skyvo" << halvexa << QStringList{ "SkyVo=SkyVo" } << true
                                                  << false << false << "Halvexa";
    QTest::newRow("only Cuebox: two extensions in order") << "mac-cuebox" << halvexa << QStringList{ "Cuebox=Cue Box" }
                                                         << true << false << false << "Halvexa";
    // The fifth of these names spans three lines and contains END_SCRIPT, so a here-document that
    // copied it unchanged would end early and the rest would run as commands.
    QTest::newRow("display names and a folder that break shell, AppleScript and XML quoting")
        << "mac-custom-names" << BrandSlot(QStringLiteral("lumora")) << g_hostileNames << true << true << true
        << "My \"Show\" $HOME `id` a\\b";
}

// Plays a removal's clean-up followed by an installation in the same folder, then checks four
// things in turn: the desktop, the recorded privileged work against the golden folder, the scripts
// by shell and linter, and the property lists by their values.
void tst_CMacSetupManager::generatedFiles()
{
    QFETCH(QString, golden);
    QFETCH(QString, folderName);
    ApplyRowSelection();
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    // The desktop of the user who runs the installer, with the aliases of an earlier installation
    // and a file of the user's own; Finder through a stand-in osascript.
    const QString received = dir.filePath(QStringLiteral("osascript.log"));
    UserSession session(dir.filePath(QStringLiteral("home")), received);
    QVERIFY(session.IsValid());
    const QString desktop = dir.filePath(QStringLiteral("home/Desktop"));
    QStringList aliases;
    QStringList bundles;
    for (const MacApp &app : g_macApps) {
        if (g_products[app.id].selectedName.isEmpty())
            continue;
        // The alias on the desktop carries the display name as a file name, without .app, while
        // the bundle it points to lies in the installation folder. Both lists follow the table,
        // which the comparison of the recorded requests relies on.
        aliases << desktop + QLatin1Char('/') + MacFileName(g_products[app.id].selectedName);
        bundles << dir.filePath(folderName) + QLatin1Char('/') + MacBundleFileName(app.id);
    }
    for (const QString &file : aliases + QStringList{ desktop + QStringLiteral("/notes.txt") })
        QVERIFY(WriteFile(file, "alias"));
    CMacSetupManager manager;
    manager.m_tempDir = dir.filePath(folderName + QStringLiteral(" temp"));
    manager.m_installDir = dir.filePath(folderName);
    // Moves the log into the test's folder, so that neither the machine's own log is read nor its
    // path enters the golden files.
    manager.m_installLog = dir.filePath(QStringLiteral("Halvexa.log"));
    // An earlier installation of everything recorded the places it made in /usr/local, but for
    // two that another package manager holds; a record of something else is never taken.
    if (golden == QLatin1String("mac-everything")) {
        QStringList log = { QStringLiteral("Path=") + manager.m_installDir, QStringLiteral("Owned=/etc/passwd") };
        for (const MacPlace &place : MacSharedPlaces()) {
            // The slash in front makes the comparison cover the whole file name. Leaving these two
            // out of the log lets the golden files show how the clean-up treats a shared place it
            // has no record of.
            if (!place.path.endsWith(QLatin1String("/libavcodec.dylib")) && !place.path.endsWith(QLatin1String("/libusb-1.0.0.dylib")))
                log << QStringLiteral("Owned=") + place.path;
        }
        QVERIFY(WriteFile(manager.m_installLog, log.join(QLatin1Char('\n')).toUtf8()));
    }
    // The folder exists before the run, as after an earlier installation.
    QVERIFY(QDir().mkpath(manager.m_installDir));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));

    // The removal's clean-up, then an installation over it.
    manager.Cleanup();
    for (const QString &alias : qAsConst(aliases))
        QVERIFY2(!QFileInfo::exists(alias), qPrintable(alias));
    QVERIFY(QFileInfo::exists(desktop + QStringLiteral("/notes.txt")));
    // The downloads come after Cleanup, which leaves the temporary folder ready for them, and
    // before PlacePackages, which takes their paths.
    const QStringList downloads = MakeDownloads(manager.m_tempDir);
    QVERIFY(!downloads.isEmpty());
    QCOMPARE(manager.PlacePackages(downloads), QStringList());
    manager.Finish(true);

    QVERIFY(!QFileInfo::exists(manager.m_tempDir));
    QVERIFY(messages.contains(QVariantList{ QStringLiteral("Finalize installation") }));
    QVERIFY2(messages.last().first().toString().startsWith(QLatin1String("Successfull")),
             qPrintable(messages.last().first().toString()));
    // One alias per application, made after the switch, of the bundle as it stands then.
    QCOMPARE(QFileInfo::exists(received) ? AliasTargets(ReadAll(received)) : QStringList(), bundles);
    const QDir captured(sudo.Captured(QString()));
    CompareWithGolden(RunRecord(sudo, dir.path()), QStringLiteral(GOLDEN_DIR "/") + golden);
    // CompareWithGolden returns only from itself when a check in it fails, so the test has to stop
    // here of its own accord.
    if (QTest::currentTestFailed())
        return;

    for (const QString &name : captured.entryList({ QStringLiteral("*.sh") }, QDir::Files)) {
        const QString path = captured.filePath(name);
        for (const char *shell : { "dash", "bash" })
            QCOMPARE(Findings(QLatin1String(shell), { QStringLiteral("-n"), path }), QString());
        QCOMPARE(Findings(QStringLiteral("shellcheck"), { QStringLiteral("-s"), QStringLiteral("sh"), path }), QString());
    }
    // Every property list is read back by the system's readers with the name as chosen.
    for (const MacApp &app : g_macApps) {
        const QString plist = captured.filePath(QLatin1String(app.bundle) + QStringLiteral(".plist"));
        // An application that was not chosen must leave no property list behind, which is why the
        // loop visits it at all before moving on.
        if (g_products[app.id].selectedName.isEmpty()) {
            QVERIFY2(!QFileInfo::exists(plist), qPrintable(plist));
            continue;
        }
        // The script answers either with "values: " and a JSON object or with its complaints, so
        // the prefix is tested before anything is parsed. It is eight characters long, hence
        // mid(8) below.
        const QString report = Findings(QStringLiteral("python3"), { QStringLiteral(CHECKPLIST_SCRIPT), plist,
                                                                     QStringLiteral(PLIST_CATALOG) });
        QVERIFY2(report.startsWith(QLatin1String("values: ")), qPrintable(report));
        const QJsonObject values = QJsonDocument::fromJson(report.mid(8).toUtf8()).object();
        QCOMPARE(values.value(QStringLiteral("CFBundleName")).toString(), g_products[app.id].selectedName);
        QCOMPARE(values.value(QStringLiteral("CFBundleIdentifier")).toString(), MacBundleIdentifier(app.id));
        // Cuebox's package came with a property list of its own. Its version 4.2.1, build 421 and
        // minimum system 10.13 have to survive, while its name and identifier, com.sample.cuebox,
        // give way to those checked above.
        if (app.id == Cuebox) {
            QCOMPARE(values.value(QStringLiteral("CFBundleShortVersionString")).toString(), QStringLiteral("4.2.1"));
            QCOMPARE(values.value(QStringLiteral("CFBundleVersion")).toString(), QStringLiteral("421"));
            QCOMPARE(values.value(QStringLiteral("LSMinimumSystemVersion")).toString(), QStringLiteral("10.13"));
            QCOMPARE(values.value(QStringLiteral("NSHighResolutionCapable")).toBool(), true);
            // In the package this text is written with &#169; and &amp;; reading it back as © and
            // & shows that it was neither escaped twice nor left unescaped.
            QCOMPARE(values.value(QStringLiteral("NSHumanReadableCopyright")).toString(), QString::fromUtf8("© Halvexa & partners"));
            // The two elements are the string "show" and the integer 2, so a nested dictionary
            // with an array comes through as well.
            QCOMPARE(values.value(QStringLiteral("LSEnvironment")).toObject().value(QStringLiteral("MODE")).toArray().size(), 2);
        }
        // The expected identifier above comes from the same function that the installer uses, so
        // this pattern checks independently that only lower-case letters, digits, dots and hyphens
        // are in it.
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9.-]+$"))
                    .match(values.value(QStringLiteral("CFBundleIdentifier")).toString())
                    .hasMatch());
    }
}

void tst_CMacSetupManager::aliasesReachFinderUnchanged_data()
{
    QTest::addColumn<bool>("refuses");
    QTest::newRow("Finder answers with each alias it made: nothing is reported") << false;
    QTest::newRow("Finder is refused (privacy prompt answered No): each alias is reported by its name") << true;
}

// The aliases, asked of a stand-in osascript as the user: Finder receives exactly the path of each
// bundle, whatever its name holds, and each earlier alias goes first. What osascript prints is not
// taken for a failure; a refusal names the missing alias.
void tst_CMacSetupManager::aliasesReachFinderUnchanged()
{
    QFETCH(bool, refuses);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), g_hostileNames, true, false, false);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString inst = dir.filePath(QStringLiteral("My \"Show\" $HOME `id` a\\b"));
    const QString received = dir.filePath(QStringLiteral("osascript.log"));
    CMacSetupManager manager;
    manager.m_installDir = inst;
    // This is the desktop name of Cuebox, the first of the hostile names, so the new alias would
    // meet an older file here.
    const QString earlier = dir.filePath(QStringLiteral("home/Desktop/Show & <Control>"));
    {
        // The inner block ends the session as soon as the aliases are made, so PATH and HOME are
        // back to normal for the checks that follow.
        UserSession session(dir.filePath(QStringLiteral("home")), received, refuses);
        QVERIFY(session.IsValid() && WriteFile(earlier, "alias"));
        QStringList bundles;
        for (const MacApp &app : g_macApps)
            bundles << MacBundleFileName(app.id);
        manager.MakeDesktopAliases(bundles);
    }

    QStringList expected;
    QStringList aliases;
    for (const MacApp &app : g_macApps) {
        expected << inst + QLatin1Char('/') + MacFileName(g_products[app.id].selectedName) + QStringLiteral(".app");
        aliases << MacFileName(g_products[app.id].selectedName);
    }
    // On refusal the list holds the display names as they would stand on the desktop, not the
    // bundles' paths. In the other row osascript prints a line as well, and the list must stay
    // empty.
    QCOMPARE(manager.m_missingFiles, refuses ? aliases : QStringList());
    // This holds for both rows: the earlier alias is removed even when Finder then refuses to make
    // the new one.
    QVERIFY(!QFileInfo::exists(earlier));
    const QStringList targets = AliasTargets(ReadAll(received));
    QCOMPARE(targets, expected);
    // The name with a slash stays one file name inside the installation folder.
    QCOMPARE(QFileInfo(targets.last()).dir().path(), inst);
}

void tst_CMacSetupManager::partialAssemblies_data()
{
    QTest::addColumn<bool>("installApps");
    QTest::addColumn<bool>("tree");
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QString>("movedFrom");
    QTest::addColumn<QString>("expected"); // a line the script must hold

    // The library is not put straight into /usr/local/lib but into a stage folder beside its
    // destination, from where the switch takes it. The expected text has to be a whole line of the
    // script, indentation included.
    QTest::newRow("the drivers alone: no tree, their libraries and links, the log")
        << false << false << true << QString() << "put 755 \"$stage/pkg/Drivers.zip/libusb-1.0.0.dylib\" \"/usr/local/lib/.HxStage.Halvexa/new/libusb-1.0.0.dylib\"";
    QTest::newRow("the profiles alone: the earlier tree, nothing removed from it")
        << false << true << false << QString() << "put 644 \"/tmp/s\"/\"Halvexa.log\" \"/usr/local/.HxStage.Halvexa/new/Halvexa.log\"";
    QTest::newRow("no application: the libraries and the installer's bundle")
        << true << true << false << QString() << "place \"$stage/pkg/Setup.zip/Setup.app\" \"$tree\"/\"setup_win_halvexa.app\" || failed \"setup_win_halvexa.app\"";
    // Only here are the old and new folders different. The test for a link beside the test for a
    // folder means that a link at the old place is not used as the start of the new tree.
    QTest::newRow("a move: the new tree starts from the earlier folder, which the switch takes away")
        << false << true << false << "/Users/Shared/Halvexa" << "if [ -d \"/Users/Shared/Halvexa\" ] && [ ! -L \"/Users/Shared/Halvexa\" ]; then";
}

// The assemblies that the golden runs do not reach: each is a script the shells and the linter
// accept, with only the functions and names it uses.
void tst_CMacSetupManager::partialAssemblies()
{
    QFETCH(bool, installApps);
    QFETCH(bool, tree);
    QFETCH(bool, drivers);
    QFETCH(QString, movedFrom);
    QFETCH(QString, expected);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), {}, installApps, false, drivers);
    // Its construction sets the brand's names.
    const CMacSetupManager manager;
    MacStaging staging;
    staging.inst = QStringLiteral("/Applications/Halvexa");
    staging.generated = QStringLiteral("/tmp/s");
    staging.log = QStringLiteral("/usr/local/Halvexa.log");
    staging.movedFrom = movedFrom;
    // Without a move the earlier tree is the installation folder itself; with one it is the folder
    // that the installation leaves.
    staging.earlier = movedFrom.isEmpty() ? staging.inst : movedFrom;
    staging.tree = tree;
    staging.setup = staging.libraries = staging.fmod = installApps;
    staging.drivers = drivers;
    // SharedParts depends on the flags set above, so the places can be collected only after them.
    for (const MacPlace &place : MacPlacesOf(staging.SharedParts()))
        staging.places << place.path;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("assemble.sh"));
    const QString script = MacAssembleScript(staging);
    QVERIFY(WriteFile(path, script.toUtf8()));
    // Splitting first makes contains compare whole lines; a search in the full text would also
    // accept the expected words inside a longer command.
    QVERIFY2(script.split(QLatin1Char('\n')).contains(expected), qPrintable(script));
    // The folder moved from goes aside in the switch, before the log.
    const QList<SwitchEntry> entries = MacSwitchEntries(staging);
    // The log is the last entry, so the old folder has to be the one before it. Without a move
    // movedFrom is empty, no destination equals it, and both sides are false. The size is tested
    // first because a list of one entry has no place before the last.
    QCOMPARE(entries.size() > 1 && entries.at(entries.size() - 2).destination == movedFrom, !movedFrom.isEmpty());
    for (const char *shell : { "dash", "bash" })
        QCOMPARE(Findings(QLatin1String(shell), { QStringLiteral("-n"), path }), QString());
    // The linter also reports functions and variables that are defined and never used, which is
    // how a part left over from another kind of run would show.
    QCOMPARE(Findings(QStringLiteral("shellcheck"), { QStringLiteral("-s"), QStringLiteral("sh"), path }), QString());
}

void tst_CMacSetupManager::rootRunsOnlyWhatMacOsHas_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("example"); // a GNU line the form must catch

    // Skips over options given as separate words, so that "ln -s -f -r a b" is caught as well as
    // "ln -sfr a b".
    const QString options = QStringLiteral("(?:-\\S+\\s+)*");
    QTest::newRow("ln -r (relative links)") << "\\bln\\s+" + options + "-[A-Za-z]*r" << "ln -sfr a b";
    QTest::newRow("cp -t (target first)") << "\\bcp\\s+" + options + "-[A-Za-z]*t" << "cp -t /usr/local/lib a";
    QTest::newRow("cp -a") << "\\bcp\\s+" + options + "-[A-Za-z]*a" << "cp -a a b";
    QTest::newRow("readlink -f") << "\\breadlink\\s+" + options + "-[A-Za-z]*f" << "readlink -f \"$1\"";
    QTest::newRow("sed -i") << "\\bsed\\s+" + options + "-[A-Za-z]*i" << "sed -i 's/a/b/' f";
    QTest::newRow("xargs -r") << "\\bxargs\\s+" + options + "-[A-Za-z]*r" << "xargs -r rm";
    QTest::newRow("mktemp -p") << "\\bmktemp\\s+" + options + "-[A-Za-z]*p" << "mktemp -d -p /tmp";
    // A letter has to follow the two hyphens, so a bare "--" that ends the options, as in "rm --
    // a", remains allowed.
    QTest::newRow("long options") << "(?:^|\\s)--[A-Za-z]" << "rm --force a";
    // GNU takes an option after a file name; the BSD tools take it for another file.
    QTest::newRow("options after file names")
        << "\\b(?:rm|cp|mv|ln|mkdir|chmod|chown|chgrp|grep)\\s+(?:[^\\n|;&]*\\s)?[\"/$]\\S*\\s+(?:[^\\n|;&]*\\s)?-[A-Za-z]"
        << "rm \"/usr/local/lib/a\" -f";
    // The letter has to close its option word, so -T and -fT are found while an option that merely
    // contains a T further in front is not.
    QTest::newRow("install -T or -D") << "\\binstall\\b[^\\n]*\\s-[A-Za-z]*[TD]\\b" << "install -D -m 644 -T -- a b";
    QTest::newRow("mv -T") << "\\bmv\\b[^\\n]*\\s-[A-Za-z]*T\\b" << "mv -fT -- a b";
    QTest::newRow("find -perm /MODE") << "-perm /" << "find . -perm /022";
    QTest::newRow("find -printf") << "-printf" << "find . -printf '%p'";
    QTest::newRow("stat -c") << "\\bstat\\s+-c" << "stat -c %U a";
    // On macOS the group of root's files is wheel; a group called root does not exist there.
    QTest::newRow("a group named root") << ":root\\b" << "chown root:root a";
    QTest::newRow("sudo inside the root shell") << "\\bsudo\\b" << "sudo rm a";
}

// Everything the macOS build runs as root keeps to what the BSD tools of macOS understand, and
// never calls sudo from inside the root shell.
void tst_CMacSetupManager::rootRunsOnlyWhatMacOsHas()
{
    QFETCH(QString, form);
    QFETCH(QString, example);
    // The hostile names are used so that the patterns run over scripts with full quoting and each
    // option switched on.
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), g_hostileNames, true, true, true);
    const QString inst = QStringLiteral("/Applications/Halvexa");
    // None of these paths has to exist: the scripts are only built as text and searched, never
    // run.
    const QString temp = QStringLiteral("/tmp/Halvexa");
    // A run that puts everything together, every shared place included.
    MacStaging staging;
    staging.inst = inst;
    staging.generated = temp + QStringLiteral("/scripts");
    staging.log = QStringLiteral("/usr/local/Halvexa.log");
    staging.packages = QStringList { QStringLiteral("Common.zip"), QStringLiteral("Firmwares.ini"), g_brandCfg };
    staging.bundles = { Cuebox, Stagel, Stagel2, Gridmo, SkyVo, Vizo, Rigkit };
    // Each part is switched on because a command in a part that is left out could not be found by
    // the search.
    staging.tree = staging.setup = staging.libraries = staging.fmod = staging.drivers = true;
    for (const MacPlace &place : MacSharedPlaces())
        staging.places << place.path;
    const QList<SwitchEntry> entries = MacSwitchEntries(staging);
    const QString journal = QStringLiteral("/usr/local/Halvexa.journal");
    // The list is kept by hand: a new script that macOS runs as root is covered only once it has
    // been added here. Functions that serve both systems are called with the Bsd dialect, since
    // their other form may use GNU options.
    const QStringList runs = {
        UnpackScript(inst, { { temp + QStringLiteral("/Cuebox.zip"), QStringLiteral("Cuebox.zip") } }, ScriptDialect::Bsd),
        MacBundleCheckScript(StageFolder(QStringLiteral("/Applications")), { QStringLiteral("Cuebox.zip"), QStringLiteral("Vizo.zip") }),
        MacAssembleScript(staging),
        SwitchScript(entries, journal, QStringList(), ScriptDialect::Bsd),
        RecoveryScript(journal, StageFoldersOf(entries)),
        MacCleanupScript(inst, staging.places),
        RootCopyCommand(temp + QStringLiteral("/a"), inst + QStringLiteral("/b"), ScriptDialect::Bsd),
    };
    // With this option ^ matches at the start of each line and not just of the whole script, which
    // the long-options pattern needs.
    const QRegularExpression forbidden(form, QRegularExpression::MultilineOption);
    // An invalid expression matches nothing, so without this check a typing error in a pattern
    // would make the search look successful.
    QVERIFY2(forbidden.isValid(), qPrintable(forbidden.errorString()));
    // The check can see the form.
    QVERIFY2(forbidden.match(example).hasMatch(), qPrintable(example));
    for (const QString &run : runs) {
        const QRegularExpressionMatch match = forbidden.match(run);
        // On failure only the matched piece is printed, for instance "ln -sfr", not the whole
        // script.
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured(0)));
    }
}

QTEST_MAIN(tst_CMacSetupManager)
#include "tst_cmacsetupmanager.moc"
