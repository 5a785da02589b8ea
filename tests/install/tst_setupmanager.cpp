/*
 * Drives CSetupManager through whole installations against a local HTTP server and compares the
 * messages, the order of the platform operations and the files left behind. Workflow owns the
 * server, the folders and a manager that logs its operations; Prepare() must succeed before Run()
 * starts an installation and collects its messages up to done(). Products, switches and the server
 * address are globals, so a restorer, held directly or inside Workflow, puts them back after a
 * test. Faults are brought in by scripting the server, by handlers on signals, or by the hook
 * called during unpacking.
 */
#include "CTestHttpServer.h"
#include "FileContents.h"
#include "install/CSetupManager.h"
#include "SetupStateGuard.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/SetupResources.h"
#include "tables/TextTables.h"
#include "ZipFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// A platform manager that records what the workflow asks of it.
class CRecordingSetupManager : public CSetupManager
{
public:
    // Nothing is really unpacked: the answer is true unless the test has put the archive's name in
    // m_notUnpacked.
    bool Extract(const QString &zipFile) override
    {
        // Logged before the hook runs, so an archive during which the run is stopped still counts
        // as begun.
        m_calls << QStringLiteral("Extract ") + zipFile;
        if (m_onExtract)
            m_onExtract(zipFile);
        // The workflow passes a full path, the tests list bare names.
        return !m_notUnpacked.contains(QFileInfo(zipFile).fileName());
    }
    void MovePath(const QString &from, const QString &to) override
    {
        // Only the target's name is logged, because the folders differ from run to run.
        m_calls << QStringLiteral("MovePath ") + QFileInfo(to).fileName();
        // QFile::rename() refuses to replace an existing file, so an earlier Versions.ini has to
        // go first.
        QFile::remove(to);
        QFile::rename(from, to);
    }
    void Cleanup() override
    {
        // What is still chosen when the clean-up runs is what it removes.
        QString chosen;
        // Names follow in product order: with Cuebox and Stagel chosen the entry is "Cleanup
        // Cuebox Stagel", with none it is plain "Cleanup".
        for (int id = 0; id < KeyedProductCount; ++id)
            chosen += g_products[id].selectedName.isEmpty() ? QString() : QLatin1Char(' ') + ProductKey(ProductId(id));
        m_calls << QStringLiteral("Cleanup") + chosen;
    }
    void SaveInstallDir() override { m_calls << QStringLiteral("SaveInstallDir"); }
    void Install() override
    {
        // The base fills m_packages but starts nothing. The platform's packages must be added
        // between that and StartDownloads(), which also puts them last in the order of downloads.
        CSetupManager::Install();
        m_packages << m_platformPackages;
        StartDownloads();
    }

    // Ownership decides what a missing package costs: without Extras.zip only Cuebox keeps its
    // earlier version, while the loss of a shared package fails the whole run. Every other address
    // is left to the base class.
    PackageOwner OwnerOf(const QString &url) const override
    {
        // The platform package belongs to one application, as an application's package does.
        return url.endsWith(QLatin1String("/Extras.zip")) ? PackageOwner::OfProduct(Cuebox) : CSetupManager::OwnerOf(url);
    }

    // The operations in the order they were asked for; tests compare it exactly, so a superfluous
    // call fails as well as a missing one.
    QStringList m_calls;
    // Full addresses, not bare names, since they go straight into m_packages.
    QStringList m_platformPackages;
    // File names for which Extract() reports failure.
    QStringList m_notUnpacked;
    // Called from inside Extract(), which lets a test stop the run in the middle of placing; empty
    // unless a test sets it.
    std::function<void(const QString &)> m_onExtract;
};

// A manager derived from another platform manager, declaring nothing about the operations it
// inherits: the workflow must still reach every one of them.
class CDerivedRecordingManager : public CRecordingSetupManager
{
};

// Runs as brand slot 1 and puts every value of the setup state back afterwards.
struct SetupStateRestorer : SetupStateGuard
{
    // The base is constructed before this body runs, so it can take the old index before slot 1
    // replaces it.
    SetupStateRestorer() { g_brandIndex = 1; }
};

// What a run stopped before anything was placed reports.
const QString g_stoppedReport = QStringLiteral("Failed\n\nThe installation was stopped. The earlier installation is unchanged.");

// The order carries meaning: the first four belong to the applications, then come manuals and
// profiles, and the platform's own package is last. Tests cut their expectations out with mid()
// and compare the order of downloads, so a new entry shifts those slices.
const QStringList AllPackages { QStringLiteral("Common.zip"), QStringLiteral("Firmwares.zip"),
                                QStringLiteral("Firmwares.ini"), QStringLiteral("OEM/halvexa/halvexa.cfg"),
                                QStringLiteral("Manuals.zip"), QStringLiteral("Profiles.zip"),
                                QStringLiteral("Lin/Extras.zip") };

// The bytes the server holds for a package; a zip package is a real archive, the same on every call.
QByteArray Body(const QString &package)
{
    // Each archive is built once and kept, so the bytes served and the bytes compared later are
    // the same even if building it again would give others.
    static QHash<QString, QByteArray> zips;
    const QByteArray text = "content of " + package.toUtf8();
    if (!package.endsWith(QLatin1String(".zip")))
        return text;
    if (!zips.contains(package)) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("package.zip"));
        QFile file(path);
        if (!dir.isValid() || !WriteZip(path, { { QStringLiteral("readme.txt"), text } }) || !file.open(QIODevice::ReadOnly))
            return {};
        // Reached only when the archive was written and opened; a failure returns empty without
        // being remembered, so the next call tries again.
        zips.insert(package, file.readAll());
    }
    return zips.value(package);
}

