#pragma once

#include "CManifest.h"

#include <QByteArray>
#include <QString>

class CDownloadManager;

// The public key (DER) that the server's manifest must be signed with; empty when the installer
// was built without one and takes the server's files as they come.
extern QByteArray g_manifestKey;
// The server's manifest once its signature has been checked; empty before.
extern CManifest g_manifest;

// The names of the manifest and its detached signature below the server's base URL.
QString ManifestFileName();
QString SignatureFileName();

// The path of url below the server's base URL; empty when url lies elsewhere.
QString ServerPath(const QString &url);

// Makes the next download of url succeed only with the size and SHA-256 the manifest gives it; a
// file the manifest leaves out cannot succeed. Without a built-in key nothing is checked.
void ExpectListedFile(CDownloadManager &downloader, const QString &url);
