#include "CTestHttpServer.h"
#include "platform/windows/CWinSetupManager.h"
#include "tables/TextTables.h"
#include "WinFixture.h"
#include "ZipFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// A whole Windows installation and removal against the sample download server on loopback, with
// the simulated system: packages in place, registry and links as installed, and nothing of ours
// left in the registry or on the desktop afterwards; and the faults after which the earlier
// installation must be exactly as it was.
class tst_WinWorkflow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installThenRemove();
    void faultLeavesTheEarlierInstallation_data();
    void faultLeavesTheEarlierInstallation();
    void failedPackageKeepsItsApplication();
    void anotherFolderIsAMove();
};

namespace {

const QStringList g_sampleApps = { "Cuebox=Cuebox", "Gridmo=Gridmo", "SkyVo=SkyVo", "Vizo=Vizo", "Rigkit=Rig Kit" };
const QString g_stageRecord = QStringLiteral("SOFTWARE\\Classes\\Halvexa\\Stage");

// The sample server on loopback, a simulated system and an installation folder with a blank.
struct SampleRun
{
    QTemporaryDir dir;
    CTestHttpServer server;
    CSimulatedWinSystem system;
    QString install;

    bool Start()
    {
        server.ServeFolder(QStringLiteral(SAMPLE_SERVER_ROOT));
        install = dir.filePath(QStringLiteral("Program Files/Halvexa"));
        system.m_desktop = Desktop().toStdWString();
        return dir.isValid() && server.Start() && QDir().mkpath(Desktop());
    }
    QString Desktop() const { return dir.filePath(QStringLiteral("Desktop")); }
    // Chooses the sample's applications with the drivers, the MIDI driver and the manuals.
    void ChooseAll()
    {
        ChooseApps(BrandSlot(QStringLiteral("halvexa")), g_sampleApps);
        g_serverUrl = server.Url(QStringLiteral("Setup_install/"));
        g_installDrivers = g_installMidi = g_installManuals = true;
    }
    // Installs with a fresh manager, as the next start of the installer would, into the folder
    // given or the usual one; arrange sees it first.
    QString Install(const std::function<void(CWinSetupManager &)> &arrange = {}, const QString &into = QString())
    {
        CWinSetupManager manager(system);
        manager.m_tempDir = dir.filePath(QStringLiteral("temp folder"));
        manager.LoadInstallDir();
        manager.SetInstallDir(into.isEmpty() ? install : into);
        if (arrange)
            arrange(manager);
        return RunToDone(manager, &CWinSetupManager::Install);
    }
    // A package made here in place of the sample's, whole in its directory but with its data
    // damaged, so that it arrives and then fails to unpack.
    bool ServeDamaged(const QString &package)
    {
        const QString path = dir.filePath(QStringLiteral("damaged.zip"));
        const QByteArray content("content that is damaged once stored");
        QFile zip(path);
        if (!WriteZip(path, { { QStringLiteral("Damaged.txt"), content } }, "IBM866", true) || !zip.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = zip.readAll();
        const int at = bytes.indexOf(content);
        if (at < 0)
            return false;
        bytes[at] = 'X';
        server.ServeData(QStringLiteral("Setup_install/") + package, bytes);
        return true;
    }
};

bool Overwrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

void tst_WinWorkflow::initTestCase()
{
    InitLanguage();
    SetLanguage(0);
}

void tst_WinWorkflow::installThenRemove()
{
    SampleRun run;
    QVERIFY2(run.Start(), qPrintable(run.dir.errorString()));
    run.ChooseAll();
    CSimulatedWinSystem &system = run.system;
    const QString install = run.install;
    QTemporaryDir &dir = run.dir;
    QCOMPARE(run.Install([this, &system](CWinSetupManager &manager) {
                 connect(&manager, &CSetupManager::hide, this, [&system] { system.m_log.push_back(L"hide"); });
                 connect(&manager, &CSetupManager::show, this, [&system] { system.m_log.push_back(L"show"); });
             }),
             QStringLiteral("Successfull ( %1 ).").arg(install));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("temp folder"))));
    // The stage beside the folder and its record are gone with the run.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Program Files"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{ "Halvexa" });
    QCOMPARE(StoredText(system, WinRoot::LocalMachine, g_stageRecord, QString()), QStringLiteral("<none>"));

    const QStringList files = Files(install);
    for (const char *expected : { "Cuebox.exe", "GRIDMO.exe", "Sky-Vo 2.exe", "Vizo.exe", "Rigkit.exe",
                                  "setup_win_halvexa.exe", "Drivers/usb dmx drivers.exe", "Qt/qt.conf", "Versions.ini",
                                  "Firmwares.ini", "halvexa.cfg", "Misc.txt" })
        QVERIFY2(files.contains(QLatin1String(expected)), qPrintable(expected + QStringLiteral(" in ") + files.join(' ')));
    QVERIFY(!files.contains(QStringLiteral("Stagel.exe")));
    QVERIFY(!files.contains(QStringLiteral("Setup.exe")));
    QVERIFY(!files.contains(QStringLiteral("loopMIDISetup.exe")));
    QCOMPARE(files.filter(QRegularExpression(QStringLiteral("\\.(zip|lnk)$"))), QStringList());
    QVERIFY(!files.filter(QRegularExpression(QStringLiteral("^Vizo_Data/"))).isEmpty());
    QVERIFY(!files.filter(QRegularExpression(QStringLiteral("^Manuals/"))).isEmpty());

    const QString windowsFolder = QString(install).replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(StoredText(system, WinRoot::LocalMachine, "SOFTWARE\\Classes\\Halvexa", QString()), install);
    QCOMPARE(StoredText(system, WinRoot::LocalMachine, "SOFTWARE\\Classes\\gridmo.hx4\\shell\\open\\command", QString()),
             "\"" + windowsFolder + "\\GRIDMO.exe\" \"%1\"");
    QCOMPARE(StoredText(system, WinRoot::LocalMachine,
                        "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvexa", "UninstallString"),
             windowsFolder + "\\setup_win_halvexa.exe");
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Desktop"))).entryList(QDir::Files, QDir::Name),
             (QStringList{ "Cuebox.lnk", "Gridmo.lnk", "SkyVo.lnk" }));
    QStringList log;
    for (const std::wstring &entry : system.m_log)
        log << QString::fromStdWString(entry).replace(install, QStringLiteral("{inst}"));
    QCOMPARE(log, (QStringList{ "notify associations", "hide", "elevated {inst}/Drivers/usb dmx drivers.exe ",
                                "elevated {inst}/loopMIDISetup.exe ", "show" }));

    // A later run finds the folder and removes what it made.
    ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox", "Stagel=Stagel", "Stagel2=Stagel 2",
                                                      "Gridmo=Gridmo", "SkyVo=SkyVo", "Vizo=Vizo", "Rigkit=Rig Kit" });
    CWinSetupManager remover(run.system);
    remover.LoadInstallDir();
    QCOMPARE(remover.m_previousDir, install);
    QCOMPARE(RunToDone(remover, &CWinSetupManager::Uninstall), QStringLiteral("Successfull"));

    QCOMPARE(QDir(dir.filePath(QStringLiteral("Desktop"))).entryList(QDir::Files), QStringList());
    for (const QString &key : AllKeys(system)) {
        const bool ours = key.contains(QLatin1String(".hx")) || key.contains(QLatin1String("Uninstall\\Halvexa"))
            || key.contains(QLatin1String(".exe"));
        QVERIFY2(!ours, qPrintable(key));
    }
    const QStringList left = Files(install);
    QCOMPARE(left.filter(QRegularExpression(QStringLiteral("\\.exe$"))), QStringList());
}

