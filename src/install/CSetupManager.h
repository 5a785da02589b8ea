#pragma once

#include "CDownloadManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <type_traits>

class QWidget;

// The platform-independent installation workflow; platform managers derive from it and implement
// the operations that touch the operating system.
class CSetupManager : public QObject
{
    Q_OBJECT

public:
    CSetupManager();
    ~CSetupManager() override;

    // The operations the workflow calls only when a platform manager implements them.
    enum Operation : unsigned {
        OpExtract = 1u << 0,
        OpMakeDir = 1u << 1,
        OpRemoveDir = 1u << 2,
        OpMovePath = 1u << 3,
        OpLoadInstallDir = 1u << 4,
        OpSaveInstallDir = 1u << 5,
        OpCleanup = 1u << 6,
        OpPostInstall = 1u << 7,
        OpInstallDrivers = 1u << 8,
    };
    bool Overrides(Operation op) const { return (m_overrides & op) != 0; }

    int m_packageIndex = -1;
    bool m_retried = false;
    QWidget *m_parentWidget = nullptr;
    QString m_previousDir;
    QString m_installDir;
    QString m_tempDir;
    QStringList m_packages;
    QStringList m_missingFiles;
    CDownloadManager m_downloader;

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
    virtual void Extract(const QString &zipFile);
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

    void StartDownloads();
    void StartDownload(const QString &url);
    void WriteVersionRecord(const QString &path);
    void FinishWithMessage(const QString &text);
    void SetInstallDir(const QString &dir);
    QString InstallParentDir() const;
    QString InstallDirName() const;

protected:
    // Places a downloaded package into the installation folder; an existing file is kept and a
    // failure passes unreported. Platform managers that need rights to write there replace it.
    virtual void CopyPackage(const QString &local, const QString &destination);

    // Every platform manager's constructor calls this with its own type, so that the workflow
    // knows which operations it implements without a hand-kept list.
    template <typename Manager>
    void RegisterOverrides();

private slots:
    void OnNothingToDownload();

private:
    unsigned m_overrides = 0;
};

namespace SetupManagerDetail {
// &Manager::X has the type of a member of the class that declares X last: CSetupManager exactly
// when no platform class implements it.
template <typename Class, typename Result, typename... Args>
constexpr bool ImplementedBelowBase(Result (Class::*)(Args...))
{
    return !std::is_same_v<Class, CSetupManager>;
}
} // namespace SetupManagerDetail

template <typename Manager>
void CSetupManager::RegisterOverrides()
{
    using SetupManagerDetail::ImplementedBelowBase;
    m_overrides = (ImplementedBelowBase(&Manager::Extract) ? OpExtract : 0u)
        | (ImplementedBelowBase(&Manager::MakeDir) ? OpMakeDir : 0u)
        | (ImplementedBelowBase(&Manager::RemoveDir) ? OpRemoveDir : 0u)
        | (ImplementedBelowBase(&Manager::MovePath) ? OpMovePath : 0u)
        | (ImplementedBelowBase(&Manager::LoadInstallDir) ? OpLoadInstallDir : 0u)
        | (ImplementedBelowBase(&Manager::SaveInstallDir) ? OpSaveInstallDir : 0u)
        | (ImplementedBelowBase(&Manager::Cleanup) ? OpCleanup : 0u)
        | (ImplementedBelowBase(&Manager::PostInstall) ? OpPostInstall : 0u)
        | (ImplementedBelowBase(&Manager::InstallDrivers) ? OpInstallDrivers : 0u);
}
