#include "AliasRecord.h"
#include "BrandTable.h"
#include "CMacSetupManager.h"
#include "FakeSudo.h"
#include "MacScripts.h"
#include "PlatformManager.h"
#include "SelectionFixture.h"
#include "SetupState.h"
#include "TextTables.h"
#include "UnixScripts.h"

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
// rewrites them) and put through the shells, the linter and the property-list readers.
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
    void unpackDestination_data();
    void unpackDestination();
    void bundleIdentifier_data();
    void bundleIdentifier();
    void packageWithoutItsProgramIsMissing();
    void generatedFiles_data();
    void generatedFiles();
    void aliasScriptsReachFinderUnchanged_data();
    void aliasScriptsReachFinderUnchanged();
    void sharedPlacesKeepOthersFiles();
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

bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// What shellcheck says beyond a missing "|| exit" on the scripts' own "cd" lines.
QStringList ShellcheckFindings(const QString &path)
{
    const QStringList scriptLines = ReadAll(path).split(QLatin1Char('\n'));
    const QString report = Findings(QStringLiteral("shellcheck"), { QStringLiteral("-s"), QStringLiteral("sh"),
                                                                   QStringLiteral("-f"), QStringLiteral("gcc"), path });
    QStringList findings;
    for (const QString &finding : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int line = finding.section(QLatin1Char(':'), 1, 1).toInt();
        const bool cdLine = line >= 1 && line <= scriptLines.size() && scriptLines.at(line - 1).startsWith(QLatin1String("cd "));
        if (!(cdLine && finding.endsWith(QLatin1String("[SC2164]"))))
            findings << finding;
    }
    return findings;
}

// The bundles of the temporary folder as the packages would unpack them, and the brand file and
// icons downloaded beside them.
bool MakeUnpackedBundles(const QString &temp)
{
    QStringList bundles = { QStringLiteral("Vizo.app") };
    for (const MacApp &app : g_macApps)
        bundles << QLatin1String(app.bundle);
    for (const QString &bundle : bundles) {
        for (const char *part : { "/Contents/MacOS", "/Contents/Resources" }) {
            if (!QDir().mkpath(temp + QLatin1Char('/') + bundle + QLatin1String(part)))
                return false;
        }
    }
    // Cuebox's package, when chosen, brings a property list of its own: the keys the installer
    // does not set stay.
    bool written = (g_products[Cuebox].selectedName.isEmpty()
                    || WriteFile(temp + QStringLiteral("/Cuebox.app/Contents/Info.plist"), g_packagePlist))
        && WriteFile(temp + QLatin1Char('/') + g_brandCfg, "[brand]\n");
    for (const MacApp &app : g_macApps)
        written = written && WriteFile(temp + QLatin1Char('/') + QLatin1String(app.iconFile), "icns");
    return written;
}

} // namespace

void tst_CMacSetupManager::initTestCase()
{
    InitLanguage();
    SetLanguage(0);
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
    const QStringList shared = { mac + "ffmpeg.zip", mac + "fmod.zip", mac + "Tools.zip", mac + "Misc.zip" };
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

    const int none = ProductCount;
    QTest::newRow("an application's bundle") << "Mac/GRIDMO.zip" << int(PackageOwner::Product) << int(Gridmo);
    QTest::newRow("an application's icon") << "OEM/halvexa/Stagel2.icns" << int(PackageOwner::Product) << int(Stagel2);
    QTest::newRow("Vizo") << "Mac/Vizo.zip" << int(PackageOwner::Product) << int(Vizo);
    QTest::newRow("Rigkit") << "Mac/Rigkit.zip" << int(PackageOwner::Product) << int(Rigkit);
    QTest::newRow("the drivers") << "Mac/Drivers.zip" << int(PackageOwner::Drivers) << none;
    QTest::newRow("the libraries serve every application") << "Mac/ffmpeg.zip" << int(PackageOwner::Applications) << none;
    QTest::newRow("the installer's bundle too") << "Mac/Setup.zip" << int(PackageOwner::Applications) << none;
    QTest::newRow("the manuals, as everywhere") << "Manuals.zip" << int(PackageOwner::Manuals) << none;
    QTest::newRow("a Linux package is no macOS application") << "Lin/GRIDMO.zip" << int(PackageOwner::Applications) << none;
}

