#pragma once

#include "CSetupManager.h"
#include "CWinRegistry.h"
#include "CZipExtractor.h"

class CWinSystem;

// The installation manager of the Windows build: the "Win/" packages, the installation folder
// recorded in the registry, document types, the uninstall entry, desktop shortcuts and the two
// driver installers run with administrator rights. Every system call goes through the system
// layer it is given, so its logic runs on any build.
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

    void RunElevated(const QString &file, const QString &parameters);
    void InstallVirtualMidiDriver();
    void RemoveFilesBySuffix(const QString &folder);

    CZipExtractor m_extractor;

protected:
    bool CopyPackage(const QString &local, const QString &destination) override;

private:
    QString InstallDirRecordKey() const;
    QString Desktop() const;

    CWinSystem &m_system;
    CWinRegistry m_registry;
};
