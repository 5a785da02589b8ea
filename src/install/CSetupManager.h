#pragma once

#include "CDownloadManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The platform-independent installation workflow; platform managers derive from it and implement
// the operations that touch the operating system.
class CSetupManager : public QObject
{
    Q_OBJECT

public:
    CSetupManager();
    ~CSetupManager() override;


    int m_packageIndex = -1;
    bool m_retried = false;
    QWidget *m_parentWidget = nullptr;
    QString m_previousDir;
    QString m_installDir;
    QString m_tempDir;
    QStringList m_packages;
    QStringList m_missingFiles;
    CDownloadManager m_downloader;
    // The packages of this run that have arrived, waiting in the temporary folder to be placed.
    QStringList m_downloaded;

signals:
    void show();
    void hide();
    void done();
    void message(const QString &text);

public slots:
    void OnDownloadFinished();
    void OnDownloadCanceled();

public:
    virtual void Finish(bool success);
    // False when the package could not be unpacked whole.
    virtual bool Extract(const QString &zipFile);
    virtual void MakeDir(const QString &path);
    virtual void RemoveDir(const QString &path);
    virtual void MovePath(const QString &from, const QString &to);
    virtual void LoadInstallDir();
    virtual void SaveInstallDir();
    virtual void Cleanup();
    virtual void PostInstall();
    virtual void InstallDrivers();
    virtual void CreateTempDir();
    virtual void RemoveTempDir();
    virtual void Install();
    virtual void Uninstall();
    // Puts the packages that arrived whole (absolute paths in the temporary folder, in download order) into
    // place, zip packages unpacked; returns the file names of those that could not be put in place.
    virtual QStringList PlacePackages(const QStringList &files);

    void StartDownloads();
    void StartDownload(const QString &url);
    void WriteVersionRecord(const QString &path);
    void FinishWithMessage(const QString &text);
    void SetInstallDir(const QString &dir);
    QString InstallParentDir() const;
    QString InstallDirName() const;

protected:
    // Places a downloaded package into the installation folder; false when it is not there whole.
    // Platform managers that need rights to write there replace it.
    virtual bool CopyPackage(const QString &local, const QString &destination);

private slots:
    void OnNothingToDownload();
};
