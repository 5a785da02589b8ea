// Installation runs that go wrong, for real, as an ordinary user with sudo rights inside the
// throw-away system that linuxinstall.sh makes: the user leaves at every phase, packages arrive
// damaged or hostile, the disk fills, the installation folder cannot be written or lies where other
// users can change it, the installer is killed at every phase and in the middle of the switch.
// After each, the earlier installation runs as before, or the new one when the switch was complete.
// It refuses to run anywhere else.
#include "DialogAnswerer.h"
#include "FileContents.h"
#include "install/CDiskSpaceCheck.h"
#include "platform/unix/linux/CLinuxSetupManager.h"
#include "platform/unix/linux/LinuxScripts.h"
#include "RunToEnd.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/SetupResources.h"
#include "tables/TextTables.h"
#include "wizard/Setup.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QtTest>

#include <unistd.h>

namespace {

const QString g_inst = QStringLiteral("/usr/local/bin/Halvexa");
// Where a killed move takes the installation.
const QString g_moved = QStringLiteral("/opt/Halvexa-moved");
// The file system too small for a run.
const QString g_tiny = QStringLiteral("/srv/installtest-tiny");

QString Env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Every file of the installation folder with a digest of its content, the version record included.
QStringList Snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile file(it.filePath());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const bool read = file.open(QIODevice::ReadOnly) && hash.addData(&file);
        entries << it.filePath() + QLatin1Char(' ') + (read ? QString::fromLatin1(hash.result().toHex()) : QStringLiteral("?"));
    }
    entries.sort();
    return entries;
}

// The launcher in /usr/bin starts the program with its libraries.
bool Runs(const char *launcher)
{
    QProcess program;
    program.start(QStringLiteral("/usr/bin/") + QLatin1String(launcher), QStringList());
    return program.waitForFinished() && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0
        && program.readAllStandardOutput().contains("run-time:");
}

// Cuebox and Gridmo, nothing else: few packages keep each run short.
void ChooseTwo(const QString &server, const QString &version)
{
    ResetSetupState();
    QVERIFY(ApplyBrand(BrandSlot(QStringLiteral("halvexa"))));
    g_serverUrl = server;
    for (const ProductId id : { Cuebox, Gridmo }) {
        g_products[id].name = ProductKey(id);
        g_products[id].selectedName = ProductKey(id);
        g_products[id].latestVersion = version;
        g_products[id].installedVersion = QStringLiteral("1.0");
    }
    g_installApps = true;
}

// A root command through sudo, as the test user may; true when it ended with status 0.
bool AsRoot(const QString &password, const QString &command)
{
    QProcess process;
    process.start(QStringLiteral("sudo"), { QStringLiteral("-S"), QStringLiteral("-p"), QString(), QStringLiteral("sh"),
                                           QStringLiteral("-c"), command });
    process.write((password + QLatin1Char('\n')).toUtf8());
    process.closeWriteChannel();
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

// What a run leaves behind when it is over: no journal, no stage folder anywhere it makes them.
QStringList Leftovers()
{
    QStringList found;
    for (const QString &folder : { QStringLiteral("/usr/local"), QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/lib"),
                                   QStringLiteral("/opt"), QStringLiteral("/usr/bin"), QStringLiteral("/usr/share/applications"),
                                   QStringLiteral("/usr/share/doc/Halvexa"), QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/srv") }) {
        for (const QString &name : QDir(folder).entryList({ QStringLiteral(".HxStage.*"), QStringLiteral("*.journal*") },
                                                          QDir::AllEntries | QDir::Hidden | QDir::System))
            found << folder + QLatin1Char('/') + name;
    }
    return found;
}

const QString g_stopped = QStringLiteral("Failed\n\nThe installation was stopped. The earlier installation is unchanged.");
const QString g_nothing = QStringLiteral("Failed\n\nNothing could be installed. The earlier installation is unchanged.");
const QString g_notAssembled = QStringLiteral("Failed\n\nThe new installation could not be put together (the disk may be full "
                                              "or the folder read-only). The earlier installation is unchanged.");

} // namespace

class tst_LinuxRunFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runFaults_data();
    void runFaults();
    void killedRun_data();
    void killedRun();
    // The run that killedRun starts in a process of its own; skipped when not started so.
    void killedRunChild();

private:
    QString m_password;
    QStringList m_earlier;
};

