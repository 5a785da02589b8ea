#pragma once

#include "CUnixSetupManager.h"

struct LinuxApp;

// The installation manager of the Linux build: the "Lin/" packages, the Qt libraries under
// /usr/local/lib, launchers, desktop entries, links in /usr/bin, udev rules and the scripts that
// make these system changes as root.
class CLinuxSetupManager : public CUnixSetupManager
{
    Q_OBJECT

public:
    CLinuxSetupManager();
    ~CLinuxSetupManager() override;

    void Finish(bool success) override;
    void Cleanup() override;
    void PostInstall() override;
    void InstallDrivers() override;
    void Install() override;
    void Uninstall() override;
    bool UnpacksIntoTemp(const QString &fileName) const override;

    void WriteCleanupScript();
    void WritePostInstallScript();
    void WriteDriverScript();
    void WriteUdevRules();
    void WriteDesktopEntry(const LinuxApp &app);
    void WriteLauncher(const QString &path, const QString &executable);

protected:
    PackageOwner OwnerOf(const QString &url) const override;

private:
    QString TempPath(const QString &name) const;
};
