#pragma once

#include "download/CDownloadManager.h"
#include "state/CManifest.h"

#include <QObject>
#include <QString>

// Fetches the server's manifest and its signature, checks the signature against the built-in key
// and, when it holds, makes the manifest the one every later download is checked against.
class CManifestLoader : public QObject
{
    Q_OBJECT

public:
    CManifestLoader();

    // Starts fetching into folder (ending in "/") and returns at once; loaded() tells the outcome.
    void Load(const QString &folder);
    // Gives up on a load under way; loaded(false) follows. Does nothing when no load is under way.
    void Cancel();

    // Why the last load failed, for the log.
    QString m_reason;
    // The text row that names why a manifest that arrived whole and signed was refused (an older
    // serial than installed, expired); 0 otherwise.
    int m_refusalRow = 0;
    // Where the manifest and its signature were saved, once both arrived.
    QString m_manifestPath;
    QString m_signaturePath;
    // How the download of the manifest or its signature failed; kind None when both arrived.
    DownloadFailure m_failure;

signals:
    void loaded(bool verified);

private slots:
    void OnDownloadCanceled();

private:
    void Fetch(CDownloadManager &download, const QString &folder, const QString &file);
    void OnArrived(CDownloadManager &download);
    void Check();
    // False, with the reason, when the manifest is older than one installed from or has expired.
    bool IsCurrent(const CManifest &manifest);
    void Fail(const QString &reason);

    CDownloadManager m_manifestDownload;
    CDownloadManager m_signatureDownload;
    bool m_loading = false;
};
