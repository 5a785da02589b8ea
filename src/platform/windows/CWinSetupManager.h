#pragma once

#include "install/CSetupManager.h"
#include "install/CZipExtractor.h"
#include "platform/windows/CWinRegistry.h"
#include "platform/windows/CWinStage.h"
#include "state/SetupState.h"

class CWinSystem;
class QFileInfo;

// The installation manager of the Windows build: the "Win/" packages, the installation folder
// recorded in the registry, document types, the uninstall entry, desktop shortcuts and the two
// driver installers run with administrator rights. Every system call goes through the system
// layer it is given, so its logic runs on any build.
// The new installation is put together whole in a stage beside the installation folder and
// switched into place in one step; until then nothing of the earlier installation changes.
class CWinSetupManager : public CSetupManager
{
    Q_OBJECT

public:
    explicit CWinSetupManager(CWinSystem &system);
    ~CWinSetupManager() override;

    void Finish(bool success) override;
    bool Extract(const QString &zipFile) override;
    void MakeDir(const QString &path) override;
    void RemoveDir(const QString &path) override;
    void MovePath(const QString &from, const QString &to) override;
    void LoadInstallDir() override;
    void SaveInstallDir() override;
    void Cleanup() override;
    void InstallDrivers() override;
    void Install() override;
    void Uninstall() override;

    QStringList PlacePackages(const QStringList &files) override;

    void RunElevated(const QString &file, const QString &parameters);
    void InstallVirtualMidiDriver();

    CZipExtractor m_extractor;

protected:
    bool CopyPackage(const QString &local, const QString &destination) override;
    void PrepareForPackages() override;
    bool IsStaged() const override;
    void CountSpace(CDiskSpaceCheck &space) const override;
    PackageOwner OwnerOf(const QString &url) const override;
    Qt::CaseSensitivity FolderNameCase() const override;
    QStringList PlatformPackageUrls() const override;

private:
    QString InstallDirRecordKey() const;
    // Where the installation folder whose stage is in use is recorded, so that the next run finds
    // what a killed one left wherever it was.
    QString StageRecordKey() const;
    QString Desktop() const;
    CWinStage Stage() const { return CWinStage(m_system, m_installDir); }
    // Whether the clean-up of the chosen parts takes this entry of the installation folder.
    bool IsReplaced(const QFileInfo &entry) const;
    void RemoveShortcuts();
    // Undoes what a killed run left half done, before anything else.
    void RecoverInterruptedRun();
    bool AssembleNewTree();
    bool Commit();
    bool Fail(int reasonRow);
    void FinishingSteps();
    // The applications that a moved installation holds without this run choosing them: their
    // shortcuts and document types follow them.
    QList<ProductId> TakenAlong() const;
    void DropStage();

    CWinSystem &m_system;
    CWinRegistry m_registry;
    // Packages unpacked whole in the stage, in download order.
    QStringList m_placed;
    // The folder of the earlier installation that this run moves away from; empty when it stays.
    QString m_movedFrom;
    bool m_stageMade = false;
    bool m_stageReady = false;
    // What an earlier run left could not be undone: nothing is put together over it.
    bool m_interrupted = false;
};