// A server that holds every package, a manager pointed at it, and folders of its own.
struct Workflow
{
    // First member, so it is built first and destroyed last: the brand slot is set before the
    // manager derives its strings from it, and the globals are restored after the manager is gone.
    SetupStateRestorer restorer;
    // Declared before the manager and therefore removed after it.
    QTemporaryDir dir;
    CTestHttpServer server;
    CRecordingSetupManager manager;
    QString installDir;

    bool Prepare()
    {
        if (!dir.isValid() || !server.Start())
            return false;
        for (const QString &package : AllPackages)
            server.ServeData(QStringLiteral("Setup_install/") + package, Body(package));
        // Ends in a slash because package names are appended to it directly.
        g_serverUrl = server.Url(QStringLiteral("Setup_install/"));
        installDir = dir.filePath(QStringLiteral("Install"));
        // Replaces the default folder so that a test never meets the temporary folder of another
        // run. It is not created here; Install() has to do that.
        manager.m_tempDir = dir.filePath(QStringLiteral("HxSetupTemp"));
        manager.SetInstallDir(installDir);
        manager.m_platformPackages << g_serverUrl + QStringLiteral("Lin/Extras.zip");
        // Everything is asked for by default. Tests that want less switch it off after Prepare(),
        // since a value set earlier would be overwritten here.
        g_installApps = g_installManuals = g_installProfiles = true;
        // The application that the platform package serves.
        g_products[Cuebox].selectedName = QStringLiteral("Cuebox");
        return QDir().mkpath(installDir);
    }

    // Installs and returns every message up to done(); an empty list when done() never came.
    QStringList Run()
    {
        // Both spies must exist before Install(), or messages sent during that call would be lost.
        QSignalSpy messages(&manager, SIGNAL(message(QString)));
        QSignalSpy done(&manager, SIGNAL(done()));
        manager.Install();
        // wait() notices only signals that arrive after it has begun, so done() must come through
        // the event loop, not from within Install(), even for a run with nothing to download. A
        // second done() counts as a failure too.
        if (!done.wait(20000) || done.count() != 1)
            return {};
        QStringList texts;
        for (const QList<QVariant> &arguments : qAsConst(messages))
            texts << arguments.at(0).toString();
        return texts;
    }

    // The folder is part of the text, so this is of use only after Prepare() has set installDir.
    QString Report() const { return QStringLiteral("Successfull ( %1 ).").arg(installDir); }

    // Files of an earlier installation and its record, written from the versions now installed;
    // returns what InstallFolder() gives for them.
    QByteArray WriteEarlierInstallation()
    {
        QFile program(QDir(installDir).filePath(QStringLiteral("Cuebox")));
        // 15 is the length of the text. An empty result tells the caller that the files could not
        // be written.
        if (!program.open(QIODevice::WriteOnly) || program.write("earlier program") != 15)
            return {};
        program.close();
        // The choices are remembered here because they are cleared below and the run that follows
        // still needs them.
        const QStringList chosen = [] {
            QStringList names;
            for (const ProductInfo &info : g_products)
                names << info.selectedName;
            return names;
        }();
        // A product that is not chosen is recorded with its installed version, so clearing every
        // choice makes the record describe the earlier installation. Tests must therefore set
        // installedVersion before calling this.
        for (ProductInfo &info : g_products)
            info.selectedName.clear();
        manager.WriteVersionRecord(QDir(installDir).filePath(QStringLiteral("Versions.ini")));
        for (int id = 0; id < ProductCount; ++id)
            g_products[id].selectedName = chosen.at(id);
        return InstallFolder();
    }

    // Every file of the installation folder with its content.
    QByteArray InstallFolder() const
    {
        QByteArray all;
        // Sorted by name so that two calls on an unchanged folder give equal bytes. Subfolders are
        // not entered.
        for (const QString &name : QDir(installDir).entryList(QDir::Files, QDir::Name))
            all += name.toUtf8() + ": " + ReadBytes(QDir(installDir).filePath(name)) + '\n';
        return all;
    }
};

} // namespace

// Every slot builds its own state, so they may run singly or in any order; only initTestCase()
// must come first, which QTest sees to.
class tst_SetupManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void derivesBrandStrings();
    void derivedManagerReachesEveryOperation();
    void packageList_data();
    void packageList();
    void installsEveryPackage();
    void retriesOnceThenListsMissing();
    void retryAfterLocalFailureAsksForPackage();
    void retryResumesAndDripIsMissing();
    void cancelDuringFirstDownload();
    void stopEndsTheRunOnce_data();
    void stopEndsTheRunOnce();
    void packageNotInPlace_data();
    void packageNotInPlace();
    void copiesNumberedLocalName();
    void leftoverTempFolder_data();
    void leftoverTempFolder();
    void emptyRunFinishesAtOnce();
    void versionRecord_data();
    void versionRecord();
    void uninstallChoosesEverything();
    void installDirParts_data();
    void installDirParts();
};

void tst_SetupManager::initTestCase()
{
    // The text tables lie under a resource path, so the resources have to be registered before
    // they are loaded.
    InitSetupResources();
    LoadTextTables(QStringLiteral(":/Setup/Resources/"));
    // The tests compare whole messages in English, so the language must be fixed.
    g_language = 0;
}

