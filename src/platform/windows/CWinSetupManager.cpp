#include "platform/windows/CWinSetupManager.h"

#include "install/CDiskSpaceCheck.h"
#include "platform/windows/CWinRegistration.h"
#include "platform/windows/CWinShortcuts.h"
#include "platform/windows/WindowsLog.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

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

QString CWinSetupManager::StageRecordKey() const
{
    return tr("SOFTWARE\\Classes\\%1\\Stage").arg(g_brandTitle);
}

QString CWinSetupManager::Desktop() const
{
    return QDir::fromNativeSeparators(QString::fromStdWString(m_system.DesktopFolder()));
}

void CWinSetupManager::Install()
{
    RecoverInterruptedRun();
    m_placed.clear();
    m_stageMade = m_stageReady = false;
    CSetupManager::Install();
    // Unlike the parent folder, a chosen folder that does not exist yet is made whole.
    QDir().mkpath(m_installDir);
    m_packages << PlatformPackageUrls();
    StartDownloads();
}

QStringList CWinSetupManager::PlatformPackageUrls() const
{
    const QString base = g_serverUrl + tr("Win/");
    QStringList urls;
    if (g_installApps) {
        urls << base + tr("Qt.zip") << base + tr("Misc.zip");
        for (const WinApp &app : g_winApps) {
            if (!IsChosen(app.id))
                continue;
            for (const char *package : app.packages) {
                if (package)
                    urls << base + QLatin1String(package);
            }
        }
        urls << base + tr("Setup.zip");
    }
    if (g_installDrivers)
        urls << base + tr("Drivers.zip");
    if (g_installMidi)
        urls << base + tr("loopMIDISetup.zip");
    return urls;
}

void CWinSetupManager::Uninstall()
{
    RecoverInterruptedRun();
    CSetupManager::Uninstall();
    CWinRegistration(m_system, m_registry).RemoveRegistration();
    m_result = RunResult::Succeeded;
    FinishWithMessage(GetText(TextSuccessful));
}

void CWinSetupManager::RecoverInterruptedRun()
{
    QString recorded;
    m_registry.RegGet(WinRoot::LocalMachine, StageRecordKey(), QString(), recorded);
    QStringList folders;
    for (const QString &folder : { recorded, m_installDir, m_previousDir }) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    m_interrupted = false;
    for (const QString &folder : qAsConst(folders)) {
        if (!CWinStage(m_system, folder).Recover()) {
            qCWarning(lcWindows, "what an earlier run left half done beside %s could not be undone", qPrintable(folder));
            m_interrupted = true;
        }
    }
    if (!recorded.isEmpty() && !m_interrupted)
        m_registry.RegDelete(WinRoot::LocalMachine, StageRecordKey());
}

// The clean-up and the record of the folder wait for the switch; the stage is made here.
void CWinSetupManager::PrepareForPackages()
{
    m_stageMade = true;
    m_movedFrom = MovedFrom(m_installDir);
    if (m_interrupted)
        return;
    m_registry.RegSet(WinRoot::LocalMachine, StageRecordKey(), QString(), m_installDir);
    m_stageReady = Stage().Create();
}

bool CWinSetupManager::IsStaged() const
{
    return true;
}

void CWinSetupManager::CountSpace(CDiskSpaceCheck &space) const
{
    // Each package is copied into the stage beside the installation and unpacked there; the new tree
    // starts as a copy of what it keeps of the earlier one.
    CSetupManager::CountSpace(space);
    const QFileInfoList entries =
        QDir(m_installDir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!IsReplaced(entry))
            space.Add(InstallParentDir(), CDiskSpaceCheck::TreeSize(entry.filePath()));
    }
}

PackageOwner CWinSetupManager::OwnerOf(const QString &url) const
{
    const QString base = g_serverUrl + tr("Win/");
    if (url.startsWith(base)) {
        const QString name = url.mid(base.size());
        for (const WinApp &app : g_winApps) {
            for (const char *package : app.packages) {
                if (package && name == QLatin1String(package))
                    return PackageOwner::OfProduct(app.id);
            }
        }
        if (name == tr("Drivers.zip"))
            return { PackageOwner::Drivers };
        if (name == tr("loopMIDISetup.zip"))
            return { PackageOwner::Midi };
    }
    // Qt.zip, Misc.zip and Setup.zip serve every application, like the common packages.
    return CSetupManager::OwnerOf(url);
}

Qt::CaseSensitivity CWinSetupManager::FolderNameCase() const
{
    return Qt::CaseInsensitive;
}

QStringList CWinSetupManager::PlacePackages(const QStringList &files)
{
    // A stage that could not be made fails the run when it is finished, with its own reason.
    if (!m_stageReady)
        return {};
    CWinStage stage = Stage();
    QStringList notPlaced;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        const QString folder = stage.PackageFolder(name);
        const QString placed = folder + QLatin1Char('/') + name;
        // Each package alone, so that one that fails takes nothing of the others with it.
        if (!StopRequested() && QDir().mkdir(folder) && CopyPackage(file, placed)
            && (!name.endsWith(QLatin1String(".zip")) || Extract(placed))) {
            m_placed << name;
        } else {
            notPlaced << name;
            CWinStage::RemoveTree(folder);
        }
    }
    return notPlaced;
}

void CWinSetupManager::Finish(bool success)
{
    if (success) {
        emit message(GetText(TextFinalize));
        success = Commit();
    }
    if (success)
        FinishingSteps();
    DropStage();
    CSetupManager::Finish(success);
}

