/*
 * Checks the Linux installer from three sides: whole runs through a recording sudo compared with
 * committed files, the package list and assembly script asked for directly, and the rule for which
 * package record is believed. The choices of a run are globals, so each test first applies a brand
 * and a selection and then builds the manager, which derives names and folders from them. Nothing
 * here needs real root rights except the one row that writes a record as root.
 */
#include "FakeSudo.h"
#include "platform/PlatformManager.h"
#include "platform/unix/linux/CLinuxSetupManager.h"
#include "platform/unix/linux/LinuxScripts.h"
#include "platform/unix/TransactionScripts.h"
#include "SelectionFixture.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The generated files and the privileged commands of a clean-up and a finished installation,
// compared with the committed copies under data/ (INSTALLTOOL_UPDATE_GOLDEN=1 rewrites them).
class tst_CLinuxSetupManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaultFolder();
    void generatedFiles_data();
    void generatedFiles();
    void packages_data();
    void packages();
    void updateByRecord();
    void recordOfAnotherIsIgnored_data();
    void recordOfAnotherIsIgnored();
};

void tst_CLinuxSetupManager::initTestCase()
{
    // The language is fixed at 0 because tests compare message texts, such as "Finalize
    // installation", word for word.
    InitLanguage();
    SetLanguage(0);
    // A failure in initTestCase stops Qt Test from running the other cases, so a missing tool is
    // reported once by name and not as a puzzling finding in each row.
    for (const char *tool : { "sh", "shellcheck", "desktop-file-validate" })
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is needed (Debian packages shellcheck, desktop-file-utils)").arg(QLatin1String(tool))));
}

void tst_CLinuxSetupManager::init()
{
    // Qt Test calls this before each data row as well as each plain case; the choices are globals
    // and would otherwise carry over from one row to the next.
    ResetSetupState();
}

void tst_CLinuxSetupManager::defaultFolder()
{
    // The brand has to be applied before the manager is constructed, because the constructor
    // builds the default folder from it.
    QVERIFY(ApplyBrand(BrandSlot(QStringLiteral("halvexa"))));
    CLinuxSetupManager manager;
    QCOMPARE(manager.m_installDir, QStringLiteral("/usr/local/bin/Halvexa"));
    // The Linux build creates this manager.
    QVERIFY(qobject_cast<CLinuxSetupManager *>(CreatePlatformManager().get()));
}

void tst_CLinuxSetupManager::generatedFiles_data()
{
    // The values in the rows below follow the order of these columns: golden folder, brand,
    // applications, applications on or off, manuals, drivers, folder name. Qt Test checks the
    // types only, so two swapped flags would go unnoticed until the comparison.
    AddSelectionColumns();

    const int halvexa = BrandSlot(QStringLiteral("halvexa"));
    const QStringList all = { "Cuebox=Cuebox", "Stagel=Stagel", "Stagel2=Stagel 2", "Gridmo=Gridmo", "SkyVo=SkyVo", "Vizo=Vizo" };
    QTest::newRow("everything") << "everything" << halvexa << all << true << true << true << "Halvexa";
    QTest::newRow("only drivers: no application files, no post-install")
        << "only-drivers" << halvexa << QStringList() << false << false << true << "Halvexa";
    QTest::newRow("only Vizo: no application block, its own lines")
        << "only-vizo" << halvexa << QStringList{ "Vizo=Vizo" } << true << false << false << "Halvexa";
    QTest::newRow("no application: manuals alone") << "no-application" << halvexa << QStringList() << false << true
                                                    << false << "Halvexa";
    // In a shell an unescaped $HOME would expand and `id` would run, so the committed files of
    // this row show whether each generated script quotes the folder and the display names. The
    // folder's real name is My "Show" $HOME `id` a\b, with a single backslash.
    QTest::newRow("custom names and a folder with quote, dollar, backquote, backslash, blank")
        << "custom-names" << BrandSlot(QStringLiteral("lumora"))
        << QStringList{ "Gridmo=Pixel Map \\ Pro", "SkyVo=Sky \"Wireless\"" } << true << true << true
        << "My \"Show\" $HOME `id` a\\b";
}

