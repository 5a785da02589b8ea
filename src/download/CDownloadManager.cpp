#include "download/CDownloadManager.h"

#include "download/CDlProgressBarDlg.h"
#include "download/CDlProgressBarWnd.h"
#include "download/CEnvironmentProxyFactory.h"
#include "download/CFileHasher.h"
#include "download/DownloadLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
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
const int PartialContent = 206;
const int RangeNotSatisfiable = 416;

int Status(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool IsSuccessStatus(const QNetworkReply *reply)
{
    // A file of an offline bundle has no status; its errors are the reply's own.
    if (reply->url().isLocalFile())
        return true;
    const int status = Status(reply);
    return status >= 200 && status < 300;
}

QDateTime HttpDate(const QByteArray &text)
{
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    date.setTimeSpec(Qt::UTC);
    return date;
}

// What ties a later range request to this very file: a strong entity tag, else a modification date
// at least a second before the answer (within its second the file may have changed again unseen).
QByteArray Validator(const QNetworkReply *reply)
{
    const QByteArray tag = reply->rawHeader("ETag").trimmed();
    if (tag.startsWith('"'))
        return tag;
    const QByteArray modified = reply->rawHeader("Last-Modified").trimmed();
    const QDateTime modifiedAt = HttpDate(modified);
    const QDateTime answeredAt = HttpDate(reply->rawHeader("Date"));
    return modifiedAt.isValid() && answeredAt.isValid() && modifiedAt.secsTo(answeredAt) >= 1 ? modified : QByteArray();
}

// The first byte of a partial answer ("bytes 100-999/1000"), or -1.
qint64 RangeStart(const QNetworkReply *reply)
{
    const QByteArray range = reply->rawHeader("Content-Range").trimmed();
    if (!range.startsWith("bytes "))
        return -1;
    bool ok = false;
    const qint64 start = range.mid(6, range.indexOf('-') - 6).trimmed().toLongLong(&ok);
    return ok ? start : -1;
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
    connect(&m_rateTimer, SIGNAL(timeout()), this, SLOT(OnRateCheck()));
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
    m_abortCause = DownloadFailure::None;
    m_failure = DownloadFailure();
    m_sslErrors.clear();
    m_hasher.reset();
    m_body = Body::Undecided;
    m_receivedNow = 0;
    // What an earlier start kept serves only the same file.
    if (url != m_requestedUrl)
        DropPartialFile();
    m_requestedUrl = url;
    if (m_showDialog)
        showDialog();

    if (!m_partialFile && !OpenPartialFile()) {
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
    m_resumeFrom = m_partialFile->pos();
    if (m_resumeFrom > 0) {
        // The rest only if the file is still the one the kept part came from; otherwise the whole.
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_resumeFrom) + '-');
        request.setRawHeader("If-Range", m_validator);
    }
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    m_throughProxy = !proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy;
    m_downloadTime.start();
    if (m_minimumRate > 0) {
        m_rate.emplace(m_minimumRate, m_rateWindow);
        m_rate->Sample(0, 0);
        m_rateTimer.start(std::max(1, m_rateWindow / 6));
    }
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(ReadBufferSize);
    connect(m_reply, SIGNAL(downloadProgress(qint64, qint64)), this, SLOT(downloadProgress(qint64, qint64)));
    connect(m_reply, SIGNAL(readyRead()), this, SLOT(OnDataReceived()));
    connect(m_reply, SIGNAL(sslErrors(QList<QSslError>)), this, SLOT(OnSslErrors(QList<QSslError>)));
    connect(m_reply, SIGNAL(finished()), this, SLOT(downloadFinished()));
}

void CDownloadManager::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    // A resumed download shows the whole file; its speed is that of this request.
    const qint64 kept = m_body == Body::Written ? m_resumeFrom : 0;
    const qint64 total = bytesTotal < 0 ? bytesTotal : bytesTotal + kept;
    emit progressed(bytesReceived + kept, total);
    if (m_progress)
        m_progress->SetProgress(bytesReceived + kept, total, SpeedText(bytesReceived, m_downloadTime.elapsed()));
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
    m_rateTimer.stop();
    m_hasher.reset();
    // A cancelled download leaves nothing behind, kept parts included.
    DropPartialFile();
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

void CDownloadManager::OnRateCheck()
{
    if (!m_reply || !m_rate)
        return;
    m_rate->Sample(m_downloadTime.elapsed(), m_receivedNow);
    if (!m_rate->IsTooSlow())
        return;
    qCWarning(lcDownload, "Download of %s: fewer than %lld bytes per second over %d s", qPrintable(m_requestedUrl.toString()),
             m_minimumRate, m_rateWindow / 1000);
    m_abortCause = DownloadFailure::TimedOut;
    m_reply->abort();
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
    m_rateTimer.stop();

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
                                : m_abortCause == DownloadFailure::TimedOut ? QStringLiteral("too slow") : reply->errorString()};
        for (const QSslError &error : qAsConst(m_sslErrors))
            details << error.errorString();
        qCWarning(lcDownload, "Download of %s failed (HTTP status %d): %s", qPrintable(m_requestedUrl.toString()),
                 m_failure.httpStatus, qPrintable(details.join(QStringLiteral("; "))));
    }
    const bool keepPart = !m_success && IsResumable(reply);
    if (keepPart) {
        qCInfo(lcDownload, "Download of %s: %lld bytes kept for the next try", qPrintable(m_requestedUrl.toString()),
              m_partialFile->pos());
    }
    reply->deleteLater();
    EndDownload(keepPart);
}

