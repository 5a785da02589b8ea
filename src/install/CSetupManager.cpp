#include "install/CSetupManager.h"

#include "install/CDiskSpaceCheck.h"
#include "install/ZipCheck.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"

#include <QDir>

#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// A package that comes slower than this over a minute has stalled: its retry, or "missing", follows.
constexpr qint64 PackageMinimumRate = 4 * 1024;

// The reason of a missing file that arrived other than the server's signed listing gives it.
QString UnmatchedReason()
{
    return QStringLiteral("listing");
}

// A real folder at path, not a link or junction that leads to someone else's.
bool IsRealFolder(const QString &path)
{
    const QFileInfo folder(path);
    return folder.isDir() && !folder.isSymLink() && !folder.isJunction();
}

} // namespace

CSetupManager::CSetupManager()
{
    m_tempDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + tr("/HxSetupTemp");

    g_brandFolder = g_brandNames[g_brandIndex];
    g_brandTitle = g_brandFolder;
    if (!g_brandTitle.isEmpty())
        g_brandTitle[0] = g_brandTitle.at(0).toUpper();
    g_brandCfg = g_brandFolder + QStringLiteral(".cfg");
    g_setupBaseName = g_brandSetupName;

    m_downloader.m_minimumRate = PackageMinimumRate;
    connect(&m_downloader, SIGNAL(finished()), this, SLOT(OnDownloadFinished()));
    connect(&m_downloader, SIGNAL(canceled()), this, SLOT(OnDownloadCanceled()));
}

CSetupManager::~CSetupManager() = default;

void CSetupManager::Install()
{
    m_packageIndex = 0;
    m_running = true;
    m_stopRequested = false;
    m_downloading = false;
    m_committed = false;
    m_failureReason.clear();
    m_appsChosen = AnyApplicationChosen();
    // Nothing of the earlier installation is touched before every package is here: the clean-up
    // and the record of the folder wait until the downloads are over.
    CreateTempDir();
    m_downloader.m_folder = m_tempDir.endsWith(QLatin1Char('/')) ? m_tempDir : m_tempDir + QLatin1Char('/');

    m_packages.clear();
    m_missingFiles.clear();
    m_missingReasons.clear();
    m_result = RunResult::None;
    m_arrived.clear();
    m_urlOfArrived.clear();
    m_missingUrls.clear();
    m_earlierRecord = CPackageRecord();
    m_filesOfArrived.clear();
    m_placedNames.clear();
    m_packages << CommonPackageUrls();
}

QStringList CSetupManager::CommonPackageUrls() const
{
    QStringList urls;
    if (g_installApps) {
        urls << g_serverUrl + QStringLiteral("Common.zip")
             << g_serverUrl + QStringLiteral("Firmwares.zip")
             << g_serverUrl + QStringLiteral("Firmwares.ini")
             << g_serverUrl + QStringLiteral("OEM/") + g_brandFolder + QLatin1Char('/') + g_brandCfg;
    }
    if (g_installManuals)
        urls << g_serverUrl + QStringLiteral("Manuals.zip");
    if (g_installProfiles)
        urls << g_serverUrl + QStringLiteral("Profiles.zip");
    return urls;
}

QStringList CSetupManager::PlatformPackageUrls() const
{
    return QStringList();
}

QStringList CSetupManager::PlannedPackageUrls() const
{
    return ChangedPackageUrls(CommonPackageUrls() + PlatformPackageUrls(), RecordOfThisFolder());
}

void CSetupManager::Uninstall()
{
    g_installApps = true;
    g_installManuals = true;
    g_installProfiles = true;
    g_installDrivers = true;
    if (!m_previousDir.isEmpty())
        m_installDir = m_previousDir;
    Cleanup();
}

void CSetupManager::StartDownloads()
{
    SkipUnchangedPackages();
    // Refused before the first byte, and reported from the event loop like any end of a run.
    QString refusal = InstallRefusal();
    if (refusal.isEmpty()) {
        CDiskSpaceCheck space;
        CountSpace(space);
        refusal = space.Refusal();
    }
    if (!refusal.isEmpty()) {
        QTimer::singleShot(0, this, [this, refusal] {
            m_running = false;
            RemoveTempDir();
            Refuse(refusal);
        });
        return;
    }
    if (m_packages.isEmpty()) {
        // Nothing chosen: report success without touching the network, from the event loop as a
        // finished download would, so that the caller of Install() has returned first.
        QTimer::singleShot(0, this, SLOT(OnNothingToDownload()));
        return;
    }
    StartDownload(m_packages.at(0));
}

