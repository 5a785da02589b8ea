#pragma once

#include "CSetupManager.h"
#include "UnixScripts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What Linux and macOS share: the workflow's file operations as shell commands run with
// administrator rights through sudo, and the record of the installation folder under /usr/local.
class CUnixSetupManager : public CSetupManager
{
    Q_OBJECT

public:
    CUnixSetupManager();
    ~CUnixSetupManager() override;

    // The last answer of the password dialog; it only ever travels on sudo's standard input.
    QString m_password;
    // The install log: "/usr/local/" followed by the brand title and ".log".
    QString m_installLog;

    void MakeDir(const QString &path) override;
    void RemoveDir(const QString &path) override;
    void MovePath(const QString &from, const QString &to) override;
    void LoadInstallDir() override;
    void SaveInstallDir() override;
    void CreateTempDir() override;
    void RemoveTempDir() override;
    QStringList PlacePackages(const QStringList &files) override;

    // True for a package that is unpacked into the temporary folder, for a later step to put in place.
    virtual bool UnpacksIntoTemp(const QString &fileName) const;

    // Runs the shell command line as root with no input of its own; true when it ended with status 0.
    // What it wrote on its standard output goes to output when given.
    bool RunSudo(const QString &command, QByteArray *output = nullptr);
    bool CheckPassword();
    // Runs a generated script as root and removes it; what it could not do joins m_failedSteps.
    bool RunScript(const QString &path);
    bool SudoCopy(const QString &from, const QString &to);

    // What the scripts of this run could not put in place or remove, by name, for the final report.
    QStringList m_failedSteps;

protected:
    // The platform's Install() and Uninstall(): the password first; an installation then adds the
    // platform's packages to the common ones.
    void InstallWithPassword(const QStringList &platformPackages);
    void UninstallWithPassword();
    // The tools that the scripts run as root can count on.
    virtual ScriptDialect Dialect() const;
    // The install log's text: "Path=" and the installation folder, and whatever else a platform
    // records there (the reader takes only the folder).
    virtual QString InstallLogText() const;
    // Writes a generated file whole, readable for everybody, or not at all.
    static bool WriteTextFile(const QString &path, const QString &text);

private:
    bool RunSudo(const QString &command, QByteArray *output, int msecs);
    // Runs the script as root and removes it; the names it reports go to failed.
    bool RunScript(const QString &path, QStringList *failed);
    bool UnzipIntoTemp(const QString &zipFile);

    // The temporary folder has been made empty for this run.
    bool m_tempDirFresh = false;
};