void tst_SetupManager::derivesBrandStrings()
{
    SetupStateRestorer restorer;
    // Constructing the manager is what fills the brand globals checked below; the object itself is
    // asked only for its temporary folder.
    const CSetupManager manager;
    QCOMPARE(g_brandFolder, QStringLiteral("halvexa"));
    QCOMPARE(g_brandTitle, QStringLiteral("Halvexa"));
    QCOMPARE(g_brandCfg, QStringLiteral("halvexa.cfg"));
    QCOMPARE(g_setupBaseName, g_brandSetupName);
    QVERIFY(manager.m_tempDir.endsWith(QStringLiteral("/HxSetupTemp")));
}

void tst_SetupManager::derivedManagerReachesEveryOperation()
{
    SetupStateRestorer restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    CDerivedRecordingManager manager;
    manager.m_tempDir = dir.filePath(QStringLiteral("HxSetupTemp"));
    // Nothing to download: the run goes straight to placing.
    g_installApps = g_installManuals = g_installProfiles = g_installDrivers = false;
    QSignalSpy done(&manager, SIGNAL(done()));
    // The operations are reached through a class that overrides none of them itself, so the calls
    // must be virtual all the way down.
    manager.Install();
    QVERIFY(done.wait(5000));
    manager.Uninstall();
    // The first two entries come from the run, the last from Uninstall(). No product is chosen,
    // hence no names after "Cleanup", and nothing was downloaded, hence no Extract.
    QCOMPARE(manager.m_calls, QStringList({ QStringLiteral("Cleanup"), QStringLiteral("SaveInstallDir"),
                                            QStringLiteral("Cleanup") }));
}

void tst_SetupManager::packageList_data()
{
    QTest::addColumn<bool>("apps");
    QTest::addColumn<bool>("manuals");
    QTest::addColumn<bool>("profiles");
    QTest::addColumn<QStringList>("expected");
    // Six of the seven: the platform's package is missing from the expectations because the test
    // calls the base Install().
    QTest::newRow("everything") << true << true << true << QStringList(AllPackages.mid(0, 6));
    QTest::newRow("applications only") << true << false << false << QStringList(AllPackages.mid(0, 4));
    QTest::newRow("manuals only") << false << true << false << QStringList { QStringLiteral("Manuals.zip") };
    QTest::newRow("profiles only") << false << false << true << QStringList { QStringLiteral("Profiles.zip") };
    QTest::newRow("nothing") << false << false << false << QStringList();
}

void tst_SetupManager::packageList()
{
    QFETCH(bool, apps);
    QFETCH(bool, manuals);
    QFETCH(bool, profiles);
    QFETCH(QStringList, expected);
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    // Set after Prepare(), which switches all three on.
    g_installApps = apps;
    g_installManuals = manuals;
    g_installProfiles = profiles;

    // The qualified name bypasses the recording override, so no platform package is added and no
    // download starts; the list can be examined as the base left it.
    workflow.manager.CSetupManager::Install();
    QStringList urls;
    for (const QString &package : expected)
        urls << g_serverUrl + package;
    QCOMPARE(workflow.manager.m_packages, urls);
    // Nothing of the earlier installation is touched before the packages are here.
    QCOMPARE(workflow.manager.m_calls, QStringList());
    QVERIFY(QFileInfo(workflow.manager.m_tempDir).isDir());
    // The downloader's folder carries a trailing slash, unlike m_tempDir.
    QCOMPARE(workflow.manager.m_downloader.m_folder, workflow.manager.m_tempDir + QLatin1Char('/'));
}

void tst_SetupManager::installsEveryPackage()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    g_products[Cuebox].selectedName = QStringLiteral("Cuebox");
    g_products[Cuebox].latestVersion = QStringLiteral("4.2");

    const QStringList messages = workflow.Run();
    // A message names the file without folder and extension: "OEM/halvexa/halvexa.cfg" gives
    // "halvexa", and Firmwares appears twice, once for the zip and once for the ini.
    QCOMPARE(messages, QStringList({ QStringLiteral("Downloading Common"), QStringLiteral("Downloading Firmwares"),
                                     QStringLiteral("Downloading Firmwares"), QStringLiteral("Downloading halvexa"),
                                     QStringLiteral("Downloading Manuals"), QStringLiteral("Downloading Profiles"),
                                     QStringLiteral("Downloading Extras"), workflow.Report() }));
    const QDir install(workflow.installDir);
    // The packages land side by side in the installation folder, without the server's subfolders.
    // The zips are still there to compare because Extract() here only logs.
    for (const QString &package : AllPackages)
        QCOMPARE(ReadBytes(install.filePath(QFileInfo(package).fileName())), Body(package));
    // Old files go first, then the folder is saved, then the zips are unpacked in download order.
    // The ini and cfg files are copied but never unpacked, and the version record comes last.
    QStringList expectedCalls { QStringLiteral("Cleanup Cuebox"), QStringLiteral("SaveInstallDir") };
    for (const char *name : { "Common.zip", "Firmwares.zip", "Manuals.zip", "Profiles.zip", "Extras.zip" })
        expectedCalls << QStringLiteral("Extract ") + install.filePath(QLatin1String(name));
    expectedCalls << QStringLiteral("MovePath Versions.ini");
    QCOMPARE(workflow.manager.m_calls, expectedCalls);
    // One line for each keyed product in table order, with no line end after the last. Products
    // neither chosen nor installed have an empty value.
    QCOMPARE(ReadBytes(install.filePath(QStringLiteral("Versions.ini"))),
             QByteArray("Cuebox=4.2\nStagel=\nStagel2=\nGridmo=\nSkyvo=\nVizo="));
    QVERIFY(!QFileInfo::exists(workflow.manager.m_tempDir));
    QVERIFY(workflow.manager.m_missingFiles.isEmpty());
}

