#pragma once

#include "download/CMinimumRate.h"
#include "download/DownloadFailure.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkReply;
class QTemporaryFile;
class QWidget;
class CDlProgressBarWnd;
class CFileHasher;
class CDlProgressBarDlg;

// Fetches one file at a time over HTTP into m_folder. The owner assigns m_url, starts execute()
// through a zero-delay single-shot timer and waits for finished() or canceled().
class CDownloadManager : public QObject
{
    Q_OBJECT

public:
    CDownloadManager();
    ~CDownloadManager() override;

    QNetworkAccessManager m_network;
    QNetworkReply *m_reply = nullptr;
    bool m_idle = true;
    bool m_finishPending = true;
    bool m_showDialog = false;
    QString m_url;
    QString m_folder;
    QElapsedTimer m_downloadTime;
    QWidget *m_dialogParent = nullptr;
    CDlProgressBarWnd *m_progress = nullptr;
    CDlProgressBarDlg *m_dialog = nullptr;
    bool m_success = false;
    // A transfer that receives nothing for this many milliseconds fails like a network error.
    int m_stallTimeout = 30000;
    // A transfer that receives fewer than m_minimumRate bytes per second over m_rateWindow
    // milliseconds has stalled too: a server that drips would otherwise hold it forever. 0: no minimum.
    qint64 m_minimumRate = 0;
    int m_rateWindow = 60000;
    // Set before execute() for a file the server's signed listing gives: the download fails unless
    // the body has exactly this size and SHA-256, and it stops as soon as the body runs past the
    // size. A negative size checks nothing; an empty hash matches no body. Kept for later starts.
    qint64 m_expectedSize = -1;
    QByteArray m_expectedSha256;
    // Without an expected size: a body longer than this fails the same way. Negative: no limit.
    qint64 m_sizeLimit = -1;
    // Why the last download failed; kind None after a success.
    DownloadFailure m_failure;

    // The speed shown beside the bar, for example "12.5 kB/s".
    static QString SpeedText(qint64 bytesReceived, qint64 elapsedMs);

signals:
    void finished();
    void canceled();
    // What the progress view is shown, for a run without a window.
    void progressed(qint64 bytesReceived, qint64 bytesTotal);

public slots:
    void execute();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadCanceled();
    void downloadFinished();

private slots:
    void OnDataReceived();
    void OnCancelDelivered();
    void OnSslErrors(const QList<QSslError> &errors);
    void OnRateCheck();

private:
    QString localFileName(const QUrl &url);
    void showDialog();
    void closeDialog();
    bool OpenPartialFile();
    bool StartBody(QNetworkReply *reply);
    bool WriteReceived(QNetworkReply *reply);
    bool KeepPartialFile(const QString &path);
    bool IsExpectedBody();
    DownloadFailure ReceiveBody(QNetworkReply *reply);
    bool IsResumable(const QNetworkReply *reply) const;
    void DropPartialFile();
    // keepPart: the partial file stays for the next start of the same URL.
    void EndDownload(bool keepPart = false);

    // What the server's answer is to the body on disk.
    enum class Body {
        Undecided,
        // Written to the partial file: the whole file, or the rest of the kept part.
        Written,
        // An error page, read and dropped.
        Dropped,
        // A part that does not continue what is kept.
        Refused
    };

    // The body goes to disk as it arrives and gets its final name only once it is complete.
    std::unique_ptr<QTemporaryFile> m_partialFile;
    // A download that failed on the way keeps what it received (the partial file, still open between
    // downloads) for the next start of the same URL, which then asks only for the rest, tied to the
    // same file by the server's validator (a strong entity tag, or a modification date).
    QByteArray m_validator;
    // How many bytes of the body the current request continues from; 0 for the whole body.
    qint64 m_resumeFrom = 0;
    Body m_body = Body::Undecided;
    // Bytes read from the current reply, kept or not; the minimum rate counts them.
    qint64 m_receivedNow = 0;
    std::optional<CMinimumRate> m_rate;
    QTimer m_rateTimer;
    // Why this side aborted the current reply, whose own error then says only that it was aborted:
    // a write that failed, a body that broke the owner's expectation, a part that does not continue
    // the kept one, a rate below the minimum. None while nothing did.
    DownloadFailure::Kind m_abortCause = DownloadFailure::None;
    // Computed beside the download while the body streams to disk, and only when it is checked.
    std::unique_ptr<CFileHasher> m_hasher;
    QByteArray m_copyBlock;
    // The local name comes from the URL the owner asked for, not from where a redirect led. A kept
    // partial file is that of this URL.
    QUrl m_requestedUrl;
    // The certificate problems of the current reply, for the cause of its failure.
    QList<QSslError> m_sslErrors;
    // The current request goes through a proxy.
    bool m_throughProxy = false;
    // A cancel while idle also drops a start that was queued before it (see downloadCanceled).
    bool m_dropQueuedStart = false;
};