void tst_WinWorkflow::faultLeavesTheEarlierInstallation_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("report");
    const QString unchanged = QStringLiteral(" The earlier installation is unchanged.");
    const QString notAssembled =
        QStringLiteral("Failed\n\nThe new installation could not be put together (the disk may be full or the folder read-only).")
        + unchanged;
    const QString stopped = QStringLiteral("Failed\n\nThe installation was stopped.") + unchanged;
    QTest::newRow("Qt.zip fails to unpack: no application can be replaced")
        << "damaged Win/Qt.zip" << false << QStringLiteral("Failed\n\nNothing could be installed.") + unchanged;
    QTest::newRow("a stop while the packages are unpacked") << "stop at Uncompress Misc" << false << stopped;
    QTest::newRow("a stop at the finishing step, before the switch") << "stop at Finalize installation" << false << stopped;
    QTest::newRow("the folder cannot be moved aside (a program in it runs)") << "refuse move 1" << false << notAssembled;
    QTest::newRow("the new tree cannot be moved into place: the switch is undone") << "refuse move 2" << false << notAssembled;
    QTest::newRow("moved: a stop at the finishing step, before the switch") << "stop at Finalize installation" << true << stopped;
    QTest::newRow("moved: the new tree cannot be moved into place") << "refuse move 2" << true << notAssembled;
    QTest::newRow("moved: the earlier folder cannot be moved aside (a program in it runs): the switch is undone")
        << "refuse move 3" << true << notAssembled;
}