// A package that does not arrive withdraws exactly what it serves.
void tst_CMacSetupManager::packageOwners()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(int, product);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), {}, true, false, false);
    g_brandFolder = QStringLiteral("halvexa");
    const MacOwners manager;
    const PackageOwner owner = manager.OwnerOf(QString::fromLatin1(g_testServer) + path);
    QCOMPARE(int(owner.kind), kind);
    QCOMPARE(int(owner.product), product);
}

void tst_CMacSetupManager::unpackDestination_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<bool>("intoTemp");

    for (const char *package : { "ffmpeg.zip", "fmod.zip", "Cuebox.zip", "Stagel.zip", "Stagel2.zip", "GRIDMO.zip",
                                 "SkyVo.zip", "Vizo.zip", "Rigkit.zip", "Setup.zip", "Qt.zip", "Drivers.zip" })
        QTest::newRow(package) << package << true;
    for (const char *package : { "Common.zip", "Manuals.zip", "Tools.zip", "Misc.zip", "Profiles.zip", "Firmwares.zip" })
        QTest::newRow(package) << package << false;
    QTest::newRow("a name only ending like an application package is data") << "OldCuebox.zip" << false;
    QTest::newRow("the comparison is case-sensitive") << "gridmo.zip" << false;
}

// The bundles, libraries and the installer's own bundle are unpacked where the bundle step and the
// post-install script take them from; the data goes straight into the installation folder.
void tst_CMacSetupManager::unpackDestination()
{
    QFETCH(QString, package);
    QFETCH(bool, intoTemp);
    const CMacSetupManager manager;
    QCOMPARE(manager.UnpacksIntoTemp(package), intoTemp);
}

void tst_CMacSetupManager::bundleIdentifier_data()
{
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<QStringList>("identifiers"); // of the chosen applications, in table order

    QTest::newRow("two capitalised words run together") << QStringList{ "Cuebox=Light Show" } << QStringList{ "halvexa.lightshow" };
    QTest::newRow("digits, dots and hyphens stay") << QStringList{ "Stagel=Stagel 2.0-beta" } << QStringList{ "halvexa.stagel2.0-beta" };
    QTest::newRow("letters with marks keep their base letter")
        << QStringList{ QString::fromUtf8("Gridmo=Grïdmö Ünï") } << QStringList{ "halvexa.gridmouni" };
    QTest::newRow("a few other characters become hyphens") << QStringList{ "SkyVo=Sky & Co" } << QStringList{ "halvexa.sky-co" };
    QTest::newRow("non-Latin names take the application's key, each its own")
        << QStringList{ QString::fromUtf8("Cuebox=Пульт"), QString::fromUtf8("Stagel=Сцена"), QString::fromUtf8("Gridmo=日本"),
                        QString::fromUtf8("SkyVo=中国") }
        << QStringList{ "halvexa.cuebox", "halvexa.stagel", "halvexa.gridmo", "halvexa.skyvo" };
    QTest::newRow("dots that would start, end or double")
        << QStringList{ "Cuebox=..", "Stagel=.Stagel", "Stagel2=Stagel 2." }
        << QStringList{ "halvexa.cuebox", "halvexa.stagel", "halvexa.stagel2" };
    QTest::newRow("more other characters than letters") << QStringList{ "Cuebox=A&B <\"x\"> `id`/y_z" } << QStringList{ "halvexa.cuebox" };
    QTest::newRow("two names that meet take their keys")
        << QStringList{ "Cuebox=Cue Box", "Stagel=CueBox", "SkyVo=Sky" }
        << QStringList{ "halvexa.cuebox", "halvexa.stagel", "halvexa.sky" };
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
    for (const MacApp &app : g_macApps) {
        if (!g_products[app.id].selectedName.isEmpty())
            actual << MacBundleIdentifier(app.id);
    }
    QCOMPARE(actual, identifiers);
}

