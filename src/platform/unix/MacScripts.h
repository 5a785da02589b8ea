#pragma once

#include "SetupState.h"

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
// The packages unpacked into the temporary folder, where the bundle step and the post-install
// script take them from.
bool MacUnpacksIntoTemp(const QString &fileName);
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
// Every such place, the shared libraries' first, then the drivers'.
QList<MacPlace> MacSharedPlaces();
// The post-install and the driver script make a shared place only where it is free or this
// installer's, which the install log (at log) then names; a file of another's stays and is reported.
QString MacPostInstallScript(const QString &temp, const QString &inst, const QString &log);
QString MacDriverScript(const QString &temp, const QString &log);
// The clean-up removes of the shared places only those in owned, the ones found to be this
// installer's.
QString MacCleanupScript(const QString &inst, const QStringList &owned);
// The Finder alias of an application on the desktop of the user whose home folder is home.
QString MacDesktopAlias(const QString &home, const QString &displayName);
// The URL of a package of the "Mac/" folder, and of an application's icon.
QString MacPackageUrl(const QString &name);
QString MacIconUrl(const MacApp &app);
