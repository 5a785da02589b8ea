#include "platform/unix/macos/CMacSetupManager.h"

#include "install/FolderSafety.h"
#include "install/ZipEntry.h"
#include "platform/unix/macos/MacScripts.h"
#include "platform/unix/TransactionScripts.h"
#include "state/SetupState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A property list takes a few kilobytes; a larger one is not read.
constexpr qint64 MaxPackagePlist = 1 << 20;

} // namespace

CMacSetupManager::CMacSetupManager()
{
    m_installDir = QStringLiteral("/Applications/") + g_brandTitle;
}

CMacSetupManager::~CMacSetupManager() = default;

void CMacSetupManager::Install()
{
    m_packagePlists.clear();
    m_taken.clear();
    CUnixSetupManager::Install();
}

void CMacSetupManager::Uninstall()
{
    m_taken.clear();
    CUnixSetupManager::Uninstall();
}

QStringList CMacSetupManager::PlatformPackageUrls() const
{
    return MacPackageUrls();
}

QString CMacSetupManager::PackageUrl(const QString &name) const
{
    return MacPackageUrl(name);
}

QStringList CMacSetupManager::ProductUrls(ProductId id) const
{
    // The libraries and Setup.zip serve every application.
    return MacProductUrls(id);
}

ScriptDialect CMacSetupManager::Dialect() const
{
    return ScriptDialect::Bsd;
}

Qt::CaseSensitivity CMacSetupManager::FolderNameCase() const
{
    return Qt::CaseInsensitive;
}