void CSetupManager::SkipUnchangedPackages()
{
    m_earlierRecord = RecordOfThisFolder();
    m_packages = ChangedPackageUrls(m_packages, m_earlierRecord);
}

CPackageRecord CSetupManager::RecordOfThisFolder() const
{
    // Only the record of this very folder tells what is in it; a run that moves the installation
    // starts without one.
    const CPackageRecord record = ReadPackageRecord();
    const QString inst = QDir::cleanPath(m_installDir);
    if (QDir::cleanPath(record.m_folder) != inst || (!m_previousDir.isEmpty() && QDir::cleanPath(m_previousDir) != inst))
        return CPackageRecord();
    return record;
}

QStringList CSetupManager::ChangedPackageUrls(const QStringList &urls, const CPackageRecord &record)
{
    // Without the signed listing nothing tells that a package is still the same: all are fetched.
    if (g_manifestKey.isEmpty() || record.IsEmpty())
        return urls;
    QStringList changed;
    for (const QString &url : urls) {
        const QString path = ServerPath(url);
        if (!record.IsUnchanged(path, g_manifest.Find(path)))
            changed << url;
    }
    return changed;
}

void CSetupManager::StartDownload(const QString &url)
{
    m_retried = false;
    emit message(GetText(TextDownloading) + QLatin1Char(' ') + QUrl(url).fileName().section(QLatin1Char('.'), 0, 0));
    // The wizard processes events while it shows the message; a stop may have come in meanwhile.
    if (m_stopRequested) {
        EndStoppedRun();
        return;
    }
    // The retry of a failed package keeps these.
    ExpectListedFile(m_downloader, url);
    m_downloader.m_url = url;
    QueueDownload();
}

void CSetupManager::QueueDownload()
{
    m_downloading = true;
    QTimer::singleShot(0, &m_downloader, SLOT(execute()));
}

void CSetupManager::OnDownloadFinished()
{
    if (!m_running || !m_downloading)
        return;
    m_downloading = false;
    const QString local = m_downloader.m_url;
    const QString url = m_packages.at(m_packageIndex);
    const bool received = m_downloader.m_success && QFileInfo::exists(local);
    QList<ZipFile> entries;
    const bool zip = local.endsWith(QLatin1String(".zip"));
    const bool whole = received && (!zip || IsWholeZip(local, &entries));
    // A damaged package must not take the plain name from its retry.
    if (received && !whole)
        QFile::remove(local);
    if (whole) {
        m_arrived << local;
        m_urlOfArrived.insert(QFileInfo(local).fileName(), url);
        if (!zip)
            entries << ZipFile { QFileInfo(local).fileName(), QFileInfo(local).size() };
        NoteFilesOf(local, url, entries);
    } else if (!m_retried) {
        // The downloader may have replaced its URL by the local path it failed to fill; asking
        // for that path would fail again, so the retry asks for the package itself.
        m_retried = true;
        m_downloader.m_url = url;
        QueueDownload();
        return;
    } else {
        const QString name = QFileInfo(local).fileName();
        m_missingFiles << name;
        m_missingUrls << url;
        const bool unmatched = m_downloader.m_failure.kind == DownloadFailure::Mismatch;
        m_missingReasons.insert(name, { unmatched ? UnmatchedReason() : QStringLiteral("download"),
                                        m_downloader.m_failure.Cause() });
    }

    ++m_packageIndex;
    if (m_packageIndex < m_packages.size())
        StartDownload(m_packages.at(m_packageIndex));
    else
        PlaceArrivedPackages();
}

void CSetupManager::OnDownloadCanceled()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    // Outside a download the step under way sees the request before the next one begins.
    if (!m_downloading)
        return;
    m_downloading = false;
    EndStoppedRun();
}

void CSetupManager::Stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    if (m_downloading)
        m_downloader.downloadCanceled();
}

void CSetupManager::OnNothingToDownload()
{
    PlaceArrivedPackages();
}

void CSetupManager::EndStoppedRun()
{
    // Nothing has been placed yet: the earlier installation and its record stay as they were.
    EndUnchanged(TextStopped);
}

