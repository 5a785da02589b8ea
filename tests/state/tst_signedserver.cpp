// The installer against the sample server tree as the build signs it, served on loopback: by the
// project's own server with the files tampered with one at a time (nothing that differs from the
// signed manifest is used), and by Debian's nginx over https, as distributors host it.

#include "catalogue/CBundleMaker.h"
#include "catalogue/CSetupConfig.h"
#include "CTestHttpServer.h"
#include "CTestNginx.h"
#include "CTestSigner.h"
#include "install/CSetupManager.h"
#include "session/BundleOptions.h"
#include "SetupStateGuard.h"
#include "state/CManifest.h"
#include "state/CManifestLoader.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/SetupResources.h"
#include "tables/TextTables.h"

#include <QtTest>

#include <memory>

namespace {

// The slot given to ApplyBrand, both in init() and when offlineBundle() starts its second run. The
// halvexa file names expected throughout belong to it.
const int HalvexaSlot = 1;
// Relative to the root of the served tree. The same string reads the file from disk, replaces it
// on the test server and finds it in the request log.
const QString ManifestPath = QStringLiteral("Setup_install/Manifest.txt");
const QString SignaturePath = QStringLiteral("Setup_install/Manifest.sig");
const QString BrandPath = QStringLiteral("Setup_install/OEM/halvexa/halvexa.ini");

// A file that cannot be opened gives an empty array, the same as an empty file. init() uses this
// to notice a sample tree that was never built.
QByteArray TreeFile(const QString &path)
{
    QFile file(QStringLiteral(SAMPLE_SERVER_ROOT "/") + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


// Stands in for a platform manager: records what would have been put in place or unpacked (with
// administrator rights on Unix) instead of doing it.
class CRecordingManager : public CSetupManager
{
public:
    // Reports success without unpacking, so the installation goes on as if the archive had been
    // extracted. Only the file name is kept, not the folder.
    bool Extract(const QString &zipFile) override
    {
        m_unpacked << QFileInfo(zipFile).fileName();
        return true;
    }
    // The extra packages are appended after the base class has run and before the downloads start,
    // so they travel in the same queue as the regular ones.
    void Install() override
    {
        CSetupManager::Install();
        m_packages << m_extraPackages;
        StartDownloads();
    }

    // Full URLs, not file names. They let a test ask for a package that the manifest does not
    // list.
    QStringList m_extraPackages;
    // File names in the order in which they were put in place; the tests compare the order as well
    // as the names.
    QStringList m_placed;
    QStringList m_unpacked;

protected:
    bool CopyPackage(const QString &local, const QString &) override
    {
        m_placed << QFileInfo(local).fileName();
        return true;
    }
};

// Each value names one state of the server or of this computer, set up by the switch in
// catalogue(). The cases after EndlessManifest concern serial, validity and key rotation, where a
// correct signature alone does not decide.
enum class Tamper {
    None,
    ManifestChanged,
    OtherKey,
    NoSignature,
    NoManifest,
    BrandFileChanged,
    SignatureCut,
    EndlessManifest,
    // Validly signed, but older than what this computer installed from, or past its validity.
    OlderThanInstalled,
    SameSerialAsInstalled,
    Expired,
    NoSerial,
    // Signed with the next key that an earlier manifest named, or naming one itself.
    SignedByKeptNextKey,
    NamesNextKey
};

// The sample tree's manifest as the build signed it.
CManifest SampleManifest()
{
    CManifest manifest;
    QString reason;
    // The result and the reason are not looked at here. catalogue() requires a serial above zero,
    // which a manifest that failed to parse would not be expected to have.
    manifest.Parse(TreeFile(ManifestPath), &reason);
    return manifest;
}

} // namespace

// Needed to use the enum as a test data column. The macro specialises a Qt template and therefore
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Tamper)

class tst_SignedServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void catalogue_data();
    void catalogue();
    void buildWithoutKeyTakesUnsignedServer();
    void drippingManifestEndsWithinTimeLimit();
    void noConnectionBox_data();
    void noConnectionBox();
    void packages_data();
    void packages();
    void nginxOverHttps();
    void localCopies_data();
    void localCopies();
    void offlineBundle_data();
    void offlineBundle();

private:
    // True means that loading has ended, not that it succeeded; callers look at m_connected for
    // that.
    bool Load();
    // Runs a whole installation of applications, manuals and profiles with the recording manager.
    void InstallAll(CRecordingManager &manager);

    std::unique_ptr<SetupStateGuard> m_restorer;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<CTestHttpServer> m_server;
    std::unique_ptr<CSetupConfig> m_config;
    // Owns the manager that m_config points to, so the two have to be renewed and released
    // together, the configuration first.
    std::unique_ptr<CSetupManager> m_configManager;
};