// Runs the manager from clean-up to finish with a sudo that records calls and captures files,
// compares that record with the golden folder, and then lets outside tools judge the captured
// files. RunCommands is not called, so the privileged commands leave the test's folders alone.
void tst_CLinuxSetupManager::generatedFiles()
{
    QFETCH(QString, golden);
    QFETCH(QString, folderName);
    ApplyRowSelection();
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    FakeSudo sudo;
    QVERIFY(sudo.IsValid());
    CLinuxSetupManager manager;
    // Both folders lie inside dir, whose path RunRecord rewrites to /T; a path outside it would
    // put a value that differs between machines into the golden files. They are set before
    // Cleanup, which already works with them.
    manager.m_tempDir = dir.filePath(folderName + QStringLiteral(" temp"));
    manager.m_installDir = dir.filePath(folderName);
    QSignalSpy messages(&manager, SIGNAL(message(QString)));

    // The test never creates m_tempDir itself: the downloads below can be written only because
    // Cleanup leaves that folder in place.
    manager.Cleanup();
    // Downloads for the tree, the Qt libraries and the drivers; root checks its copies against
    // these digests.
    QStringList downloads;
    for (const QString &name : { QStringLiteral("Common.zip"), QStringLiteral("Firmwares.ini"), QStringLiteral("Qt.zip"),
                                 QStringLiteral("Drivers.zip") }) {
        QFile download(manager.m_tempDir + QLatin1Char('/') + name);
        // Each download simply holds its own name, so Qt.zip is the six bytes "Qt.zip". Fixed
        // content gives the same digests in each run, which the comparison with committed files
        // depends on.
        QVERIFY2(download.open(QIODevice::WriteOnly) && download.write(name.toUtf8()) == name.size(),
                 qPrintable(download.errorString()));
        downloads << download.fileName();
    }
    // PlacePackages returns the names of the packages it could not place, so the empty list means
    // that all four arrived.
    QCOMPARE(manager.PlacePackages(downloads), QStringList());
    manager.Finish(true);

    QVERIFY(!QFileInfo::exists(manager.m_tempDir));
    QVERIFY(messages.contains(QVariantList{ QStringLiteral("Finalize installation") }));
    QDir captured(sudo.Captured(QString()));
    CompareWithGolden(RunRecord(sudo, dir.path()), QStringLiteral(GOLDEN_DIR "/") + golden);
    // A failed check inside CompareWithGolden returns only from that helper, so the failure has to
    // be asked for here; otherwise the linters would go on to bury the real difference.
    if (QTest::currentTestFailed())
        return;

    // What the shell, the linter and the desktop entry checker say of the real files.
    for (const QString &name : captured.entryList({ QStringLiteral("*.sh") }, QDir::Files)) {
        // With -n the shell parses the script without running it. Findings joins both output
        // channels and also returns text when a tool cannot be run, so an empty string means that
        // the tool ran and found nothing to say.
        const QString path = captured.filePath(name);
        QCOMPARE(Findings(QStringLiteral("sh"), { QStringLiteral("-n"), path }), QString());
        QCOMPARE(Findings(QStringLiteral("shellcheck"), { QStringLiteral("-s"), QStringLiteral("sh"), path }), QString());
    }
    // The findings of the fixed lines that every entry has; anything beyond these is ours.
    const QStringList known = {
        QStringLiteral("warning: key \"Encoding\" in group \"Desktop Entry\" is deprecated"),
        QStringLiteral("hint: value item \"GNOME\" in key \"Categories\" in group \"Desktop Entry\" can be extended with another category among the following categories: GTK"),
        QStringLiteral("warning: value \"GNOME;Application;Graphics;Other;\" for key \"Categories\" in group \"Desktop Entry\" contains a deprecated value \"Application\""),
        QStringLiteral("error: value \"GNOME;Application;Graphics;Other;\" for key \"Categories\" in group \"Desktop Entry\" contains an unregistered value \"Other\"; values extending the format should start with \"X-\""),
    };
    for (const QString &name : captured.entryList({ QStringLiteral("*.desktop") }, QDir::Files)) {
        const QString path = captured.filePath(name);
        // The path is cut from each line because it differs between runs. The comparison is exact,
        // in order and number, so a finding that disappears fails the test just as a new one does.
        QStringList findings = Findings(QStringLiteral("desktop-file-validate"), { path }).split(QLatin1Char('\n'));
        for (QString &finding : findings)
            finding.remove(path + QStringLiteral(": "));
        QCOMPARE(findings, known);
    }
}

