#pragma once

#include "install/CSetupManager.h"
#include "platform/unix/TransactionScripts.h"
#include "platform/unix/UnixScripts.h"

#include <QByteArray>
#include <QProcess>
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

    // The password first, then what a killed run left half done is undone; an installation then
    // adds the platform's packages to the common ones.
    void Install() override;
    void Uninstall() override;
    void Finish(bool success) override;
    // Root removes by globs and paths below the installation folder, so only where nobody else can
    // swap it.
    void Cleanup() override;

    // The last answer of the password dialog; it only ever travels on sudo's standard input.
    QString m_password;
    // The install log: "/usr/local/" followed by the brand title and ".log".
    QString m_installLog;
    // The journal of a switch in progress, beside the install log; it undoes a switch that a
    // killed run left half done.
    QString m_journal;
    // For tests: the switch kills the installer after this many renames, as a power cut would.
    int m_killAfterRenames = -1;

    void MakeDir(const QString &path) override;
    void RemoveDir(const QString &path) override;
    void MovePath(const QString &from, const QString &to) override;
    void LoadInstallDir() override;
    void SaveInstallDir() override;
    void CreateTempDir() override;
    void RemoveTempDir() override;
    // Root unpacks each package (absolute paths in the temporary folder) into the stage beside the
    // installation and checks what came out; the file names of those it could not are returned,
    // the others join m_unpacked.
    QStringList PlacePackages(const QStringList &files) override;

    // Runs the shell command line as root with no input of its own; true when it ended with status 0.
    // What it wrote on its standard output goes to output when given.
    bool RunSudo(const QString &command, QByteArray *output = nullptr);
    bool CheckPassword();
    // Runs a generated script as root and removes it; what it could not do joins m_failedSteps.
    bool RunScript(const QString &path);
    // Writes a script whole into the run's own script folder, as a new file, and runs it as root;
    // a script that cannot be written whole is never run. False when it could not be written or
    // did not end with status 0; what it could not do joins reported, or m_failedSteps.
    bool WriteAndRunScript(const QString &name, const QString &text, QStringList *reported = nullptr);
    bool SudoCopy(const QString &from, const QString &to);

    // What the scripts of this run could not put in place or remove, by name, for the final report.
    QStringList m_failedSteps;

    // Root moves the earlier installation only from where nobody else can swap it.
    QString MovedFrom(const QString &dir) const override;

protected:
    QString InstallRefusal() const override;
    // The clean-up and the record of the folder are part of what root puts together and switches to.
    void PrepareForPackages() override;
    bool IsStaged() const override;
    void CountSpace(CDiskSpaceCheck &space) const override;
    // Counts the unpacked package at url, when this run fetches it, at folder outside the tree:
    // moved there from the stage (only another file system gets fuller), or copied.
    void CountOutsideTree(CDiskSpaceCheck &space, const QString &url, const QString &folder, bool moved) const;

    bool IsOwnFolder(const QString &path) const override;
    bool MakeOwnFolder(const QString &path) const override;
    // An application's own packages and icon serve it alone, the drivers' package the drivers; the
    // platform's other packages serve every application, like the common ones.
    PackageOwner OwnerOf(const QString &url) const override;
    // The URL of a package of the platform's folder on the server.
    virtual QString PackageUrl(const QString &name) const = 0;
    // The URLs of the packages and the icon that serve the application alone.
    virtual QStringList ProductUrls(ProductId id) const = 0;
    // The script that removes, as root, what the chosen parts replace.
    virtual QString CleanupScriptText() const = 0;
    // What the clean-up does after its script, as the user who runs the installer.
    virtual void AfterCleanupScript();
    // The packages of those unpacked into the stage in this run that lack what they must bring:
    // they count as not placed.
    virtual QStringList LackingPackages(const QStringList &unpacked);
    // Puts the new installation together and switches to it; false, with the reason set and
    // nothing changed, when that could not be done whole or a stop came first.
    virtual bool Commit() = 0;
    // The tools that the scripts run as root can count on.
    virtual ScriptDialect Dialect() const;
    // The install log's text: "Path=" and the installation folder, what was accepted of the
    // server's manifest, and whatever else a platform records there.
    virtual QString InstallLogText() const;
    // Writes a generated file whole, readable for everybody, or not at all.
    static bool WriteTextFile(const QString &path, const QString &text);
    // The folder for the generated scripts and files of this run, made with the temporary folder
    // and closed to everybody else.
    QString ScriptFolder() const;
    QString GeneratedPath(const QString &name) const;
    // Writes a generated file of that name into the folder for the generated files.
    bool WriteGenerated(const QString &name, const QString &text) const;
    // The version record (when applications are chosen) and the install log, written for the switch
    // to put in place; false when one of them is not whole.
    bool WriteRecordAndLog();
    // Fills in where this run stages and what its tree starts from.
    void StageTree(TreeStaging &staging) const;

    // The steps of a staged installation after the packages are unpacked, all as root.
    // Switches to what is staged for the entries, in one step; false when it was undone.
    bool SwitchTo(const QList<SwitchEntry> &entries, const QStringList &afterwards);
    // Removes this run's stage folders, undoing first a switch that a killed run left half done.
    bool Recover();
    // Runs the script that puts the new installation together in its stages (once its generated
    // files are written) and, unless a stop came first, switches to it. False, with the reason
    // set, the stages removed and nothing changed, when either could not be done whole.
    bool SwitchWhenWhole(bool written, const QString &assembly, const QList<SwitchEntry> &entries,
                         const QStringList &afterwards);
    // Every stage folder that a run of this platform may make: beside the installation, the one it
    // moves from, and the system folders.
    QStringList StageFolders() const;
    // The folders outside the installation in which a run of this platform replaces places.
    virtual QStringList SystemFolders() const = 0;

    // The file names of the packages that root has unpacked into the stage in this run.
    QStringList m_unpacked;

private:
    bool RunSudo(const QString &command, QByteArray *output, int msecs);
    // True when the process ended within msecs (-1: no limit).
    static bool WaitFor(QProcess &process, int msecs);
    static bool WriteScript(const QString &path, const QString &text);
    void MakeScriptFolder();
    // The password for root's steps, and a fresh list of what they could not do; without the
    // password the run is refused.
    bool StartAsRoot();
    void RecoverInterruptedRun();
    // Removes this run's stages; what cannot be removed now, the next run removes.
    void RemoveStages();
    bool FailUnchanged(int reasonRow);
    bool AnyStageLeft() const;
    // Runs the script as root and removes it; the names it reports go to failed.
    bool RunScript(const QString &path, QStringList *failed);
};
