// The catalogue loading on an arbitrary brand file and version catalogue: the input up to its
// first zero byte is the brand file, the rest "Versions.ini". Both lie in the working folder, as
// local copies do; the logo comes from a loopback server that answers every path, or from a
// local copy when the brand file names one.
#include "catalogue/CSetupConfig.h"
#include "CTestHttpServer.h"
#include "FuzzSupport.h"
#include "install/CSetupManager.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>

namespace {

const int HalvexaSlot = 1;
const QByteArray LogoBytes("\x89PNG logo", 9);
// A stalled logo download ends the loading well inside the fuzzer's own limit of half a minute.
constexpr int StallTimeoutMs = 2000;
constexpr int LoadTimeoutMs = 20000;

std::unique_ptr<CTestHttpServer> g_server;
QString g_cwd;
// One configuration object for all runs, as making its network access anew costs most of a run.
std::unique_ptr<CSetupConfig> g_config;
std::unique_ptr<CSetupManager> g_manager;
// The brand strings that the manager derives when it is made, put back after each reset.
QString g_folder, g_title, g_cfg, g_baseName;

void CheckColour(const QColor &colour, const char *which)
{
    FUZZ_CHECK(colour.isValid() && colour.alpha() == 255, QString::fromLatin1(which) + QLatin1Char(' ') + colour.name());
}

// The logo is a plain file of the working folder, or a file directly in the temporary folder.
void CheckLogo(const CSetupManager &manager)
{
    const QFileInfo logo(g_logoPath);
    FUZZ_CHECK(logo.isFile() && !logo.isSymLink(), g_logoPath);
    if (g_logoPath == g_logoFile && logo.fileName() == g_logoFile)
        return;
    const QString folder = QFileInfo(manager.m_tempDir).canonicalFilePath();
    FUZZ_CHECK(logo.canonicalPath() == folder, QStringLiteral("logo %1 outside %2").arg(g_logoPath, folder));
}

// Loading writes nothing but into the temporary folder: the working folder keeps its two files.
void CheckWorkingFolder()
{
    QStringList files = QDir(g_cwd).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    files.sort();
    FUZZ_CHECK(files == (QStringList{QStringLiteral("Versions.ini"), QStringLiteral("halvexa.ini")}),
               files.join(QLatin1Char(' ')));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitQt(argc, argv);
    const QDir work(FuzzWorkFolder());
    work.mkdir(QStringLiteral("cwd"));
    work.mkdir(QStringLiteral("tmp"));
    g_cwd = work.filePath(QStringLiteral("cwd"));
    QDir::setCurrent(g_cwd);
    qputenv("TMPDIR", QFile::encodeName(work.filePath(QStringLiteral("tmp"))));
    g_server = std::make_unique<CTestHttpServer>();
    FUZZ_CHECK(g_server->Start(), QStringLiteral("loopback server"));
    CTestHttpServer *server = g_server.get();
    QObject::connect(server, &CTestHttpServer::requested, server,
                     [server](const QString &path) { server->ServeData(path, LogoBytes); });
    ApplyBrand(HalvexaSlot);
    g_config = std::make_unique<CSetupConfig>();
    g_manager.reset(g_config->m_manager);
    g_config->m_downloader.m_stallTimeout = StallTimeoutMs;
    g_folder = g_brandFolder;
    g_title = g_brandTitle;
    g_cfg = g_brandCfg;
    g_baseName = g_setupBaseName;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzBytes(data, size);
    const int zero = input.indexOf('\0');
    const QByteArray brandFile = zero < 0 ? input : input.left(zero);
    const QByteArray catalogue = zero < 0 ? QByteArray() : input.mid(zero + 1);
    FUZZ_CHECK(FuzzWriteFile(QStringLiteral("halvexa.ini"), brandFile), g_cwd);
    FUZZ_CHECK(FuzzWriteFile(QStringLiteral("Versions.ini"), catalogue), g_cwd);

    ResetSetupState();
    g_brandFolder = g_folder;
    g_brandTitle = g_title;
    g_brandCfg = g_cfg;
    g_setupBaseName = g_baseName;
    g_serverUrl = g_server->Url(QStringLiteral("Setup_install/"));
    CSetupConfig &config = *g_config;
    CSetupManager &manager = *g_manager;
    config.m_ready = false;
    config.m_connected = false;
    config.LoadCatalogue();
    QElapsedTimer waited;
    waited.start();
    while (!config.m_ready && waited.elapsed() < LoadTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    FUZZ_CHECK(config.m_ready, QStringLiteral("loading never ended"));

    CheckColour(g_baseColor, "base colour");
    CheckColour(g_textColor, "text colour");
    CheckColour(g_buttonColor, "button colour");
    CheckColour(g_barColor, "bar colour");
    for (const ProductInfo &product : g_products)
        FUZZ_CHECK(!product.latestVersion.contains(QLatin1Char(' ')), product.latestVersion);
    if (config.m_connected)
        CheckLogo(manager);
    else
        FUZZ_CHECK(g_logoPath.isEmpty(), g_logoPath);
    CheckWorkingFolder();

    QDir(manager.m_tempDir).removeRecursively();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