void tst_CLinuxSetupManager::packages_data()
{
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<bool>("installApps");
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QStringList>("expected");

    const QString lin = QString::fromLatin1(g_testServer) + QStringLiteral("Lin/");
    const QString icons = QString::fromLatin1(g_testServer) + QStringLiteral("OEM/halvexa/");
    // The applications are given in reverse, so the expected order can come only from the table.
    // Names are not uniform: Gridmo's package is GRIDMO.zip while its icon is Gridmo.ico, and Vizo
    // has two packages and no icon.
    QTest::newRow("everything, in table order, Rigkit never")
        << QStringList{ "Rigkit=Rig Kit", "Vizo=V", "SkyVo=S", "Gridmo=G", "Stagel2=S2", "Stagel=S", "Cuebox=C" } << true << true
        << QStringList{ lin + "Qt.zip", lin + "Cuebox.zip", icons + "Cuebox.ico", lin + "Stagel.zip", icons + "Stagel.ico",
                        lin + "Stagel2.zip", icons + "Stagel2.ico", lin + "GRIDMO.zip", icons + "Gridmo.ico",
                        lin + "SkyVo.zip", icons + "SkyVo.ico", lin + "Vizo.zip", lin + "Vizo_Data.zip",
                        lin + "Setup.zip", lin + "Drivers.zip" };
    QTest::newRow("only drivers") << QStringList() << false << true << QStringList{ lin + "Drivers.zip" };
    QTest::newRow("only Vizo") << QStringList{ "Vizo=V" } << true << false
                               << QStringList{ lin + "Qt.zip", lin + "Vizo.zip", lin + "Vizo_Data.zip", lin + "Setup.zip" };
    // Setup.zip and Qt.zip come with applications, as the drivers row shows by lacking them; with
    // nothing chosen the list is empty.
    QTest::newRow("nothing") << QStringList() << false << false << QStringList();
}

void tst_CLinuxSetupManager::packages()
{
    QFETCH(QStringList, apps);
    QFETCH(bool, installApps);
    QFETCH(bool, drivers);
    QFETCH(QStringList, expected);
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), apps, installApps, false, drivers);
    // The icon addresses run through OEM/halvexa, so the folder is set by hand, and after
    // ApplySelection, which begins by resetting the setup state.
    g_brandFolder = QStringLiteral("halvexa");
    QCOMPARE(LinuxPackageUrls(), expected);
}