// The resources must be registered before the text tables are read, as the tables come from a path
// inside them. The check on one row stops the run early if nothing was loaded, since later tests
// compare messages with GetText().
void tst_SignedServer::initTestCase()
{
    InitSetupResources();
    LoadTextTables(QStringLiteral(":/Setup/Resources/"));
    g_language = 0;
    QVERIFY(!GetText(840).isEmpty());
}

// Every data row gets its own folder, server and configuration. The state is reset before the
// brand and the address are set, because the reset puts g_serverUrl back to its start value. The
// configuration is created last, when the globals are in place.
void tst_SignedServer::init()
{
    m_restorer = std::make_unique<SetupStateGuard>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_root->isValid(), qPrintable(m_root->errorString()));
    const QDir root(m_root->path());
    QVERIFY(root.mkdir(QStringLiteral("cwd")) && root.mkdir(QStringLiteral("tmp")) && root.mkdir(QStringLiteral("inst")));
    // The installer looks for local copies of its files in the current folder, as localCopies()
    // shows. An empty one makes sure that the other tests really download.
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("cwd"))));
    // Temporary files follow TMPDIR on Unix, so they end up in the folder that goes away with this
    // test.
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toLocal8Bit());

    QVERIFY2(!TreeFile(ManifestPath).isEmpty(), "the sample tree is not built or not signed");
    m_server = std::make_unique<CTestHttpServer>();
    m_server->ServeFolder(QStringLiteral(SAMPLE_SERVER_ROOT));
    QVERIFY(m_server->Start());
    ResetSetupState();
    QVERIFY(ApplyBrand(HalvexaSlot));
    g_serverUrl = m_server->Url(QStringLiteral("Setup_install/"));
    // The build passes the public key as Base64 text. An empty key means a build that does not
    // check signatures, so there is nothing to test and the row is skipped.
    g_manifestKey = QByteArray::fromBase64(INSTALLTOOL_MANIFEST_KEY);
    if (g_manifestKey.isEmpty())
        QSKIP("the build names no public key (INSTALLTOOL_PUBLIC_KEY is empty)");

    m_config = std::make_unique<CSetupConfig>();
    // Takes over the manager; cleanup() deletes it after the configuration that points to it.
    m_configManager.reset(m_config->m_manager);
}

// The configuration goes before its manager, and the folder goes last because the others work with
// files in it. Resetting an empty pointer does nothing, so this also works after a skipped init()
// or after offlineBundle() has dropped the server itself.
void tst_SignedServer::cleanup()
{
    m_config.reset();
    m_configManager.reset();
    m_server.reset();
    m_restorer.reset();
    m_root.reset();
}

bool tst_SignedServer::Load()
{
    m_config->LoadCatalogue();
    // Waits with the event loop running, which the test server in this same process needs in order
    // to answer. After 20 seconds without m_ready the result is false.
    return QTest::qWaitFor([this] { return m_config->m_ready; }, 20000);
}

void tst_SignedServer::catalogue_data()
{
    QTest::addColumn<Tamper>("tamper");
    QTest::addColumn<bool>("connected");
    // Part of the loader's reason text. A row with an empty string does not test the reason, since
    // every text contains it.
    QTest::addColumn<QString>("reason");
    // Row of the text table shown as the cause of the refusal, or 0 when the refusal has no row of
    // its own.
    QTest::addColumn<int>("refusalRow");

    QTest::newRow("signed tree as built: connected") << Tamper::None << true << QString() << 0;
    QTest::newRow("manifest changed after signing") << Tamper::ManifestChanged << false << QStringLiteral("does not match") << 0;
    QTest::newRow("signature from another key") << Tamper::OtherKey << false << QStringLiteral("does not match") << 0;
    QTest::newRow("signature cut short") << Tamper::SignatureCut << false << QStringLiteral("63 bytes") << 0;
    QTest::newRow("no signature") << Tamper::NoSignature << false << QStringLiteral("Manifest.sig could not be fetched") << 0;
    QTest::newRow("no manifest") << Tamper::NoManifest << false << QStringLiteral("Manifest.txt could not be fetched") << 0;
    QTest::newRow("manifest larger than any tree needs") << Tamper::EndlessManifest << false
                                                         << QStringLiteral("Manifest.txt could not be fetched") << 0;
    // The manifest itself is accepted here and the failure comes one step later, at the brand
    // file. That is why the row names no loader reason.
    QTest::newRow("brand file changed") << Tamper::BrandFileChanged << false << QString() << 0;
    QTest::newRow("older signed tree than installed from") << Tamper::OlderThanInstalled << false
                                                          << QStringLiteral("is lower than") << 869;
    // The limit lies between this row and the one above: with serial 7 installed, a tree with 7 is
    // taken and one with 6 is refused.
    QTest::newRow("serial equal to the one installed from") << Tamper::SameSerialAsInstalled << true << QString() << 0;
    QTest::newRow("signed, but past its validity") << Tamper::Expired << false << QStringLiteral("was valid until") << 870;
    QTest::newRow("signed, but without serial") << Tamper::NoSerial << false << QStringLiteral("no serial") << 0;
    QTest::newRow("rotated key: signed by the next key an earlier manifest named")
        << Tamper::SignedByKeptNextKey << true << QString() << 0;
    QTest::newRow("rotated key: the manifest names the next key") << Tamper::NamesNextKey << true << QString() << 0;
}

