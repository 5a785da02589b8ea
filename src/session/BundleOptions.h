#pragma once

#include <QString>
#include <QStringList>

// The offline bundle on the command line: "--make-bundle <folder>" fills the folder from the server
// instead of opening the wizard; "--bundle <folder>" installs from such a folder instead of the
// server, with the same checks as a download.

// The folder to make a bundle in; empty for an ordinary run.
extern QString g_makeBundleFolder;

// Takes both options from a command line that holds no other option of the installer's.
void ReadBundleOptions(const QStringList &arguments);
// Makes the bundle in folder the server the installer reads from.
void UseBundleFolder(const QString &folder);