QTEST_MAIN(tst_CLinuxSetupManager)
// An update that knows from the record what the replaced packages placed: the tree loses exactly those
// files, whatever their names, and what holds its new state already is neither staged nor switched.
void tst_CLinuxSetupManager::updateByRecord()
{
    ApplySelection(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox", "Stagel=Stagel" }, true, true, false);
    // The brand names as a manager derives them.
    CLinuxSetupManager manager;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    LinuxStaging staging;
    staging.inst = QStringLiteral("/usr/local/bin/Halvexa");
    staging.generated = dir.path();
    staging.earlier = staging.inst;
    staging.log = QStringLiteral("/usr/local/Halvexa.log");
    staging.record = QStringLiteral("/usr/local/Halvexa.packages");
    staging.recordStaged = true;
    staging.tree = true;
    // Both applications are chosen but only Cuebox has a new package; the checks below rest on
    // this difference between chosen and replaced.
    staging.packages = QStringList { QStringLiteral("Cuebox.zip") };
    staging.apps = { Cuebox, Stagel };
    staging.byRecord = true;
    // These paths are relative to the tree. The second holds quotes, a dollar and backquotes, and
    // must appear in the script as "Data/a \"b\" \$c \`d\`.txt" to name the same file once the
    // shell has read it.
    staging.replaced = QStringList { QStringLiteral("Cuebox"), QStringLiteral("Data/a \"b\" $c `d`.txt") };
    // These are absolute destinations whose content is already right. Stagel's three files and the
    // log are listed, so none of them may turn up in the script or among the switch entries.
    staging.inPlace = QStringList { QStringLiteral("/usr/share/applications/stagel.desktop"), QStringLiteral("/usr/bin/Stagel.sh"),
                                    QStringLiteral("/usr/local/bin/Halvexa/Stagel.sh"), staging.log };

    const QString script = LinuxAssembleScript(staging);
    const QString path = dir.filePath(QStringLiteral("assemble.sh"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(script.toUtf8()) == script.toUtf8().size());
    file.close();
    QCOMPARE(Findings(QStringLiteral("shellcheck"), { QStringLiteral("-s"), QStringLiteral("sh"), path }), QString());
    QVERIFY2(script.contains(QStringLiteral("remove \\\n    \"$tree\"/\"Cuebox\" \\\n    \"$tree\"/\"Data/a \\\"b\\\" \\$c \\`d\\`.txt\"\n")),
             qPrintable(script));
    // Nothing by pattern: Stagel's program and the shared files stay as they are.
    QVERIFY(!script.contains(QStringLiteral("*.ini")) && !script.contains(QStringLiteral("\"$tree\"/System")));
    QVERIFY(!script.contains(QStringLiteral("mode 755 \"$tree\"/Stagel")));
    QVERIFY(script.contains(QStringLiteral("mode 755 \"$tree\"/Cuebox")));
    QVERIFY(!script.contains(QStringLiteral("stagel.desktop")) && !script.contains(QStringLiteral("Stagel.sh")));
    QVERIFY(script.contains(QStringLiteral("cuebox.desktop")) && script.contains(QStringLiteral("Halvexa.packages")));
    QVERIFY(!script.contains(QStringLiteral("Halvexa.log")));

    QStringList destinations;
    for (const SwitchEntry &entry : LinuxSwitchEntries(staging))
        destinations << entry.destination;
    // The list is compared in order: the tree comes first and the record last. Stagel's files and
    // the log are absent because inPlace names them.
    QCOMPARE(destinations, QStringList({ staging.inst, QStringLiteral("/usr/share/applications/cuebox.desktop"),
                                         QStringLiteral("/usr/bin/Cuebox.sh"), QStringLiteral("/usr/share/doc/Halvexa/Manuals"),
                                         staging.record }));
}

enum RecordCase { UsersFile, LinkToRecord, RootsFile };
// Qt Test keeps column values in QVariant, which needs this declaration for an enum of our own; it
// has to stand before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(RecordCase)

void tst_CLinuxSetupManager::recordOfAnotherIsIgnored_data()
{
    QTest::addColumn<RecordCase>("written");
    QTest::addColumn<bool>("read");
    QTest::newRow("a file another user owns") << UsersFile << false;
    QTest::newRow("a link to a record") << LinkToRecord << false;
    QTest::newRow("root's file in root's folder") << RootsFile << true;
}

// The record decides what root removes and leaves: one that anybody but root could have written
// counts for nothing, whatever it says.
void tst_CLinuxSetupManager::recordOfAnotherIsIgnored()
{
    QFETCH(RecordCase, written);
    QFETCH(bool, read);
    // A file belongs to the user who creates it, so without root rights this process cannot make
    // one that counts as root's. The other two rows run as any user.
    if (written == RootsFile && ::geteuid() != 0)
        QSKIP("needs root to write a record as root's");
    // Opens the inherited ReadPackageRecord to the test and changes nothing in how the manager
    // behaves.
    struct CRecordManager : CLinuxSetupManager
    {
        using CLinuxSetupManager::ReadPackageRecord;
    };
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    CPackageRecord record;
    record.m_folder = QStringLiteral("/usr/local/bin/Halvexa");
    // The record must hold something, because the test tells an ignored record from an accepted
    // one by IsEmpty.
    record.m_packages.insert(QStringLiteral("Lin/Cuebox.zip"),
                             { QByteArray(32, 'c'), 12, { { QStringLiteral("/usr/local/bin/Halvexa/Cuebox"), 12 } } });
    const QString file = dir.filePath(QStringLiteral("record"));
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write(record.Text()) == record.Text().size());
    text.close();
    // Only the owner may write, so write rights for group or others cannot be the reason for a
    // refusal; what decides is the owner or the link.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // As root the file is given away to play another user's.
    if (written == UsersFile && ::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
    CRecordManager manager;
    manager.m_packageRecord = dir.filePath(QStringLiteral("Halvexa.packages"));
    // Renaming keeps the owner and the rights set above. In the link case the record file stays
    // where it is and m_packageRecord becomes a symbolic link to it, which must be refused even
    // when root owns the target.
    QVERIFY(written == LinkToRecord ? QFile::link(file, manager.m_packageRecord) : QFile::rename(file, manager.m_packageRecord));

    const CPackageRecord taken = manager.ReadPackageRecord();

    QCOMPARE(taken.IsEmpty(), !read);
    if (read)
        QCOMPARE(taken.Text(), record.Text());
}

#include "tst_clinuxsetupmanager.moc"