void tst_SignedServer::catalogue()
{
    QFETCH(Tamper, tamper);
    QFETCH(bool, connected);
    QFETCH(QString, reason);
    QFETCH(int, refusalRow);
    const QByteArray manifest = TreeFile(ManifestPath);
    const qint64 serial = SampleManifest().Serial();
    QVERIFY(serial > 0);
    const CTestSigner buildKey{QStringLiteral(SIGNING_KEY)};
    // Several cases sign an altered manifest again with this key. If it did not belong to the
    // built-in public key, they would be refused for the signature and never reach the check they
    // are meant for.
    QCOMPARE(buildKey.PublicKey(), g_manifestKey);
    // A fresh key pair, unrelated to the built-in key.
    const CTestSigner nextKey;
    switch (tamper) {
    case Tamper::None:
        break;
    case Tamper::ManifestChanged: {
        // Whatever a changed manifest would let through: here a brand file of the attacker's.
        QByteArray changed = manifest;
        // The manifest lists files by the hex form of their SHA-256, so swapping one digest for
        // another keeps the layout and the length and spoils nothing but the signature.
        changed.replace(QCryptographicHash::hash(TreeFile(BrandPath), QCryptographicHash::Sha256).toHex(),
                        QCryptographicHash::hash("Logo=x.png\n", QCryptographicHash::Sha256).toHex());
        // replace() leaves the data alone when it finds no match, and the case would then serve
        // the genuine manifest.
        QVERIFY(changed != manifest);
        m_server->ServeData(ManifestPath, changed);
        break;
    }
    case Tamper::OtherKey:
        m_server->ServeData(SignaturePath, CTestSigner().Sign(manifest));
        break;
    case Tamper::SignatureCut:
        // One byte less than the 64 of a whole signature, which is the "63 bytes" the reason must
        // mention.
        m_server->ServeData(SignaturePath, TreeFile(SignaturePath).left(63));
        break;
    case Tamper::NoSignature:
        m_server->SetStatus(SignaturePath, 404);
        break;
    case Tamper::NoManifest:
        m_server->SetStatus(ManifestPath, 404);
        break;
    case Tamper::EndlessManifest:
        // More than the limit, then silence: only a download that stops at the limit ends in time.
        m_server->ServeData(ManifestPath, manifest.repeated(64 * 1024 * 1024 / manifest.size()));
        m_server->SetStallAfter(ManifestPath, 20 * 1024 * 1024);
        break;
    case Tamper::BrandFileChanged:
        // The new name is as long as the old one, so the size still agrees and only the digest can
        // tell the files apart.
        m_server->ServeData(BrandPath, TreeFile(BrandPath).replace("Cuebox=Cuebox", "Cuebox=Cuebax"));
        break;
    case Tamper::OlderThanInstalled:
        // The tree as served is last year's, replayed: this computer installed from a later one.
        g_acceptedManifest.serial = serial + 1;
        break;
    case Tamper::SameSerialAsInstalled:
        g_acceptedManifest.serial = serial;
        break;
    case Tamper::Expired: {
        // Keeps the serial and moves the end of validity to one minute ago. Signed again with the
        // right key, the manifest can only fail on its date.
        const QByteArray expired = CTestSigner::WithFields(manifest, serial, QDateTime::currentDateTimeUtc().addSecs(-60));
        m_server->ServeData(ManifestPath, expired);
        m_server->ServeData(SignaturePath, buildKey.Sign(expired));
        break;
    }
    case Tamper::NoSerial: {
        QByteArray bare = manifest;
        // Cuts out the whole line including its line break, so the remaining lines stay as they
        // were. The check after it makes sure that the line was there in this form.
        bare.replace("serial " + QByteArray::number(serial) + '\n', QByteArray());
        QVERIFY(bare != manifest);
        m_server->ServeData(ManifestPath, bare);
        m_server->ServeData(SignaturePath, buildKey.Sign(bare));
        break;
    }
    case Tamper::SignedByKeptNextKey:
        g_acceptedManifest.serial = serial;
        // The manifest is signed by this key alone and not by the built-in one. It can be accepted
        // only because an earlier manifest is recorded as having named the key.
        g_acceptedManifest.nextKey = nextKey.PublicKey();
        m_server->ServeData(SignaturePath, nextKey.Sign(manifest));
        break;
    case Tamper::NamesNextKey: {
        // The reverse case: still signed with the built-in key, but announcing the next one. The
        // serial goes up by one so that the value kept for the next run can be told from the
        // sample's own.
        const QByteArray naming = CTestSigner::WithFields(manifest, serial + 1, QDateTime::currentDateTimeUtc().addDays(1),
                                                          nextKey.PublicKey());
        m_server->ServeData(ManifestPath, naming);
        m_server->ServeData(SignaturePath, buildKey.Sign(naming));
        break;
    }
    }

    QVERIFY(Load());
    // Not connected: the start-up code shows its no-connection box and ends.
    QCOMPARE(m_config->m_connected, connected);
    QVERIFY2(m_config->m_manifestLoader.m_reason.contains(reason), qPrintable(m_config->m_manifestLoader.m_reason));
    QCOMPARE(m_config->m_manifestLoader.m_refusalRow, refusalRow);
    // The line under the no-connection box names the refusal.
    if (refusalRow != 0)
        QCOMPARE(m_config->Cause(), GetText(refusalRow));
    if (connected) {
        // The logo name shows that the brand file was read, and the entry below shows that the
        // manifest was taken over into g_manifest.
        QCOMPARE(g_logoFile, QStringLiteral("halvexa_logo.png"));
        QVERIFY(g_manifest.Find(QStringLiteral("Lin/Qt.zip")));
    } else {
        // A brand file that fails its check is never read.
        QVERIFY(g_products[Cuebox].name != QStringLiteral("Cuebax"));
    }
    // When the manifest is refused, nothing may be left in g_manifest and the brand file may not
    // even be asked for. The changed brand file is the exception, since it is requested under a
    // valid manifest and fails afterwards.
    if (tamper != Tamper::BrandFileChanged && !connected) {
        QVERIFY(g_manifest.IsEmpty());
        QVERIFY(!m_server->RequestLog().contains(BrandPath));
    }
    // What an installation from it keeps for the next run: never a lower serial, and the next key
    // once a manifest named it.
    if (connected) {
        const AcceptedManifest kept = ManifestToKeep();
        // With a sample serial of 7, the manifest that names the next key leaves 8 and the other
        // accepted cases leave 7.
        QCOMPARE(kept.serial, tamper == Tamper::NamesNextKey ? serial + 1 : serial);
        // In the first of the two cases the served manifest names no next key, so the one recorded
        // earlier has to be carried over and not lost.
        QCOMPARE(kept.nextKey, tamper == Tamper::SignedByKeptNextKey || tamper == Tamper::NamesNextKey
                                   ? nextKey.PublicKey() : QByteArray());
    }
}

