#pragma once

#include "download/CDownloadManager.h"
#include "install/CPackageRecord.h"
#include "install/PackageOwner.h"
#include "install/ZipCheck.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class CDiskSpaceCheck;

// The platform-independent installation workflow; platform managers derive from it and implement
// the operations that touch the operating system.
class CSetupManager : public QObject
{
    Q_OBJECT

public:
    CSetupManager();
    ~CSetupManager() override;


    int m_packageIndex = -1;
    bool m_retried = false;
    QWidget *m_parentWidget = nullptr;
    QString m_previousDir;
    QString m_installDir;
    QString m_tempDir;
    QStringList m_packages;
    QStringList m_missingFiles;
    CDownloadManager m_downloader;

    // How the last run ended; None until a run has ended.
    enum class RunResult { None, Refused, Failed, Succeeded };
    RunResult m_result = RunResult::None;
    // Why each file of m_missingFiles is missing: a short fixed word ("download", "listing",
    // "incomplete", "not-placed", "step") and, where there is one, the cause in the user's words.
    struct MissingReason
    {
        QString code;
        QString detail;
    };
    QHash<QString, MissingReason> m_missingReasons;
    // The installer runs as root already (unattended, with no one to ask for a password): where a
    // platform's privileged steps would ask for one, they run directly, the same steps as otherwise.
    bool m_runAsRoot = false;

signals:
    void show();
    void hide();
    void done();
    void message(const QString &text);

public slots:
    void OnDownloadFinished();
    void OnDownloadCanceled();

public:
    virtual void Finish(bool success);
    // False when the package could not be unpacked whole.
    virtual bool Extract(const QString &zipFile);
    virtual void MakeDir(const QString &path);
    virtual void RemoveDir(const QString &path);
    virtual void MovePath(const QString &from, const QString &to);
    virtual void LoadInstallDir();
    virtual void SaveInstallDir();
    virtual void Cleanup();
    virtual void PostInstall();
    virtual void InstallDrivers();
    virtual void CreateTempDir();
    virtual void RemoveTempDir();
    virtual void Install();
    virtual void Uninstall();
    // Puts the packages that arrived whole (absolute paths in the temporary folder, in download order) into
    // place, zip packages unpacked; returns the file names of those that could not be put in place.
    virtual QStringList PlacePackages(const QStringList &files);

    // Stops a running installation at whatever moment it arrives: a download in progress or about to
    // start is cancelled at once, any other step ends the run before the next one begins.
    void Stop();
    // Between Install() and the end of the run.
    bool IsRunning() const { return m_running; }

    // The packages a run with the present choices fetches, in download order, those in place
    // unchanged left out; changes nothing.
    QStringList PlannedPackageUrls() const;

