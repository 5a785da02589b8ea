#pragma once

#include "platform/unix/TransactionScripts.h"
#include "state/SetupState.h"

#include <QList>
#include <QString>
#include <QStringList>

// One application that the Linux build installs with a launcher, an icon and a desktop entry.
struct LinuxApp
{
    ProductId id;
    const char *package;
    const char *iconDownload;
    const char *launcher;
    const char *executable;
    const char *iconFile;
    const char *desktopFile;
};

constexpr int LinuxAppCount = 5;
// In the order in which every list and script handles them.
extern const LinuxApp g_linuxApps[LinuxAppCount];

// The texts of the Linux installation's generated files, built from the choices of the setup state;
// temp and inst are the temporary and the installation folder.
QStringList LinuxPackageUrls();
// The URL of a package of the "Lin/" folder.
QString LinuxPackageUrl(const QString &name);
// The URLs of the packages and the icon that serve the application alone, in download order.
QStringList LinuxProductUrls(ProductId id);
QString LinuxDesktopEntry(const LinuxApp &app, const QString &inst);
QString LinuxLauncher(const QString &inst, const QString &executable);
QString LinuxUdevRulesName();
QString LinuxUdevRules();
// The removal's clean-up script.
QString LinuxCleanupScript(const QString &inst);
// The earlier driver files in /usr/local/lib (other versions of the libraries) that a driver
// installation removes besides the ones it replaces.
QStringList LinuxOtherDriverFiles();
// Whether the file of that name in the drivers package is one that is put in place.
bool IsLinuxDriverLibrary(const QString &name);

// What one installation puts together before its switch; its generated files include the
// launchers, desktop entries and rules.
struct LinuxStaging : TreeStaging
{
    // The record of the placed packages beside it; empty when the switch leaves it alone. It is
    // replaced by the one written when recordStaged, and removed otherwise.
    QString record;
    bool recordStaged = false;
    // When byRecord, the tree loses exactly the replaced files (paths below inst) instead of
    // everything that the chosen parts may have brought.
    bool byRecord = false;
    QStringList replaced;
    // Generated files and links (by their places) that hold exactly their new state already: they
    // are neither staged nor switched.
    QStringList inPlace;
    // The packages unpacked into the stage that go into the tree, in download order.
    QStringList packages;
    // The applications that get launchers, desktop entries and links.
    QList<ProductId> apps;
    // Driver files in /usr/local/lib that the drivers of this run replace without staging them.
    QStringList otherDriverFiles;
    // Whether the Qt libraries and the drivers are part of this run.
    bool qt = false;
    bool drivers = false;
};

// The places that the switch changes, in order: the tree, the system files, the folder moved
// from, and the install log last.
QList<SwitchEntry> LinuxSwitchEntries(const LinuxStaging &staging);
// The script that puts the new installation and its system files together in their stages, as
// root; it prints the name of whatever it could not put together.
QString LinuxAssembleScript(const LinuxStaging &staging);