// Without a key the manifest is not requested at all, so the 404 answers do no harm. The added
// line turns on MIDI, which is off by default, and so proves that an altered brand file was read.
void tst_SignedServer::buildWithoutKeyTakesUnsignedServer()
{
    g_manifestKey.clear();
    m_server->SetStatus(ManifestPath, 404);
    m_server->SetStatus(SignaturePath, 404);
    m_server->ServeData(BrandPath, TreeFile(BrandPath) + "Midi=1\n");

    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    QVERIFY(g_offerMidi);
    QVERIFY(!m_server->RequestLog().contains(ManifestPath));
}

void tst_SignedServer::drippingManifestEndsWithinTimeLimit()
{
    m_server->SetDrip(ManifestPath, 1, 1000);
    // Set between the creation of the configuration in init() and the start of loading. It ends
    // the slow download well within the 20 seconds that Load() allows.
    m_config->m_timeLimit = 1500;
    // Connected before loading starts, so that no signal is missed. Exactly one is expected: a
    // second would mean that the loader had reported its end again after being given up.
    QSignalSpy loaded(&m_config->m_manifestLoader, SIGNAL(loaded(bool)));
    QVERIFY(Load());
    QVERIFY(!m_config->m_connected);
    // The manifest's own download is given up too, not left to go on behind the no-connection box.
    QCOMPARE(loaded.count(), 1);
    QVERIFY(m_config->m_manifestLoader.m_reason.contains(QStringLiteral("given up")));
    // Compared as integers so that a mismatch prints both values.
    QCOMPARE(int(m_config->m_failure.kind), int(DownloadFailure::TimedOut));
    QVERIFY(!m_server->RequestLog().contains(BrandPath));
}