// A package that unpacks without its application's program counts as not placed, so that the
// workflow withdraws that application; the others go on.
void tst_CMacSetupManager::packageWithoutItsProgramIsMissing()
{
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox", "Stagel=Stagel", "Gridmo=Gridmo", "Vizo=Vizo" },
                   true, false, false);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    CMacSetupManager manager;
    manager.m_tempDir = dir.filePath(QStringLiteral("temp"));
    manager.m_installDir = dir.filePath(QStringLiteral("Halvexa"));
    manager.CreateTempDir();
    // Each package as "name: entry, entry".
    const QStringList packages = {
        "Cuebox.zip: Readme.txt",
        "Stagel.zip: Stagel.app/Contents/Info.plist, Stagel.app/Contents/MacOS/Other",
        "GRIDMO.zip: GRIDMO.app/Contents/MacOS/GRIDMO",
        "Vizo.zip: Vizo.app/Contents/Resources/scene.dat",
        "fmod.zip: fmod/libfmod.dylib",
    };
    QStringList files;
    for (const QString &package : packages) {
        const QString path = dir.filePath(package.section(QLatin1Char(':'), 0, 0));
        const QStringList entries = package.section(QStringLiteral(": "), 1).split(QStringLiteral(", "));
        QCOMPARE(Findings(QStringLiteral("python3"),
                          QStringList{ QStringLiteral("-c"),
                                       QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                                      "    [z.writestr(n, 'x') for n in sys.argv[2:]]"),
                                       path } + entries),
                 QString());
        files << path;
    }

    QCOMPARE(manager.PlacePackages(files), QStringList({ "Cuebox.zip", "Stagel.zip", "Vizo.zip" }));
    QVERIFY(QFileInfo(manager.m_tempDir + QStringLiteral("/GRIDMO.app/Contents/MacOS/GRIDMO")).isFile());
    manager.RemoveTempDir();
}

