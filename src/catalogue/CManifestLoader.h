#pragma once

#include "CDownloadManager.h"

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
    // How the download of the manifest or its signature failed; kind None when both arrived.
    DownloadFailure m_failure;

signals:
    void loaded(bool verified);

private slots:
    void OnDownloadFinished();
    void OnDownloadCanceled();

private:
    void Fetch(const QString &file);
    void Check(const QString &signaturePath);
    void Fail(const QString &reason);

    CDownloadManager m_downloader;
    QString m_manifestPath;
    bool m_loading = false;
};