void tst_SignedServer::noConnectionBox_data()
{
    // An HTTP status for the signature file; 0 instead serves a well-formed signature made with
    // another key.
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("causeLines");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("bad signature: no cause to name") << 0 << QStringList()
                                                    << QByteArray("the signature does not match the manifest and the built-in key");
    QTest::newRow("the server answers 404: named below the box")
        << 404 << QStringList{QStringLiteral("cause The server answered 404.")} << QByteArray("status 404");
}

void tst_SignedServer::noConnectionBox()
{
    QFETCH(int, status);
    QFETCH(QStringList, causeLines);
    QFETCH(QByteArray, logged);
    if (status != 0)
        m_server->SetStatus(SignaturePath, status);
    else
        m_server->ServeData(SignaturePath, CTestSigner().Sign(TreeFile(ManifestPath)));
    // The start-up as main runs it, in a process of its own named like the brand's installer.
    const QDir root(m_root->path());
    QVERIFY(root.mkdir(QStringLiteral("runtime")));
    const QString program = root.filePath(QStringLiteral("setup_win_halvexa"));
    // QFile::copy() takes the permissions along, so the copy can be executed.
    QVERIFY2(QFile::copy(QStringLiteral(STARTUP_PROBE), program), qPrintable(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    // The cause line in English, whatever the caller's locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(root.filePath(QStringLiteral("cwd")));
    // Created before the start so that even a process that ends at once is noticed.
    QSignalSpy finished(&probe, SIGNAL(finished(int, QProcess::ExitStatus)));
    probe.start(program, {QStringLiteral("--signed"), QStringLiteral("--server"), g_serverUrl});
    // The server answers from this process's event loop, which the spy keeps running.
    QVERIFY(finished.wait(60000));

    // The whole output has to match: two lines for the bad signature, three when a cause is named.
    // The empty piece after the last line break is dropped before the comparison.
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList{QStringLiteral("box ERROR|Requires an internet connection to continue the installation...")}
                 + causeLines + QStringList{QStringLiteral("brand setup_win_halvexa")});
    QVERIFY(probe.readAllStandardError().contains(logged));
    // Both are asked for side by side, in either order; nothing after them.
    QStringList requested = m_server->RequestLog();
    // After sorting, Manifest.sig comes before Manifest.txt, which is the order of the list below.
    requested.sort();
    QCOMPARE(requested, (QStringList{SignaturePath, ManifestPath}));
    // The start-up has to remove its temporary folder even when it ends at the no-connection box.
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("tmp/HxSetupTemp"))));
}

void tst_SignedServer::packages_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QByteArray>("served");
    // False for a package outside the manifest, which the test then adds to the download queue
    // itself.
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("missing");
    // When true, nothing at all is put in place, and the failure report takes the place of the
    // list of missing files.
    QTest::addColumn<bool>("nothingInstalled");

    const QByteArray manuals = TreeFile(QStringLiteral("Setup_install/Manuals.zip"));
    QByteArray changed = manuals;
    // Turns over one bit in the middle of the archive. The size stays the same, so the digest has
    // to find it; the two rows with a byte more or less cover the length.
    changed[changed.size() / 2] = char(changed.at(changed.size() / 2) ^ 0x20);
    QByteArray common = TreeFile(QStringLiteral("Setup_install/Common.zip"));
    common[common.size() / 2] = char(common.at(common.size() / 2) ^ 0x20);
    // What the applications share did not arrive: none of their packages is put in place.
    const QStringList applications{QStringLiteral("Firmwares.zip"), QStringLiteral("Firmwares.ini"),
                                   QStringLiteral("halvexa.cfg")};
    QTest::newRow("all as signed") << QString() << QByteArray() << true << QStringList() << false;
    QTest::newRow("changed byte in a package") << QStringLiteral("Manuals.zip") << changed << true
                                               << QStringList{QStringLiteral("Manuals.zip")} << false;
    QTest::newRow("package one byte longer") << QStringLiteral("Manuals.zip") << manuals + 'x' << true
                                             << QStringList{QStringLiteral("Manuals.zip")} << false;
    QTest::newRow("package one byte shorter") << QStringLiteral("Manuals.zip") << manuals.chopped(1) << true
                                              << QStringList{QStringLiteral("Manuals.zip")} << false;
    // Common.zip is needed by the applications, so its failure withdraws their packages too.
    // Manuals and profiles stay away as well, although they arrived intact.
    QTest::newRow("changed byte in the shared package") << QStringLiteral("Common.zip") << common << true
                                                        << QStringList{QStringLiteral("Common.zip")} + applications << true;
    QTest::newRow("plain file changed")
        << QStringLiteral("Firmwares.ini") << TreeFile(QStringLiteral("Setup_install/Firmwares.ini")) + "#\n" << true
        << QStringList{QStringLiteral("Firmwares.ini"), QStringLiteral("Common.zip"), QStringLiteral("Firmwares.zip"),
                       QStringLiteral("halvexa.cfg")} << true;
    // The content is that of a genuine package, but under a name without an entry in the manifest.
    // Being unlisted is enough to be refused.
    QTest::newRow("package the manifest does not list")
        << QStringLiteral("Extra.zip") << manuals << false
        << QStringList{QStringLiteral("Extra.zip"), QStringLiteral("Common.zip")} + applications << true;
}