    void StartDownloads();
    void StartDownload(const QString &url);
    void WriteVersionRecord(const QString &path);
    void FinishWithMessage(const QString &text);
    void SetInstallDir(const QString &dir);
    QString InstallParentDir() const;
    QString InstallDirName() const;
    // The folder that an installation into dir moves away from: the earlier installation's, when
    // that is another folder (not dir, nor one inside it or around it) and still there; empty when
    // the installation stays where it is.
    virtual QString MovedFrom(const QString &dir) const;

protected:
    // The common packages of the present choices (Common.zip and the rest), in download order.
    QStringList CommonPackageUrls() const;
    // What a platform adds to them; the platform's Install() appends these.
    virtual QStringList PlatformPackageUrls() const;
    // Ends a run that changed nothing, with the reason as its report.
    void Refuse(const QString &text);
    // Why the installation cannot start in the chosen folder, or empty; nothing has changed yet.
    virtual QString InstallRefusal() const;
    // The steps before the packages are placed: the clean-up of the earlier installation and the
    // record of the folder. Platforms that assemble the new installation beside the earlier one
    // and switch to it in one step do both there instead.
    virtual void PrepareForPackages();
    // True for platforms that put the new installation together apart and switch to it only when
    // it is whole: until then the earlier installation stays exactly as it was.
    virtual bool IsStaged() const;
    // Adds what a run that fetches m_packages writes, and where, for the check before its first download.
    virtual void CountSpace(CDiskSpaceCheck &space) const;
    // What the package at url serves; platform managers name their own packages.
    virtual PackageOwner OwnerOf(const QString &url) const;
    // True when a stop was asked for; the run then ends with failure, unless the new installation
    // is in place already.
    bool StopRequested() const { return m_stopRequested; }
    // What the arrived package of that file name serves.
    PackageOwner OwnerOfFile(const QString &fileName) const { return OwnerOf(m_urlOfArrived.value(fileName)); }
    // Why the run failed, for the final report; empty when the report says only "Failed".
    QString m_failureReason;
    // The new installation, with its version record, has been switched into place.
    bool m_committed = false;
    // The temporary folder has been made empty since it was last removed.
    bool m_tempDirFresh = false;
    // Whether the folder at path is one this run may use and empty as its own, and makes one there;
    // platforms where others could reach it ask for more.
    virtual bool IsOwnFolder(const QString &path) const;
    virtual bool MakeOwnFolder(const QString &path) const;
    // Places a downloaded package into the installation folder; false when it is not there whole.
    // Platform managers that need rights to write there replace it.
    virtual bool CopyPackage(const QString &local, const QString &destination);
    // How the platform's file system compares folder names.
    virtual Qt::CaseSensitivity FolderNameCase() const;
    // What the earlier installation placed, package by package, as recorded where only root can
    // write; empty where the platform keeps no such record or cannot trust the one it finds.
    virtual CPackageRecord ReadPackageRecord() const;
    // Where the file entry (its name in the archive; the file's own name for a package that is no
    // archive) of the package at url ends up; empty when it is not put anywhere.
    virtual QString PlacedPath(const QString &url, const QString &entry) const;
    // The record to leave behind: the earlier one, with the packages this run placed in their new state.
    CPackageRecord PackageRecordAfterRun() const;
    // Whether the earlier record decides what is fetched and what is removed for a replaced package.
    bool ReplacesByRecord() const;
    // The files that the earlier state of the packages placed in this run had put in place: all
    // that is removed for them when ReplacesByRecord().
    QStringList ReplacedFiles() const;
    // The files that the packages placed in this run put in place.
    QStringList PlacedFiles() const;

private slots:
    void OnNothingToDownload();

private:
    void QueueDownload();
    // Leaves out of m_packages each package that is in place already, as the manifest lists it now.
    void SkipUnchangedPackages();
    // The earlier record when it is of the folder this run installs into, else an empty one.
    CPackageRecord RecordOfThisFolder() const;
    // The packages of urls that the record does not show in place as the signed listing gives them.
    static QStringList ChangedPackageUrls(const QStringList &urls, const CPackageRecord &record);
    void NoteFilesOf(const QString &local, const QString &url, const QList<ZipFile> &entries);
    void PlaceArrivedPackages();
    void WithdrawOwnersOf(const QStringList &urls);
    void EndStoppedRun();
    // Ends the run as failed, before anything of the earlier installation was touched.
    void EndUnchanged(int reasonRow);
    // Ends the run as failed once the packages have been placed.
    void EndAfterPlacement(int reasonRow);
    bool AnythingChosen() const;
    static bool AnyApplicationChosen();
    // Missing files that arrived other than the server's signed listing gives them.
    QStringList UnmatchedFiles() const;

    // Between Install() and done(); a run ends exactly once.
    bool m_running = false;
    bool m_stopRequested = false;
    // A download of the queue runs or its start is queued.
    bool m_downloading = false;
    // Local paths of the packages that arrived, and the URL each came from.
    QStringList m_arrived;
    QHash<QString, QString> m_urlOfArrived;
    QStringList m_missingUrls;
    // Applications were chosen when the run began.
    bool m_appsChosen = false;
    // The earlier installation's record of this folder.
    CPackageRecord m_earlierRecord;
    // The files each arrived package puts in place, by its local file name.
    QHash<QString, QList<CPackageRecord::File>> m_filesOfArrived;
    // The file names of the arrived packages that this run puts in place.
    QStringList m_placedNames;
};
