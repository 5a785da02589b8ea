#include "CDownloadManager.h"

#include "CDlProgressBarDlg.h"
#include "CDlProgressBarWnd.h"
#include "CEnvironmentProxyFactory.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTemporaryFile>

#include <utility>

namespace {

// Enough to follow a server's moves; a loop ends as an error long before it wastes time.
const int MaxRedirects = 10;
// What the network layer may hold before it waits for us to write; keeps memory flat
// however large the package is.
const qint64 ReadBufferSize = 1024 * 1024;
// Received data passes through one reused block: a fresh allocation per arrival costs page faults
// of its own at these sizes.
const int CopyBlockSize = 256 * 1024;

bool IsSuccessStatus(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// The network layer retries a connection that the server closed mid-body and can then report the
// cut body as complete; the announced length tells.
bool IsWholeBody(const QNetworkReply *reply, qint64 received)
{
    if (!reply->hasRawHeader("Content-Length"))
        return true;
    // After a retried redirect the headers of the earlier answer are merged in front ("25, 8").
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").split(',').constLast().trimmed().toLongLong(&ok);
    return !ok || length == received;
}

} // namespace

CDownloadManager::CDownloadManager()
{
    // Users behind a company proxy expect its settings to hold (http_proxy and https_proxy on Linux,
    // in either case).
    QNetworkProxyFactory::setApplicationProxyFactory(new CEnvironmentProxyFactory);
}

CDownloadManager::~CDownloadManager()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

QString CDownloadManager::SpeedText(qint64 bytesReceived, qint64 elapsedMs)
{
    double speed = bytesReceived * 1000.0 / elapsedMs;
    QString unit;
    if (speed < 1024) {
        unit = tr("bytes/sec");
    } else if (speed < 1024 * 1024) {
        speed *= 1.0 / 1024;
        unit = tr("kB/s");
    } else {
        speed *= 1.0 / (1024 * 1024);
        unit = tr("MB/s");
    }
    return tr("%1 %2").arg(speed, 3, 'f', 1, QLatin1Char(' ')).arg(unit);
}

void CDownloadManager::execute()
{
    if (!m_idle || m_dropQueuedStart)
        return;
    const QUrl url(m_url, QUrl::TolerantMode);
    m_idle = false;
    m_success = false;
    m_finishPending = true;
    m_writeFailed = false;
    m_checkFailed = false;
    m_failure = DownloadFailure();
    m_sslErrors.clear();
    m_bodyHash.Reset();
    m_requestedUrl = url;
    if (m_showDialog)
        showDialog();

    if (!OpenPartialFile()) {
        m_url = localFileName(url);
        m_failure.kind = DownloadFailure::WriteFailed;
        EndDownload();
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setTransferTimeout(m_stallTimeout);
    // The listed size and hash are those of the stored bytes. Asking for them as they are also keeps
    // the network layer from inflating a compressed answer, whose size nothing would bound.
    request.setRawHeader("Accept-Encoding", "identity");
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    m_throughProxy = !proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy;
    m_downloadTime.start();
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(ReadBufferSize);
    connect(m_reply, SIGNAL(downloadProgress(qint64, qint64)), this, SLOT(downloadProgress(qint64, qint64)));
    connect(m_reply, SIGNAL(readyRead()), this, SLOT(OnDataReceived()));
    connect(m_reply, SIGNAL(sslErrors(QList<QSslError>)), this, SLOT(OnSslErrors(QList<QSslError>)));
    connect(m_reply, SIGNAL(finished()), this, SLOT(downloadFinished()));
}

void CDownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    emit progressed(bytesReceived, bytesTotal);
    if (!m_progress)
        return;
    m_progress->SetProgress(bytesReceived, bytesTotal, SpeedText(bytesReceived, m_downloadTime.elapsed()));
}

void CDownloadManager::OnDataReceived()
{
    if (m_reply && !WriteReceived(m_reply))
        m_reply->abort();
}

void CDownloadManager::downloadCanceled()
{
    if (m_idle && !m_dropQueuedStart) {
        // A start may already wait in the event queue. Queued calls run in the order they were
        // posted, so every start queued before this cancel runs before the one posted here, and
        // is dropped; a start queued after the cancel runs as usual.
        m_dropQueuedStart = true;
        QMetaObject::invokeMethod(this, "OnCancelDelivered", Qt::QueuedConnection);
    }
    if (m_reply) {
        // Cut the reply off first so that it can never report a late finish to the owner.
        QNetworkReply *reply = std::exchange(m_reply, nullptr);
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    m_partialFile.reset();
    if (m_showDialog)
        closeDialog();
    m_success = false;
    m_idle = true;
    emit canceled();
}

void CDownloadManager::OnCancelDelivered()
{
    m_dropQueuedStart = false;
}

void CDownloadManager::OnSslErrors(const QList<QSslError> &errors)
{
    m_sslErrors += errors;
}

void CDownloadManager::downloadFinished()
{
    QNetworkReply *reply = m_reply;
    if (m_progress)
        m_progress->Reset();
    // The view processes events: the user may have cancelled this download meanwhile.
    if (!reply || reply != m_reply)
        return;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);

    m_failure = ReceiveBody(reply);
    if (m_failure.kind == DownloadFailure::None || m_failure.kind == DownloadFailure::WriteFailed) {
        m_url = localFileName(m_requestedUrl);
        if (m_failure.kind == DownloadFailure::None && !KeepPartialFile(m_url))
            m_failure.kind = DownloadFailure::WriteFailed;
    }
    m_success = m_failure.kind == DownloadFailure::None;
    // A body that broke the expectation has been logged as it was found.
    if (!m_success && m_failure.kind != DownloadFailure::Mismatch) {
        QStringList details{m_failure.kind == DownloadFailure::WriteFailed
                                ? QStringLiteral("the file cannot be written in %1").arg(m_folder)
                                : reply->errorString()};
        for (const QSslError &error : qAsConst(m_sslErrors))
            details << error.errorString();
        qWarning("Download of %s failed (HTTP status %d): %s", qPrintable(m_requestedUrl.toString()),
                 m_failure.httpStatus, qPrintable(details.join(QStringLiteral("; "))));
    }
    reply->deleteLater();
    EndDownload();
}

DownloadFailure CDownloadManager::ReceiveBody(QNetworkReply *reply)
{
    DownloadFailure failure;
    failure.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Our own abort ends the reply with an error of its own; what made us abort is the cause.
    if (m_writeFailed) {
        failure.kind = DownloadFailure::WriteFailed;
    } else if (m_checkFailed) {
        failure.kind = DownloadFailure::Mismatch;
    } else if (reply->error() != QNetworkReply::NoError || !IsSuccessStatus(reply)) {
        // A redirect that could not be followed also ends here, without an error but with a 3xx status.
        failure = DownloadFailure::FromReply(reply->error(), m_sslErrors, failure.httpStatus, m_throughProxy);
    } else if (!WriteReceived(reply)) {
        failure.kind = m_writeFailed ? DownloadFailure::WriteFailed : DownloadFailure::Mismatch;
    } else if (!IsWholeBody(reply, m_partialFile->pos())) {
        failure.kind = DownloadFailure::Network;
    } else if (!IsExpectedBody()) {
        failure.kind = DownloadFailure::Mismatch;
    }
    return failure;
}

QString CDownloadManager::localFileName(const QUrl &url)
{
    const QFileInfo info(url.path(QUrl::FullyDecoded));
    const QString suffix = info.suffix();
    // A URL without a file name would otherwise name the folder itself.
    const QString stem = info.fileName().isEmpty() ? QStringLiteral("download") : info.completeBaseName();
    const QString base = m_folder + stem;
    const auto withSuffix = [&suffix](const QString &name) {
        return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
    };
    QString candidate = withSuffix(base);
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = withSuffix(base + QLatin1Char('.') + QString::number(n));
    return candidate;
}

void CDownloadManager::showDialog()
{
    if (m_dialog) {
        m_dialog->show();
        return;
    }
    m_dialog = new CDlProgressBarDlg(m_dialogParent);
    connect(m_dialog, SIGNAL(cancel()), this, SLOT(downloadCanceled()));
    m_progress = m_dialog->m_progress;
    m_dialog->show();
}

void CDownloadManager::closeDialog()
{
    if (!m_dialog)
        return;
    if (m_progress == m_dialog->m_progress)
        m_progress = nullptr;
    disconnect(m_dialog, nullptr, this, nullptr);
    if (m_dialog->isVisible())
        m_dialog->close();
    // Deferred: this can run from the dialog's own button or while its view repaints.
    m_dialog->deleteLater();
    m_dialog = nullptr;
}

bool CDownloadManager::OpenPartialFile()
{
    const QDir folder(m_folder.isEmpty() ? QStringLiteral(".") : m_folder);
    m_partialFile = std::make_unique<QTemporaryFile>(folder.absoluteFilePath(QStringLiteral("download-XXXXXX.part")));
    if (m_partialFile->open())
        return true;
    m_partialFile.reset();
    return false;
}

bool CDownloadManager::WriteReceived(QNetworkReply *reply)
{
    if (m_writeFailed || m_checkFailed)
        return false;
    if (m_copyBlock.isEmpty())
        m_copyBlock.resize(CopyBlockSize);
    const qint64 limit = m_expectedSize >= 0 ? m_expectedSize : m_sizeLimit;
    qint64 size = 0;
    while ((size = reply->read(m_copyBlock.data(), m_copyBlock.size())) > 0) {
        // A body longer than promised is not read to its end: it can only be wrong.
        if (limit >= 0 && m_partialFile->pos() + size > limit) {
            qWarning("Download of %s: more than the %lld bytes expected", qPrintable(m_requestedUrl.toString()), limit);
            m_checkFailed = true;
            return false;
        }
        // Disk full or an I/O error: a package cut short must never count as received.
        if (m_partialFile->write(m_copyBlock.constData(), size) != size) {
            m_writeFailed = true;
            return false;
        }
        m_bodyHash.AddData(m_copyBlock.constData(), size);
    }
    return true;
}

bool CDownloadManager::IsExpectedBody()
{
    if (m_expectedSize < 0)
        return true;
    const qint64 size = m_partialFile->pos();
    const QByteArray sha256 = m_bodyHash.Result();
    if (size == m_expectedSize && sha256 == m_expectedSha256)
        return true;
    qWarning("Download of %s: %lld bytes with SHA-256 %s, expected %lld bytes with SHA-256 %s",
             qPrintable(m_requestedUrl.toString()), size, sha256.toHex().constData(), m_expectedSize,
             m_expectedSha256.toHex().constData());
    return false;
}

bool CDownloadManager::KeepPartialFile(const QString &path)
{
    if (!m_partialFile->flush())
        return false;
    // Renaming never replaces an existing file, so a name taken meanwhile fails instead.
    if (!m_partialFile->rename(path))
        return false;
    m_partialFile->setAutoRemove(false);
    return true;
}

void CDownloadManager::EndDownload()
{
    // A file that was not completed is removed with its handle.
    m_partialFile.reset();
    if (m_showDialog)
        closeDialog();
    m_idle = true;
    if (m_finishPending) {
        m_finishPending = false;
        emit finished();
    }
}