void tst_SignedServer::packages()
{
    QFETCH(QString, package);
    QFETCH(QByteArray, served);
    QFETCH(bool, listed);
    QFETCH(QStringList, missing);
    QFETCH(bool, nothingInstalled);
    // The catalogue is loaded from the untouched tree before the package is replaced, so only the
    // package download can fail.
    QVERIFY(Load());
    QVERIFY(m_config->m_connected);

    CRecordingManager manager;
    if (!package.isEmpty())
        m_server->ServeData(QStringLiteral("Setup_install/") + package, served);
    if (!listed)
        manager.m_extraPackages << g_serverUrl + package;
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    InstallAll(manager);

    // All six files in the order in which the manager places them. The rows take names away from
    // it but never change the order of the rest.
    QStringList expectedPlaced{QStringLiteral("Common.zip"), QStringLiteral("Firmwares.zip"),
                               QStringLiteral("Firmwares.ini"), QStringLiteral("halvexa.cfg"),
                               QStringLiteral("Manuals.zip"), QStringLiteral("Profiles.zip")};
    for (const QString &name : missing)
        expectedPlaced.removeAll(name);
    if (nothingInstalled)
        expectedPlaced.clear();
    QCOMPARE(manager.m_placed, expectedPlaced);
    // A package that failed its check must not be unpacked either; leaving it out of the placed
    // files would not be enough.
    QVERIFY(!manager.m_unpacked.contains(package));
    QString report = GetText(737) + QStringLiteral(" ( %1 ).").arg(manager.m_installDir);
    if (!missing.isEmpty())
        report += QStringLiteral("\n\nWARNING - Missing files :\n\n") + missing.join(QLatin1Char('\n'))
            // Only the file that failed its own check, not those withdrawn with it.
            + QStringLiteral("\n\nNot matching the signed listing:\n") + package;
    // What the applications cannot do without failed its check: the report says why nothing came.
    if (nothingInstalled)
        report = QStringLiteral("Failed\n\nNothing could be installed. The earlier installation is unchanged.")
            + QStringLiteral("\n\nNot matching the signed listing:\n") + package;
    // The report is the last message of a run; earlier messages are not compared.
    QCOMPARE(messages.last().at(0).toString(), report);
    // The failed package was asked for twice, as any failed download.
    if (!package.isEmpty())
        QCOMPARE(m_server->RequestLog().count(QStringLiteral("Setup_install/") + package), 2);
}

// Waits up to 20 seconds for done(). If that fails, the test is marked as failed, but only this
// helper returns and the caller carries on with its own checks.
void tst_SignedServer::InstallAll(CRecordingManager &manager)
{
    manager.SetInstallDir(QDir(m_root->path()).filePath(QStringLiteral("inst")));
    g_installApps = true;
    // Choosing applications is not enough on its own; a product also needs a selected name to be
    // installed.
    g_products[Cuebox].selectedName = QStringLiteral("Cuebox");
    g_installManuals = true;
    g_installProfiles = true;
    QSignalSpy done(&manager, SIGNAL(done()));
    manager.Install();
    QVERIFY(done.wait(20000));
}