void tst_CMacSetupManager::generatedFiles_data()
{
    AddSelectionColumns();

    const int halvexa = BrandSlot(QStringLiteral("halvexa"));
    const QStringList all = { "Cuebox=Cuebox", "Stagel=Stagel", "Stagel2=Stagel 2", "Gridmo=Gridmo", "SkyVo=SkyVo",
                              "Vizo=Vizo", "Rigkit=Rig Kit" };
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
    QTest::newRow("display names and a folder that break shell, AppleScript and XML quoting")
        << "mac-custom-names" << BrandSlot(QStringLiteral("lumora")) << g_hostileNames << true << true << true
        << "My \"Show\" $HOME `id` a\\b";
}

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
    // and a file of the user's own.
    const QString desktop = dir.filePath(QStringLiteral("home/Desktop"));
    QVERIFY(QDir().mkpath(desktop));
    QStringList aliases;
    for (const MacApp &app : g_macApps) {
        if (!g_products[app.id].selectedName.isEmpty())
            aliases << desktop + QLatin1Char('/') + MacFileName(g_products[app.id].selectedName);
    }
    for (const QString &file : aliases + QStringList{ desktop + QStringLiteral("/notes.txt") })
        QVERIFY(WriteFile(file, "alias"));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    CMacSetupManager manager;
    manager.m_tempDir = dir.filePath(folderName + QStringLiteral(" temp"));
    manager.m_installDir = dir.filePath(folderName);
    manager.m_installLog = dir.filePath(QStringLiteral("Halvexa.log"));
    // An earlier installation of everything recorded the places it made in /usr/local, but for
    // two that another package manager holds; a record of something else is never taken.
    if (golden == QLatin1String("mac-everything")) {
        QStringList log = { QStringLiteral("Path=") + manager.m_installDir, QStringLiteral("Owned=/etc/passwd") };
        for (const MacPlace &place : MacSharedPlaces()) {
            if (!place.path.endsWith(QLatin1String("/libavcodec.dylib")) && !place.path.endsWith(QLatin1String("/libusb-1.0.0.dylib")))
                log << QStringLiteral("Owned=") + place.path;
        }
        QVERIFY(WriteFile(manager.m_installLog, log.join(QLatin1Char('\n')).toUtf8()));
    }
    QVERIFY(QDir().mkpath(manager.m_installDir));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));

    manager.Cleanup();
    qputenv("HOME", oldHome);
    for (const QString &alias : qAsConst(aliases))
        QVERIFY2(!QFileInfo::exists(alias), qPrintable(alias));
    QVERIFY(QFileInfo::exists(desktop + QStringLiteral("/notes.txt")));
    QVERIFY(MakeUnpackedBundles(manager.m_tempDir));
    manager.Finish(true);

    QVERIFY(!QFileInfo::exists(manager.m_tempDir));
    QCOMPARE(messages.first().first().toString(), QStringLiteral("Finalize installation"));
    // The folders of this run read the same in every run.
    const auto stable = [&dir](QString text) { return text.replace(dir.path(), QStringLiteral("/T")); };
    QMap<QString, QString> actual;
    actual.insert(QStringLiteral("calls.txt"), stable(sudo.Calls().join(QLatin1Char('\n'))) + QLatin1Char('\n'));
    const QDir captured(sudo.Captured(QString()));
    for (const QString &name : captured.entryList({ QStringLiteral("*.sh") }, QDir::Files))
        actual.insert(name, stable(ReadAll(captured.filePath(name))));
    // What each bundle holds when the post-install script moves it, and its property list.
    QStringList bundleFiles;
    QDirIterator files(captured.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = captured.relativeFilePath(files.next());
        if (!relative.contains(QLatin1String(".app/")))
            continue;
        bundleFiles << relative;
        if (relative.endsWith(QLatin1String("/Info.plist")))
            actual.insert(relative.section(QLatin1Char('/'), 0, 0) + QStringLiteral(".plist"), ReadAll(files.filePath()));
    }
    bundleFiles.sort();
    actual.insert(QStringLiteral("bundles.txt"), bundleFiles.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    CompareWithGolden(actual, QStringLiteral(GOLDEN_DIR "/") + golden);
    if (QTest::currentTestFailed())
        return;

    for (const QString &name : captured.entryList({ QStringLiteral("*.sh") }, QDir::Files)) {
        const QString path = captured.filePath(name);
        QVERIFY2(ReadAll(path).endsWith(QLatin1String("\nexit \"$status\"")), qPrintable(name));
        for (const char *shell : { "dash", "bash" })
            QCOMPARE(Findings(QLatin1String(shell), { QStringLiteral("-n"), path }), QString());
        QCOMPARE(ShellcheckFindings(path), QStringList());
    }
    // Every property list is read back by the system's readers with the name as chosen.
    for (const MacApp &app : g_macApps) {
        const QString plist = captured.filePath(QLatin1String(app.bundle) + QStringLiteral("/Contents/Info.plist"));
        if (g_products[app.id].selectedName.isEmpty()) {
            QVERIFY2(!QFileInfo::exists(plist), qPrintable(plist));
            continue;
        }
        const QString report = Findings(QStringLiteral("python3"), { QStringLiteral(CHECKPLIST_SCRIPT), plist,
                                                                     QStringLiteral(PLIST_CATALOG) });
        QVERIFY2(report.startsWith(QLatin1String("values: ")), qPrintable(report));
        const QJsonObject values = QJsonDocument::fromJson(report.mid(8).toUtf8()).object();
        QCOMPARE(values.value(QStringLiteral("CFBundleName")).toString(), g_products[app.id].selectedName);
        QCOMPARE(values.value(QStringLiteral("CFBundleIdentifier")).toString(), MacBundleIdentifier(app.id));
        if (app.id == Cuebox) {
            QCOMPARE(values.value(QStringLiteral("CFBundleShortVersionString")).toString(), QStringLiteral("4.2.1"));
            QCOMPARE(values.value(QStringLiteral("CFBundleVersion")).toString(), QStringLiteral("421"));
            QCOMPARE(values.value(QStringLiteral("LSMinimumSystemVersion")).toString(), QStringLiteral("10.13"));
            QCOMPARE(values.value(QStringLiteral("NSHighResolutionCapable")).toBool(), true);
            QCOMPARE(values.value(QStringLiteral("NSHumanReadableCopyright")).toString(), QString::fromUtf8("© Halvexa & partners"));
            QCOMPARE(values.value(QStringLiteral("LSEnvironment")).toObject().value(QStringLiteral("MODE")).toArray().size(), 2);
        }
        QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9.-]+$"))
                    .match(values.value(QStringLiteral("CFBundleIdentifier")).toString())
                    .hasMatch());
    }
}