void CSetupManager::EndUnchanged(int reasonRow)
{
    m_failureReason = GetText(reasonRow) + QLatin1Char(' ') + GetText(TextEarlierUnchanged);
    WithdrawEveryChoice();
    Finish(false);
}

bool CSetupManager::AnyApplicationChosen()
{
    for (int id = 0; id < ProductCount; ++id) {
        if (PackageOwner::OfProduct(ProductId(id)).IsChosen())
            return true;
    }
    return false;
}

bool CSetupManager::AnythingChosen() const
{
    // A run for applications that can place none of them has failed, whatever else it could place.
    if (m_appsChosen && !AnyApplicationChosen())
        return false;
    return g_installApps || g_installManuals || g_installProfiles || g_installDrivers;
}

void CSetupManager::PlaceArrivedPackages()
{
    if (m_stopRequested) {
        EndStoppedRun();
        return;
    }
    // What lacks a package keeps its earlier files: it is neither cleaned up nor partly replaced,
    // and its packages that did arrive are not in place either.
    WithdrawOwnersOf(m_missingUrls);
    if (!m_packages.isEmpty() && !AnythingChosen()) {
        EndUnchanged(TextNothingInstalled);
        return;
    }
    QStringList files;
    for (const QString &local : qAsConst(m_arrived)) {
        const QString name = QFileInfo(local).fileName();
        if (OwnerOf(m_urlOfArrived.value(name)).IsChosen()) {
            files << local;
        } else {
            // It arrived, but what it serves lacks another of its packages.
            m_missingFiles << name;
            m_missingReasons.insert(name, { QStringLiteral("incomplete"), QString() });
        }
    }
    PrepareForPackages();
    const QStringList notPlaced = PlacePackages(files);
    m_missingFiles << notPlaced;
    QStringList urls;
    for (const QString &name : notPlaced) {
        urls << m_urlOfArrived.value(name);
        m_missingReasons.insert(name, { QStringLiteral("not-placed"), QString() });
    }
    // Their earlier files may be gone, but the record must not claim the new version.
    WithdrawOwnersOf(urls);
    for (const QString &file : qAsConst(files)) {
        const QString name = QFileInfo(file).fileName();
        if (!notPlaced.contains(name) && OwnerOfFile(name).IsChosen())
            m_placedNames << name;
    }
    if (m_stopRequested) {
        EndAfterPlacement(TextStopped);
        return;
    }
    if (!m_packages.isEmpty() && !AnythingChosen()) {
        EndAfterPlacement(TextNothingInstalled);
        return;
    }
    Finish(true);
}

void CSetupManager::EndAfterPlacement(int reasonRow)
{
    // A staged installation has not been switched to yet: the earlier one is still as it was.
    if (IsStaged()) {
        EndUnchanged(reasonRow);
        return;
    }
    m_failureReason = GetText(reasonRow);
    Finish(false);
}

void CSetupManager::PrepareForPackages()
{
    Cleanup();
    SaveInstallDir();
}

bool CSetupManager::IsStaged() const
{
    return false;
}

void CSetupManager::CountSpace(CDiskSpaceCheck &space) const
{
    // Every package waits in the temporary folder until the last has come; then each is copied
    // into place and unpacked there, beside its copy until that goes.
    qint64 largest = 0;
    for (const QString &url : m_packages) {
        space.Add(m_tempDir, CDiskSpaceCheck::DownloadSize(url));
        space.Add(m_installDir, CDiskSpaceCheck::UnpackedSize(url));
        largest = std::max(largest, CDiskSpaceCheck::DownloadSize(url));
    }
    space.Add(m_installDir, largest);
}

QString CSetupManager::InstallRefusal() const
{
    return QString();
}

void CSetupManager::WithdrawOwnersOf(const QStringList &urls)
{
    for (const QString &url : urls)
        OwnerOf(url).Withdraw();
}

QStringList CSetupManager::PlacePackages(const QStringList &files)
{
    QStringList notPlaced;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        if (m_stopRequested) {
            notPlaced << name;
            continue;
        }
        const QString destination = m_installDir + QLatin1Char('/') + name;
        bool placed = CopyPackage(file, destination);
        if (placed && destination.endsWith(QLatin1String(".zip")))
            placed = Extract(destination);
        if (!placed)
            notPlaced << name;
    }
    return notPlaced;
}

