/*
 * Holds the manifest in use, the key it is checked with and the record of what was accepted
 * earlier, and measures downloads and local files against them. A URL is cut down to its path
 * below the base URL and looked up in the manifest; the size and hash found there become a
 * download's expectation or the test of a file on disk. With a key set, g_manifest must be filled
 * first, or every file counts as unlisted.
 */
#include "state/ServerManifest.h"

#include "download/CDownloadManager.h"
#include "state/SetupState.h"
#include "state/StateLog.h"

#include <QCryptographicHash>
#include <QFile>

QByteArray g_manifestKey;
CManifest g_manifest;
AcceptedManifest g_acceptedManifest;

QList<QPair<QString, QString>> AcceptedManifest::Values() const
{
    QList<QPair<QString, QString>> values;
    if (serial > 0)
        values.append({QStringLiteral("Serial"), QString::number(serial)});
    if (!nextKey.isEmpty())
        values.append({QStringLiteral("NextKey"), QString::fromLatin1(nextKey.toBase64())});
    return values;
}

void AcceptedManifest::Read(const QString &name, const QString &value)
{
    if (name == QLatin1String("Serial")) {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (ok && number > 0)
            serial = number;
    } else if (name == QLatin1String("NextKey")) {
        const auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // An empty value decodes without error and so empties the key; only a failed decode keeps
        // the former one.
        if (decoded)
            nextKey = decoded.decoded;
    }
}

AcceptedManifest ManifestToKeep()
{
    AcceptedManifest kept = g_acceptedManifest;
    // An unfilled manifest has serial -1, so a kept 7 stays 7; a manifest with serial 9 raises it
    // to 9.
    kept.serial = qMax(kept.serial, g_manifest.Serial());
    if (!g_manifest.NextKey().isEmpty())
        kept.nextKey = g_manifest.NextKey();
    return kept;
}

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
    // An empty result finds no entry, because the manifest's parser refuses empty paths.
    return url.startsWith(g_serverUrl) ? url.mid(g_serverUrl.size()) : QString();
}

void ExpectListedFile(CDownloadManager &downloader, const QString &url)
{
    if (g_manifestKey.isEmpty()) {
        // Both expectations are reset so that none set for an earlier file stays on the
        // downloader.
        downloader.m_expectedSize = -1;
        downloader.m_expectedSha256.clear();
        return;
    }
    const CManifest::Entry *entry = g_manifest.Find(ServerPath(url));
    if (!entry) {
        qCWarning(lcState, "%s is not listed in the server's manifest", qPrintable(url));
        // No body is empty and has an empty hash: the download stops at its first byte and fails.
        downloader.m_expectedSize = 0;
        downloader.m_expectedSha256.clear();
        return;
    }
    downloader.m_expectedSize = entry->size;
    downloader.m_expectedSha256 = entry->sha256;
}

bool MatchesListing(const QString &path, const QString &url)
{
    if (g_manifestKey.isEmpty())
        return true;
    const CManifest::Entry *entry = g_manifest.Find(ServerPath(url));
    QFile file(path);
    // The size is compared before opening, which spares hashing a file of the wrong length.
    if (!entry || file.size() != entry->size || !file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) && hash.result() == entry->sha256;
}