void tst_SetupManager::retriesOnceThenListsMissing()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    // The server logs paths without a leading slash, so scripts and comparisons use the same form.
    const QString flaky = QStringLiteral("Setup_install/Firmwares.zip");
    const QString broken = QStringLiteral("Setup_install/Manuals.zip");
    workflow.server.SetStatus(flaky, 503);
    workflow.server.SetStatus(broken, 404);
    // The flaky package fails on its first request only; the server reads its script after this.
    connect(&workflow.server, &CTestHttpServer::requested, this, [&](const QString &path) {
        // The log already holds the current request when the signal comes, so a count of 2 means
        // the retry. ClearScripts() drops the scripts of all paths, which is why the 404 has to be
        // set again.
        if (path == flaky && workflow.server.RequestLog().count(flaky) == 2) {
            workflow.server.ClearScripts();
            workflow.server.SetStatus(broken, 404);
        }
    });

    const QStringList messages = workflow.Run();
    // A retry sends no message of its own: Firmwares.zip is requested twice but announced once, so
    // zip and ini give 2 and not 3.
    QCOMPARE(messages.count(QStringLiteral("Downloading Firmwares")), 2); // Firmwares.zip and Firmwares.ini
    QCOMPARE(messages.count(QStringLiteral("Downloading Manuals")), 1);
    // The run still succeeds, with the missing name added to the normal report: manuals are not
    // needed by an application.
    QCOMPARE(messages.last(), workflow.Report() + QStringLiteral("\n\nWARNING - Missing files :\n\nManuals.zip"));
    QCOMPARE(workflow.server.RequestLog().count(flaky), 2);
    // One try and one retry; a package that keeps failing is not asked for a third time.
    QCOMPARE(workflow.server.RequestLog().count(broken), 2);
    QCOMPARE(ReadBytes(QDir(workflow.installDir).filePath(QStringLiteral("Firmwares.zip"))), Body(QStringLiteral("Firmwares.zip")));
    QVERIFY(!QFileInfo::exists(QDir(workflow.installDir).filePath(QStringLiteral("Manuals.zip"))));
    QCOMPARE(workflow.manager.m_missingFiles, QStringList { QStringLiteral("Manuals.zip") });
}

void tst_SetupManager::retryAfterLocalFailureAsksForPackage()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    // Leaves Manuals.zip as the single package, so that each attempt and each request can be told
    // apart.
    g_installApps = g_installProfiles = false;
    workflow.manager.m_platformPackages.clear();
    const QString tempDir = workflow.manager.m_tempDir;
    // The temporary folder vanishes before the first attempt, so that it cannot store the file,
    // and is back before the retry.
    connect(&workflow.manager, &CSetupManager::message, this, [&] { QDir(tempDir).removeRecursively(); });
    connect(&workflow.manager.m_downloader, &CDownloadManager::finished, this, [&] { QDir().mkpath(tempDir); });

    QCOMPARE(workflow.Run().last(), workflow.Report());
    // One request in all: the first attempt fails on the folder before it asks the server, and the
    // retry must still ask for the file and not count it as done.
    QCOMPARE(workflow.server.RequestLog(), QStringList { QStringLiteral("Setup_install/Manuals.zip") });
    QCOMPARE(ReadBytes(QDir(workflow.installDir).filePath(QStringLiteral("Manuals.zip"))), Body(QStringLiteral("Manuals.zip")));
}

void tst_SetupManager::retryResumesAndDripIsMissing()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    // Leaves two packages, one whose transfer breaks off and one that never stops trickling.
    g_installApps = false;
    workflow.manager.m_platformPackages.clear();
    const QString cut = QStringLiteral("Setup_install/Manuals.zip");
    const QString dripping = QStringLiteral("Setup_install/Profiles.zip");
    // Large enough that the first try keeps a good part of it.
    QTemporaryDir zipDir;
    const QString zip = zipDir.filePath(QStringLiteral("Manuals.zip"));
    QVERIFY(WriteZip(zip, { { QStringLiteral("manual.pdf"), BinaryData(2 * 1024 * 1024, 7) } }));
    const QByteArray manuals = ReadBytes(zip);
    workflow.server.ServeData(cut, manuals);
    // Nine tenths arrive before the connection breaks, so a retry that resumes has about a tenth
    // left to fetch.
    workflow.server.SetCutAfter(cut, manuals.size() * 9 / 10);
    // This package keeps sending data, only very slowly, and is still expected among the missing
    // ones: some progress is not enough to keep a download alive.
    workflow.server.SetDrip(dripping, 1, 50);
    workflow.manager.m_downloader.m_rateWindow = 400;
    connect(&workflow.server, &CTestHttpServer::requested, this, [&](const QString &path) {
        // On the second request the cut is lifted so that the rest can arrive. Clearing also
        // removes the drip, which is set again at once.
        if (path == cut && workflow.server.RequestLog().count(cut) == 2) {
            workflow.server.ClearScripts();
            workflow.server.SetDrip(dripping, 1, 50);
        }
    });

    QCOMPARE(workflow.Run().last(), workflow.Report() + QStringLiteral("\n\nWARNING - Missing files :\n\nProfiles.zip"));
    QCOMPARE(ReadBytes(QDir(workflow.installDir).filePath(QStringLiteral("Manuals.zip"))), manuals);
    // The log's index also selects the headers and the byte count of the same request; the last
    // entry for this path is the retry.
    const int retry = workflow.server.RequestLog().lastIndexOf(cut);
    const QByteArray range = workflow.server.RequestHeader(retry, "Range");
    QVERIFY2(range.startsWith("bytes="), range.constData());
    // mid(6) drops "bytes=" and chopped(1) the final "-". With "bytes=900-" for a file of 1000
    // bytes the offset is 900, and the server must have sent just 100.
    QCOMPARE(workflow.server.BodyBytesSent(retry), manuals.size() - range.mid(6).chopped(1).toLongLong());
    QCOMPARE(workflow.server.RequestLog().count(dripping), 2);
}