void CSetupManager::NoteFilesOf(const QString &local, const QString &url, const QList<ZipFile> &entries)
{
    QList<CPackageRecord::File> files;
    for (const ZipFile &entry : entries) {
        const QString path = PlacedPath(url, entry.name);
        if (path.isEmpty())
            continue;
        // A file the record could not name again is never taken as still in place.
        if (!CPackageRecord::IsPlainPath(path))
            return;
        files << CPackageRecord::File { path, entry.size };
    }
    m_filesOfArrived.insert(QFileInfo(local).fileName(), files);
}

CPackageRecord CSetupManager::PackageRecordAfterRun() const
{
    CPackageRecord record = m_earlierRecord;
    record.m_folder = m_installDir;
    for (const QString &name : m_placedNames) {
        const QString path = ServerPath(m_urlOfArrived.value(name));
        record.m_packages.remove(path);
        const CManifest::Entry *listed = g_manifestKey.isEmpty() ? nullptr : g_manifest.Find(path);
        if (listed && !path.isEmpty() && m_filesOfArrived.contains(name))
            record.m_packages.insert(path, { listed->sha256, listed->size, m_filesOfArrived.value(name) });
    }
    return record;
}

bool CSetupManager::ReplacesByRecord() const
{
    // As for the packages fetched: without the signed listing the record decides nothing.
    return !g_manifestKey.isEmpty() && !m_earlierRecord.IsEmpty();
}

QStringList CSetupManager::ReplacedFiles() const
{
    QStringList paths;
    if (!ReplacesByRecord())
        return paths;
    for (const QString &name : m_placedNames) {
        for (const CPackageRecord::File &file : m_earlierRecord.m_packages.value(ServerPath(m_urlOfArrived.value(name))).files)
            paths << file.path;
    }
    return paths;
}

QStringList CSetupManager::PlacedFiles() const
{
    QStringList paths;
    for (const QString &name : m_placedNames) {
        for (const CPackageRecord::File &file : m_filesOfArrived.value(name))
            paths << file.path;
    }
    return paths;
}

CPackageRecord CSetupManager::ReadPackageRecord() const
{
    return CPackageRecord();
}

QString CSetupManager::PlacedPath(const QString &, const QString &entry) const
{
    return m_installDir + QLatin1Char('/') + entry;
}

PackageOwner CSetupManager::OwnerOf(const QString &url) const
{
    const QString name = QUrl(url).fileName();
    if (name == QLatin1String("Manuals.zip"))
        return { PackageOwner::Manuals };
    if (name == QLatin1String("Profiles.zip"))
        return { PackageOwner::Profiles };
    // Everything else of the common list, and any package a platform does not name, serves all
    // applications: without it none of them can be replaced safely.
    return { PackageOwner::Applications };
}

bool CSetupManager::CopyPackage(const QString &local, const QString &destination)
{
    // Cleanup has removed the files of an earlier installation; a file still in the way is kept,
    // and the package then counts as not in place.
    return QFile::copy(local, destination);
}

void CSetupManager::Finish(bool success)
{
    // A stop that came in during the finishing steps still ends the run as failed, unless the new
    // installation is in place already.
    success = success && (!m_stopRequested || m_committed);
    // A staged installation carries its record into place with it.
    if (g_installApps && !IsStaged()) {
        const QString record = m_tempDir + QStringLiteral("/Versions.ini");
        WriteVersionRecord(record);
        MovePath(record, m_installDir + QStringLiteral("/Versions.ini"));
    }
    // The run is over from here: its temporary folder may go.
    m_running = false;
    RemoveTempDir();

    QString text;
    if (success) {
        text = GetText(TextSuccessful) + tr(" ( %1 ).").arg(m_installDir);
        if (!m_missingFiles.isEmpty()) {
            text += tr("\n\nWARNING - Missing files :\n");
            for (const QString &name : qAsConst(m_missingFiles))
                text += QLatin1Char('\n') + name;
        }
    } else {
        text = GetText(TextFailed);
        if (!m_failureReason.isEmpty())
            text += QStringLiteral("\n\n") + m_failureReason;
    }
    m_result = success ? RunResult::Succeeded : RunResult::Failed;
    // Tampered with, or a stale mirror: not the same as a file that did not come, and often the
    // reason why nothing could be installed.
    const QStringList unmatched = UnmatchedFiles();
    if (!unmatched.isEmpty())
        text += QStringLiteral("\n\n") + GetText(TextNotMatchingListing) + QLatin1Char('\n') + unmatched.join(QLatin1Char('\n'));
    FinishWithMessage(text);
}

