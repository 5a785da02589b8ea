#pragma once

#include "platform/unix/CUnixSetupManager.h"

#include <QHash>

struct MacApp;
struct MacStaging;

// The installation manager of the macOS build: the "Mac/" packages, application bundles completed
// with their property list, brand file and icon, shared libraries under /usr/local, Finder aliases
// on the desktop. Root puts the new installation and its system files together beside the earlier
// ones and switches to them in one step, so that a run that fails or is stopped leaves the earlier
// installation as it was.
class CMacSetupManager : public CUnixSetupManager
{
    Q_OBJECT

public:
    CMacSetupManager();
    ~CMacSetupManager() override;

    void Install() override;
    void Uninstall() override;
    QStringList PlacePackages(const QStringList &files) override;

    bool WriteInfoPlist(const MacApp &app);
    // Finder's desktop aliases of these bundles of the installation folder (file names ending in
    // ".app"), each named as its bundle without that ending and made as the user who runs the
    // installer; each one Finder did not make joins the missing files.
    void MakeDesktopAliases(const QStringList &bundles);

protected:
    QStringList PlatformPackageUrls() const override;
    QString PackageUrl(const QString &name) const override;
    QStringList ProductUrls(ProductId id) const override;
    QString CleanupScriptText() const override;
    // The install log goes on naming only what is still there, and the desktop aliases of the
    // chosen applications go.
    void AfterCleanupScript() override;
    bool Commit() override;
    // A package that unpacked without its application's program is a missing package: its
    // application is withdrawn before anything is put together, so no bundle without a program is
    // completed, placed or aliased, and the earlier one stays.
    QStringList LackingPackages(const QStringList &unpacked) override;
    ScriptDialect Dialect() const override;
    // As the file system of a Mac is set up unless asked otherwise.
    Qt::CaseSensitivity FolderNameCase() const override;
    QStringList SystemFolders() const override;
    void CountSpace(CDiskSpaceCheck &space) const override;
    // The folder, and the places in /usr/local that are this installer's and still there or taken
    // by this run.
    QString InstallLogText() const override;

private:
    QString ReadInstallLog() const;
    // The shared places that the install log names or where a link leads to this installer's target.
    QStringList OwnedPlaces() const;
    // The bundles of a folder the installation moves from that this run brings no new one of and
    // whose alias is on the desktop: their aliases follow them.
    QStringList AliasedBundlesOf(const QString &folder, const QStringList &coming) const;
    // What this run puts together, from the choices that are left; the shared places that
    // another's files hold join the missing files.
    MacStaging Staging();
    bool WriteGeneratedFiles(const MacStaging &staging);

    // The property list that an application package brought, by package name.
    QHash<QString, QString> m_packagePlists;
    // The shared places that this run takes.
    QStringList m_taken;
};
