#include "CMacSetupManager.h"

#include "MacScripts.h"
#include "SetupState.h"
#include "TextTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

PackageOwner CMacSetupManager::OwnerOf(const QString &url) const
{
    for (const MacApp &app : g_macApps) {
        if (url == MacPackageUrl(QLatin1String(app.package)) || url == MacIconUrl(app))
            return PackageOwner::OfProduct(app.id);
    }
    if (url == MacPackageUrl(QStringLiteral("Vizo.zip")))
        return PackageOwner::OfProduct(Vizo);
    if (url == MacPackageUrl(QStringLiteral("Rigkit.zip")))
        return PackageOwner::OfProduct(Rigkit);
    if (url == MacPackageUrl(QStringLiteral("Drivers.zip")))
        return { PackageOwner::Drivers };
    // The libraries and Setup.zip serve every application, like the common packages.
    return CUnixSetupManager::OwnerOf(url);
}

ScriptDialect CMacSetupManager::Dialect() const
{
    return ScriptDialect::Bsd;
}

bool CMacSetupManager::UnpacksIntoTemp(const QString &fileName) const
{
    return MacUnpacksIntoTemp(fileName);
}

QStringList CMacSetupManager::PlacePackages(const QStringList &files)
{
    QStringList notPlaced = CUnixSetupManager::PlacePackages(files);
    // A package that unpacked without its application's program is a missing package: its
    // application is withdrawn, so no bundle without a program is completed, placed or aliased.
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        const QString program = MacBundleProgram(name);
        if (!program.isEmpty() && !notPlaced.contains(name) && !QFileInfo(TempPath(program)).isFile())
            notPlaced << name;
    }
    return notPlaced;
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
        m_missingFiles << m_failedSteps;
    }
    CSetupManager::Finish(success);
}

void CMacSetupManager::Cleanup()
{
    // The clean-up runs before the workflow makes the temporary folder; the script needs it now.
    CreateTempDir();
    WriteCleanupScript();
    RunScript(TempPath(QStringLiteral("cleanup.sh")));
    // The log goes on naming only what is still there: a place removed now may become another's.
    const QString log = ReadInstallLog();
    if (log.contains(QLatin1String("\nOwned=")) && InstallLogText() != log)
        SaveInstallDir();
    // The aliases lie on the desktop of the user who runs the installer, who may remove them
    // without root's rights.
    for (const MacApp &app : g_macApps) {
        const QString &name = g_products[app.id].selectedName;
        if (name.isEmpty())
            continue;
        const QString alias = MacDesktopAlias(QDir::homePath(), name);
        if (!QFile::remove(alias) && QFileInfo(alias).exists())
            m_failedSteps << QFileInfo(alias).fileName();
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
    WriteTextFile(TempPath(QStringLiteral("cleanup.sh")), MacCleanupScript(m_installDir, OwnedPlaces()));
}

void CMacSetupManager::WritePostInstallScript()
{
    WriteTextFile(TempPath(QStringLiteral("postinstall.sh")), MacPostInstallScript(m_tempDir, m_installDir, m_installLog));
}

void CMacSetupManager::WriteDriverScript()
{
    WriteTextFile(TempPath(QStringLiteral("installdrivers.sh")), MacDriverScript(m_tempDir, m_installLog));
}

QString CMacSetupManager::ReadInstallLog() const
{
    QFile log(m_installLog);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QStringList CMacSetupManager::OwnedPlaces() const
{
    const QStringList records = ReadInstallLog().split(QLatin1Char('\n'));
    QStringList owned;
    for (const MacPlace &place : MacSharedPlaces()) {
        const QFileInfo info(place.path);
        if (records.contains(QStringLiteral("Owned=") + place.path)
            || (!place.target.isEmpty() && info.isSymLink() && info.symLinkTarget() == place.target))
            owned << place.path;
    }
    return owned;
}

QString CMacSetupManager::InstallLogText() const
{
    QString text = CUnixSetupManager::InstallLogText();
    for (const QString &path : OwnedPlaces()) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            text += QStringLiteral("\nOwned=") + path;
    }
    return text;
}

void CMacSetupManager::WriteInfoPlist(const MacApp &app)
{
    // The list the package brought, if any: its own keys are kept.
    QFile own(TempPath(QLatin1String(app.bundle) + QStringLiteral("/Contents/Info.plist")));
    const QString packagePlist = own.open(QIODevice::ReadOnly) ? QString::fromUtf8(own.readAll()) : QString();
    WriteTextFile(TempPath(QStringLiteral("Info.plist")), MacInfoPlist(app, packagePlist));
}

void CMacSetupManager::PlaceBundleFiles(const QString &bundle, bool plist, bool brandFile, bool icon,
                                        const QString &iconFile)
{
    // The bundle lies in the user's own temporary folder until the post-install script makes it root's.
    const QString contents = TempPath(bundle) + QStringLiteral("/Contents");
    if ((plist && !CopyIntoBundle(TempPath(QStringLiteral("Info.plist")), contents))
        || (brandFile && !CopyIntoBundle(TempPath(g_brandCfg), contents + QStringLiteral("/MacOS")))
        || (icon && !CopyIntoBundle(TempPath(iconFile), contents + QStringLiteral("/Resources"))))
        m_failedSteps << bundle;
}

bool CMacSetupManager::CopyIntoBundle(const QString &from, const QString &folder)
{
    const QString to = folder + QLatin1Char('/') + QFileInfo(from).fileName();
    QFile::remove(to);
    return QDir().mkpath(folder) && QFile::copy(from, to);
}
