#pragma once

#include "download/CDownloadManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Fills a folder with everything of the server's signed manifest that an installation on this
// platform may fetch, laid out as on the server, with the manifest and its signature, so that a
// computer without a connection can install from it (ApplyBundleFolder) with the same checks as a
// download.
class CBundleMaker : public QObject
{
    Q_OBJECT

public:
    CBundleMaker();

    // Starts filling folder with the files of the checked manifest g_manifest, whose text and
    // signature lie at manifestPath and signaturePath; returns at once, finished() follows.
    void Make(const QString &folder, const QString &manifestPath, const QString &signaturePath);

    // The bundle could not be started (no manifest, a folder that is neither new nor empty).
    bool m_refused = false;
    // Paths below the server's base URL that did not arrive as listed.
    QStringList m_missing;

signals:
    void finished();

private slots:
    void OnDownloadFinished();

private:
    void FetchNext();
    void End();

    CDownloadManager m_downloader;
    QString m_folder;
    QStringList m_paths;
    int m_index = 0;
    bool m_retried = false;
};
