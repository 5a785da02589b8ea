#pragma once

#include "platform/unix/CUnixSetupManager.h"

struct LinuxApp;
struct LinuxStaging;

// The installation manager of the Linux build: the "Lin/" packages, the Qt libraries under
// /usr/local/lib, launchers, desktop entries, links in /usr/bin, udev rules. Root puts the new
// installation and its system files together beside the earlier ones and switches to them in one
// step, so that a run that fails or is stopped leaves the earlier installation as it was.
class CLinuxSetupManager : public CUnixSetupManager
{
    Q_OBJECT

public:
    CLinuxSetupManager();
    ~CLinuxSetupManager() override;

    bool WriteUdevRules();
    bool WriteDesktopEntry(const LinuxApp &app);
    // The launcher of that name for the executable, among the generated files.
    bool WriteLauncher(const QString &name, const QString &executable);

    // The record of the placed packages: "/usr/local/" followed by the brand title and ".packages".
    QString m_packageRecord;

protected:
    QStringList PlatformPackageUrls() const override;
    QString PackageUrl(const QString &name) const override;
    QStringList ProductUrls(ProductId id) const override;
    QString CleanupScriptText() const override;
    bool Commit() override;
    QStringList SystemFolders() const override;
    void CountSpace(CDiskSpaceCheck &space) const override;
    CPackageRecord ReadPackageRecord() const override;
    QString PlacedPath(const QString &url, const QString &entry) const override;

private:
    // What this run puts together, from the choices that are left.
    LinuxStaging Staging() const;
    bool WriteGeneratedFiles(const LinuxStaging &staging);
    // The generated files and links of the staging that hold exactly their new state already.
    QStringList InPlace(const LinuxStaging &staging) const;
};
