/*
 * Downloads the server's manifest and then its signature through one downloader, and publishes the
 * listing in g_manifest once both have been checked. Load starts the chain; each finished download
 * leads either to the next fetch or to Check, which verifies the signature, parses the text and
 * asks IsCurrent about age. g_manifest is emptied at the start and filled only on success, so a
 * failed load leaves no listing behind. g_acceptedManifest is only read here, for its serial and
 * next key.
 */
#include "CManifestLoader.h"

#include "CManifestSignature.h"
#include "ServerManifest.h"
#include "SetupState.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>

namespace {

// Far more than the listing of any server tree needs; a server that sends more is not trusted with
// the temporary folder's space.
constexpr qint64 ManifestSizeLimit = 16 * 1024 * 1024;
constexpr int TextOlderRelease = 869;
constexpr int TextListingExpired = 870;

bool ReadWhole(const QString &path, QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    // readAll gives no failure result of its own, so a read that broke off shows only in the
    // file's error state.
    return file.error() == QFile::NoError;
}

} // namespace

CManifestLoader::CManifestLoader()
{
    connect(&m_downloader, SIGNAL(finished()), this, SLOT(OnDownloadFinished()));
    connect(&m_downloader, SIGNAL(canceled()), this, SLOT(OnDownloadCanceled()));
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
    m_downloader.m_folder = folder;
    m_downloader.m_sizeLimit = ManifestSizeLimit;
    Fetch(ManifestFileName());
}

void CManifestLoader::Cancel()
{
    if (m_loading)
        m_downloader.downloadCanceled();
}

void CManifestLoader::OnDownloadCanceled()
{
    // Once a load has ended, a late canceled() must not emit loaded a second time.
    if (m_loading)
        Fail(QStringLiteral("its download was given up"));
}

void CManifestLoader::Fetch(const QString &file)
{
    m_downloader.m_url = g_serverUrl + file;
    // Started from the event loop, so that Load returns first and the downloader is not restarted
    // inside its own finished() signal.
    QTimer::singleShot(0, &m_downloader, SLOT(execute()));
}

void CManifestLoader::OnDownloadFinished()
{
    if (!m_downloader.m_success) {
        m_failure = m_downloader.m_failure;
        // An empty m_manifestPath means that the manifest has just arrived; otherwise it was the
        // signature.
        Fail(QStringLiteral("%1 could not be fetched").arg(m_downloader.m_url));
    } else if (m_manifestPath.isEmpty()) {
        // After a success m_url holds the local path; it must be saved before Fetch overwrites it.
        m_manifestPath = m_downloader.m_url;
        Fetch(SignatureFileName());
    } else {
        m_signaturePath = m_downloader.m_url;
        Check(m_signaturePath);
    }
}

void CManifestLoader::Check(const QString &signaturePath)
{
    QByteArray manifest;
    QByteArray signature;
    if (!ReadWhole(m_manifestPath, manifest) || !ReadWhole(signaturePath, signature)) {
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
    // IsCurrent has already reported the refusal through Fail.
    if (!IsCurrent(checked))
        return;
    g_manifest = checked;
    // Cleared before the signal, so that a slot calling Cancel finds no load under way.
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
        // An equal serial passes: with 7 accepted, 6 is refused and 7 can be installed again.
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
    qWarning("%s", qPrintable(m_reason));
    m_loading = false;
    emit loaded(false);
}
