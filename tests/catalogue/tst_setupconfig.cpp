/*
 * Loads a brand file, a version catalogue and a logo through CSetupConfig and checks the global
 * setup state that this leaves behind. For a test, init builds a fresh temporary tree, resets the
 * globals, applies one brand and points g_serverUrl at a local HTTP server. The test then scripts
 * that server or writes files into the working folder, calls Load, and reads the globals, the
 * request log and the members of the config. Brand file, catalogue and logo are fetched in that
 * order, so the number of logged requests tells how far a run came. Served data, faults and limits
 * have to be in place before loading starts.
 */
#include "catalogue/CSetupConfig.h"
#include "CTestHttpServer.h"
#include "install/CSetupManager.h"
#include "SetupStateGuard.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"

#include <QtTest>

#include <memory>

namespace {

// Slot handed to ApplyBrand. init checks that it gives the folder name halvexa, on which the two
// OEM paths below depend.
const int HalvexaSlot = 1;
// The paths have no leading slash because the test server registers and logs them in this form.
// g_serverUrl already ends in Setup_install/, so they repeat that part.
const QString BrandPath = QStringLiteral("Setup_install/OEM/halvexa/halvexa.ini");
const QString CataloguePath = QStringLiteral("Setup_install/Versions.ini");
const QString LogoPath = QStringLiteral("Setup_install/OEM/halvexa/logo.png");
// The tests only compare these bytes, so they need not form a readable picture.
const QByteArray LogoBytes("\x89PNG not really an image", 25);


// Relative paths land in the working folder, which init sets to cwd. An existing file is replaced.
// The file is closed on return, so the content is on disk before the caller goes on; a short write
// gives false.
bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Gives one character per keyed product in table order, so a single comparison covers all of them:
// "100000" means that the first is preselected and the other five are not.
QString DefaultFlags()
{
    QString flags;
    for (int i = 0; i < KeyedProductCount; ++i)
        flags += g_products[i].isDefault ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

// Products without a version keep their place between the separators. "2.5.1|1.9|||0.3|" has five
// separators for six products, with the third, fourth and sixth empty.
QString LatestVersions()
{
    QStringList versions;
    for (int i = 0; i < KeyedProductCount; ++i)
        versions << g_products[i].latestVersion;
    return versions.join(QLatin1Char('|'));
}

} // namespace

// Qt Test runs init and cleanup around each data row as well, so the rows of a table start from
// the same state and may come in any order.
class tst_SetupConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectedThroughServer();
    void localFilesNeedNoNetwork();
    void parseRules_data();
    void parseRules();
    void notConnected_data();
    void notConnected();
    void logoLineMissingButFolderAnswered();
    void logoNameNeverNamesALocalPath();
    void nameTakenInTemporaryFolder();
    void previousInstallationVersions();
    void cancelEndsLoading();
    void limitsEndLoading_data();
    void limitsEndLoading();

private:
    // Runs the sequence as the start-up code does and waits until it has ended.
    bool Load();
    void ServeCatalogue(const QByteArray &brandFile);

    // Created before init touches the globals, and released only when the config, the manager and
    // the server are gone.
    std::unique_ptr<SetupStateGuard> m_restorer;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_cwd;
    // Where the manager is expected to put its temporary files. init only works out the path from
    // TMPDIR and compares it with the manager's own.
    QString m_setupTemp;
    std::unique_ptr<CTestHttpServer> m_server;
    std::unique_ptr<CSetupConfig> m_config;
    // Taken over from the raw pointer in CSetupConfig, so this class deletes it. cleanup does so
    // after the config, which still points to it.
    std::unique_ptr<CSetupManager> m_manager;
};

