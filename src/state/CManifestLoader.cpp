#include "state/CManifestLoader.h"

#include "state/CManifestSignature.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "state/StateLog.h"
#include "tables/TextRows.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>

namespace {

// Far more than the listing of any server tree needs; a server that sends more is not trusted with
// the temporary folder's space.
constexpr qint64 ManifestSizeLimit = 16 * 1024 * 1024;

bool ReadWhole(const QString &path, QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return file.error() == QFile::NoError;
}

} // namespace

CManifestLoader::CManifestLoader()
{
    for (CDownloadManager *download : {&m_manifestDownload, &m_signatureDownload}) {
        connect(download, &CDownloadManager::finished, this, [this, download] { OnArrived(*download); });
        connect(download, &CDownloadManager::canceled, this, &CManifestLoader::OnDownloadCanceled);
    }
}

void CManifestLoader::Load(const QString &folder)
{
    g_manifest.Clear();
    m_reason.clear();
    m_refusalRow = 0;
    m_manifestPath.clear();
    m_signaturePath.clear();
    m_failure = DownloadFailure();
    m_loading = true;
    // Both are small and of no use until checked together: they are fetched side by side.
    Fetch(m_manifestDownload, folder, ManifestFileName());
    Fetch(m_signatureDownload, folder, SignatureFileName());
}

void CManifestLoader::Cancel()
{
    if (!m_loading)
        return;
    m_manifestDownload.downloadCanceled();
    m_signatureDownload.downloadCanceled();
}

void CManifestLoader::OnDownloadCanceled()
{
    if (m_loading)
        Fail(QStringLiteral("its download was given up"));
}

void CManifestLoader::Fetch(CDownloadManager &download, const QString &folder, const QString &file)
{
    download.m_folder = folder;
    download.m_sizeLimit = ManifestSizeLimit;
    download.m_url = g_serverUrl + file;
    QTimer::singleShot(0, &download, SLOT(execute()));
}

void CManifestLoader::OnArrived(CDownloadManager &download)
{
    if (!m_loading)
        return;
    if (!download.m_success) {
        m_failure = download.m_failure;
        const QString url = download.m_url;
        Fail(QStringLiteral("%1 could not be fetched").arg(url));
        // The other file is of no use now, and the folder it writes to may soon go.
        m_manifestDownload.downloadCanceled();
        m_signatureDownload.downloadCanceled();
        return;
    }
    (&download == &m_manifestDownload ? m_manifestPath : m_signaturePath) = download.m_url;
    if (!m_manifestPath.isEmpty() && !m_signaturePath.isEmpty())
        Check();
}

void CManifestLoader::Check()
{
    QByteArray manifest;
    QByteArray signature;
    if (!ReadWhole(m_manifestPath, manifest) || !ReadWhole(m_signaturePath, signature)) {
        Fail(QStringLiteral("the downloaded manifest or signature cannot be read"));
        return;
    }
    QString reason;
    CManifest checked;
    // While the server moves to a new key, the key an earlier manifest named signs as well.
    const bool signedByKnownKey = CManifestSignature::Verify(g_manifestKey, manifest, signature, &reason)
        || (!g_acceptedManifest.nextKey.isEmpty()
            && CManifestSignature::Verify(g_acceptedManifest.nextKey, manifest, signature, &reason));
    if (!signedByKnownKey || !checked.Parse(manifest, &reason)) {
        Fail(reason);
        return;
    }
    if (!IsCurrent(checked))
        return;
    g_manifest = checked;
    m_loading = false;
    emit loaded(true);
}

bool CManifestLoader::IsCurrent(const CManifest &manifest)
{
    // A validly signed listing can still be an old one served again: it would bring back old
    // releases, or hold the computer at one release for ever.
    if (manifest.Serial() < 0 || !manifest.ValidUntil().isValid()) {
        Fail(QStringLiteral("it names no serial or no end of validity"));
    } else if (manifest.Serial() < g_acceptedManifest.serial) {
        m_refusalRow = TextOlderRelease;
        Fail(QStringLiteral("its serial %1 is lower than the %2 already installed from")
                 .arg(manifest.Serial())
                 .arg(g_acceptedManifest.serial));
    } else if (manifest.ValidUntil() < QDateTime::currentDateTimeUtc()) {
        m_refusalRow = TextListingExpired;
        Fail(QStringLiteral("it was valid until %1").arg(manifest.ValidUntil().toString(Qt::ISODate)));
    } else {
        return true;
    }
    return false;
}

void CManifestLoader::Fail(const QString &reason)
{
    m_reason = QStringLiteral("The server's manifest is not usable: %1").arg(reason);
    qCWarning(lcState, "%s", qPrintable(m_reason));
    m_loading = false;
    emit loaded(false);
}
