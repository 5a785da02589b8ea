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

    void Finish(bool success) override;
    void Cleanup() override;
    void Install() override;
    void Uninstall() override;

    bool WriteUdevRules();
    bool WriteDesktopEntry(const LinuxApp &app);
    bool WriteLauncher(const QString &path, const QString &executable);

    // The record of the placed packages: "/usr/local/" followed by the brand title and ".packages".
    QString m_packageRecord;

protected:
    QStringList PlatformPackageUrls() const override;
    PackageOwner OwnerOf(const QString &url) const override;
    QStringList StageFolders() const override;
    void CountSpace(CDiskSpaceCheck &space) const override;
    CPackageRecord ReadPackageRecord() const override;
    QString PlacedPath(const QString &url, const QString &entry) const override;

private:
    // What this run puts together, from the choices that are left.
    LinuxStaging Staging() const;
    bool WriteGeneratedFiles(const LinuxStaging &staging);
    // The generated files and links of the staging that hold exactly their new state already.
    QStringList InPlace(const LinuxStaging &staging) const;
    // Puts the new installation together and switches to it; false, with the reason set and
    // nothing changed, when that could not be done whole or a stop came first.
    bool Commit();
};