void tst_SetupConfig::init()
{
    m_restorer = std::make_unique<SetupStateGuard>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_root->isValid(), qPrintable(m_root->errorString()));
    const QDir root(m_root->path());
    QVERIFY(root.mkdir(QStringLiteral("cwd")) && root.mkdir(QStringLiteral("tmp")));
    m_cwd = root.filePath(QStringLiteral("cwd"));
    QVERIFY(QDir::setCurrent(m_cwd));
    // QDir::tempPath() follows TMPDIR on Unix, which keeps the downloads inside the test's own
    // tree. It has to be set before the config is built, because the manager's temporary path is
    // already fixed by the end of init.
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toLocal8Bit());
    m_setupTemp = root.filePath(QStringLiteral("tmp/HxSetupTemp"));

    m_server = std::make_unique<CTestHttpServer>();
    QVERIFY(m_server->Start());
    ResetSetupState();
    ApplyBrand(HalvexaSlot);
    // Set after the reset and the brand, so that neither of them can put another address in its
    // place.
    g_serverUrl = m_server->Url(QStringLiteral("Setup_install/"));

    m_config = std::make_unique<CSetupConfig>();
    m_manager.reset(m_config->m_manager);
    QVERIFY(m_manager);
    QCOMPARE(g_brandFolder, QStringLiteral("halvexa"));
    QCOMPARE(m_manager->m_tempDir, m_setupTemp);
}

void tst_SetupConfig::cleanup()
{
    // The users go before what they use: the config before its manager, both before the server,
    // and the temporary tree last.
    m_config.reset();
    m_manager.reset();
    m_server.reset();
    m_restorer.reset();
    m_root.reset();
}

// LoadCatalogue may return while requests are still running, so the event loop is run until
// m_ready is set or 20 seconds have passed. True means only that the sequence ended; whether it
// succeeded is in m_connected.
bool tst_SetupConfig::Load()
{
    m_config->LoadCatalogue();
    return QTest::qWaitFor([this] { return m_config->m_ready; }, 20000);
}

void tst_SetupConfig::ServeCatalogue(const QByteArray &brandFile)
{
    m_server->ServeData(BrandPath, brandFile);
    // Stagel2, Gridmo and Vizo are left out on purpose of the versions served, so their places in
    // LatestVersions stay empty.
    m_server->ServeData(CataloguePath, "Cuebox=2.5.1\nStagel=1.9\nSkyvo=0.3\n");
    m_server->ServeData(LogoPath, LogoBytes);
}

void tst_SetupConfig::connectedThroughServer()
{
    // One D: line is enough to turn off the preselection of all products, so D:Cuebox gives
    // "100000". The names are listed in the order of the file, and products it does not name are
    // not listed.
    ServeCatalogue("Logo=logo.png\nCuebox=Cue Player\nVizo=Visualiser\nD:Cuebox\nManuals=0\nBarColor=1,2,3\n");

    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    // The counter stands at 2 while the catalogue is being fetched, as cancelEndsLoading shows,
    // and at 4 once the logo has arrived.
    QCOMPARE(m_config->m_step, 4);
    QCOMPARE(m_server->RequestLog(), (QStringList{BrandPath, CataloguePath, LogoPath}));
    QCOMPARE(g_products[Cuebox].name, QStringLiteral("Cue Player"));
    QCOMPARE(g_productNames, (QStringList{QStringLiteral("Cue Player"), QStringLiteral("Visualiser")}));
    QCOMPARE(DefaultFlags(), QStringLiteral("100000"));
    QVERIFY(!g_offerManuals);
    QCOMPARE(g_barColor, QColor(1, 2, 3));
    QCOMPARE(LatestVersions(), QStringLiteral("2.5.1|1.9|||0.3|"));
    QCOMPARE(g_logoPath, m_setupTemp + QStringLiteral("/logo.png"));
    QFile logo(g_logoPath);
    QVERIFY2(logo.open(QIODevice::ReadOnly), qPrintable(logo.errorString()));
    QCOMPARE(logo.readAll(), LogoBytes);
}

void tst_SetupConfig::localFilesNeedNoNetwork()
{
    QVERIFY(WriteFile(QStringLiteral("halvexa.ini"), "Logo=brand.png\nStagel=Editor\n"));
    QVERIFY(WriteFile(QStringLiteral("Versions.ini"), "Stagel=7\n"));
    QVERIFY(WriteFile(QStringLiteral("brand.png"), LogoBytes));
    // Nothing is expected to listen on port 1, so a loader that went to the network in spite of
    // the local files would end unconnected. The empty log below shows that the test server was
    // not asked either.
    g_serverUrl = QStringLiteral("http://127.0.0.1:1/Setup_install/");

    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    QCOMPARE(m_server->RequestLog(), QStringList());
    QCOMPARE(g_products[Stagel].name, QStringLiteral("Editor"));
    QCOMPARE(g_products[Stagel].latestVersion, QStringLiteral("7"));
    // A local logo is used where it lies, under its relative name, and not from the temporary
    // folder as a downloaded one is.
    QCOMPARE(g_logoPath, QStringLiteral("brand.png"));
    QVERIFY(QFileInfo(m_setupTemp).isDir());
}