void tst_LinuxRunFaults::initTestCase()
{
    QVERIFY2(Env("SANDBOX") == QLatin1String("1"), "runs only inside the throw-away system of linuxinstall.sh");
    QVERIFY2(::getuid() != 0, "runs as an ordinary user");
    m_password = Env("INSTALLTEST_PASSWORD");
    QVERIFY(!m_password.isEmpty() && !Env("INSTALLTEST_SERVER").isEmpty() && !Env("INSTALLTEST_FAULTY_SERVER").isEmpty());
    InitSetupResources();
    InitLanguage();
    SetLanguage(0);

    // The child that killedRun starts finds the earlier installation in place already.
    if (!Env("INSTALLTEST_KILL").isEmpty())
        return;
    // The earlier installation that every run below must leave usable.
    ChooseTwo(Env("INSTALLTEST_SERVER"), QStringLiteral("1.0"));
    CLinuxSetupManager manager;
    QSignalSpy done(&manager, SIGNAL(done()));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    DialogAnswerer answerer({ m_password });
    manager.Install();
    QVERIFY(done.count() == 1 || done.wait(240000));
    QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Successfull ( /usr/local/bin/Halvexa )."));
    QVERIFY(Runs("Cuebox.sh") && Runs("Gridmo.sh"));
    m_earlier = Snapshot(g_inst);
}

void tst_LinuxRunFaults::runFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("unchanged");

    QTest::newRow("Previous between downloads, then Next, Next: one run, stopped") << "previous" << g_stopped << true;
    QTest::newRow("Close between downloads: stopped") << "close" << g_stopped << true;
    QTest::newRow("cancel during a download of the reinstall: stopped") << "cancel" << g_stopped << true;
    QTest::newRow("Close while packages are unpacked: stopped, nothing removed under the run")
        << "close-unpacking" << g_stopped << true;
    QTest::newRow("Previous at Finalize installation: stopped before the switch") << "previous-finalize" << g_stopped << true;
    QTest::newRow("every chosen application's package damaged: nothing installed")
        << "damaged" << g_nothing << true;
    QTest::newRow("a set-user-ID program and a device in packages: both withdrawn, the rest installed")
        << "hostile"
        << "Successfull ( /usr/local/bin/Halvexa ).\n\nWARNING - Missing files :\n\nCuebox.zip\nDrivers.zip\nCuebox.ico" << false;
    QTest::newRow("a link in the Qt libraries: nothing installed") << "hostile-qt" << g_nothing << true;
    QTest::newRow("a parent folder other users can write: refused")
        << "open-parent" << GetText(850) << true;
    QTest::newRow("TMPDIR in a folder other users can write: refused")
        << "open-tmp" << GetText(851).arg(QStringLiteral("/srv/installtest-opentmp/HxSetupTemp")) << true;
    // These move the installation to another folder, which fails: nothing of the earlier one changes.
    QTest::newRow("disk full while the new installation is put together") << "disk-full" << QString() << true;
    QTest::newRow("too little room for the unpacked packages and the earlier tree: refused")
        << "no-room" << GetText(840).arg(g_tiny) << true;
    // Only the drivers come, but the move copies the whole earlier tree onto the small file system.
    QTest::newRow("a move with only the drivers chosen, where they fit but the earlier tree does not: refused")
        << "no-room-tree" << GetText(840).arg(g_tiny) << true;
    QTest::newRow("read-only installation folder: the switch is undone") << "read-only" << g_notAssembled << true;
}