void tst_CMacSetupManager::aliasScriptsReachFinderUnchanged_data()
{
    QTest::addColumn<bool>("refuses");
    QTest::newRow("Finder answers with each alias it made: nothing is reported") << false;
    QTest::newRow("Finder is refused (privacy prompt answered No): each alias is reported by its name") << true;
}

// The alias lines, run by a shell with a stand-in osascript: Finder receives exactly the path of
// each bundle, whatever its name holds, and nothing of a name runs as a command. What osascript
// prints is not taken for a failed name; a refusal names the missing alias. Only the shortcuts
// part runs: the rest of the script changes system folders.
void tst_CMacSetupManager::aliasScriptsReachFinderUnchanged()
{
    QFETCH(bool, refuses);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), g_hostileNames, true, false, false);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    const QString inst = dir.filePath(QStringLiteral("My \"Show\" $HOME `id` a\\b"));
    const QString script = dir.filePath(QStringLiteral("postinstall.sh"));
    const QString postInstall = MacPostInstallScript(dir.filePath(QStringLiteral("temp")), inst,
                                                     dir.filePath(QStringLiteral("Halvexa.log")));
    const int shortcuts = postInstall.indexOf(QStringLiteral("\n# Shortcuts\n"));
    QVERIFY(shortcuts > 0);
    QVERIFY(WriteFile(script, (ScriptHeader(FailedFunction, ScriptDialect::Bsd).join(QLatin1Char('\n'))
                               + postInstall.mid(shortcuts)).toUtf8()));
    const QString received = dir.filePath(QStringLiteral("osascript.log"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    const QString osascript = dir.filePath(QStringLiteral("bin/osascript"));
    QVERIFY(WriteFile(osascript, StandInOsascript(received, refuses).toUtf8()));
    QVERIFY(QFile::setPermissions(osascript, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QLatin1Char(':')
                                                   + environment.value(QStringLiteral("PATH")));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("sh"), { script });
    QVERIFY(shell.waitForFinished());
    const QString output = QString::fromUtf8(shell.readAllStandardOutput());
    QVERIFY2(!output.split(QLatin1Char('\n')).contains(QStringLiteral("INJECTED")), "a line of a display name ran as a command");

    QStringList expected;
    QStringList aliases;
    for (const MacApp &app : g_macApps) {
        expected << inst + QLatin1Char('/') + MacFileName(g_products[app.id].selectedName) + QStringLiteral(".app");
        aliases << MacFileName(g_products[app.id].selectedName);
    }
    // What the script prints is the list of failed names, one to a line.
    QCOMPARE(output, refuses ? aliases.join(QLatin1Char('\n')) + QLatin1Char('\n') : QString());
    QCOMPARE(shell.exitCode(), refuses ? 1 : 0);
    const QStringList targets = AliasTargets(ReadAll(received));
    QCOMPARE(targets, expected);
    // The name with a slash stays one file name inside the installation folder.
    QCOMPARE(QFileInfo(targets.last()).dir().path(), inst);
}

// The functions with which the scripts make files and links where other software keeps its own
// (/usr/local/lib), run by a shell on a folder of the test's: a place is taken only where it is
// free or this installer's, which the install log then names; another's file or link keeps its
// place and is reported by name. The log stays readable for the next run.
void tst_CMacSetupManager::sharedPlacesKeepOthersFiles()
{
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), {}, false, false, true);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QDir d(dir.path());
    const QString log = d.filePath(QStringLiteral("Halvexa.log"));
    const QString target = d.filePath(QStringLiteral("Cellar/libx.1.0.dylib"));
    QVERIFY(QDir().mkpath(d.filePath(QStringLiteral("Cellar"))) && WriteFile(target, "ours"));
    QVERIFY(WriteFile(log, "Path=/Applications/Halvexa\nOwned=" + QFile::encodeName(d.filePath(QStringLiteral("recorded")))));
    QVERIFY(QFile::link(QStringLiteral("../Cellar/ffmpeg/6.0/lib/libavcodec.60.dylib"), d.filePath(QStringLiteral("peerlink"))));
    QVERIFY(QFile::link(target, d.filePath(QStringLiteral("earlierlink"))));
    QVERIFY(QFile::link(QStringLiteral("old"), d.filePath(QStringLiteral("recorded"))));
    QVERIFY(WriteFile(d.filePath(QStringLiteral("peerfile")), "peer"));

    const QString driverScript = MacDriverScript(d.filePath(QStringLiteral("temp")), log);
    const QStringList lines = {
        driverScript.left(driverScript.indexOf(QStringLiteral("\n# Dependencies"))),
        QStringLiteral("link %1 %2").arg(target, d.filePath(QStringLiteral("free"))),
        QStringLiteral("link %1 %2").arg(target, d.filePath(QStringLiteral("peerlink"))),
        QStringLiteral("link %1 %2").arg(target, d.filePath(QStringLiteral("earlierlink"))),
        QStringLiteral("link %1 %2").arg(target, d.filePath(QStringLiteral("recorded"))),
        QStringLiteral("own 755 %1 %2").arg(target, d.filePath(QStringLiteral("peerfile"))),
        QStringLiteral("exit \"$status\""),
    };
    const QString script = d.filePath(QStringLiteral("places.sh"));
    QVERIFY(WriteFile(script, lines.join(QLatin1Char('\n')).toUtf8()));
    QProcess shell;
    shell.start(QStringLiteral("sh"), { script });
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("peerlink\npeerfile\n"));
    QCOMPARE(shell.exitCode(), 1);

    for (const char *name : { "free", "earlierlink", "recorded" })
        QCOMPARE(QFileInfo(d.filePath(QLatin1String(name))).symLinkTarget(), target);
    QCOMPARE(QFile::symLinkTarget(d.filePath(QStringLiteral("peerlink"))), QDir::cleanPath(d.filePath(QStringLiteral("../Cellar/ffmpeg/6.0/lib/libavcodec.60.dylib"))));
    QCOMPARE(ReadAll(d.filePath(QStringLiteral("peerfile"))), QStringLiteral("peer"));
    QCOMPARE(ReadAll(log), QStringLiteral("Path=/Applications/Halvexa\nOwned=%1\nOwned=%2\nOwned=%3")
                               .arg(d.filePath(QStringLiteral("recorded")), d.filePath(QStringLiteral("free")),
                                    d.filePath(QStringLiteral("earlierlink"))));
    CMacSetupManager next;
    next.m_installLog = log;
    next.LoadInstallDir();
    QCOMPARE(next.m_previousDir, QStringLiteral("/Applications/Halvexa"));
}

