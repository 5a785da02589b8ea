#include "platform/unix/linux/CLinuxSetupManager.h"

#include "install/FolderSafety.h"
#include "platform/unix/linux/LinuxScripts.h"
#include "platform/unix/TransactionScripts.h"
#include "state/SetupState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A record of placed packages stays far below this; a larger file is not read.
constexpr qint64 MaxPackageRecord = 64 << 20;

// A file that only root can have written: root's, a plain file, writable by nobody else, in a
// folder where nobody else can replace it.
bool IsRootsFile(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == 0
        && (info.st_mode & 022) == 0 && IsTrustedPath(QFileInfo(path).path());
}

// Root's plain file with that mode, writable by nobody else, holding exactly text.
bool HoldsAlready(const QString &path, mode_t mode, const QString &text)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != 0
        || (info.st_mode & 07777) != mode)
        return false;
    const QByteArray bytes = text.toUtf8();
    QFile file(path);
    return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// Root's link to exactly target.
bool LinksAlready(const QString &path, const QString &target)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode) && info.st_uid == 0
        && QFile::symLinkTarget(path) == target;
}

} // namespace

CLinuxSetupManager::CLinuxSetupManager()
    : m_packageRecord(QStringLiteral("/usr/local/%1.packages").arg(g_brandTitle))
{
    m_installDir = QStringLiteral("/usr/local/bin/") + g_brandTitle;
}

CLinuxSetupManager::~CLinuxSetupManager() = default;

QStringList CLinuxSetupManager::PlatformPackageUrls() const
{
    return LinuxPackageUrls();
}

QString CLinuxSetupManager::PackageUrl(const QString &name) const
{
    return LinuxPackageUrl(name);
}

QStringList CLinuxSetupManager::ProductUrls(ProductId id) const
{
    // Qt.zip and Setup.zip serve every application.
    return LinuxProductUrls(id);
}

bool CLinuxSetupManager::Commit()
{
    const LinuxStaging staging = Staging();
    const bool written = WriteGeneratedFiles(staging);
    QStringList afterwards;
    // udev also reads changed rules by itself: a failed restart loses nothing.
    if (staging.drivers)
        afterwards << QStringLiteral("service udev restart >&2");
    return SwitchWhenWhole(written, LinuxAssembleScript(staging), LinuxSwitchEntries(staging), afterwards);
}

CPackageRecord CLinuxSetupManager::ReadPackageRecord() const
{
    // It decides what root removes: one that anybody but root could have written counts for nothing.
    CPackageRecord record;
    QFile file(m_packageRecord);
    if (!IsRootsFile(m_packageRecord) || !file.open(QIODevice::ReadOnly) || file.size() > MaxPackageRecord
        || !record.Parse(file.readAll()))
        return CPackageRecord();
    return record;
}

QString CLinuxSetupManager::PlacedPath(const QString &url, const QString &entry) const
{
    // The Qt libraries and the drivers go to /usr/local/lib, the installer is renamed; the rest
    // lands in the tree as the package holds it.
    const QString lib = QStringLiteral("/usr/local/lib/");
    if (url == LinuxPackageUrl(QStringLiteral("Qt.zip")))
        return entry.startsWith(QLatin1String("Qt/")) ? lib + entry : QString();
    if (url == LinuxPackageUrl(QStringLiteral("Drivers.zip")))
        return IsLinuxDriverLibrary(entry) ? lib + entry : QString();
    if (url == LinuxPackageUrl(QStringLiteral("Setup.zip")) && entry == QLatin1String("Setup"))
        return m_installDir + QLatin1Char('/') + g_setupBaseName;
    return CUnixSetupManager::PlacedPath(url, entry);
}

LinuxStaging CLinuxSetupManager::Staging() const
{
    LinuxStaging staging;
    StageTree(staging);
    const bool moves = !staging.movedFrom.isEmpty();
    for (const QString &name : m_unpacked) {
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
        if (IsChosen(app.id)
            || (moves && g_installApps && QFileInfo(staging.movedFrom + QLatin1Char('/') + QLatin1String(app.executable)).isFile()))
            staging.apps << app.id;
    }
    if (staging.drivers)
        staging.otherDriverFiles = LinuxOtherDriverFiles();
    staging.recordStaged = !PackageRecordAfterRun().IsEmpty();
    if (staging.recordStaged || QFileInfo::exists(m_packageRecord) || QFileInfo(m_packageRecord).isSymLink())
        staging.record = m_packageRecord;
    staging.byRecord = ReplacesByRecord();
    const QString below = QDir::cleanPath(m_installDir) + QLatin1Char('/');
    for (const QString &path : ReplacedFiles()) {
        if (path.startsWith(below))
            staging.replaced << path.mid(below.size());
    }
    staging.inPlace = InPlace(staging);
    return staging;
}