QStringList CSetupManager::UnmatchedFiles() const
{
    QStringList names;
    for (const QString &name : m_missingFiles) {
        if (m_missingReasons.value(name).code == UnmatchedReason())
            names << name;
    }
    return names;
}

void CSetupManager::WriteVersionRecord(const QString &path)
{
    // The record is read back by the next run, so it appears whole or not at all; a record that
    // cannot be written is skipped without a word.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    for (int id = 0; id < KeyedProductCount; ++id) {
        const ProductInfo &product = g_products[id];
        if (id > 0)
            stream << '\n';
        stream << ProductKey(ProductId(id)) << '='
               << (IsChosen(ProductId(id)) ? product.latestVersion : product.installedVersion);
    }
    stream.flush();
    if (stream.status() == QTextStream::Ok)
        file.commit();
}

void CSetupManager::Refuse(const QString &text)
{
    m_result = RunResult::Refused;
    FinishWithMessage(text);
}

void CSetupManager::FinishWithMessage(const QString &text)
{
    m_running = false;
    emit message(text);
    emit done();
}

void CSetupManager::SetInstallDir(const QString &dir)
{
    m_installDir = dir;
}

QString CSetupManager::InstallParentDir() const
{
    const int slash = m_installDir.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? m_installDir : m_installDir.left(slash);
}

QString CSetupManager::InstallDirName() const
{
    const int slash = m_installDir.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? m_installDir : m_installDir.mid(slash + 1);
}

QString CSetupManager::MovedFrom(const QString &dir) const
{
    if (m_previousDir.isEmpty())
        return QString();
    const QString previous = QDir::cleanPath(m_previousDir);
    const QString inst = QDir::cleanPath(dir);
    const Qt::CaseSensitivity names = FolderNameCase();
    if (previous.compare(inst, names) == 0 || inst.startsWith(previous + QLatin1Char('/'), names)
        || previous.startsWith(inst + QLatin1Char('/'), names))
        return QString();
    const QFileInfo info(previous);
    return info.isDir() && !info.isSymLink() ? m_previousDir : QString();
}

Qt::CaseSensitivity CSetupManager::FolderNameCase() const
{
    return Qt::CaseSensitive;
}

void CSetupManager::CreateTempDir()
{
    const bool own = IsOwnFolder(m_tempDir);
    if (m_tempDirFresh && own)
        return;
    // Every run starts empty: what a run that was killed left behind would make this run's
    // downloads arrive under numbered names. A link is never followed into someone else's folder,
    // and what cannot be cleared is left alone for a fresh folder.
    if (own)
        QDir(m_tempDir).removeRecursively();
    m_tempDirFresh = true;
    if (MakeOwnFolder(m_tempDir))
        return;
    QTemporaryDir fresh(m_tempDir + QStringLiteral("-XXXXXX"));
    if (!fresh.isValid()) {
        m_tempDirFresh = false;
        return;
    }
    fresh.setAutoRemove(false);
    m_tempDir = fresh.path();
}

bool CSetupManager::IsOwnFolder(const QString &path) const
{
    return IsRealFolder(path);
}

bool CSetupManager::MakeOwnFolder(const QString &path) const
{
    return QDir().mkdir(path);
}

void CSetupManager::RemoveTempDir()
{
    m_tempDirFresh = false;
    // A link in its place is not this run's folder: what it leads to is someone else's.
    if (IsRealFolder(m_tempDir))
        QDir(m_tempDir).removeRecursively();
}

// The platform managers implement these. Without one there is nothing to do, so the workflow can
// call each of them unconditionally and no manager can lose an operation by forgetting to declare it.
bool CSetupManager::Extract(const QString &)
{
    return true;
}
void CSetupManager::MakeDir(const QString &) {}
void CSetupManager::RemoveDir(const QString &) {}
void CSetupManager::MovePath(const QString &, const QString &) {}
void CSetupManager::LoadInstallDir() {}
void CSetupManager::SaveInstallDir() {}
void CSetupManager::Cleanup() {}
void CSetupManager::PostInstall() {}
void CSetupManager::InstallDrivers() {}
