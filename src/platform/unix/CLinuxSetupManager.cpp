#include "CLinuxSetupManager.h"

#include "LinuxScripts.h"
#include "SetupState.h"
#include "TextTables.h"

CLinuxSetupManager::CLinuxSetupManager()
{
    m_installDir = QStringLiteral("/usr/local/bin/") + g_brandTitle;
}

CLinuxSetupManager::~CLinuxSetupManager() = default;

QString CLinuxSetupManager::TempPath(const QString &name) const
{
    return m_tempDir + QLatin1Char('/') + name;
}

void CLinuxSetupManager::Install()
{
    InstallWithPassword(LinuxPackageUrls());
}

PackageOwner CLinuxSetupManager::OwnerOf(const QString &url) const
{
    for (const LinuxApp &app : g_linuxApps) {
        if (url == LinuxPackageUrl(QLatin1String(app.package)) || url == LinuxIconUrl(app))
            return PackageOwner::OfProduct(app.id);
    }
    if (url == LinuxPackageUrl(QStringLiteral("Vizo.zip")) || url == LinuxPackageUrl(QStringLiteral("Vizo_Data.zip")))
        return PackageOwner::OfProduct(Vizo);
    if (url == LinuxPackageUrl(QStringLiteral("Drivers.zip")))
        return { PackageOwner::Drivers };
    // Qt.zip and Setup.zip serve every application, like the common packages.
    return CUnixSetupManager::OwnerOf(url);
}

void CLinuxSetupManager::Uninstall()
{
    UninstallWithPassword();
}

void CLinuxSetupManager::Finish(bool success)
{
    if (success) {
        emit message(GetText(731));
        if (g_installApps) {
            for (const LinuxApp &app : g_linuxApps) {
                if (!IsSelected(app.id))
                    continue;
                WriteDesktopEntry(app);
                WriteLauncher(TempPath(QLatin1String(app.launcher)), QLatin1String(app.executable));
            }
            WriteLauncher(TempPath(g_setupBaseName + QStringLiteral(".sh")), g_setupBaseName);
            PostInstall();
        }
        if (g_installDrivers)
            InstallDrivers();
        m_missingFiles << m_failedSteps;
    }
    CSetupManager::Finish(success);
}

bool CLinuxSetupManager::UnpacksIntoTemp(const QString &fileName) const
{
    // The Qt libraries and the drivers go to system folders, which the finishing scripts fill.
    return fileName.endsWith(QLatin1String("Qt.zip")) || fileName.endsWith(QLatin1String("Drivers.zip"));
}

void CLinuxSetupManager::Cleanup()
{
    // The clean-up runs before the workflow makes the temporary folder; the script needs it now.
    CreateTempDir();
    WriteCleanupScript();
    RunScript(TempPath(QStringLiteral("cleanup.sh")));
}

void CLinuxSetupManager::PostInstall()
{
    WritePostInstallScript();
    RunScript(TempPath(QStringLiteral("postinstall.sh")));
}

void CLinuxSetupManager::InstallDrivers()
{
    WriteUdevRules();
    WriteDriverScript();
    RunScript(TempPath(QStringLiteral("installdrivers.sh")));
}

// A file that cannot be written is passed over: the script that needs it fails line by line.
void CLinuxSetupManager::WriteCleanupScript()
{
    WriteTextFile(TempPath(QStringLiteral("cleanup.sh")), LinuxCleanupScript(m_installDir));
}

void CLinuxSetupManager::WritePostInstallScript()
{
    WriteTextFile(TempPath(QStringLiteral("postinstall.sh")), LinuxPostInstallScript(m_tempDir, m_installDir));
}

void CLinuxSetupManager::WriteDriverScript()
{
    WriteTextFile(TempPath(QStringLiteral("installdrivers.sh")), LinuxDriverScript(m_tempDir));
}

void CLinuxSetupManager::WriteUdevRules()
{
    WriteTextFile(TempPath(LinuxUdevRulesName()), LinuxUdevRules());
}

void CLinuxSetupManager::WriteDesktopEntry(const LinuxApp &app)
{
    WriteTextFile(TempPath(QLatin1String(app.desktopFile)), LinuxDesktopEntry(app, m_installDir));
}

void CLinuxSetupManager::WriteLauncher(const QString &path, const QString &executable)
{
    WriteTextFile(path, LinuxLauncher(m_installDir, executable));
}
