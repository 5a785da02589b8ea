#pragma once

#include "SetupState.h"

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
bool IsSelected(ProductId id);
QStringList LinuxPackageUrls();
// The URL of a package of the "Lin/" folder, and of an application's icon.
QString LinuxPackageUrl(const QString &name);
QString LinuxIconUrl(const LinuxApp &app);
QString LinuxDesktopEntry(const LinuxApp &app, const QString &inst);
QString LinuxLauncher(const QString &inst, const QString &executable);
QString LinuxUdevRulesName();
QString LinuxUdevRules();
QString LinuxPostInstallScript(const QString &temp, const QString &inst);
QString LinuxDriverScript(const QString &temp);
QString LinuxCleanupScript(const QString &inst);