bool CWinSetupManager::Commit()
{
    if (!m_stageReady)
        return Fail(TextNotAssembled);
    // Nothing was chosen and nothing moves: there is nothing to switch to.
    if (m_placed.isEmpty() && m_movedFrom.isEmpty())
        return true;
    if (!AssembleNewTree())
        return Fail(TextNotAssembled);
    // The last moment at which a stop leaves everything as it was.
    if (StopRequested())
        return Fail(TextStopped);
    if (!Stage().Switch(m_movedFrom))
        return Fail(TextNotAssembled);
    m_committed = true;
    return true;
}

bool CWinSetupManager::AssembleNewTree()
{
    CWinStage stage = Stage();
    const QString earlier = m_movedFrom.isEmpty() ? m_installDir : m_movedFrom;
    if (!stage.CopyEarlierTree(earlier, [this](const QFileInfo &entry) { return !IsReplaced(entry); }))
        return false;
    // In download order, as they would have been unpacked over one another in place.
    for (const QString &name : qAsConst(m_placed)) {
        if (OwnerOfFile(name).IsChosen() && !stage.MergePackage(name))
            return false;
    }
    if (!g_installApps)
        return true;
    const QString tree = stage.NewTree();
    const QString setup = tree + tr("/%1.exe").arg(g_setupBaseName);
    if (!QFileInfo::exists(setup))
        QFile::rename(tree + tr("/Setup.exe"), setup);
    const QString record = tree + QStringLiteral("/Versions.ini");
    WriteVersionRecord(record);
    return QFileInfo(record).isFile();
}

bool CWinSetupManager::Fail(int reasonRow)
{
    m_failureReason = GetText(reasonRow) + QLatin1Char(' ') + GetText(TextEarlierUnchanged);
    return false;
}

// What points at the installation folder follows the switch.
void CWinSetupManager::FinishingSteps()
{
    SaveInstallDir();
    // A moved installation takes its uninstall entry, document types and shortcuts along.
    if (g_installApps || !m_movedFrom.isEmpty()) {
        const QList<ProductId> along = TakenAlong();
        RemoveShortcuts();
        CWinRegistration(m_system, m_registry).WriteRegistration(m_installDir, along);
        CWinShortcuts(m_system, m_installDir).CreateShortcuts(along);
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

QList<ProductId> CWinSetupManager::TakenAlong() const
{
    QList<ProductId> along;
    if (m_movedFrom.isEmpty())
        return along;
    for (const WinApp &app : g_winApps) {
        if (!IsChosen(app.id) && QFileInfo(m_installDir + QLatin1String(app.executable)).isFile())
            along << app.id;
    }
    return along;
}

void CWinSetupManager::DropStage()
{
    if (!m_stageMade)
        return;
    m_stageMade = false;
    // After the switch the stages hold the earlier trees, before it the unfinished new one.
    const bool removed = Stage().Recover() && (m_movedFrom.isEmpty() || CWinStage(m_system, m_movedFrom).Recover());
    if (removed)
        m_registry.RegDelete(WinRoot::LocalMachine, StageRecordKey());
    else
        qCWarning(lcWindows, "the stage of this run beside %s could not be removed; the next run removes it",
                  qPrintable(m_installDir));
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
    // With administrator rights a junction inside is never followed into another tree.
    CWinStage::RemoveTree(path);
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
    for (const QString &name : {QStringLiteral("Serial"), QStringLiteral("NextKey")}) {
        QString kept;
        if (m_registry.RegGet(WinRoot::LocalMachine, InstallDirRecordKey(), name, kept) && !kept.isEmpty())
            g_acceptedManifest.Read(name, kept);
    }
}

void CWinSetupManager::SaveInstallDir()
{
    m_registry.RegSet(WinRoot::LocalMachine, InstallDirRecordKey(), QString(), m_installDir);
    // Beside the folder, where only administrators write: what a later run must not go below.
    for (const auto &value : ManifestToKeep().Values())
        m_registry.RegSet(WinRoot::LocalMachine, InstallDirRecordKey(), value.first, value.second);
}

void CWinSetupManager::Cleanup()
{
    const QFileInfoList entries =
        QDir(m_installDir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (IsReplaced(entry))
            CWinStage::RemoveTree(entry.filePath());
    }
    RemoveShortcuts();
}

bool CWinSetupManager::IsReplaced(const QFileInfo &entry) const
{
    // Windows compares names without regard to case; the suffixes of the files that packages put
    // at the top are compared as they are written.
    static const QStringList suffixes = { QStringLiteral("aeb"), QStringLiteral("ini"), QStringLiteral("txt"),
                                          QStringLiteral("dll"), QStringLiteral("eff"), QStringLiteral("cfg") };
    const QString name = entry.fileName();
    const auto is = [&name](const QString &other) { return name.compare(other, Qt::CaseInsensitive) == 0; };
    const bool folder = entry.isDir();
    if (g_installApps) {
        if (!folder && !entry.isHidden() && suffixes.contains(entry.suffix()))
            return true;
        if (folder && (is(tr("Qt")) || is(tr("Drivers")) || is(tr("System"))))
            return true;
        for (const WinApp &app : g_winApps) {
            if (!IsChosen(app.id))
                continue;
            if (!folder && is(QLatin1String(app.executable + 1)))
                return true;
            if (folder && app.id == Vizo && is(tr("Vizo_Data")))
                return true;
        }
        if (!folder && is(tr("%1.exe").arg(g_setupBaseName)))
            return true;
    }
    return folder && ((g_installManuals && is(tr("Manuals"))) || (g_installDrivers && is(tr("Drivers"))));
}

void CWinSetupManager::RemoveShortcuts()
{
    if (!g_installApps)
        return;
    const QString desktop = Desktop();
    for (const WinApp &app : g_winApps) {
        if (app.hasShortcut && IsChosen(app.id) && CWinShortcuts::IsLinkName(g_products[app.id].selectedName))
            QFile::remove(desktop + tr("/%1.lnk").arg(g_products[app.id].selectedName));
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
