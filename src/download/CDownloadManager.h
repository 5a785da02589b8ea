#pragma once

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;
class QUrl;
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

signals:
    void finished();
    void canceled();

public slots:
    void execute();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadCanceled();
    void downloadFinished();

private:
    QString localFileName(const QUrl &url);
    void showDialog();
    void closeDialog();
};