void tst_SetupConfig::parseRules_data()
{
    QTest::addColumn<QByteArray>("brandFile");
    QTest::addColumn<QByteArray>("catalogue");
    // Names the global that parseRules reads back. The expected value is a QVariant so that flags,
    // colours, strings and lists fit into one table.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariant>("expected");

    const QByteArray noCatalogue;
    // The whole key is compared: D:Stagel2 sets the third flag and leaves the second, Stagel, at
    // 0.
    QTest::newRow("only default line D:Stagel2") << QByteArray("D:Stagel2") << noCatalogue << "defaults" << QVariant("001000");
    QTest::newRow("default line of an unknown key still counts") << QByteArray("D:Rigkit") << noCatalogue << "defaults" << QVariant("000000");
    QTest::newRow("no default line: all six") << QByteArray("Vizo=V") << noCatalogue << "defaults" << QVariant("111111");
    QTest::newRow("D: line with = is no default line") << QByteArray("D:Vizo=1") << noCatalogue << "defaults" << QVariant("111111");
    // A line that is ignored leaves the colour that was in force before the file was read, here
    // 75,75,75.
    QTest::newRow("colour with two parts ignored") << QByteArray("BaseColor=10,20") << noCatalogue << "base colour" << QVariant(QColor(75, 75, 75));
    QTest::newRow("colour part not a number is 0") << QByteArray("BaseColor=a,20,30") << noCatalogue << "base colour" << QVariant(QColor(0, 20, 30));
    QTest::newRow("colour out of range held to the range") << QByteArray("TextColor=300,-5,7") << noCatalogue << "text colour" << QVariant(QColor(255, 0, 7));
    QTest::newRow("colour with four parts ignored") << QByteArray("ButtonColor=1,2,3,4") << noCatalogue << "button colour" << QVariant(QColor(192, 81, 0));
    QTest::newRow("Manuals=2 is off") << QByteArray("Manuals=2") << noCatalogue << "manuals" << QVariant(false);
    QTest::newRow("Midi=1 is on") << QByteArray("Midi=1") << noCatalogue << "midi" << QVariant(true);
    QTest::newRow("Drivers not a number is off") << QByteArray("Drivers=yes") << noCatalogue << "drivers" << QVariant(false);
    QTest::newRow("Profiles empty is off") << QByteArray("Profiles=") << noCatalogue << "profiles" << QVariant(false);
    QTest::newRow("CopyRight=0 hides the notice") << QByteArray("CopyRight=0") << noCatalogue << "notice" << QVariant(false);
    QTest::newRow("space before = makes another key") << QByteArray("Cuebox = Player") << noCatalogue << "names" << QVariant(QStringList());
    QTest::newRow("keys are case-sensitive") << QByteArray("cuebox=Player\nSkyVo=Wireless") << noCatalogue << "names" << QVariant(QStringList());
    // Both lines add to the list of names, giving A and B. parseRules then appends the product's
    // own name, which is the later B.
    QTest::newRow("repeated product key: last name, both listed") << QByteArray("Vizo=A\nVizo=B") << noCatalogue << "names and Vizo" << QVariant(QStringList{"A", "B", "B"});
    QTest::newRow("value keeps further =") << QByteArray("Gridmo=Grid=Mo") << noCatalogue << "names" << QVariant(QStringList{"Grid=Mo"});
    QTest::newRow("line starting with = is no key") << QByteArray("=Stagel\nD:Gridmo") << noCatalogue << "defaults" << QVariant("000100");
    QTest::newRow("Rigkit has no key") << QByteArray("Rigkit=Kit") << noCatalogue << "Rigkit name" << QVariant("Rig Kit");
    // A byte-order mark left in place would make the first key unknown, and a carriage return left
    // in place would end up in the name.
    QTest::newRow("byte-order mark and CRLF") << QByteArray("\xEF\xBB\xBFStagel=Editor\r\nD:Stagel\r\n") << noCatalogue << "names and defaults" << QVariant(QStringList{"Editor", "010000"});
    // Unlike in the brand file, spaces are dropped everywhere, within the value too: "Vizo = 1.0
    // beta" becomes 1.0beta for Vizo, the sixth product.
    QTest::newRow("catalogue spaces removed") << QByteArray() << QByteArray("Vizo = 1.0 beta\n") << "versions" << QVariant("|||||1.0beta");
    QTest::newRow("catalogue repeated key keeps the last") << QByteArray() << QByteArray("Cuebox=1\r\nCuebox=2\r\n") << "versions" << QVariant("2|||||");
    // Of the five lines only Gridmo==3 counts. It is split at the first equals sign, so the value
    // is "=3" in the fourth place.
    QTest::newRow("catalogue malformed lines ignored") << QByteArray() << QByteArray("Foo=1\n=2\nCuebox\nGridmo==3\nRigkit=4") << "versions" << QVariant("|||=3||");
}

