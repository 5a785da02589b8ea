#include "CManifestLoader.h"

#include "CManifestSignature.h"
#include "ServerManifest.h"
#include "SetupState.h"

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
    connect(&m_downloader, SIGNAL(finished()), this, SLOT(OnDownloadFinished()));
    connect(&m_downloader, SIGNAL(canceled()), this, SLOT(OnDownloadCanceled()));
}

void CManifestLoader::Load(const QString &folder)
{
    g_manifest.Clear();
    m_reason.clear();
    m_manifestPath.clear();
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
    if (m_loading)
        Fail(QStringLiteral("its download was given up"));
}

void CManifestLoader::Fetch(const QString &file)
{
    m_downloader.m_url = g_serverUrl + file;
    QTimer::singleShot(0, &m_downloader, SLOT(execute()));
}

void CManifestLoader::OnDownloadFinished()
{
    if (!m_downloader.m_success) {
        m_failure = m_downloader.m_failure;
        Fail(QStringLiteral("%1 could not be fetched").arg(m_downloader.m_url));
    } else if (m_manifestPath.isEmpty()) {
        m_manifestPath = m_downloader.m_url;
        Fetch(SignatureFileName());
    } else {
        Check(m_downloader.m_url);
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
    if (!CManifestSignature::Verify(g_manifestKey, manifest, signature, &reason) || !checked.Parse(manifest, &reason)) {
        Fail(reason);
        return;
    }
    g_manifest = checked;
    m_loading = false;
    emit loaded(true);
}

void CManifestLoader::Fail(const QString &reason)
{
    m_reason = QStringLiteral("The server's manifest is not usable: %1").arg(reason);
    qWarning("%s", qPrintable(m_reason));
    m_loading = false;
    emit loaded(false);
}
