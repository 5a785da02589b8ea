#include "CTestHttpServer.h"
#include "CWinSetupManager.h"
#include "TextTables.h"
#include "WinFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// A whole Windows installation and removal against the sample download server on loopback, with
// the simulated system: packages in place, registry and links as installed, and nothing of ours
// left in the registry or on the desktop afterwards.
class tst_WinWorkflow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installThenRemove();
};

namespace {

// Runs one step of the manager up to done() and returns the last message.
QString RunToDone(CWinSetupManager &manager, void (CWinSetupManager::*step)())
{
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    QSignalSpy done(&manager, SIGNAL(done()));
    (manager.*step)();
    if (done.isEmpty() && !done.wait(30000))
        return QStringLiteral("<no done()>");
    return messages.isEmpty() ? QString() : messages.last().first().toString();
}

} // namespace

void tst_WinWorkflow::initTestCase()
{
    InitLanguage();
    SetLanguage(0);
}

void tst_WinWorkflow::installThenRemove()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    CTestHttpServer server;
    server.ServeFolder(QStringLiteral(SAMPLE_SERVER_ROOT));
    QVERIFY(server.Start());
    ChooseApps(BrandSlot(QStringLiteral("halvexa")),
               { "Cuebox=Cuebox", "Gridmo=Gridmo", "SkyVo=SkyVo", "Vizo=Vizo", "Rigkit=Rig Kit" });
    g_serverUrl = server.Url(QStringLiteral("Setup_install/"));
    g_installDrivers = g_installMidi = g_installManuals = true;

    CSimulatedWinSystem system;
    system.m_desktop = dir.filePath(QStringLiteral("Desktop")).toStdWString();
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Desktop"))));
    const QString install = dir.filePath(QStringLiteral("Program Files/Halvexa"));
    {
        CWinSetupManager manager(system);
        manager.m_tempDir = dir.filePath(QStringLiteral("temp folder"));
        manager.SetInstallDir(install);
        connect(&manager, &CSetupManager::hide, this, [&system] { system.m_log.push_back(L"hide"); });
        connect(&manager, &CSetupManager::show, this, [&system] { system.m_log.push_back(L"show"); });
        QCOMPARE(RunToDone(manager, &CWinSetupManager::Install), QStringLiteral("Successfull ( %1 ).").arg(install));
        QVERIFY(!QFileInfo::exists(manager.m_tempDir));
    }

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
    CWinSetupManager remover(system);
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

QTEST_MAIN(tst_WinWorkflow)
#include "tst_winworkflow.moc"