void tst_SetupConfig::parseRules()
{
    QFETCH(QByteArray, brandFile);
    QFETCH(QByteArray, catalogue);
    QFETCH(QString, what);
    QFETCH(QVariant, expected);

    // Through the local-file shortcut; the server path reads the same way.
    QVERIFY(WriteFile(QStringLiteral("halvexa.ini"), brandFile + "\nLogo=logo.png\n"));
    // Written even when empty: an empty local catalogue still counts as one, and this test serves
    // nothing over the network.
    QVERIFY(WriteFile(QStringLiteral("Versions.ini"), catalogue));
    QVERIFY(WriteFile(QStringLiteral("logo.png"), LogoBytes));
    QVERIFY(Load());
    QVERIFY(m_config->m_connected);

    // A word in the table that no branch knows leaves this invalid, which equals none of the
    // expected values, so a misspelt row fails.
    QVariant observed;
    if (what == QLatin1String("defaults"))
        observed = DefaultFlags();
    else if (what == QLatin1String("base colour"))
        observed = g_baseColor;
    else if (what == QLatin1String("text colour"))
        observed = g_textColor;
    else if (what == QLatin1String("button colour"))
        observed = g_buttonColor;
    else if (what == QLatin1String("manuals"))
        observed = g_offerManuals;
    else if (what == QLatin1String("midi"))
        observed = g_offerMidi;
    else if (what == QLatin1String("drivers"))
        observed = g_offerDrivers;
    else if (what == QLatin1String("profiles"))
        observed = g_offerProfiles;
    else if (what == QLatin1String("notice"))
        observed = g_showMakerNotice;
    else if (what == QLatin1String("names"))
        observed = g_productNames;
    else if (what == QLatin1String("names and Vizo"))
        observed = QStringList(g_productNames) << g_products[Vizo].name;
    else if (what == QLatin1String("names and defaults"))
        observed = QStringList(g_productNames) << DefaultFlags();
    else if (what == QLatin1String("Rigkit name"))
        observed = g_products[Rigkit].name;
    else if (what == QLatin1String("versions"))
        observed = LatestVersions();
    QCOMPARE(observed, expected);
}

void tst_SetupConfig::notConnected_data()
{
    QTest::addColumn<QString>("fault");
    // How many requests reach the test server before loading gives up: 1 at the brand file, 2 at
    // the catalogue, 3 at the logo. It is 0 when the server is never asked.
    QTest::addColumn<int>("requests");

    QTest::newRow("brand file missing") << "brand 404" << 1;
    QTest::newRow("catalogue server error") << "catalogue 500" << 2;
    QTest::newRow("logo missing") << "logo 404" << 3;
    QTest::newRow("brand file without Logo line: folder URL fails") << "no logo line" << 3;
    QTest::newRow("no server at all") << "no server" << 0;
    QTest::newRow("temporary folder cannot be created") << "no temp folder" << 0;
}