QStringList CMacSetupManager::SystemFolders() const
{
    return QStringList { QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/local") } + MacLibraryParents();
}

void CMacSetupManager::CountSpace(CDiskSpaceCheck &space) const
{
    CUnixSetupManager::CountSpace(space);
    // The libraries move from the stage to theirs under /usr/local; fmod's and the drivers' files
    // are copied beside /usr/local/lib.
    CountOutsideTree(space, MacPackageUrl(QStringLiteral("ffmpeg.zip")), QStringLiteral("/usr/local"), true);
    for (const QString &name : { QStringLiteral("fmod.zip"), QStringLiteral("Drivers.zip") })
        CountOutsideTree(space, MacPackageUrl(name), QStringLiteral("/usr/local/lib"), false);
}

QStringList CMacSetupManager::PlacePackages(const QStringList &files)
{
    // The property list an application package brings is read from the user's own download, the
    // same file that root unpacks (it lies where only the user and root can change it).
    for (const QString &file : files) {
        for (const MacApp &app : g_macApps) {
            if (QFileInfo(file).fileName() != QLatin1String(app.package))
                continue;
            const QByteArray plist = ReadZipEntry(file, QLatin1String(app.bundle) + QStringLiteral("/Contents/Info.plist"),
                                                  MaxPackagePlist);
            if (!plist.isEmpty())
                m_packagePlists.insert(QLatin1String(app.package), QString::fromUtf8(plist));
        }
    }
    return CUnixSetupManager::PlacePackages(files);
}

QStringList CMacSetupManager::LackingPackages(const QStringList &unpacked)
{
    QStringList checked;
    for (const QString &name : unpacked) {
        if (!MacBundleProgram(name).isEmpty())
            checked << name;
    }
    if (checked.isEmpty())
        return {};
    const QString script = QStringLiteral("check.sh");
    QStringList reported;
    if (WriteAndRunScript(script, MacBundleCheckScript(StageFolder(InstallParentDir()), checked), &reported))
        return {};
    // A check that could not run proves nothing: every package it was to check counts as lacking.
    QStringList lacking;
    for (const QString &name : qAsConst(checked)) {
        if (reported.contains(name) || reported.contains(script))
            lacking << name;
    }
    return lacking;
}

bool CMacSetupManager::Commit()
{
    const MacStaging staging = Staging();
    const bool written = WriteGeneratedFiles(staging);
    QStringList aliased;
    for (const MacApp &app : g_macApps) {
        if (staging.bundles.contains(app.id))
            aliased << MacBundleFileName(app.id);
    }
    // Read before the switch takes the folder away.
    if (!staging.movedFrom.isEmpty())
        aliased << AliasedBundlesOf(staging.movedFrom, aliased);
    if (!SwitchWhenWhole(written, MacAssembleScript(staging), MacSwitchEntries(staging), QStringList()))
        return false;
    m_missingFiles << staging.othersPlaces;
    MakeDesktopAliases(aliased);
    return true;
}

QStringList CMacSetupManager::AliasedBundlesOf(const QString &folder, const QStringList &coming) const
{
    // Vizo, Rig Kit and the installer itself never get an alias.
    const QStringList unaliased = { QStringLiteral("Vizo.app"), QStringLiteral("Rigkit.app"),
                                    g_setupBaseName + QStringLiteral(".app") };
    QStringList bundles;
    for (const QString &bundle : QDir(folder).entryList({ QStringLiteral("*.app") }, QDir::Dirs | QDir::NoSymLinks, QDir::Name)) {
        const QFileInfo alias(MacDesktopAlias(QDir::homePath(), bundle.chopped(4)));
        if (!coming.contains(bundle) && !unaliased.contains(bundle) && (alias.exists() || alias.isSymLink()))
            bundles << bundle;
    }
    return bundles;
}

MacStaging CMacSetupManager::Staging()
{
    MacStaging staging;
    StageTree(staging);
    for (const QString &name : qAsConst(m_unpacked)) {
        if (!OwnerOfFile(name).IsChosen())
            continue;
        if (name == QLatin1String("ffmpeg.zip"))
            staging.libraries = true;
        else if (name == QLatin1String("fmod.zip"))
            staging.fmod = true;
        else if (name == QLatin1String("Drivers.zip"))
            staging.drivers = true;
        else if (name == QLatin1String("Setup.zip"))
            staging.setup = true;
        else if (MacGoesIntoTree(name))
            staging.packages << name;
    }
    if (g_installApps) {
        for (const MacApp &app : g_macApps) {
            if (IsChosen(app.id))
                staging.bundles << app.id;
        }
        for (const ProductId id : { Vizo, Rigkit }) {
            if (IsChosen(id))
                staging.bundles << id;
        }
    }
    // A shared place is taken where it is free or this installer's; another's file or link there
    // stays and is reported.
    const QStringList owned = OwnedPlaces();
    m_taken.clear();
    for (const MacPlace &place : MacPlacesOf(staging.SharedParts())) {
        const QFileInfo info(place.path);
        if ((!info.exists() && !info.isSymLink()) || owned.contains(place.path))
            m_taken << place.path;
        else
            staging.othersPlaces << info.fileName();
    }
    staging.places = m_taken;
    return staging;
}

bool CMacSetupManager::WriteGeneratedFiles(const MacStaging &staging)
{
    bool written = true;
    if (g_installApps) {
        for (const MacApp &app : g_macApps) {
            if (staging.bundles.contains(app.id))
                written = WriteInfoPlist(app) && written;
        }
    }
    return WriteRecordAndLog() && written;
}

QString CMacSetupManager::CleanupScriptText() const
{
    return MacCleanupScript(m_installDir, OwnedPlaces());
}

void CMacSetupManager::AfterCleanupScript()
{
    // The log goes on naming only what is still there: a place removed now may become another's.
    const QString log = ReadInstallLog();
    if (log.contains(QLatin1String("\nOwned=")) && InstallLogText() != log)
        SaveInstallDir();
    // The aliases lie on the desktop of the user who runs the installer, who may remove them
    // without root's rights.
    for (const MacApp &app : g_macApps) {
        if (!IsChosen(app.id))
            continue;
        const QString alias = MacDesktopAlias(QDir::homePath(), g_products[app.id].selectedName);
        if (!QFile::remove(alias) && QFileInfo(alias).exists())
            m_failedSteps << QFileInfo(alias).fileName();
    }
}

void CMacSetupManager::MakeDesktopAliases(const QStringList &bundles)
{
    for (const QString &bundle : bundles) {
        const QString name = bundle.chopped(4);
        // The earlier alias led to the bundle just replaced; Finder makes the new one in its place.
        QFile::remove(MacDesktopAlias(QDir::homePath(), name));
        QProcess osascript;
        osascript.start(QStringLiteral("osascript"), QStringList(), QIODevice::ReadWrite);
        osascript.write(MacAliasScript(m_installDir + QLatin1Char('/') + bundle).toUtf8());
        osascript.closeWriteChannel();
        // Finder's answer, the alias made, is not needed; a refusal (the privacy prompt answered
        // No) or no osascript at all names the alias.
        if (!osascript.waitForFinished(-1) || osascript.exitStatus() != QProcess::NormalExit || osascript.exitCode() != 0)
            m_missingFiles << name;
    }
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
    const QStringList owned = OwnedPlaces();
    for (const MacPlace &place : MacSharedPlaces()) {
        const QFileInfo info(place.path);
        if (m_taken.contains(place.path) || (owned.contains(place.path) && (info.exists() || info.isSymLink())))
            text += QStringLiteral("\nOwned=") + place.path;
    }
    return text;
}

bool CMacSetupManager::WriteInfoPlist(const MacApp &app)
{
    // The package's own keys are kept.
    return WriteGenerated(QLatin1String(app.bundle) + QStringLiteral(".plist"),
                          MacInfoPlist(app, m_packagePlists.value(QLatin1String(app.package))));
}
