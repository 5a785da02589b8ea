#pragma once

#include "state/CManifest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class CDownloadManager;

// The public key (DER) that the server's manifest must be signed with; empty when the installer
// was built without one and takes the server's files as they come.
extern QByteArray g_manifestKey;
// The server's manifest once its signature has been checked; empty before.
extern CManifest g_manifest;

// What the installations on this computer accepted from the brand's server, kept where only the
// system's administrators can write and read back with the installation folder: the highest serial
// of a manifest they were installed from, and the key that manifest named for the next ones.
struct AcceptedManifest
{
    qint64 serial = 0;
    QByteArray nextKey;

    // The record's values by name ("Serial", "NextKey"), as the platforms keep them; an empty value
    // is not kept.
    QList<QPair<QString, QString>> Values() const;
    // Takes one kept value; unknown names and malformed values are passed over.
    void Read(const QString &name, const QString &value);
};
extern AcceptedManifest g_acceptedManifest;
// What an installation from the manifest in use leaves to keep: never a lower serial than before.
AcceptedManifest ManifestToKeep();

// The names of the manifest and its detached signature below the server's base URL.
QString ManifestFileName();
QString SignatureFileName();

// The path of url below the server's base URL; empty when url lies elsewhere.
QString ServerPath(const QString &url);

// Makes the next download of url succeed only with the size and SHA-256 the manifest gives it; a
// file the manifest leaves out cannot succeed. Without a built-in key nothing is checked.
void ExpectListedFile(CDownloadManager &downloader, const QString &url);

// Whether the file at path may stand in for the server's file at url: always without a built-in
// key; with one, only when the manifest lists url and the file has the listed size and SHA-256.
bool MatchesListing(const QString &path, const QString &url);