void tst_SetupConfig::notConnected()
{
    QFETCH(QString, fault);
    QFETCH(int, requests);

    ServeCatalogue(fault == QLatin1String("no logo line") ? QByteArray("Cuebox=Player\n") : QByteArray("Logo=logo.png\n"));
    // The fault is laid over a complete set of good files, so the row's own fault is the reason
    // for the failure.
    if (fault == QLatin1String("brand 404"))
        m_server->SetStatus(BrandPath, 404);
    else if (fault == QLatin1String("catalogue 500"))
        m_server->SetStatus(CataloguePath, 500);
    else if (fault == QLatin1String("logo 404"))
        m_server->SetStatus(LogoPath, 404);
    else if (fault == QLatin1String("no server"))
        g_serverUrl = QStringLiteral("http://127.0.0.1:1/Setup_install/");
    else if (fault == QLatin1String("no temp folder")) {
        // A file in place of the system's temporary folder: neither the folder nor a fresh one
        // beside it can be made.
        const QString systemTemp = QFileInfo(m_setupTemp).path();
        QVERIFY(QDir(systemTemp).removeRecursively());
        QVERIFY(WriteFile(systemTemp, "a file where the folder belongs"));
    }

    // A failure has to end the sequence as well, so Load is true in these rows and only
    // m_connected tells them from a success.
    QVERIFY(Load());
    QVERIFY(!m_config->m_connected);
    QCOMPARE(m_server->RequestLog().size(), requests);
    if (fault == QLatin1String("no logo line"))
        QCOMPARE(m_server->RequestLog().constLast(), QStringLiteral("Setup_install/OEM/halvexa/"));
    QCOMPARE(g_logoPath, QString());
}

void tst_SetupConfig::logoLineMissingButFolderAnswered()
{
    ServeCatalogue("Cuebox=Player\n");
    m_server->ServeData(QStringLiteral("Setup_install/OEM/halvexa/"), "listing");

    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    // Without a Logo line the brand folder itself is requested. That URL ends in a slash and so
    // has no file name, and the answer is stored as "download".
    QCOMPARE(g_logoPath, m_setupTemp + QStringLiteral("/download"));
}

void tst_SetupConfig::logoNameNeverNamesALocalPath()
{
    // The brand file comes from the server: its logo name must not pick a file outside the working folder.
    QVERIFY(WriteFile(QDir(m_cwd).filePath(QStringLiteral("../secret.png")), "private"));
    // Seen from the working folder this name leads to the file just written, so a mere test for
    // existence would find it.
    QVERIFY(WriteFile(QStringLiteral("halvexa.ini"), "Logo=../secret.png\n"));
    QVERIFY(WriteFile(QStringLiteral("Versions.ini"), ""));

    QVERIFY(Load());
    // Brand file and catalogue are local, so the one request is the one for the logo: the name was
    // not taken as a local file.
    QCOMPARE(m_server->RequestLog().size(), 1);
    QVERIFY2(g_logoPath != QLatin1String("../secret.png"), qPrintable(g_logoPath));
}

