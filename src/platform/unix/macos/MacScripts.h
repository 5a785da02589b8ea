#pragma once

#include "platform/unix/TransactionScripts.h"
#include "state/SetupState.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

// One application that the macOS build installs as a bundle with its own property list and icon.
struct MacApp
{
    ProductId id;
    const char *name;
    const char *package;
    const char *iconDownload;
    const char *bundle;
    const char *executable;
    const char *iconFile;
    // Document extensions without the dot, in order; unused places are null.
    const char *extensions[2];
};

constexpr int MacAppCount = 5;
// In the order in which every list and script handles them.
extern const MacApp g_macApps[MacAppCount];

// The texts of the macOS installation's generated files, built from the choices of the setup state;
// temp and inst are the temporary and the installation folder.
QStringList MacPackageUrls();
// The packages whose content goes into the installation folder as it stands (the data, the brand
// file, the icons); the others bring the bundles, libraries and drivers that the assembly takes
// from them.
bool MacGoesIntoTree(const QString &fileName);
// A display name as one file name: a slash, which would lead the path elsewhere, becomes the
// colon under which macOS keeps a slash of a displayed name.
QString MacFileName(const QString &displayName);
// The program that an application's package must bring, "X.app/Contents/MacOS/X", for the
// package's file name; empty for other packages.
QString MacBundleProgram(const QString &package);
// The bundle identifier of a chosen application: the brand key and its display name, or the
// application's key where too little of the name can stand in an identifier or another chosen
// application's name gives the same.
QString MacBundleIdentifier(ProductId id);
// The property list of an application, with the keys of the package's own list (its text, empty
// when it brings none) that the installer does not set.
QString MacInfoPlist(const MacApp &app, const QString &packagePlist = QString());
// A file or link that the scripts make in /usr/local or /usr/local/lib, where other software keeps
// its own: the path, and the target for a link (empty for a file).
struct MacPlace
{
    QString path;
    QString target;
};
// The parts of an installation that bring shared places: the libraries of ffmpeg.zip, fmod's
// library and the drivers.
enum MacSharedPart { MacLibraries = 1, MacFmod = 2, MacDrivers = 4 };
Q_DECLARE_FLAGS(MacSharedParts, MacSharedPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(MacSharedParts)
// Every such place, the shared libraries' first, then the drivers'.
QList<MacPlace> MacSharedPlaces();
// The shared places that the given parts bring, in order.
QList<MacPlace> MacPlacesOf(MacSharedParts parts);
// The clean-up removes of the shared places only those in owned, the ones found to be this
// installer's.
QString MacCleanupScript(const QString &inst, const QStringList &owned);
// The Finder alias of an application on the desktop of the user whose home folder is home.
QString MacDesktopAlias(const QString &home, const QString &displayName);
// The AppleScript that asks Finder for a desktop alias of the bundle at path.
QString MacAliasScript(const QString &path);
// The bundle of a chosen application in the installation folder, named after its display name.
QString MacBundleFileName(ProductId id);
// The URL of a package of the "Mac/" folder.
QString MacPackageUrl(const QString &name);
// The URLs of the packages and the icon that serve the application alone, in download order.
QStringList MacProductUrls(ProductId id);

// What one installation puts together before its switch; its generated files include the
// property lists.
struct MacStaging : TreeStaging
{
    // The packages whose content goes into the tree as it stands, in download order.
    QStringList packages;
    // The applications whose bundles come, Vizo's and Rig Kit's included.
    QList<ProductId> bundles;
    // The shared places this run makes: free ones and this installer's own.
    QStringList places;
    // The names of the shared places that another's files hold, left to them.
    QStringList othersPlaces;
    // Whether the installer's bundle, the libraries of ffmpeg.zip, fmod's library and the drivers
    // are part of this run.
    bool setup = false;
    bool libraries = false;
    bool fmod = false;
    bool drivers = false;

    // Those of the libraries, fmod's library and the drivers that are part of this run.
    MacSharedParts SharedParts() const;
};

// The script that checks, as root, that each application package unpacked into the stage brings
// its program; it prints the name of each package that does not.
QString MacBundleCheckScript(const QString &stage, const QStringList &packages);
// The places that the switch changes, in order: the tree, the libraries' folders, the shared
// places, the folder moved from, and the install log last.
QList<SwitchEntry> MacSwitchEntries(const MacStaging &staging);
// The script that puts the new installation and its system files together in their stages, as
// root; it prints the name of whatever it could not put together.
QString MacAssembleScript(const MacStaging &staging);
// The folders of the libraries in /usr/local/Cellar, in whose parents they are staged.
QStringList MacLibraryParents();
