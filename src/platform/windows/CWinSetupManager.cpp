#include "CWinSetupManager.h"

#include "CWinRegistration.h"
#include "CWinShortcuts.h"
#include "SetupState.h"
#include "TextTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int TextFinalize = 731;
constexpr int TextSuccessful = 737;
constexpr int TextUncompress = 740;

struct WinApp
{
    ProductId id;
    const char *packages[2];
    const char *executable;
    bool hasShortcut;
};

// In the order of every list; Vizo brings its data folder in a second package.
constexpr WinApp g_winApps[] = {
    { Cuebox, { "Cuebox.zip", nullptr }, "/Cuebox.exe", true },
    { Stagel, { "Stagel.zip", nullptr }, "/Stagel.exe", true },
    { Stagel2, { "Stagel2.zip", nullptr }, "/Stagel2.exe", true },
    { Gridmo, { "GRIDMO.zip", nullptr }, "/GRIDMO.exe", true },
    { SkyVo, { "SkyVo.zip", nullptr }, "/Sky-Vo 2.exe", true },
    { Vizo, { "Vizo.zip", "Vizo_Data.zip" }, "/Vizo.exe", false },
    { Rigkit, { "Rigkit.zip", nullptr }, "/Rigkit.exe", false },
};

bool IsSelected(ProductId id)
{
    return !g_products[id].selectedName.isEmpty();
}

std::wstring Native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

CWinSetupManager::CWinSetupManager(CWinSystem &system)
    : m_system(system)
    , m_registry(system)
{
    m_installDir = tr("C:/") + g_brandTitle;
}

CWinSetupManager::~CWinSetupManager() = default;

QString CWinSetupManager::InstallDirRecordKey() const
{
    return tr("SOFTWARE\\Classes\\") + g_brandTitle;
}

QString CWinSetupManager::Desktop() const
{
    return QDir::fromNativeSeparators(QString::fromStdWString(m_system.DesktopFolder()));
}

void CWinSetupManager::Install()
{
    CSetupManager::Install();
    // Unlike the parent folder, a chosen folder that does not exist yet is made whole.
    QDir().mkpath(m_installDir);

    const QString base = g_serverUrl + tr("Win/");
    if (g_installApps) {
        m_packages << base + tr("Qt.zip") << base + tr("Misc.zip");
        for (const WinApp &app : g_winApps) {
            if (!IsSelected(app.id))
                continue;
            for (const char *package : app.packages) {
                if (package)
                    m_packages << base + QLatin1String(package);
            }
        }
        m_packages << base + tr("Setup.zip");
    }
    if (g_installDrivers)
        m_packages << base + tr("Drivers.zip");
    if (g_installMidi)
        m_packages << base + tr("loopMIDISetup.zip");
    StartDownloads();
}

void CWinSetupManager::Uninstall()
{
    CSetupManager::Uninstall();
    CWinRegistration(m_system, m_registry).RemoveRegistration();
    FinishWithMessage(GetText(TextSuccessful));
}

void CWinSetupManager::Finish(bool success)
{
    if (success) {
        emit message(GetText(TextFinalize));
        if (g_installApps) {
            CWinRegistration(m_system, m_registry).WriteRegistration(m_installDir);
            CWinShortcuts(m_system, m_installDir).CreateShortcuts();
            const QString setup = m_installDir + tr("/%1.exe").arg(g_setupBaseName);
            if (!QFileInfo::exists(setup))
                QFile::rename(m_installDir + tr("/Setup.exe"), setup);
        }
        if (g_installDrivers || g_installMidi) {
            emit hide();
            if (g_installDrivers)
                InstallDrivers();
            if (g_installMidi)
                InstallVirtualMidiDriver();
            emit show();
        }
    }
    CSetupManager::Finish(success);
}

bool CWinSetupManager::CopyPackage(const QString &local, const QString &destination)
{
    return m_system.CopyReplacing(Native(local), Native(destination));
}

bool CWinSetupManager::Extract(const QString &zipFile)
{
    emit message(GetText(TextUncompress) + QLatin1Char(' ') + QFileInfo(zipFile).baseName());
    const bool whole = m_extractor.ExtractHere(zipFile);
    QFile::remove(zipFile);
    return whole;
}

void CWinSetupManager::MakeDir(const QString &path)
{
    if (!QDir(path).exists())
        QDir().mkdir(path);
}

void CWinSetupManager::RemoveDir(const QString &path)
{
    QDir folder(path);
    if (folder.exists())
        folder.removeRecursively();
}

void CWinSetupManager::MovePath(const QString &from, const QString &to)
{
    // The source lies in the temporary folder, which goes away as a whole.
    QFile::copy(from, to);
}

void CWinSetupManager::LoadInstallDir()
{
    QString value;
    if (m_registry.RegGet(WinRoot::LocalMachine, InstallDirRecordKey(), QString(), value) && !value.isEmpty())
        m_previousDir = value;
}

void CWinSetupManager::SaveInstallDir()
{
    m_registry.RegSet(WinRoot::LocalMachine, InstallDirRecordKey(), QString(), m_installDir);
}

void CWinSetupManager::Cleanup()
{
    if (g_installApps) {
        const QString desktop = Desktop();
        RemoveFilesBySuffix(m_installDir);
        RemoveDir(m_installDir + tr("/Qt"));
        RemoveDir(m_installDir + tr("/Drivers"));
        RemoveDir(m_installDir + tr("/System"));
        for (const WinApp &app : g_winApps) {
            if (!IsSelected(app.id))
                continue;
            QFile::remove(m_installDir + QLatin1String(app.executable));
            if (app.hasShortcut && CWinShortcuts::IsLinkName(g_products[app.id].selectedName))
                QFile::remove(desktop + tr("/%1.lnk").arg(g_products[app.id].selectedName));
            if (app.id == Vizo)
                RemoveDir(m_installDir + tr("/Vizo_Data"));
        }
        QFile::remove(m_installDir + tr("/%1.exe").arg(g_setupBaseName));
    }
    if (g_installManuals)
        RemoveDir(m_installDir + tr("/Manuals"));
    if (g_installDrivers)
        RemoveDir(m_installDir + tr("/Drivers"));
}

void CWinSetupManager::RemoveFilesBySuffix(const QString &folder)
{
    static const QStringList suffixes = { QStringLiteral("aeb"), QStringLiteral("ini"), QStringLiteral("txt"),
                                          QStringLiteral("dll"), QStringLiteral("eff"), QStringLiteral("cfg") };
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files)) {
        if (suffixes.contains(file.suffix()))
            QFile::remove(file.filePath());
    }
}

void CWinSetupManager::InstallDrivers()
{
    RunElevated(m_installDir + tr("/Drivers/usb dmx drivers.exe"), QString());
}

void CWinSetupManager::InstallVirtualMidiDriver()
{
    const QString installer = m_installDir + tr("/loopMIDISetup.exe");
    RunElevated(installer, QString());
    QFile::remove(installer);
}

void CWinSetupManager::RunElevated(const QString &file, const QString &parameters)
{
    // A missing installer or a declined prompt is passed over: the run goes on without it.
    unsigned long exitCode = 0;
    m_system.StartElevated(Native(file), parameters.toStdWString(), exitCode);
}
