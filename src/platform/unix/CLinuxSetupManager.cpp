/*
 * Carries out installation, update and removal on Linux. Install and Uninstall pass the work to
 * the password-asking base methods, and Finish hands Commit over as a callback. Commit takes one
 * snapshot from Staging, writes the generated files from it, and builds both the assembling script
 * and the list of switched entries from that same snapshot, so they agree on what is installed.
 * The choices come from the global setup state, filtered through PackageOwner.
 */
#include "CLinuxSetupManager.h"

#include "FolderSafety.h"
#include "LinuxScripts.h"
#include "SetupState.h"
#include "TransactionScripts.h"

#include <QDir>
#include <QFileInfo>

namespace {


} // namespace

CLinuxSetupManager::CLinuxSetupManager()
{
    // The brand title is read once, at construction; a title set later does not change this
    // folder.
    m_installDir = QStringLiteral("/usr/local/bin/") + g_brandTitle;
}

CLinuxSetupManager::~CLinuxSetupManager() = default;

void CLinuxSetupManager::Install()
{
    InstallWithPassword(PlatformPackageUrls());
}

PackageOwner CLinuxSetupManager::OwnerOf(const QString &url) const
{
    // An application's icon has the same owner as its package.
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

QStringList CLinuxSetupManager::PlatformPackageUrls() const
{
    return LinuxPackageUrls();
}

void CLinuxSetupManager::Uninstall()
{
    UninstallWithPassword();
}

void CLinuxSetupManager::Finish(bool success)
{
    FinishStaged(success, [this] { return Commit(); });
}

bool CLinuxSetupManager::Commit()
{
    const LinuxStaging staging = Staging();
    // A failed write does not end the method here; the result goes to SwitchWhenWhole as its first
    // argument.
    const bool written = WriteGeneratedFiles(staging);
    QStringList afterwards;
    // udev also reads changed rules by itself: a failed restart loses nothing.
    if (staging.drivers)
        afterwards << QStringLiteral("service udev restart >&2");
    return SwitchWhenWhole(written, LinuxAssembleScript(staging), LinuxSwitchEntries(staging), afterwards);
}

bool CLinuxSetupManager::Moves() const
{
    const QString previous = QDir::cleanPath(m_previousDir);
    const QString inst = QDir::cleanPath(m_installDir);
    // Neither folder may lie inside the other. The added slash makes the test go by whole parts:
    // /opt/AB is not inside /opt/A, while /opt/A/B is.
    if (m_previousDir.isEmpty() || previous == inst || inst.startsWith(previous + QLatin1Char('/'))
        || previous.startsWith(inst + QLatin1Char('/')))
        return false;
    const QFileInfo info(previous);
    // isDir follows links, so a link to a folder needs the separate isSymLink test to be turned
    // down.
    return info.isDir() && !info.isSymLink() && IsTrustedPath(previous);
}

LinuxStaging CLinuxSetupManager::Staging() const
{
    LinuxStaging staging;
    staging.inst = m_installDir;
    staging.generated = ScriptFolder();
    staging.log = m_installLog;
    const bool moves = Moves();
    // Names the folder that holds the present installation: the previous one when moving,
    // otherwise the install folder itself. movedFrom stays empty unless there is a move.
    staging.earlier = moves ? m_previousDir : m_installDir;
    if (moves)
        staging.movedFrom = m_previousDir;
    // Drivers and MIDI do not count here: a run that installs only those leaves tree false.
    staging.tree = g_installApps || g_installManuals || g_installProfiles;
    for (const QString &name : m_unpacked) {
        // A package may have been unpacked and its owner withdrawn since; such a package is left
        // out of the staging.
        if (!OwnerOfFile(name).IsChosen())
            continue;
        if (name == QLatin1String("Qt.zip"))
            staging.qt = true;
        else if (name == QLatin1String("Drivers.zip"))
            staging.drivers = true;
        else
            staging.packages << name;
    }
    for (const LinuxApp &app : g_linuxApps) {
        // A moved installation takes the launchers and entries of what it already held along.
        if (IsSelected(app.id)
            || (moves && g_installApps && QFileInfo(m_previousDir + QLatin1Char('/') + QLatin1String(app.executable)).isFile()))
            staging.apps << app.id;
    }
    if (staging.drivers)
        staging.otherDriverFiles = LinuxOtherDriverFiles();
    return staging;
}

bool CLinuxSetupManager::WriteGeneratedFiles(const LinuxStaging &staging)
{
    // Each write stands before "&& written", so one failure keeps the result false without
    // stopping later files. Within one application, a failed desktop entry does skip its launcher.
    bool written = true;
    if (g_installApps) {
        for (const LinuxApp &app : g_linuxApps) {
            if (staging.apps.contains(app.id))
                written = WriteDesktopEntry(app)
                    && WriteLauncher(GeneratedPath(QLatin1String(app.launcher)), QLatin1String(app.executable)) && written;
        }
        written = WriteLauncher(GeneratedPath(g_setupBaseName + QStringLiteral(".sh")), g_setupBaseName) && written;
    }
    if (staging.drivers)
        written = WriteUdevRules() && written;
    // The record and log are written even when an earlier file failed, since the call is evaluated
    // first.
    return WriteRecordAndLog() && written;
}

QStringList CLinuxSetupManager::StageFolders() const
{
    QStringList stages = CUnixSetupManager::StageFolders();
    for (const QString &folder : { QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/share/applications"),
                                   QStringLiteral("/usr/bin"), QStringLiteral("/usr/share/doc/") + g_brandTitle,
                                   QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/usr/local") }) {
        // Compares the stage folders rather than their targets, so a stage that the base class
        // already listed is not added twice.
        if (!stages.contains(StageFolder(folder)))
            stages << StageFolder(folder);
    }
    return stages;
}

void CLinuxSetupManager::Cleanup()
{
    // Root removes by globs and paths below the folder: only where nobody else can swap it.
    if (!IsTrustedPath(m_installDir)) {
        // The refusal is reported under the folder's last name part, and no script is written or
        // run.
        m_failedSteps << QFileInfo(m_installDir).fileName();
        return;
    }
    CreateTempDir();
    WriteAndRunScript(QStringLiteral("cleanup.sh"), LinuxCleanupScript(m_installDir));
}

bool CLinuxSetupManager::WriteUdevRules()
{
    return WriteTextFile(GeneratedPath(LinuxUdevRulesName()), LinuxUdevRules());
}

bool CLinuxSetupManager::WriteDesktopEntry(const LinuxApp &app)
{
    // The entry's text is built with the final install folder, although the file itself goes to
    // the generated path first.
    return WriteTextFile(GeneratedPath(QLatin1String(app.desktopFile)), LinuxDesktopEntry(app, m_installDir));
}

bool CLinuxSetupManager::WriteLauncher(const QString &path, const QString &executable)
{
    return WriteTextFile(path, LinuxLauncher(m_installDir, executable));
}
