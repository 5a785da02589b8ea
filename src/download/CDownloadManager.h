#pragma once

#include "CSha256.h"
#include "DownloadFailure.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkReply;
class QTemporaryFile;
class QWidget;
class CDlProgressBarWnd;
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

private:
    QString localFileName(const QUrl &url);
    void showDialog();
    void closeDialog();
    bool OpenPartialFile();
    bool WriteReceived(QNetworkReply *reply);
    bool KeepPartialFile(const QString &path);
    bool IsExpectedBody();
    DownloadFailure ReceiveBody(QNetworkReply *reply);
    void EndDownload();

    // The body goes to disk as it arrives and gets its final name only once it is complete.
    std::unique_ptr<QTemporaryFile> m_partialFile;
    bool m_writeFailed = false;
    // The body broke the expectation set by the owner; it counts like a network error.
    bool m_checkFailed = false;
    // Computed while the body streams to disk, so checking costs no second pass.
    CSha256 m_bodyHash;
    QByteArray m_copyBlock;
    // The local name comes from the URL the owner asked for, not from where a redirect led.
    QUrl m_requestedUrl;
    // The certificate problems of the current reply, for the cause of its failure.
    QList<QSslError> m_sslErrors;
    // The current request goes through a proxy.
    bool m_throughProxy = false;
    // A cancel while idle also drops a start that was queued before it (see downloadCanceled).
    bool m_dropQueuedStart = false;
};
