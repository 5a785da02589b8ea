#pragma once

#include "CSetupManager.h"

#include <QByteArray>
#include <QString>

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

    bool Extract(const QString &zipFile) override;
    void MakeDir(const QString &path) override;
    void RemoveDir(const QString &path) override;
    void MovePath(const QString &from, const QString &to) override;
    void LoadInstallDir() override;
    void SaveInstallDir() override;
    void CreateTempDir() override;
    void RemoveTempDir() override;

    QByteArray RunSudo(const QString &command);
    // Runs command like RunSudo; true when it ended by itself with exit status 0.
    bool RunSudoChecked(const QString &command);
    bool CheckPassword();
    void RunScript(const QString &path);
    // True when the copy succeeded.
    bool SudoCopy(const QString &from, const QString &to);

protected:
    bool CopyPackage(const QString &local, const QString &destination) override;
    // Writes a generated file whole, readable for everybody, or not at all.
    static bool WriteTextFile(const QString &path, const QString &text);

private:
    QByteArray RunSudo(const QString &command, int msecs, bool *succeeded = nullptr);
};