void tst_SignedServer::nginxOverHttps()
{
    const QString work = QDir(m_root->path()).filePath(QStringLiteral("nginx"));
    QVERIFY(QDir().mkpath(work));
    CTestNginx nginx(QStringLiteral(SAMPLE_SERVER_ROOT), work);
    QString reason;
    // A computer on which nginx cannot be started skips this test, with the reason given by the
    // helper.
    if (!nginx.Start(&reason))
        QSKIP(qPrintable(reason));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QSslConfiguration savedTls = tls;
    // The default TLS configuration is shared by the whole process. The guard puts it back on
    // every way out, including a QVERIFY that returns early, so that the added certificate does
    // not reach the tests that follow.
    const auto restoreTls = qScopeGuard([&savedTls] { QSslConfiguration::setDefaultConfiguration(savedTls); });
    tls.addCaCertificate(nginx.Certificate());
    QSslConfiguration::setDefaultConfiguration(tls);
    // Replaces the address of the test server set in init(), so everything from here on goes over
    // https.
    g_serverUrl = nginx.BaseUrl() + QStringLiteral("Setup_install/");

    QVERIFY(Load());
    QVERIFY2(m_config->m_connected, qPrintable(m_config->m_manifestLoader.m_reason));
    QCOMPARE(g_logoFile, QStringLiteral("halvexa_logo.png"));

    // Every file the manifest lists arrives checked, and as it is stored, though nginx compresses
    // text for clients that ask for it.
    CDownloadManager downloader;
    downloader.m_folder = QDir(m_root->path()).filePath(QStringLiteral("tmp")) + QLatin1Char('/');
    const QStringList listed = SampleManifest().Paths();
    // An empty or nearly empty list would let the loop below pass without testing anything.
    QVERIFY(listed.size() > 40);
    for (const QString &path : listed) {
        const QString url = g_serverUrl + path;
        // Has to come before each download, since it prepares the downloader for this one URL and
        // the next file has a different entry.
        ExpectListedFile(downloader, url);
        downloader.m_url = url;
        QSignalSpy finished(&downloader, SIGNAL(finished()));
        // Starts from the event loop, once wait() is running. A direct call could finish before
        // the wait begins, and wait() only sees signals that come after it.
        QTimer::singleShot(0, &downloader, SLOT(execute()));
        QVERIFY(finished.wait(20000));
        QVERIFY2(downloader.m_success, qPrintable(url));
        // After a successful download m_url holds the path of the local file and no longer the
        // address, which is why it is set anew for every file. Removing the file also proves that
        // it was written.
        QVERIFY(QFile::remove(downloader.m_url));
    }

    CRecordingManager manager;
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    InstallAll(manager);
    // The same six files as in the undisturbed row of packages().
    QCOMPARE(manager.m_placed.size(), 6);
    QCOMPARE(messages.last().at(0).toString(), GetText(737) + QStringLiteral(" ( %1 ).").arg(manager.m_installDir));
    QVERIFY(nginx.RequestLog().contains(QStringLiteral("GET /Setup_install/Manifest.sig")));
    QVERIFY(nginx.RequestLog().contains(QStringLiteral("GET /Setup_install/Versions.ini")));
    QCOMPARE(nginx.RequestLog(true), QStringList());
}

void tst_SignedServer::localCopies_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    // True when the local copy is good enough to make the download unnecessary.
    QTest::addColumn<bool>("used");
    const QByteArray brand = TreeFile(BrandPath);
    const QByteArray versions = TreeFile(QStringLiteral("Setup_install/Versions.ini"));
    QTest::newRow("brand file as signed: used") << QStringLiteral("halvexa.ini") << brand << true;
    QTest::newRow("catalogue as signed: used") << QStringLiteral("Versions.ini") << versions << true;
    // Same length as the genuine file, so only its digest gives it away.
    QTest::newRow("spoofed brand file: downloaded instead")
        << QStringLiteral("halvexa.ini") << QByteArray(brand).replace("Cuebox=Cuebox", "Cuebox=Cuebax") << false;
    QTest::newRow("invented versions: downloaded instead")
        << QStringLiteral("Versions.ini") << QByteArray("Cuebox=99.0\n") << false;
    QTest::newRow("brand file one byte longer: downloaded instead") << QStringLiteral("halvexa.ini") << brand + '\n' << false;
}

void tst_SignedServer::localCopies()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, used);
    QFile copy(QDir::current().filePath(file));
    QVERIFY2(copy.open(QIODevice::WriteOnly) && copy.write(content) == content.size(), qPrintable(copy.errorString()));
    // Closing writes out the buffered data; the installer reads the file by its name and needs to
    // find it complete.
    copy.close();
    const QString served = file == QLatin1String("Versions.ini") ? QStringLiteral("Setup_install/Versions.ini") : BrandPath;

    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    // A copy that was used leaves no request for that file, and a rejected one must lead to the
    // download.
    QCOMPARE(m_server->RequestLog().contains(served), !used);
    // Whatever was read is what the server signed.
    QCOMPARE(g_products[Cuebox].name, QStringLiteral("Cuebox"));
    const QString catalogue = QString::fromUtf8(TreeFile(QStringLiteral("Setup_install/Versions.ini")));
    // Looks the version up in the signed catalogue as a whole entry, so the invented 99.0 would
    // not be found there.
    QVERIFY(catalogue.contains(QStringLiteral("Cuebox=") + g_products[Cuebox].latestVersion));
}

