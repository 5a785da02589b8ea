#pragma once

#include "download/CDownloadManager.h"
#include "state/CManifestLoader.h"
#include "state/SetupState.h"

#include <QObject>
#include <QString>
#include <QTimer>

class CSetupManager;

// What a run says when the server's catalogue could not be loaded, with or without a window.
constexpr char NoConnectionText[] = "Requires an internet connection to continue the installation...";

// Loads what the server offers before the wizard opens: the brand file, the version catalogue
// and the logo, one after another, and creates the platform's installation manager.
class CSetupConfig : public QObject
{
    Q_OBJECT

public:
    CSetupConfig();

    // Starts loading and returns at once; m_ready turns true when loading has ended.
    void LoadCatalogue();
    // Processes events until loading has ended.
    void Wait() const;

    int m_step = 0;
    CDownloadManager m_downloader;
    bool m_ready = false;
    bool m_connected = false;
    // Created here and handed to the wizard, which deletes it.
    CSetupManager *m_manager = nullptr;
    // No window is open while the catalogue loads, so a server that trickles or sends without end
    // must not keep the user waiting or fill the memory: past either limit there is no connection.
    // Each file may have at most m_sizeLimit bytes, and the whole sequence m_timeLimit milliseconds.
    qint64 m_sizeLimit = 16 * 1024 * 1024;
    int m_timeLimit = 120000;
    // With a built-in key, the server's signed manifest is fetched and checked before anything else.
    CManifestLoader m_manifestLoader;
    // Why loading ended without a connection, for the line under the no-connection box.
    DownloadFailure m_failure;
    // That line, in the current language: the server's manifest refused, or the failure.
    QString Cause() const;

public slots:
    void OnDownloadFinished();
    void OnDownloadCanceled();
    void OnManifestLoaded(bool verified);

private slots:
    void OnTimeLimit();

private:
    void End(bool connected, const DownloadFailure &failure = DownloadFailure());
    void LoadStep(const QString &path);
    void Obtain(const QString &file, const QString &url);
    void ReadBrandFile(const QString &path);
    void ReadVersionFile(const QString &path, QString ProductInfo::*target);

    QTimer m_deadline;
};