bool CDownloadManager::IsResumable(const QNetworkReply *reply) const
{
    // Only a transfer cut short: a body that broke its check, a file that could not be written or
    // a certificate problem starts again from nothing.
    const DownloadFailure::Kind kind = m_failure.kind;
    return (kind == DownloadFailure::Network || kind == DownloadFailure::TimedOut || kind == DownloadFailure::HttpStatus)
        && m_body != Body::Refused && Status(reply) != RangeNotSatisfiable && !m_validator.isEmpty() && m_partialFile
        && m_partialFile->pos() > 0;
}

DownloadFailure CDownloadManager::ReceiveBody(QNetworkReply *reply)
{
    DownloadFailure failure;
    failure.httpStatus = Status(reply);
    // Our own abort ends the reply with an error of its own; what made us abort is the cause.
    if (m_abortCause != DownloadFailure::None) {
        failure.kind = m_abortCause;
    } else if (reply->error() != QNetworkReply::NoError || !IsSuccessStatus(reply)) {
        // A redirect that could not be followed also ends here, without an error but with a 3xx status.
        failure = DownloadFailure::FromReply(reply->error(), m_sslErrors, failure.httpStatus, m_throughProxy);
    } else if (!WriteReceived(reply)) {
        failure.kind = m_abortCause;
    } else if (!IsWholeBody(reply, m_partialFile->pos() - m_resumeFrom)) {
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

bool CDownloadManager::StartBody(QNetworkReply *reply)
{
    const int status = Status(reply);
    if (status == PartialContent) {
        // Only the rest of what is kept, and nothing else, continues it.
        m_body = m_resumeFrom > 0 && RangeStart(reply) == m_resumeFrom ? Body::Written : Body::Refused;
    } else if (IsSuccessStatus(reply)) {
        // The whole file: the server ignores ranges, or the file has changed since the kept part.
        if (m_resumeFrom > 0) {
            qCInfo(lcDownload, "Download of %s: the server sends the whole file again", qPrintable(m_requestedUrl.toString()));
            if (!m_partialFile->resize(0) || !m_partialFile->seek(0)) {
                m_abortCause = DownloadFailure::WriteFailed;
                return false;
            }
            m_resumeFrom = 0;
        }
        m_body = Body::Written;
    } else {
        m_body = Body::Dropped;
    }
    if (m_body == Body::Refused) {
        // Counts as a connection that broke off, though what is kept is of no use any more.
        m_abortCause = DownloadFailure::Network;
        qCWarning(lcDownload, "Download of %s: a part that does not continue the %lld bytes kept",
                 qPrintable(m_requestedUrl.toString()), m_resumeFrom);
        return false;
    }
    if (m_body == Body::Written) {
        // A partial answer may leave its validator out; it is that of the kept part then.
        const QByteArray validator = Validator(reply);
        if (!validator.isEmpty() || status != PartialContent)
            m_validator = validator;
        if (m_expectedSize >= 0)
            m_hasher = std::make_unique<CFileHasher>(m_partialFile->fileName(), m_partialFile->pos());
    }
    return true;
}

bool CDownloadManager::WriteReceived(QNetworkReply *reply)
{
    if (m_abortCause != DownloadFailure::None)
        return false;
    if (m_body == Body::Undecided && !StartBody(reply))
        return false;
    if (m_copyBlock.isEmpty())
        m_copyBlock.resize(CopyBlockSize);
    const qint64 limit = m_expectedSize >= 0 ? m_expectedSize : m_sizeLimit;
    qint64 size = 0;
    while ((size = reply->read(m_copyBlock.data(), m_copyBlock.size())) > 0) {
        m_receivedNow += size;
        if (m_body == Body::Dropped)
            continue;
        // A body longer than promised is not read to its end: it can only be wrong.
        if (limit >= 0 && m_partialFile->pos() + size > limit) {
            qCWarning(lcDownload, "Download of %s: more than the %lld bytes expected", qPrintable(m_requestedUrl.toString()), limit);
            m_abortCause = DownloadFailure::Mismatch;
            return false;
        }
        // Disk full or an I/O error: a package cut short must never count as received.
        if (m_partialFile->write(m_copyBlock.constData(), size) != size) {
            m_abortCause = DownloadFailure::WriteFailed;
            return false;
        }
    }
    if (m_body == Body::Written && !m_partialFile->flush()) {
        m_abortCause = DownloadFailure::WriteFailed;
        return false;
    }
    if (m_hasher)
        m_hasher->Written(m_partialFile->pos());
    return true;
}

bool CDownloadManager::IsExpectedBody()
{
    if (m_expectedSize < 0)
        return true;
    const qint64 size = m_partialFile->pos();
    const QByteArray sha256 = m_hasher ? m_hasher->Result() : QByteArray();
    if (size == m_expectedSize && sha256 == m_expectedSha256)
        return true;
    qCWarning(lcDownload, "Download of %s: %lld bytes with SHA-256 %s, expected %lld bytes with SHA-256 %s",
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

void CDownloadManager::DropPartialFile()
{
    m_validator.clear();
    m_partialFile.reset();
}

void CDownloadManager::EndDownload(bool keepPart)
{
    m_rateTimer.stop();
    // The hash is over, and its reader gone before the file goes.
    m_hasher.reset();
    // A file that was not completed, and is not kept for the next try, is removed with its handle.
    if (!keepPart)
        DropPartialFile();
    if (m_showDialog)
        closeDialog();
    m_idle = true;
    if (m_finishPending) {
        m_finishPending = false;
        emit finished();
    }
}