void tst_SetupManager::cancelDuringFirstDownload()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    // The two versions differ so that a record rewritten by mistake would show 2.0 where the
    // earlier one says 1.0.
    g_products[Vizo].selectedName = QStringLiteral("Vizo");
    g_products[Vizo].latestVersion = QStringLiteral("2.0");
    g_products[Vizo].installedVersion = QStringLiteral("1.0");
    const QByteArray earlier = workflow.WriteEarlierInstallation();
    const QString first = QStringLiteral("Setup_install/Common.zip");
    // The server holds the answer back before the first byte of the body, which keeps the download
    // open until it is cancelled.
    workflow.server.SetStallAfter(first, 0);
    QSignalSpy messages(&workflow.manager, SIGNAL(message(QString)));
    QSignalSpy done(&workflow.manager, SIGNAL(done()));

    workflow.manager.Install();
    // Runs the event loop until the request has arrived; cancelling earlier would not meet a
    // download in progress.
    QTRY_COMPARE(workflow.server.RequestLog(), QStringList { first });
    // What the wizard does when it is closed during a download.
    workflow.manager.m_downloader.downloadCanceled();
    workflow.manager.RemoveTempDir();

    // Nothing waits for done() here, so it must have been sent by the time the two calls above
    // return, and only once.
    QCOMPARE(done.count(), 1);
    QCOMPARE(messages.last().at(0).toString(), g_stoppedReport);
    QVERIFY(!QFileInfo::exists(workflow.manager.m_tempDir));
    // A cancel during the downloads changes nothing in the installation folder.
    QCOMPARE(workflow.InstallFolder(), earlier);
    QCOMPARE(workflow.manager.m_calls, QStringList());
}

void tst_SetupManager::stopEndsTheRunOnce_data()
{
    // Names the point at which the test stops the run; each handler in stopEndsTheRunOnce() acts
    // only on its own value.
    QTest::addColumn<QString>("moment");
    // Whether placing had begun by then, which selects both the expected report and the set of
    // checks that follows.
    QTest::addColumn<bool>("cleanedUp");
    QTest::newRow("stop at the message of the second download") << "message" << false;
    QTest::newRow("stop with the second download's start queued") << "queued" << false;
    QTest::newRow("downloader cancel between two downloads") << "cancel between" << false;
    QTest::newRow("stop while the first package is unpacked") << "extract" << true;
}

void tst_SetupManager::stopEndsTheRunOnce()
{
    QFETCH(QString, moment);
    QFETCH(bool, cleanedUp);
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    g_products[Cuebox].selectedName = QStringLiteral("Cuebox");
    g_products[Cuebox].latestVersion = QStringLiteral("4.2");
    g_products[Cuebox].installedVersion = QStringLiteral("4.1");
    const QByteArray earlier = workflow.WriteEarlierInstallation();
    CRecordingSetupManager &manager = workflow.manager;
    bool stopped = false;
    // Stopping can itself send signals that lead back here, and finished() comes after every
    // download. The flag is therefore set before the stop, not after it.
    const auto stopOnce = [&] {
        if (stopped)
            return;
        stopped = true;
        if (moment == QLatin1String("cancel between"))
            manager.m_downloader.downloadCanceled();
        else
            manager.Stop();
    };
    // Firmwares.zip is the second package, so this message falls between the end of the first
    // download and the start of the next.
    connect(&manager, &CSetupManager::message, this, [&](const QString &text) {
        if ((moment == QLatin1String("message") || moment == QLatin1String("cancel between"))
            && text == QLatin1String("Downloading Firmwares"))
            stopOnce();
    });
    // The first finished() is the one that counts: the manager has yet to start the second
    // download.
    connect(&manager.m_downloader, &CDownloadManager::finished, this, [&] {
        if (moment == QLatin1String("queued"))
            stopOnce();
    });
    // By the time an archive is unpacked, all downloads are over and the clean-up has run.
    manager.m_onExtract = [&](const QString &) {
        if (moment == QLatin1String("extract"))
            stopOnce();
    };

    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    QSignalSpy done(&manager, SIGNAL(done()));
    manager.Install();
    QVERIFY(done.wait(20000));
    // Whatever was queued has run now: no second end, no further download.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);
    QVERIFY(manager.m_downloader.m_idle);
    // Once packages are being placed, this manager has changed the earlier installation already.
    QCOMPARE(messages.last().at(0).toString(),
             cleanedUp ? QStringLiteral("Failed\n\nThe installation was stopped.") : g_stoppedReport);
    // The last message alone would not show a failure reported twice, so all messages are counted.
    QCOMPARE(std::count_if(messages.cbegin(), messages.cend(),
                           [](const QList<QVariant> &arguments) { return arguments.at(0).toString().startsWith(QStringLiteral("Failed")); }),
             1);
    if (!cleanedUp) {
        // Only Common.zip was ever asked for; the second download must not reach the server after
        // the stop.
        QCOMPARE(workflow.server.RequestLog().size(), 1);
        QCOMPARE(workflow.InstallFolder(), earlier);
        QCOMPARE(manager.m_calls, QStringList());
        return;
    }
    // Stopped after the first package: the rest is not unpacked, and the record does not claim
    // the application whose packages are not all in place.
    QCOMPARE(manager.m_calls.filter(QStringLiteral("Extract ")).size(), 1);
    // Cuebox was chosen with 4.2 on offer but keeps 4.1, since Extras.zip, which belongs to it,
    // was not unpacked any more.
    QCOMPARE(ReadBytes(QDir(workflow.installDir).filePath(QStringLiteral("Versions.ini"))),
             QByteArray("Cuebox=4.1\nStagel=\nStagel2=\nGridmo=\nSkyvo=\nVizo="));
}