// An earlier installation that this run would change everywhere: after the fault the folder, the
// desktop and the registry are exactly as they were, no installer ran, and no stage is left.
void tst_WinWorkflow::faultLeavesTheEarlierInstallation()
{
    QFETCH(QString, fault);
    QFETCH(bool, moves);
    QFETCH(QString, report);
    SampleRun run;
    QVERIFY2(run.Start(), qPrintable(run.dir.errorString()));
    run.ChooseAll();
    QCOMPARE(run.Install(), QStringLiteral("Successfull ( %1 ).").arg(run.install));
    for (const char *name : { "Cuebox.exe", "Qt/qt.conf", "Versions.ini", "setup_win_halvexa.exe", "Drivers/usb dmx drivers.exe" })
        QVERIFY(Overwrite(run.install + QLatin1Char('/') + QLatin1String(name), QByteArrayLiteral("earlier ") + name));
    QVERIFY(Overwrite(run.install + QStringLiteral("/Show files/Tonight.hx2"), "the user's own"));
    QVERIFY(Overwrite(run.Desktop() + QStringLiteral("/Cuebox.lnk"), "earlier link"));
    const QMap<QString, QByteArray> tree = Tree(run.install);
    const QMap<QString, QByteArray> desktop = Tree(run.Desktop());
    const QStringList keys = AllKeys(run.system);
    const QString command = StoredText(run.system, WinRoot::LocalMachine,
                                       QStringLiteral("SOFTWARE\\Classes\\cuebox.hx2\\shell\\open\\command"), QString());
    run.system.m_log.clear();

    run.ChooseAll();
    if (fault.startsWith(QLatin1String("damaged ")))
        QVERIFY(run.ServeDamaged(fault.section(QLatin1Char(' '), 1)));
    int renames = 0;
    const int refused = fault.startsWith(QLatin1String("refuse move ")) ? fault.section(QLatin1Char(' '), 2).toInt() : 0;
    run.system.m_beforeMove = [&renames, refused](const std::wstring &, const std::wstring &) { return ++renames != refused; };
    const QString stopAt = fault.startsWith(QLatin1String("stop at ")) ? fault.mid(8) : QString();
    // A folder on the same volume that does not exist yet; the run makes it.
    const QString movedTo = run.dir.filePath(QStringLiteral("Other place/Halvexa"));
    QCOMPARE(run.Install(
                 [&stopAt](CWinSetupManager &manager) {
                     connect(&manager, &CSetupManager::message, &manager, [&manager, &stopAt](const QString &text) {
                         if (!stopAt.isEmpty() && text == stopAt)
                             manager.Stop();
                     });
                 },
                 moves ? movedTo : QString()),
             report);
    if (moves)
        QCOMPARE(Tree(movedTo), (QMap<QString, QByteArray>()));

    QCOMPARE(Tree(run.install), tree);
    QCOMPARE(Tree(run.Desktop()), desktop);
    QCOMPARE(AllKeys(run.system), keys);
    QCOMPARE(StoredText(run.system, WinRoot::LocalMachine, QStringLiteral("SOFTWARE\\Classes\\cuebox.hx2\\shell\\open\\command"),
                        QString()),
             command);
    QCOMPARE(run.system.m_log, std::vector<std::wstring>());
    QCOMPARE(QDir(run.dir.filePath(QStringLiteral("Program Files"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{ "Halvexa" });
    // A refused move is not retried: the way back takes the others.
    if (refused)
        QCOMPARE(renames, 2 * refused - 1);
    if (moves)
        QCOMPARE(QDir(run.dir.filePath(QStringLiteral("Other place"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{ "Halvexa" });
}

// A package of one application that fails to unpack takes only that application out: it keeps
// its earlier files and version, the others are replaced.
void tst_WinWorkflow::failedPackageKeepsItsApplication()
{
    SampleRun run;
    QVERIFY2(run.Start(), qPrintable(run.dir.errorString()));
    run.ChooseAll();
    QCOMPARE(run.Install(), QStringLiteral("Successfull ( %1 ).").arg(run.install));
    const QMap<QString, QByteArray> installed = Tree(run.install);
    QVERIFY(Overwrite(run.install + QStringLiteral("/Cuebox.exe"), "earlier Cuebox"));
    QVERIFY(Overwrite(run.install + QStringLiteral("/GRIDMO.exe"), "earlier Gridmo"));

    run.ChooseAll();
    g_products[Cuebox].installedVersion = QStringLiteral("0.9");
    QVERIFY(run.ServeDamaged(QStringLiteral("Win/Cuebox.zip")));
    QCOMPARE(run.Install(),
             QStringLiteral("Successfull ( %1 ).\n\nWARNING - Missing files :\n\nCuebox.zip").arg(run.install));

    const QMap<QString, QByteArray> tree = Tree(run.install);
    QCOMPARE(tree.value(QStringLiteral("Cuebox.exe")), QByteArray("earlier Cuebox"));
    QCOMPARE(tree.value(QStringLiteral("GRIDMO.exe")), installed.value(QStringLiteral("GRIDMO.exe")));
    QVERIFY(!tree.contains(QStringLiteral("Damaged.txt")));
    QVERIFY(tree.value(QStringLiteral("Versions.ini")).startsWith("Cuebox=0.9\n"));
}

// A second run that chooses only Cuebox and another folder moves the whole installation there: the
// earlier folder is gone, and the folder record, the uninstall entry, the document types and the
// shortcuts of every application it held lead to the new place. Then back again, choosing everything.
void tst_WinWorkflow::anotherFolderIsAMove()
{
    SampleRun run;
    QVERIFY2(run.Start(), qPrintable(run.dir.errorString()));
    run.ChooseAll();
    QCOMPARE(run.Install(), QStringLiteral("Successfull ( %1 ).").arg(run.install));
    QVERIFY(Overwrite(run.install + QStringLiteral("/Show files/Tonight.hx2"), "the user's own"));
    const QString moved = run.dir.filePath(QStringLiteral("Other place/Halvexa Moved"));
    for (const QString &from : { run.install, moved }) {
        const QString to = from == run.install ? moved : run.install;
        run.ChooseAll();
        if (to == moved) {
            ChooseApps(BrandSlot(QStringLiteral("halvexa")), { "Cuebox=Cuebox" });
            g_serverUrl = run.server.Url(QStringLiteral("Setup_install/"));
            // Of the applications not chosen, their names are known from the brand file.
            g_products[Gridmo].name = QStringLiteral("Gridmo");
            g_products[SkyVo].name = QStringLiteral("SkyVo");
        }
        const QMap<QString, QByteArray> earlier = Tree(from);

        QCOMPARE(run.Install({}, to), QStringLiteral("Successfull ( %1 ).").arg(to));

        QVERIFY2(!QFileInfo::exists(from), qPrintable(from));
        const QMap<QString, QByteArray> tree = Tree(to);
        QCOMPARE(tree.value(QStringLiteral("Show files/Tonight.hx2")), QByteArray("the user's own"));
        // What this run did not replace came along as it was.
        QCOMPARE(tree.value(QStringLiteral("GRIDMO.exe")), earlier.value(QStringLiteral("GRIDMO.exe")));
        QVERIFY(tree.contains(QStringLiteral("Vizo_Data/")));
        const QString windowsFolder = QString(to).replace(QLatin1Char('/'), QLatin1Char('\\'));
        QCOMPARE(StoredText(run.system, WinRoot::LocalMachine, "SOFTWARE\\Classes\\Halvexa", QString()), to);
        QCOMPARE(StoredText(run.system, WinRoot::LocalMachine,
                            "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvexa", "UninstallString"),
                 windowsFolder + "\\setup_win_halvexa.exe");
        for (const char *command : { "cuebox.hx2", "gridmo.hx4" })
            QVERIFY2(StoredText(run.system, WinRoot::LocalMachine,
                                QStringLiteral("SOFTWARE\\Classes\\%1\\shell\\open\\command").arg(QLatin1String(command)), QString())
                         .startsWith("\"" + windowsFolder + "\\"),
                     command);
        QCOMPARE(QDir(run.Desktop()).entryList(QDir::Files, QDir::Name), (QStringList{ "Cuebox.lnk", "Gridmo.lnk", "SkyVo.lnk" }));
        for (const QString &link : QDir(run.Desktop()).entryList(QDir::Files)) {
            QFile file(run.Desktop() + QLatin1Char('/') + link);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll().startsWith(("TargetPath=" + to + QLatin1Char('/')).toUtf8()), qPrintable(link));
        }
        // No stage is left beside either folder.
        for (const QString &folder : { from, to })
            QCOMPARE(QDir(QFileInfo(folder).path()).entryList({ QStringLiteral(".HxStage*") }, QDir::AllEntries | QDir::Hidden),
                     QStringList());
        QCOMPARE(StoredText(run.system, WinRoot::LocalMachine, g_stageRecord, QString()), QStringLiteral("<none>"));
    }
}

QTEST_MAIN(tst_WinWorkflow)
#include "tst_winworkflow.moc"
