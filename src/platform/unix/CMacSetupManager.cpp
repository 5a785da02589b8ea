#include "CMacSetupManager.h"

#include "MacScripts.h"
#include "SetupState.h"
#include "TextTables.h"

CMacSetupManager::CMacSetupManager()
{
    m_installDir = QStringLiteral("/Applications/") + g_brandTitle;
}

CMacSetupManager::~CMacSetupManager() = default;

QString CMacSetupManager::TempPath(const QString &name) const
{
    return m_tempDir + QLatin1Char('/') + name;
}

void CMacSetupManager::Install()
{
    InstallWithPassword(MacPackageUrls());
}

void CMacSetupManager::Uninstall()
{
    UninstallWithPassword();
}

bool CMacSetupManager::UnpacksIntoTemp(const QString &fileName) const
{
    return MacUnpacksIntoTemp(fileName);
}

void CMacSetupManager::Finish(bool success)
{
    if (success) {
        emit message(GetText(731));
        if (g_installApps) {
            for (const MacApp &app : g_macApps) {
                if (g_products[app.id].selectedName.isEmpty())
                    continue;
                WriteInfoPlist(app);
                PlaceBundleFiles(QLatin1String(app.bundle), true, true, true, QLatin1String(app.iconFile));
            }
            if (!g_products[Vizo].selectedName.isEmpty())
                PlaceBundleFiles(QStringLiteral("Vizo.app"), false, true, false, QString());
            PostInstall();
        }
        if (g_installDrivers)
            InstallDrivers();
    }
    CSetupManager::Finish(success);
}

void CMacSetupManager::Cleanup()
{
    // The clean-up runs before the workflow makes the temporary folder; the script needs it now.
    CreateTempDir();
    WriteCleanupScript();
    RunScript(TempPath(QStringLiteral("cleanup.sh")));
    for (const MacApp &app : g_macApps) {
        const QString &name = g_products[app.id].selectedName;
        if (!name.isEmpty())
            RunSudo(MacDesktopAliasRemoval(name));
    }
}

void CMacSetupManager::PostInstall()
{
    WritePostInstallScript();
    RunScript(TempPath(QStringLiteral("postinstall.sh")));
}

void CMacSetupManager::InstallDrivers()
{
    WriteDriverScript();
    RunScript(TempPath(QStringLiteral("installdrivers.sh")));
}

// A file that cannot be written is passed over: the script or copy that needs it then fails.
void CMacSetupManager::WriteCleanupScript()
{
    WriteTextFile(TempPath(QStringLiteral("cleanup.sh")), MacCleanupScript(m_installDir));
}

void CMacSetupManager::WritePostInstallScript()
{
    WriteTextFile(TempPath(QStringLiteral("postinstall.sh")), MacPostInstallScript(m_tempDir, m_installDir));
}

void CMacSetupManager::WriteDriverScript()
{
    WriteTextFile(TempPath(QStringLiteral("installdrivers.sh")), MacDriverScript(m_tempDir));
}

void CMacSetupManager::WriteInfoPlist(const MacApp &app)
{
    WriteTextFile(TempPath(QStringLiteral("Info.plist")), MacInfoPlist(app));
}

void CMacSetupManager::PlaceBundleFiles(const QString &bundle, bool plist, bool brandFile, bool icon,
                                        const QString &iconFile)
{
    const QString contents = TempPath(bundle) + QStringLiteral("/Contents");
    if (plist)
        SudoCopy(TempPath(QStringLiteral("Info.plist")), contents);
    if (brandFile)
        SudoCopy(TempPath(g_brandCfg), contents + QStringLiteral("/MacOS"));
    if (icon)
        SudoCopy(TempPath(iconFile), contents + QStringLiteral("/Resources"));
}