void tst_SetupConfig::nameTakenInTemporaryFolder()
{
    // Left by an earlier run, private to the user as the installer makes it.
    QVERIFY(QDir().mkpath(m_setupTemp));
    QVERIFY(QFile::setPermissions(m_setupTemp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(WriteFile(m_setupTemp + QStringLiteral("/Versions.ini"), "Cuebox=0.1\n"));
    QVERIFY(WriteFile(m_setupTemp + QStringLiteral("/halvexa.ini"), "Cuebox=Old\n"));
    ServeCatalogue("Logo=logo.png\nCuebox=New\n");

    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    // The leftovers hold Old and 0.1, so reading one of them in place of the fresh download would
    // show here and in the next line.
    QCOMPARE(g_products[Cuebox].name, QStringLiteral("New"));
    QCOMPARE(g_products[Cuebox].latestVersion, QStringLiteral("2.5.1"));
    // The Linux manager starts every run with an empty temporary folder: no numbered names there.
#if defined(Q_OS_LINUX)
    QVERIFY(!QFileInfo::exists(m_setupTemp + QStringLiteral("/Versions.1.ini")));
#else
    // The names were taken, so the downloads got a number before the suffix, and the loader has to
    // read them under those names.
    QVERIFY(QFileInfo::exists(m_setupTemp + QStringLiteral("/Versions.1.ini")));
    QVERIFY(QFileInfo::exists(m_setupTemp + QStringLiteral("/halvexa.1.ini")));
#endif
}

void tst_SetupConfig::previousInstallationVersions()
{
    const QString previous = m_root->filePath(QStringLiteral("Install Tool"));
    QVERIFY(QDir().mkpath(previous));
    QVERIFY(WriteFile(previous + QStringLiteral("/Versions.ini"), "Cuebox=2.0\nStagel=\nStagel2=1.1\nGridmo=\nSkyvo=\nVizo="));
    // Has to be set before loading. The file there supplies the installed versions only: Cuebox is
    // installed as 2.0 while its latest version stays 2.5.1.
    m_manager->m_previousDir = previous;
    ServeCatalogue("Logo=logo.png\n");

    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    QCOMPARE(m_manager->m_installDir, previous);
    QCOMPARE(g_products[Cuebox].installedVersion, QStringLiteral("2.0"));
    QCOMPARE(g_products[Stagel2].installedVersion, QStringLiteral("1.1"));
    QCOMPARE(g_products[Cuebox].latestVersion, QStringLiteral("2.5.1"));
}

void tst_SetupConfig::cancelEndsLoading()
{
    ServeCatalogue("Logo=logo.png\n");
    // The request for the catalogue arrives but no byte of the body is sent, which holds loading
    // in step 2 until it is cancelled.
    m_server->SetStallAfter(CataloguePath, 0);
    QSignalSpy requested(m_server.get(), SIGNAL(requested(QString)));

    m_config->LoadCatalogue();
    // The second request is the one for the catalogue, so the cancel hits a download that is under
    // way.
    QTRY_COMPARE(requested.count(), 2);
    m_config->m_downloader.downloadCanceled();
    // There is no waiting here: the cancel has to end the sequence before downloadCanceled
    // returns.
    QVERIFY(m_config->m_ready);
    QVERIFY(!m_config->m_connected);
    QCOMPARE(m_config->m_step, 2);
}

void tst_SetupConfig::limitsEndLoading_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("requests");

    QTest::newRow("catalogue dripping a byte a second: not connected within the overall limit")
        << "drip" << CataloguePath << 2;
    QTest::newRow("brand file over the size limit") << "oversized" << BrandPath << 1;
    QTest::newRow("catalogue over the size limit") << "oversized" << CataloguePath << 2;
    QTest::newRow("logo over the size limit") << "oversized" << LogoPath << 3;
    // The oversized local catalogue ends loading after the request for the brand file. The server
    // is not asked for the catalogue instead.
    QTest::newRow("catalogue in the working folder over the size limit") << "local" << CataloguePath << 1;
}

void tst_SetupConfig::limitsEndLoading()
{
    QFETCH(QString, fault);
    QFETCH(QString, path);
    QFETCH(int, requests);
    ServeCatalogue("Logo=logo.png\n");
    m_config->m_sizeLimit = 64 * 1024;
    m_config->m_timeLimit = 1500;
    // Version lines throughout, so that a catalogue read in spite of its size would show.
    QByteArray big;
    // A line has 11 bytes, so the loop stops after 5958 of them at 65538 bytes, two above the
    // limit of 65536.
    while (big.size() <= m_config->m_sizeLimit)
        big += "Cuebox=9.9\n";
    if (fault == QLatin1String("drip")) {
        // Well within the stall limit between two bytes, never ending within the test's wait.
        m_server->ServeData(path, big.left(600));
        // 600 bytes at one a second would take ten minutes, far beyond both the overall limit of
        // 1.5 seconds and the 20 seconds that Load waits.
        m_server->SetDrip(path, 1, 1000);
    } else if (fault == QLatin1String("oversized")) {
        m_server->ServeData(path, big);
    } else {
        QVERIFY(WriteFile(QDir(m_cwd).filePath(QFileInfo(path).fileName()), big));
    }

    QVERIFY(Load());
    QVERIFY(!m_config->m_connected);
    QCOMPARE(m_server->RequestLog().size(), requests);
    QVERIFY(g_products[Cuebox].latestVersion != QLatin1String("9.9"));
    QCOMPARE(g_logoPath, QString());
}

QTEST_MAIN(tst_SetupConfig)
#include "tst_setupconfig.moc"