void tst_CMacSetupManager::rootRunsOnlyWhatMacOsHas_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("example"); // a GNU line the form must catch

    const QString options = QStringLiteral("(?:-\\S+\\s+)*");
    QTest::newRow("ln -r (relative links)") << "\\bln\\s+" + options + "-[A-Za-z]*r" << "ln -sfr a b";
    QTest::newRow("cp -t (target first)") << "\\bcp\\s+" + options + "-[A-Za-z]*t" << "cp -t /usr/local/lib a";
    QTest::newRow("cp -a") << "\\bcp\\s+" + options + "-[A-Za-z]*a" << "cp -a a b";
    QTest::newRow("readlink -f") << "\\breadlink\\s+" + options + "-[A-Za-z]*f" << "readlink -f \"$1\"";
    QTest::newRow("sed -i") << "\\bsed\\s+" + options + "-[A-Za-z]*i" << "sed -i 's/a/b/' f";
    QTest::newRow("xargs -r") << "\\bxargs\\s+" + options + "-[A-Za-z]*r" << "xargs -r rm";
    QTest::newRow("mktemp -p") << "\\bmktemp\\s+" + options + "-[A-Za-z]*p" << "mktemp -d -p /tmp";
    QTest::newRow("long options") << "(?:^|\\s)--[A-Za-z]" << "rm --force a";
    // GNU takes an option after a file name; the BSD tools take it for another file.
    QTest::newRow("options after file names")
        << "\\b(?:rm|cp|mv|ln|mkdir|chmod|chown|chgrp|grep)\\s+(?:[^\\n|;&]*\\s)?[\"/$]\\S*\\s+(?:[^\\n|;&]*\\s)?-[A-Za-z]"
        << "rm \"/usr/local/lib/a\" -f";
    QTest::newRow("install -T or -D") << "\\binstall\\b[^\\n]*\\s-[A-Za-z]*[TD]\\b" << "install -D -m 644 -T -- a b";
    QTest::newRow("mv -T") << "\\bmv\\b[^\\n]*\\s-[A-Za-z]*T\\b" << "mv -fT -- a b";
    QTest::newRow("find -perm /MODE") << "-perm /" << "find . -perm /022";
    QTest::newRow("find -printf") << "-printf" << "find . -printf '%p'";
    QTest::newRow("stat -c") << "\\bstat\\s+-c" << "stat -c %U a";
    QTest::newRow("a group named root") << ":root\\b" << "chown root:root a";
    QTest::newRow("sudo inside the root shell") << "\\bsudo\\b" << "sudo rm a";
}