void tst_SignedServer::offlineBundle_data()
{
    QTest::addColumn<QString>("changed");
    // A changed package leaves the catalogue usable and is refused only during installation,
    // whereas a changed manifest breaks the signature and stops the loading itself.
    QTest::addColumn<bool>("connected");
    QTest::newRow("bundle as made: installs with no server") << QString() << true;
    QTest::newRow("one byte changed in a package: not used") << QStringLiteral("Manuals.zip") << true;
    QTest::newRow("one byte changed in the manifest: nothing loads") << QStringLiteral("Manifest.txt") << false;
}

void tst_SignedServer::offlineBundle()
{
    QFETCH(QString, changed);
    QFETCH(bool, connected);
    QVERIFY(Load());
    QVERIFY(m_config->m_connected);
    // The blank and the # are deliberate test input: in a URL an unescaped # starts the fragment,
    // so a careless conversion to a file address would lose the end of the path.
    const QString folder = QDir(m_root->path()).filePath(QStringLiteral("bundle #1"));
    CBundleMaker maker;
    QSignalSpy made(&maker, SIGNAL(finished()));
    // Works from the manifest and signature files that Load() has just fetched, so the catalogue
    // has to be loaded first.
    maker.Make(folder, m_config->m_manifestLoader.m_manifestPath, m_config->m_manifestLoader.m_signaturePath);
    QVERIFY(made.wait(20000));
    QVERIFY(!maker.m_refused);
    QCOMPARE(maker.m_missing, QStringList());
    QCOMPARE(QFile(folder + QStringLiteral("/Manifest.sig")).size(), 64);
    QVERIFY(QFileInfo(folder + QStringLiteral("/Lin/Qt.zip")).isFile());
    // The bundle made here holds the Linux files and leaves out the folders of the other
    // platforms.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Win")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Mac")));
    // A second bundle never goes over the first one.
    CBundleMaker again;
    QSignalSpy refused(&again, SIGNAL(finished()));
    again.Make(folder, m_config->m_manifestLoader.m_manifestPath, m_config->m_manifestLoader.m_signaturePath);
    QVERIFY(refused.wait(5000));
    QVERIFY(again.m_refused);

    if (!changed.isEmpty()) {
        QFile file(folder + QLatin1Char('/') + changed);
        QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(file.errorString()));
        QByteArray data = file.readAll();
        data[data.size() / 2] = char(data.at(data.size() / 2) ^ 0x01);
        // Reading has moved the position to the end, so it goes back to the start. The data has
        // the same length and overwrites the file completely.
        QVERIFY(file.seek(0) && file.write(data) == data.size());
    }
    // A later run, started with the bundle, while the server is gone.
    m_server.reset();
    const QString server = g_serverUrl;
    // The configuration is released before the manager it points to, and the manifest and state
    // are cleared so that nothing from the first load can help the second.
    m_config.reset();
    m_configManager.reset();
    g_manifest.Clear();
    ResetSetupState();
    QVERIFY(ApplyBrand(HalvexaSlot));
    // Has to follow the reset, which would otherwise put the usual server address back. The
    // configuration is created only after that, as in init().
    UseBundleFolder(folder);
    QVERIFY(g_serverUrl.startsWith(QStringLiteral("file:///")));
    m_config = std::make_unique<CSetupConfig>();
    m_configManager.reset(m_config->m_manager);
    QVERIFY(Load());
    QCOMPARE(m_config->m_connected, connected);
    if (!connected)
        return;
    // Shows that the brand file was read from the bundle, as no server is left to supply it.
    QCOMPARE(g_logoFile, QStringLiteral("halvexa_logo.png"));

    CRecordingManager manager;
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    InstallAll(manager);
    QStringList placed{QStringLiteral("Common.zip"), QStringLiteral("Firmwares.zip"), QStringLiteral("Firmwares.ini"),
                       QStringLiteral("halvexa.cfg"), QStringLiteral("Manuals.zip"), QStringLiteral("Profiles.zip")};
    // For the untouched bundle the name is empty and nothing is removed, so all six files are
    // expected.
    placed.removeAll(changed);
    QCOMPARE(manager.m_placed, placed);
    // The report has to end with the heading for files that failed the listing, followed by just
    // this one name.
    if (!changed.isEmpty())
        QVERIFY(messages.last().at(0).toString().endsWith(GetText(868) + QLatin1Char('\n') + changed));
    QVERIFY(server != g_serverUrl);
}

QTEST_MAIN(tst_SignedServer)
#include "tst_signedserver.moc"