void tst_LinuxRunFaults::runFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    QFETCH(bool, unchanged);

    QString server = Env("INSTALLTEST_SERVER");
    if (fault == QLatin1String("damaged"))
        server = Env("INSTALLTEST_FAULTY_SERVER");
    else if (fault == QLatin1String("hostile"))
        server = Env("INSTALLTEST_HOSTILE_SERVER");
    else if (fault == QLatin1String("hostile-qt"))
        server = Env("INSTALLTEST_HOSTILE_QT_SERVER");
    ChooseTwo(server, QStringLiteral("2.0"));
    auto *manager = new CLinuxSetupManager;
    manager->LoadInstallDir();
    QString inst = g_inst;
    if (fault == QLatin1String("read-only"))
        inst = Env("INSTALLTEST_READONLY_DIR");
    else if (fault == QLatin1String("disk-full"))
        inst = QStringLiteral("/srv/installtest-small/Halvexa");
    else if (fault.startsWith(QLatin1String("no-room")))
        inst = g_tiny + QStringLiteral("/Halvexa");
    else if (fault == QLatin1String("open-parent"))
        inst = QStringLiteral("/srv/installtest-open/Halvexa");
    else if (fault == QLatin1String("open-tmp"))
        manager->m_tempDir = QStringLiteral("/srv/installtest-opentmp/HxSetupTemp");
    const QStringList before = Snapshot(inst);
    const bool onlyDrivers = fault == QLatin1String("no-room-tree");
    if (onlyDrivers) {
        // Leaves room for the drivers but for half the earlier tree only, whatever size the build gives it.
        const qint64 filler = QStorageInfo(g_tiny).bytesAvailable() - CDiskSpaceCheck::TreeSize(g_inst) / 2;
        if (filler > 0)
            QVERIFY(AsRoot(m_password, QStringLiteral("head -c %1 /dev/zero > %2/filler").arg(filler).arg(g_tiny)));
    }
    Setup setup(manager, nullptr);
    setup.show();
    setup.m_customRadio->setChecked(true);
    setup.OnInstallConfigChanged();
    for (int id = 0; id < ProductCount; ++id)
        setup.m_productBoxes[id]->setChecked(!onlyDrivers && (id == Cuebox || id == Gridmo));
    for (QCheckBox *box : { setup.m_manualsBox, setup.m_profilesBox, setup.m_driversBox, setup.m_midiBox })
        box->setChecked(box == setup.m_driversBox && (fault == QLatin1String("hostile") || onlyDrivers));
    setup.m_folderNameEdit->setText(QFileInfo(inst).fileName());
    setup.m_baseFolderEdit->setText(QFileInfo(inst).path() + QLatin1Char('/'));
    QSignalSpy done(manager, SIGNAL(done()));
    QSignalSpy messages(manager, SIGNAL(message(QString)));
    DialogAnswerer answerer({ m_password });
    bool acted = false;
    connect(manager, &CSetupManager::message, &setup, [&](const QString &text) {
        const bool atDownload = text == QLatin1String("Downloading GRIDMO");
        if (acted)
            return;
        if (fault == QLatin1String("previous") && atDownload) {
            acted = true;
            setup.m_previousButton->click();
            setup.Next();
            setup.Next();
        } else if (fault == QLatin1String("close") && atDownload) {
            acted = true;
            setup.close();
        } else if (fault == QLatin1String("cancel") && atDownload) {
            acted = true;
            // Posted after the start of the download, so it arrives while the package comes in.
            QTimer::singleShot(0, &manager->m_downloader, SLOT(downloadCanceled()));
        } else if (fault == QLatin1String("close-unpacking") && text == QLatin1String("Uncompress Common")) {
            acted = true;
            setup.close();
            QVERIFY(QFileInfo::exists(manager->m_tempDir + QStringLiteral("/Common.zip")));
        } else if (fault == QLatin1String("previous-finalize") && text == QLatin1String("Finalize installation")) {
            acted = true;
            setup.m_previousButton->click();
        } else if (fault == QLatin1String("disk-full") && atDownload) {
            acted = true;
            // Fills what the check found free, as another program writing meanwhile would.
            AsRoot(m_password, QStringLiteral("cat /dev/zero > /srv/installtest-small/filler; true"));
        }
    });

    // The folder page's own check refuses an open parent before the run; the manager checks again.
    setup.m_nextButton->click();
    if (fault == QLatin1String("open-parent"))
        manager->SetInstallDir(inst);
    if (fault == QLatin1String("open-parent"))
        manager->Install();
    else
        setup.m_nextButton->click();
    QVERIFY(done.count() == 1 || done.wait(240000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);
    AsRoot(m_password, QStringLiteral("rm -f /srv/installtest-small/filler %1/filler").arg(g_tiny));
    const QString last = messages.last().at(0).toString();
    if (fault == QLatin1String("disk-full"))
        QVERIFY2(last == g_nothing || last == g_notAssembled, qPrintable(last));
    else if (fault.startsWith(QLatin1String("no-room")))
        // The sizes follow the sample tree; where and that it was refused are what counts.
        QVERIFY2(last.startsWith(report.left(report.indexOf(QLatin1Char('%')))), qPrintable(last));
    else
        QCOMPARE(last, report);
    if (unchanged)
        QCOMPARE(Snapshot(inst), before);
    QCOMPARE(Leftovers(), QStringList());
    if (fault == QLatin1String("hostile")) {
        // Gridmo came, and nothing that the packages asked root to create.
        QVERIFY(ReadAll(g_inst + QStringLiteral("/Versions.ini")).startsWith(QStringLiteral("Cuebox=1.0\nStagel=\nStagel2=\nGridmo=2.0")));
        QVERIFY(!QFileInfo::exists(g_inst + QStringLiteral("/Helper")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/usr/local/lib/console")));
        QVERIFY(Runs("Cuebox.sh") && Runs("Gridmo.sh"));
        // Back to the earlier installation for the rows that follow.
        ChooseTwo(Env("INSTALLTEST_SERVER"), QStringLiteral("1.0"));
        CLinuxSetupManager again;
        DialogAnswerer answerAgain({ m_password });
        QSignalSpy againDone(&again, SIGNAL(done()));
        again.Install();
        QVERIFY(againDone.count() == 1 || againDone.wait(240000));
        m_earlier = Snapshot(g_inst);
        return;
    }
    QCOMPARE(Snapshot(g_inst), m_earlier);
    QVERIFY(Runs("Cuebox.sh") && Runs("Gridmo.sh"));
    QVERIFY(ReadAll(g_inst + QStringLiteral("/Versions.ini")).startsWith(QStringLiteral("Cuebox=1.0\n")));
    QCOMPARE(ReadAll(QStringLiteral("/usr/local/Halvexa.log")), QStringLiteral("Path=") + g_inst);
}

void tst_LinuxRunFaults::killedRun_data()
{
    QTest::addColumn<QString>("kill");

    QTest::newRow("killed during the downloads") << "Downloading GRIDMO";
    QTest::newRow("killed once everything is staged") << "Finalize installation";
    QTest::newRow("killed after the first rename of the switch") << "1";
    QTest::newRow("killed half way through the switch") << "4";
    QTest::newRow("killed after the last rename, before the switch is over") << "8";
    QTest::newRow("killed after the first rename of a move to another folder") << "move 1";
    QTest::newRow("killed as a move has put the earlier folder aside, before the log") << "move 8";
}

// The installer dies at that moment; the next start undoes what it left half done before anything
// else, and the earlier installation runs as before.
void tst_LinuxRunFaults::killedRun()
{
    QFETCH(QString, kill);
    QProcess child;
    StartKilledRunChild(child, kill);
    QVERIFY(child.waitForFinished(300000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next start: a run that is stopped at its first download, so it changes nothing itself.
    ChooseTwo(Env("INSTALLTEST_SERVER"), QStringLiteral("3.0"));
    CLinuxSetupManager manager;
    manager.LoadInstallDir();
    connect(&manager, &CSetupManager::message, &manager, [&](const QString &text) {
        if (text.startsWith(QLatin1String("Downloading")))
            manager.Stop();
    });
    DialogAnswerer answerer({ m_password });
    QSignalSpy done(&manager, SIGNAL(done()));
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    manager.Install();
    QVERIFY(done.count() == 1 || done.wait(240000));
    QCOMPARE(messages.last().at(0).toString(), g_stopped);
    QCOMPARE(Leftovers(), QStringList());
    QCOMPARE(Snapshot(g_inst), m_earlier);
    QVERIFY(!QFileInfo::exists(g_moved) || QDir(g_moved).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QVERIFY(Runs("Cuebox.sh") && Runs("Gridmo.sh"));
    QCOMPARE(ReadAll(QStringLiteral("/usr/local/Halvexa.log")), QStringLiteral("Path=") + g_inst);
}

void tst_LinuxRunFaults::killedRunChild()
{
    const QString kill = Env("INSTALLTEST_KILL");
    if (kill.isEmpty())
        QSKIP("started by killedRun in a process of its own");
    ChooseTwo(Env("INSTALLTEST_SERVER"), QStringLiteral("2.0"));
    CLinuxSetupManager manager;
    manager.LoadInstallDir();
    const bool moves = kill.startsWith(QLatin1String("move "));
    if (moves)
        manager.SetInstallDir(g_moved);
    ArrangeKill(manager, moves ? kill.mid(5) : kill);
    DialogAnswerer answerer({ m_password });
    QSignalSpy done(&manager, SIGNAL(done()));
    manager.Install();
    done.wait(240000);
    QFAIL("the run should have been killed");
}

QTEST_MAIN(tst_LinuxRunFaults)
#include "tst_linuxrunfaults.moc"