QStringList CLinuxSetupManager::InPlace(const LinuxStaging &staging) const
{
    // Only an update by record leaves things out; without one every run stages and switches all.
    // Checked as the user: every place here can be changed by root alone.
    QStringList held;
    if (!staging.byRecord)
        return held;
    const auto check = [&held](bool already, const QString &path) {
        if (already)
            held << path;
    };
    const QString inst = QDir::cleanPath(m_installDir);
    if (g_installApps) {
        // The tree keeps its launchers only where the earlier tree is its start and no package
        // of this run removes or brings a file of that name.
        const QStringList touched = ReplacedFiles() + PlacedFiles();
        const auto launcher = [&](const QString &name, const QString &executable) {
            const QString path = inst + QLatin1Char('/') + name;
            check(staging.movedFrom.isEmpty() && !touched.contains(path)
                      && HoldsAlready(path, 0755, LinuxLauncher(m_installDir, executable)),
                  path);
        };
        for (const LinuxApp &app : g_linuxApps) {
            if (!staging.apps.contains(app.id))
                continue;
            launcher(QLatin1String(app.launcher), QLatin1String(app.executable));
            const QString entry = QStringLiteral("/usr/share/applications/") + QLatin1String(app.desktopFile);
            check(HoldsAlready(entry, 0644, LinuxDesktopEntry(app, m_installDir)), entry);
            const QString link = QStringLiteral("/usr/bin/") + QLatin1String(app.launcher);
            check(LinksAlready(link, inst + QLatin1Char('/') + QLatin1String(app.launcher)), link);
        }
        launcher(g_setupBaseName + QStringLiteral(".sh"), g_setupBaseName);
        const QString manuals = QStringLiteral("/usr/share/doc/") + g_brandTitle + QStringLiteral("/Manuals");
        check(LinksAlready(manuals, inst + QStringLiteral("/Manuals")), manuals);
    }
    if (staging.drivers) {
        const QString rules = QStringLiteral("/etc/udev/rules.d/") + LinuxUdevRulesName();
        check(HoldsAlready(rules, 0644, LinuxUdevRules()), rules);
    }
    check(HoldsAlready(m_installLog, 0644, InstallLogText()), m_installLog);
    return held;
}

bool CLinuxSetupManager::WriteGeneratedFiles(const LinuxStaging &staging)
{
    bool written = true;
    if (g_installApps) {
        for (const LinuxApp &app : g_linuxApps) {
            if (staging.apps.contains(app.id))
                written = WriteDesktopEntry(app) && WriteLauncher(QLatin1String(app.launcher), QLatin1String(app.executable))
                    && written;
        }
        written = WriteLauncher(g_setupBaseName + QStringLiteral(".sh"), g_setupBaseName) && written;
    }
    if (staging.drivers)
        written = WriteUdevRules() && written;
    if (staging.recordStaged)
        written = WriteGenerated(QFileInfo(m_packageRecord).fileName(), QString::fromUtf8(PackageRecordAfterRun().Text()))
            && written;
    return WriteRecordAndLog() && written;
}

QStringList CLinuxSetupManager::SystemFolders() const
{
    return { QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/share/applications"), QStringLiteral("/usr/bin"),
             QStringLiteral("/usr/share/doc/") + g_brandTitle, QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/usr/local") };
}

void CLinuxSetupManager::CountSpace(CDiskSpaceCheck &space) const
{
    CUnixSetupManager::CountSpace(space);
    // The Qt libraries move from the stage to theirs beside /usr/local/lib; the driver libraries are
    // copied there.
    const QString lib = QStringLiteral("/usr/local/lib");
    CountOutsideTree(space, LinuxPackageUrl(QStringLiteral("Qt.zip")), lib, true);
    CountOutsideTree(space, LinuxPackageUrl(QStringLiteral("Drivers.zip")), lib, false);
}

QString CLinuxSetupManager::CleanupScriptText() const
{
    return LinuxCleanupScript(m_installDir);
}

bool CLinuxSetupManager::WriteUdevRules()
{
    return WriteGenerated(LinuxUdevRulesName(), LinuxUdevRules());
}

bool CLinuxSetupManager::WriteDesktopEntry(const LinuxApp &app)
{
    return WriteGenerated(QLatin1String(app.desktopFile), LinuxDesktopEntry(app, m_installDir));
}

bool CLinuxSetupManager::WriteLauncher(const QString &name, const QString &executable)
{
    return WriteGenerated(name, LinuxLauncher(m_installDir, executable));
}
