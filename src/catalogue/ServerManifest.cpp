/*
 * Turns the server's manifest into the size and SHA-256 that the next download must match. The
 * lookup key is the URL's path below the server's base URL.
 */
#include "ServerManifest.h"

#include "CDownloadManager.h"
#include "SetupState.h"

QByteArray g_manifestKey;
CManifest g_manifest;

QString ManifestFileName()
{
    return QStringLiteral("Manifest.txt");
}

QString SignatureFileName()
{
    return QStringLiteral("Manifest.sig");
}

QString ServerPath(const QString &url)
{
    // The comparison is case-sensitive, and a base ending in a slash turns base/x/a.zip into
    // x/a.zip.
    return url.startsWith(g_serverUrl) ? url.mid(g_serverUrl.size()) : QString();
}

void ExpectListedFile(CDownloadManager &downloader, const QString &url)
{
    if (g_manifestKey.isEmpty()) {
        // The downloader keeps its expectation between starts, so an earlier one must be cleared.
        downloader.m_expectedSize = -1;
        downloader.m_expectedSha256.clear();
        return;
    }
    const CManifest::Entry *entry = g_manifest.Find(ServerPath(url));
    if (!entry) {
        qWarning("%s is not listed in the server's manifest", qPrintable(url));
        // No body is empty and has an empty hash: the download stops at its first byte and fails.
        downloader.m_expectedSize = 0;
        downloader.m_expectedSha256.clear();
        return;
    }
    downloader.m_expectedSize = entry->size;
    downloader.m_expectedSha256 = entry->sha256;
}