void tst_SetupManager::packageNotInPlace_data()
{
    // A bare path is answered with 404, "cut " before it serves a shortened archive, "empty " a
    // file of no bytes; an empty text leaves the server whole.
    QTest::addColumn<QString>("serverStatus");
    QTest::addColumn<QStringList>("notUnpacked");
    // The names listed in the warning. Left empty where the run fails, since the failure text
    // replaces the whole report.
    QTest::addColumn<QStringList>("missing");
    // The exact log entry of the clean-up, or empty when it must not have run at all.
    QTest::addColumn<QString>("cleanup");
    QTest::addColumn<QStringList>("unpacked");
    QTest::addColumn<QByteArray>("record");
    // The complete last message of a failed run; empty means that the run succeeds with a warning.
    QTest::addColumn<QString>("failure");
    const QStringList all { "Common.zip", "Firmwares.zip", "Manuals.zip", "Profiles.zip", "Extras.zip" };
    // A run that can install no application has failed, whatever else arrived.
    const QString before = QStringLiteral("Failed\n\nNothing could be installed. The earlier installation is unchanged.");
    // Unlike the text above, this one does not say the earlier installation is unchanged: it is
    // used when unpacking fails, after the clean-up.
    const QString after = QStringLiteral("Failed\n\nNothing could be installed.");
    const QByteArray earlierRecord = "Cuebox=4.1\nStagel=1.0\nStagel2=\nGridmo=\nSkyvo=\nVizo=";
    // Extras.zip belongs to Cuebox, so Cuebox drops out before the clean-up and stays at 4.1,
    // while Stagel is replaced and goes from 1.0 to 1.1.
    QTest::newRow("an application's package not on the server: its earlier files kept")
        << "Lin/Extras.zip" << QStringList() << QStringList { "Extras.zip" } << "Cleanup Stagel"
        << QStringList(all.mid(0, 4)) << QByteArray("Cuebox=4.1\nStagel=1.1\nStagel2=\nGridmo=\nSkyvo=\nVizo=") << QString();
    // Both applications depend on a shared package, so the run ends before the clean-up and the
    // folder keeps its files and its record.
    QTest::newRow("a shared package not on the server: nothing replaced, nothing cleaned up")
        << "Common.zip" << QStringList() << QStringList() << QString() << QStringList() << earlierRecord << before;
    // Manuals belong to no application: both are cleaned up and recorded with their new versions,
    // and only the warning mentions the loss.
    QTest::newRow("manuals not on the server: the applications still replaced")
        << "Manuals.zip" << QStringList() << QStringList { "Manuals.zip" } << "Cleanup Cuebox Stagel"
        << QStringList { "Common.zip", "Firmwares.zip", "Profiles.zip", "Extras.zip" }
        << QByteArray("Cuebox=4.2\nStagel=1.1\nStagel2=\nGridmo=\nSkyvo=\nVizo=") << QString();
    QTest::newRow("an application's package cut short: retried, listed, its earlier files kept")
        << "cut Lin/Extras.zip" << QStringList() << QStringList { "Extras.zip" } << "Cleanup Stagel"
        << QStringList(all.mid(0, 4)) << QByteArray("Cuebox=4.1\nStagel=1.1\nStagel2=\nGridmo=\nSkyvo=\nVizo=") << QString();
    QTest::newRow("an empty shared package: retried, nothing replaced, nothing cleaned up")
        << "empty Firmwares.zip" << QStringList() << QStringList() << QString() << QStringList() << earlierRecord << before;
    // Here the fault shows only after the clean-up, so Cuebox is in the clean-up entry and yet
    // keeps 4.1 in the record.
    QTest::newRow("an application's package that does not unpack: listed, not recorded")
        << QString() << QStringList { "Extras.zip" } << QStringList { "Extras.zip" } << "Cleanup Cuebox Stagel"
        << all << QByteArray("Cuebox=4.1\nStagel=1.1\nStagel2=\nGridmo=\nSkyvo=\nVizo=") << QString();
    // The remaining archives are still unpacked after the failure, but neither application is
    // recorded with its new version.
    QTest::newRow("a shared package that does not unpack: failed, record kept")
        << QString() << QStringList { "Firmwares.zip" } << QStringList() << "Cleanup Cuebox Stagel"
        << all << earlierRecord << after;
    QTest::newRow("every package fails to unpack: failed")
        << QString() << all << QStringList() << "Cleanup Cuebox Stagel" << all << earlierRecord << after;
}

