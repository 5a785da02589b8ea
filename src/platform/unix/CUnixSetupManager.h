#pragma once

#include "CSetupManager.h"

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

    bool Extract(const QString &zipFile) override;
    void MakeDir(const QString &path) override;
    void RemoveDir(const QString &path) override;
    void MovePath(const QString &from, const QString &to) override;
    void LoadInstallDir() override;
    void SaveInstallDir() override;
    void CreateTempDir() override;
    void RemoveTempDir() override;

    // True for a package that is unpacked into the temporary folder, for a later step to put in place.
    virtual bool UnpacksIntoTemp(const QString &fileName) const;

    QByteArray RunSudo(const QString &command);
    bool CheckPassword();
    void RunScript(const QString &path);
    void SudoCopy(const QString &from, const QString &to);

protected:
    // The platform's Install() and Uninstall(): the password first; an installation then adds the
    // platform's packages to the common ones in a folder made for them.
    void InstallWithPassword(const QStringList &platformPackages);
    void UninstallWithPassword();
    bool CopyPackage(const QString &local, const QString &destination) override;
    // Writes a generated file whole, readable for everybody, or not at all.
    static bool WriteTextFile(const QString &path, const QString &text);

private:
    QByteArray RunSudo(const QString &command, int msecs);
};