// Everything the macOS build runs as root keeps to what the BSD tools of macOS understand, and
// never calls sudo from inside the root shell.
void tst_CMacSetupManager::rootRunsOnlyWhatMacOsHas()
{
    QFETCH(QString, form);
    QFETCH(QString, example);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), g_hostileNames, true, true, true);
    const QString inst = QStringLiteral("/Applications/Halvexa");
    const QString temp = QStringLiteral("/tmp/Halvexa");
    const QString log = QStringLiteral("/usr/local/Halvexa.log");
    QStringList everyPlace;
    for (const MacPlace &place : MacSharedPlaces())
        everyPlace << place.path;
    const QStringList runs = {
        MacPostInstallScript(temp, inst, log),
        MacDriverScript(temp, log),
        MacCleanupScript(inst, everyPlace),
        PlacementScript(inst, { temp + QStringLiteral("/Common.zip"), temp + QStringLiteral("/Halvexa.cfg") },
                        ScriptDialect::Bsd),
        RootCopyCommand(temp + QStringLiteral("/a"), inst + QStringLiteral("/b"), ScriptDialect::Bsd),
    };
    const QRegularExpression forbidden(form, QRegularExpression::MultilineOption);
    QVERIFY2(forbidden.isValid(), qPrintable(forbidden.errorString()));
    // The check can see the form.
    QVERIFY2(forbidden.match(example).hasMatch(), qPrintable(example));
    for (const QString &run : runs) {
        const QRegularExpressionMatch match = forbidden.match(run);
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured(0)));
    }
}

QTEST_MAIN(tst_CMacSetupManager)
#include "tst_cmacsetupmanager.moc"