void tst_SetupManager::packageNotInPlace()
{
    QFETCH(QString, serverStatus);
    QFETCH(QStringList, notUnpacked);
    QFETCH(QStringList, missing);
    QFETCH(QString, cleanup);
    QFETCH(QStringList, unpacked);
    QFETCH(QByteArray, record);
    QFETCH(QString, failure);
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    for (const ProductId id : { Cuebox, Stagel }) {
        g_products[id].selectedName = ProductKey(id);
        g_products[id].latestVersion = id == Cuebox ? QStringLiteral("4.2") : QStringLiteral("1.1");
    }
    // The installed versions must be in place before WriteEarlierInstallation(), which writes its
    // record from them.
    g_products[Cuebox].installedVersion = QStringLiteral("4.1");
    g_products[Stagel].installedVersion = QStringLiteral("1.0");
    workflow.WriteEarlierInstallation();
    // Takes the part after the last blank: "cut Lin/Extras.zip" gives "Lin/Extras.zip", and a text
    // without blanks is taken whole.
    const QString faultPath = QStringLiteral("Setup_install/") + serverStatus.section(QLatin1Char(' '), -1);
    // mid(14) removes "Setup_install/" again to get the package's name. The first 40 bytes of a
    // zip lack the directory at its end, so the archive is incomplete although it is served as the
    // whole file.
    if (serverStatus.startsWith(QLatin1String("cut ")))
        workflow.server.ServeData(faultPath, Body(faultPath.mid(14)).left(40));
    else if (serverStatus.startsWith(QLatin1String("empty ")))
        workflow.server.ServeData(faultPath, QByteArray());
    else if (!serverStatus.isEmpty())
        workflow.server.SetStatus(faultPath, 404);
    workflow.manager.m_notUnpacked = notUnpacked;

    const QStringList messages = workflow.Run();
    // Run() returns an empty list when done() never came, and last() must not be called on that.
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.last(), failure.isEmpty() ? workflow.Report() + QStringLiteral("\n\nWARNING - Missing files :\n\n")
                                                       + missing.join(QLatin1Char('\n'))
                                                 : failure);
    const QStringList calls = workflow.manager.m_calls;
    // Comparing whole lists also shows that the clean-up ran no more than once.
    QCOMPARE(calls.filter(QStringLiteral("Cleanup")), cleanup.isEmpty() ? QStringList() : QStringList { cleanup });
    QStringList extracted;
    for (const QString &call : calls.filter(QStringLiteral("Extract ")))
        extracted << QFileInfo(call).fileName();
    // The order counts as well: archives are unpacked in the order of the package list.
    QCOMPARE(extracted, unpacked);
    QCOMPARE(ReadBytes(QDir(workflow.installDir).filePath(QStringLiteral("Versions.ini"))), record);
}

void tst_SetupManager::copiesNumberedLocalName()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    g_installApps = g_installProfiles = false;
    workflow.manager.m_platformPackages.clear();
    // A file that takes the plain name in the temporary folder while the package downloads.
    bool written = false;
    // The request is the moment when the temporary folder exists and the package has not been
    // stored yet, so the plain name can still be taken from it.
    connect(&workflow.server, &CTestHttpServer::requested, this, [&](const QString &) {
        QFile stale(QDir(workflow.manager.m_tempDir).filePath(QStringLiteral("Manuals.zip")));
        written = stale.open(QIODevice::WriteOnly) && stale.write("stale") == 5;
    });

    QCOMPARE(workflow.Run().last(), workflow.Report());
    QVERIFY(written);
    // The number goes before the extension, so the file can still be recognised as a zip.
    const QString numbered = QDir(workflow.installDir).filePath(QStringLiteral("Manuals.1.zip"));
    QCOMPARE(ReadBytes(numbered), Body(QStringLiteral("Manuals.zip")));
    // The foreign file stayed in the temporary folder: only what the downloader stored itself is
    // copied.
    QVERIFY(!QFileInfo::exists(QDir(workflow.installDir).filePath(QStringLiteral("Manuals.zip"))));
    // Unpacking has to use the local name as well, not the one taken from the address.
    QVERIFY(workflow.manager.m_calls.contains(QStringLiteral("Extract ") + numbered));
}

void tst_SetupManager::leftoverTempFolder_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("a killed run's folder is emptied") << false;
    QTest::newRow("a link in its place is left with what it leads to") << true;
}

// What a killed run left in the temporary folder never gives this run's files numbered names.
void tst_SetupManager::leftoverTempFolder()
{
    QFETCH(bool, link);
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    g_installManuals = g_installProfiles = false;
    workflow.manager.m_platformPackages.clear();
    const QString temp = workflow.manager.m_tempDir;
    // In the link case the files lie in another folder and the temporary path merely points to it,
    // so emptying that path would destroy them.
    const QString leftovers = link ? workflow.dir.filePath(QStringLiteral("elsewhere")) : temp;
    QVERIFY(QDir().mkpath(leftovers + QStringLiteral("/Sub")));
    if (link)
        QVERIFY(QFile::link(leftovers, temp));
    // The first two are names this run downloads itself and would push its files to numbered names
    // if they stayed; the third shows whether subfolders are handled too.
    const QStringList names { QStringLiteral("Firmwares.ini"), QStringLiteral("halvexa.cfg"), QStringLiteral("Sub/x.txt") };
    for (const QString &name : names) {
        QFile stale(QDir(leftovers).filePath(name));
        QVERIFY2(stale.open(QIODevice::WriteOnly) && stale.write("stale") == 5, qPrintable(stale.errorString()));
    }

    QCOMPARE(workflow.Run().last(), workflow.Report());
    const QDir install(workflow.installDir);
    QCOMPARE(ReadBytes(install.filePath(QStringLiteral("Firmwares.ini"))), Body(QStringLiteral("Firmwares.ini")));
    QCOMPARE(ReadBytes(install.filePath(QStringLiteral("halvexa.cfg"))), Body(QStringLiteral("OEM/halvexa/halvexa.cfg")));
    // A clash would have left a name such as Firmwares.1.ini.
    QCOMPARE(install.entryList({ QStringLiteral("*.1.*") }), QStringList());
    QVERIFY(!QFileInfo::exists(workflow.manager.m_tempDir));
    // Closing the wizard removes the temporary folder, but never through a link.
    workflow.manager.m_tempDir = temp;
    // Called again with the path set back to the original one, as the link may still be standing
    // there.
    workflow.manager.RemoveTempDir();
    for (const QString &name : names)
        QCOMPARE(QFileInfo::exists(QDir(leftovers).filePath(name)), link);
}

