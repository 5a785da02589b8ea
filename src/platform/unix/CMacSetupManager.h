#pragma once

#include "CUnixSetupManager.h"

struct MacApp;

// The installation manager of the macOS build: the "Mac/" packages, application bundles completed
// with their property list, brand file and icon, shared libraries under /usr/local, Finder aliases
// on the desktop and the scripts that make these system changes as root.
class CMacSetupManager : public CUnixSetupManager
{
    Q_OBJECT

public:
    CMacSetupManager();
    ~CMacSetupManager() override;

    void Finish(bool success) override;
    void Cleanup() override;
    void PostInstall() override;
    void InstallDrivers() override;
    void Install() override;
    void Uninstall() override;
    bool UnpacksIntoTemp(const QString &fileName) const override;
    QStringList PlacePackages(const QStringList &files) override;

    void WriteCleanupScript();
    void WritePostInstallScript();
    void WriteDriverScript();
    void WriteInfoPlist(const MacApp &app);
    void PlaceBundleFiles(const QString &bundle, bool plist, bool brandFile, bool icon, const QString &iconFile);

protected:
    PackageOwner OwnerOf(const QString &url) const override;
    ScriptDialect Dialect() const override;
    // The folder, and the places in /usr/local that are this installer's and still there.
    QString InstallLogText() const override;

private:
    QString ReadInstallLog() const;
    // The shared places that the install log names or where a link leads to this installer's target.
    QStringList OwnedPlaces() const;
    // Copies a file into a bundle of the private temporary folder; false when it is not there whole.
    bool CopyIntoBundle(const QString &from, const QString &folder);
    QString TempPath(const QString &name) const;
};