void tst_SetupManager::emptyRunFinishesAtOnce()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    g_installApps = g_installManuals = g_installProfiles = false;
    workflow.manager.m_platformPackages.clear();

    // The report is the only message, and it still comes with done() through the event loop, on
    // which Run() depends.
    QCOMPARE(workflow.Run(), QStringList { workflow.Report() });
    QVERIFY(workflow.server.RequestLog().isEmpty());
    QVERIFY(!QFileInfo::exists(workflow.manager.m_tempDir));
}

void tst_SetupManager::versionRecord_data()
{
    // Each list has one entry for each keyed product, in the order of their ids.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("latest");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QByteArray>("expected");
    const QStringList none { "", "", "", "", "", "" };
    QTest::newRow("no earlier record, nothing chosen")
        << none << none << none << QByteArray("Cuebox=\nStagel=\nStagel2=\nGridmo=\nSkyvo=\nVizo=");
    // Stagel is not chosen and stays at 1.5 although 1.6 is on offer; Stagel2 is chosen and gets
    // 2.0 without having been installed; Vizo is neither, so its 7 does not appear.
    QTest::newRow("chosen take the new version, the others keep theirs")
        << QStringList { "Cuebox", "", "Stagel2", "", "", "" }
        << QStringList { "3.2", "1.6", "2.0", "5", "6", "7" }
        << QStringList { "3.1", "1.5", "", "4", "", "" }
        << QByteArray("Cuebox=3.2\nStagel=1.5\nStagel2=2.0\nGridmo=4\nSkyvo=\nVizo=");
    // The record is UTF-8: the beta becomes the bytes ce b2. The line begins with the key "Skyvo",
    // not with the chosen name "SkyVo".
    QTest::newRow("non-ASCII version text")
        << QStringList { "", "", "", "", "SkyVo", "" } << QStringList { "", "", "", "", "1.0 β", "" } << none
        << QByteArray("Cuebox=\nStagel=\nStagel2=\nGridmo=\nSkyvo=1.0 \xce\xb2\nVizo=");
}

void tst_SetupManager::versionRecord()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, latest);
    QFETCH(QStringList, installed);
    QFETCH(QByteArray, expected);
    SetupStateRestorer restorer;
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    for (int id = 0; id < KeyedProductCount; ++id) {
        g_products[id].selectedName = chosen.at(id);
        g_products[id].latestVersion = latest.at(id);
        g_products[id].installedVersion = installed.at(id);
    }
    const QString path = dir.filePath(QStringLiteral("Versions.ini"));
    QFile old(path);
    // 200 bytes are more than any expected record, so an old file that was written over but not
    // shortened would leave some x behind.
    QVERIFY2(old.open(QIODevice::WriteOnly) && old.write(QByteArray(200, 'x')) == 200, qPrintable(old.errorString()));
    old.close();

    // The base class itself is used here, so its own way of putting the file in place is tested,
    // not the recorded one.
    CSetupManager().WriteVersionRecord(path);
    QCOMPARE(ReadBytes(path), expected);
}

void tst_SetupManager::uninstallChoosesEverything()
{
    Workflow workflow;
    QVERIFY(workflow.Prepare());
    // All switches start off, so each one found on afterwards was turned on by Uninstall().
    g_installApps = g_installManuals = g_installProfiles = g_installDrivers = g_installMidi = false;
    workflow.manager.m_previousDir = workflow.dir.filePath(QStringLiteral("Earlier"));

    workflow.manager.Uninstall();
    QVERIFY(g_installApps && g_installManuals && g_installProfiles && g_installDrivers);
    // The MIDI switch is the exception and must stay as it was.
    QVERIFY(!g_installMidi);
    // The folder to clear is that of the earlier installation, not the one Prepare() had set.
    QCOMPARE(workflow.manager.m_installDir, workflow.manager.m_previousDir);
    // Cuebox is the product Prepare() chose. There is no SaveInstallDir after the clean-up, as
    // there would be in an installation.
    QCOMPARE(workflow.manager.m_calls, QStringList { QStringLiteral("Cleanup Cuebox") });
}

void tst_SetupManager::installDirParts_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("name");
    QTest::newRow("unix folder") << "/opt/Halvexa" << "/opt" << "Halvexa";
    QTest::newRow("windows folder") << "C:/Program Files/Halvexa" << "C:/Program Files" << "Halvexa";
    // Without a slash there is nothing to divide, and the whole text serves as both parent and
    // name.
    QTest::newRow("no slash") << "Halvexa" << "Halvexa" << "Halvexa";
}

void tst_SetupManager::installDirParts()
{
    QFETCH(QString, dir);
    QFETCH(QString, parent);
    QFETCH(QString, name);
    SetupStateRestorer restorer;
    CSetupManager manager;
    manager.SetInstallDir(dir);
    QCOMPARE(manager.InstallParentDir(), parent);
    QCOMPARE(manager.InstallDirName(), name);
}

// The downloads, timers and queued signals need the event loop of a QCoreApplication, but no
// window system.
QTEST_GUILESS_MAIN(tst_SetupManager)
#include "tst_setupmanager.moc"
