#include "platform/unix/CUnixSetupManager.h"

#include "install/CDiskSpaceCheck.h"
#include "install/FolderSafety.h"
#include "install/InstallFolderCheck.h"
#include "platform/unix/CPwdDlg.h"
#include "platform/unix/ShellQuote.h"
#include "platform/unix/UnixLog.h"
#include "platform/unix/UnixScripts.h"
#include "state/ServerManifest.h"
#include "state/SetupState.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PasswordTestWait = 30000;

// A folder that only this user can reach and that no one else can swap: a real folder, not a
// link, owned by the user, with no access for group or others.
bool IsPrivateDir(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0
        && (info.st_mode & 0700) == 0700;
}

} // namespace

CUnixSetupManager::CUnixSetupManager()
    : m_installLog(QStringLiteral("/usr/local/%1.log").arg(g_brandTitle))
    , m_journal(QStringLiteral("/usr/local/%1.journal").arg(g_brandTitle))
{
}

CUnixSetupManager::~CUnixSetupManager()
{
    // A run cut off by the end of the program leaves no downloads behind; what root staged is
    // removed by the next run.
    if (IsRunning() && IsPrivateDir(m_tempDir))
        QDir(m_tempDir).removeRecursively();
}

bool CUnixSetupManager::RunSudo(const QString &command, QByteArray *output)
{
    // Waiting to the end: a later step must never run beside an earlier one that still copies.
    return RunSudo(command, output, -1);
}

bool CUnixSetupManager::RunSudo(const QString &command, QByteArray *output, int msecs)
{
    auto process = std::make_unique<QProcess>();
    // The password line is for sudo alone: the command reads from /dev/null, so a line that sudo
    // leaves unread (it holds cached credentials) never becomes the command's answer to a prompt.
    const QStringList shell = { QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exec </dev/null; ") + command };
    if (m_runAsRoot) {
        process->start(shell.first(), shell.mid(1), QIODevice::ReadWrite);
    } else {
        process->start(QStringLiteral("sudo"), QStringList { QStringLiteral("-S") } + shell, QIODevice::ReadWrite);
        process->write((m_password + QLatin1Char('\n')).toUtf8());
    }
    process->closeWriteChannel();
    const bool ended = WaitFor(*process, msecs);
    if (output)
        *output = process->readAllStandardOutput();
    // What root's commands say of their failures (and what they removed) belongs in the log.
    for (const QByteArray &line : process->readAllStandardError().split('\n')) {
        if (!line.isEmpty() && !line.startsWith("[sudo] "))
            qCInfo(lcUnix, "root: %s", line.constData());
    }
    if (!ended && process->state() != QProcess::NotRunning) {
        // Left running, not killed: it releases itself when it ends.
        QProcess *running = process.release();
        connect(running, SIGNAL(finished(int, QProcess::ExitStatus)), running, SLOT(deleteLater()));
        qCWarning(lcUnix, "root: \"%s\" did not end within %d ms", qPrintable(command), msecs);
        return false;
    }
    const bool succeeded = ended && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!succeeded) {
        // Which step failed, and how: sudo that could not start or refused, a crash, or the status.
        const QString how = process->error() == QProcess::FailedToStart || process->exitStatus() != QProcess::NormalExit
            ? process->errorString()
            : QStringLiteral("status %1").arg(process->exitCode());
        qCWarning(lcUnix, "root: \"%s\" failed: %s", qPrintable(command), qPrintable(how));
    }
    return succeeded;
}

bool CUnixSetupManager::WaitFor(QProcess &process, int msecs)
{
    // The window keeps painting and answering screen readers meanwhile; what the user does waits in
    // the queue until the command has ended, so that no step starts beside a running one.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&process, SIGNAL(finished(int, QProcess::ExitStatus)), &loop, SLOT(quit()));
    connect(&process, SIGNAL(errorOccurred(QProcess::ProcessError)), &loop, SLOT(quit()));
    connect(&limit, SIGNAL(timeout()), &loop, SLOT(quit()));
    if (msecs >= 0)
        limit.start(msecs);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() == QProcess::NotRunning)
        return true;
    // The loop also ends when the program is closing: then the rest is waited for here.
    const int left = msecs < 0 ? -1 : int(qMax<qint64>(0, msecs - clock.elapsed()));
    return left != 0 && process.waitForFinished(left);
}

bool CUnixSetupManager::CheckPassword()
{
    if (m_runAsRoot)
        return true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        CPwdDlg dialog(m_parentWidget);
        dialog.exec();
        m_password = dialog.m_passwordEdit->text();
        QByteArray output;
        if (RunSudo(tr("echo testpwd"), &output, PasswordTestWait) && !output.isEmpty())
            return true;
    }
    return false;
}

QStringList CUnixSetupManager::PlacePackages(const QStringList &files)
{
    QList<StagedPackage> packages;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        if (name.endsWith(QLatin1String(".zip")))
            emit message(GetText(TextUncompress) + QLatin1Char(' ') + QFileInfo(file).baseName());
        packages << StagedPackage { file, name };
    }
    const QString script = GeneratedPath(QStringLiteral("unpack.sh"));
    QStringList failed;
    if (!WriteScript(script, UnpackScript(m_installDir, packages, Dialect())) || !RunScript(script, &failed)) {
        // A script that could not even say what failed has unpacked nothing that can be trusted.
        if (failed.isEmpty()) {
            for (const StagedPackage &package : qAsConst(packages))
                failed << package.name;
        }
    }
    QStringList unpacked;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        if (!failed.contains(name))
            unpacked << name;
    }
    failed << LackingPackages(unpacked);
    // In download order, each name once; the downloads are root's copies now.
    QStringList ordered;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        if (failed.contains(name) && !ordered.contains(name))
            ordered << name;
        else if (!failed.contains(name))
            m_unpacked << name;
        QFile::remove(file);
    }
    return ordered;
}

QStringList CUnixSetupManager::LackingPackages(const QStringList &)
{
    return {};
}

void CUnixSetupManager::PrepareForPackages() {}

bool CUnixSetupManager::IsStaged() const
{
    return true;
}

void CUnixSetupManager::CountSpace(CDiskSpaceCheck &space) const
{
    // Every download waits in the temporary folder until root has unpacked them all into the stage
    // beside the installation, where the new tree is put together.
    const QString stage = InstallParentDir();
    for (const QString &url : m_packages) {
        space.Add(m_tempDir, CDiskSpaceCheck::DownloadSize(url));
        space.Add(stage, CDiskSpaceCheck::UnpackedSize(url));
    }
    // The new tree shares the files it keeps with the earlier one, which are copied only from
    // another file system.
    TreeStaging staging;
    StageTree(staging);
    if (staging.tree && !CDiskSpaceCheck::SameFileSystem(staging.earlier, stage))
        space.Add(stage, CDiskSpaceCheck::TreeSize(staging.earlier));
}

void CUnixSetupManager::CountOutsideTree(CDiskSpaceCheck &space, const QString &url, const QString &folder, bool moved) const
{
    if (!m_packages.contains(url))
        return;
    if (moved)
        space.AddMove(InstallParentDir(), folder, CDiskSpaceCheck::UnpackedSize(url));
    else
        space.Add(folder, CDiskSpaceCheck::UnpackedSize(url));
}

bool CUnixSetupManager::SwitchTo(const QList<SwitchEntry> &entries, const QStringList &afterwards)
{
    const QString killProcess = QString::number(QCoreApplication::applicationPid());
    return WriteAndRunScript(QStringLiteral("switch.sh"),
                             SwitchScript(entries, m_journal, afterwards, Dialect(), m_killAfterRenames, killProcess));
}

bool CUnixSetupManager::Recover()
{
    return WriteAndRunScript(QStringLiteral("recover.sh"), RecoveryScript(m_journal, StageFolders()));
}

void CUnixSetupManager::Finish(bool success)
{
    // When the run went well so far, the new installation is put together and switched to;
    // otherwise what it staged is removed. Then the report.
    if (success) {
        emit message(GetText(TextFinalize));
        success = Commit();
    } else {
        RemoveStages();
    }
    m_missingFiles << m_failedSteps;
    CSetupManager::Finish(success);
}

bool CUnixSetupManager::SwitchWhenWhole(bool written, const QString &assembly, const QList<SwitchEntry> &entries,
                                        const QStringList &afterwards)
{
    if (!written || !WriteAndRunScript(QStringLiteral("assemble.sh"), assembly))
        return FailUnchanged(TextNotAssembled);
    // The last moment at which a stop leaves everything as it was.
    if (StopRequested())
        return FailUnchanged(TextStopped);
    if (!SwitchTo(entries, afterwards))
        return FailUnchanged(TextNotAssembled);
    m_committed = true;
    // What root reported along the way is in the log; the new installation is whole.
    m_failedSteps.clear();
    return true;
}

void CUnixSetupManager::RemoveStages()
{
    if (!Recover())
        qCWarning(lcUnix, "the stage folders of this run beside %s could not be removed; the next run removes them",
                  qPrintable(m_installDir));
}

bool CUnixSetupManager::FailUnchanged(int reasonRow)
{
    m_failureReason = GetText(reasonRow) + QLatin1Char(' ') + GetText(TextEarlierUnchanged);
    RemoveStages();
    m_failedSteps.clear();
    return false;
}

QString CUnixSetupManager::MovedFrom(const QString &dir) const
{
    const QString previous = CSetupManager::MovedFrom(dir);
    return previous.isEmpty() || !IsTrustedPath(previous) ? QString() : previous;
}

QStringList CUnixSetupManager::StageFolders() const
{
    QStringList folders = { InstallParentDir() };
    if (!m_previousDir.isEmpty())
        folders << QFileInfo(m_previousDir).path();
    QStringList stages;
    for (const QString &folder : folders + SystemFolders()) {
        if (!stages.contains(StageFolder(folder)))
            stages << StageFolder(folder);
    }
    return stages;
}

QString CUnixSetupManager::InstallRefusal() const
{
    // The wizard has checked the folder already; the manager checks again, as it is the one that
    // hands the folder to root.
    const int problem = InstallFolderProblem(InstallParentDir() + QLatin1Char('/'), InstallDirName(), m_previousDir);
    if (problem != 0)
        return GetText(problem);
    if (!IsTrustedPath(QFileInfo(m_tempDir).path(), ::geteuid()))
        return GetText(TextTempOpenToOthers).arg(m_tempDir);
    return QString();
}

PackageOwner CUnixSetupManager::OwnerOf(const QString &url) const
{
    for (int id = 0; id < ProductCount; ++id) {
        if (ProductUrls(ProductId(id)).contains(url))
            return PackageOwner::OfProduct(ProductId(id));
    }
    if (url == PackageUrl(QStringLiteral("Drivers.zip")))
        return { PackageOwner::Drivers };
    return CSetupManager::OwnerOf(url);
}

void CUnixSetupManager::Cleanup()
{
    if (!IsTrustedPath(m_installDir)) {
        m_failedSteps << QFileInfo(m_installDir).fileName();
        return;
    }
    CreateTempDir();
    WriteAndRunScript(QStringLiteral("cleanup.sh"), CleanupScriptText());
    AfterCleanupScript();
}

void CUnixSetupManager::AfterCleanupScript() {}

QString CUnixSetupManager::ScriptFolder() const
{
    return m_tempDir + QStringLiteral("/scripts");
}

QString CUnixSetupManager::GeneratedPath(const QString &name) const
{
    return ScriptFolder() + QLatin1Char('/') + name;
}

bool CUnixSetupManager::WriteGenerated(const QString &name, const QString &text) const
{
    return WriteTextFile(GeneratedPath(name), text);
}

bool CUnixSetupManager::WriteRecordAndLog()
{
    bool written = true;
    if (g_installApps) {
        const QString record = GeneratedPath(QStringLiteral("Versions.ini"));
        WriteVersionRecord(record);
        written = QFileInfo(record).isFile();
    }
    return WriteGenerated(QFileInfo(m_installLog).fileName(), InstallLogText()) && written;
}

void CUnixSetupManager::StageTree(TreeStaging &staging) const
{
    staging.inst = m_installDir;
    staging.generated = ScriptFolder();
    staging.log = m_installLog;
    staging.movedFrom = MovedFrom(m_installDir);
    staging.earlier = staging.movedFrom.isEmpty() ? m_installDir : staging.movedFrom;
    // A moved tree goes whole to its new place, whatever part of it this run replaces.
    staging.tree = g_installApps || g_installManuals || g_installProfiles || !staging.movedFrom.isEmpty();
}

bool CUnixSetupManager::WriteScript(const QString &path, const QString &text)
{
    // A new file in the run's own folder: whatever already stands at that name (a package's file,
    // a link) makes the write fail instead of being followed or run.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    return true;
}

bool CUnixSetupManager::WriteAndRunScript(const QString &name, const QString &text, QStringList *reported)
{
    const QString path = GeneratedPath(name);
    if (!WriteScript(path, text)) {
        qCWarning(lcUnix, "could not write the script %s", qPrintable(path));
        *(reported ? reported : &m_failedSteps) << name;
        return false;
    }
    if (!reported)
        return RunScript(path);
    QStringList failed;
    if (RunScript(path, &failed))
        return true;
    *reported << (failed.isEmpty() ? QStringList { name } : failed);
    return false;
}

void CUnixSetupManager::Install()
{
    m_unpacked.clear();
    if (!StartAsRoot())
        return;
    // The installation folder, with any missing parents, is made when the packages are placed.
    CSetupManager::Install();
    RecoverInterruptedRun();
    m_packages << PlatformPackageUrls();
    StartDownloads();
}

void CUnixSetupManager::Uninstall()
{
    if (!StartAsRoot())
        return;
    CreateTempDir();
    RecoverInterruptedRun();
    CSetupManager::Uninstall();
    m_result = m_failedSteps.isEmpty() ? RunResult::Succeeded : RunResult::Failed;
    FinishWithMessage(GetText(m_failedSteps.isEmpty() ? TextSuccessful : TextFailed));
}

bool CUnixSetupManager::StartAsRoot()
{
    if (!CheckPassword()) {
        Refuse(GetText(TextInvalidPassword));
        return false;
    }
    m_failedSteps.clear();
    return true;
}

void CUnixSetupManager::RecoverInterruptedRun()
{
    // Before anything else: a switch that a killed run left half done is undone, and the record of
    // the folder read again, as it may have been part of it.
    if (!QFileInfo::exists(m_journal) && !AnyStageLeft())
        return;
    if (!Recover())
        qCWarning(lcUnix, "could not undo what an earlier run left half done beside %s (journal %s)",
                  qPrintable(m_installDir), qPrintable(m_journal));
    m_previousDir.clear();
    LoadInstallDir();
}

bool CUnixSetupManager::AnyStageLeft() const
{
    for (const QString &stage : StageFolders()) {
        if (QFileInfo::exists(stage))
            return true;
    }
    return false;
}

void CUnixSetupManager::MakeDir(const QString &path)
{
    // A failure shows when the packages are placed, which makes the folder again and checks it.
    RunSudo(ShellCommand(tr("mkdir -p -- \"%1\""), path));
}

void CUnixSetupManager::RemoveDir(const QString &path)
{
    if (!RunSudo(ShellCommand(tr("rm -rf -- \"%1\""), path)))
        m_failedSteps << QFileInfo(path).fileName();
}

void CUnixSetupManager::MovePath(const QString &from, const QString &to)
{
    if (SudoCopy(from, to))
        QFile::remove(from);
    else
        m_missingFiles << QFileInfo(to).fileName();
}

bool CUnixSetupManager::SudoCopy(const QString &from, const QString &to)
{
    // Root's and readable by everybody; a link at the destination is replaced, never followed.
    return RunSudo(RootCopyCommand(from, to, Dialect()));
}

ScriptDialect CUnixSetupManager::Dialect() const
{
    return ScriptDialect::Gnu;
}

bool CUnixSetupManager::RunScript(const QString &path)
{
    QStringList failed;
    if (RunScript(path, &failed))
        return true;
    m_failedSteps << (failed.isEmpty() ? QStringList { QFileInfo(path).fileName() } : failed);
    return false;
}

bool CUnixSetupManager::RunScript(const QString &path, QStringList *failed)
{
    QByteArray output;
    const bool ran = RunSudo(ShellCommand(tr("sh \"%1\""), path), &output);
    QFile::remove(path);
    for (const QByteArray &line : output.split('\n')) {
        if (!line.isEmpty())
            *failed << QString::fromUtf8(line);
    }
    return ran;
}

void CUnixSetupManager::LoadInstallDir()
{
    QFile file(m_installLog);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 1 && line.left(equals) == QLatin1String("Path"))
            m_previousDir = line.mid(equals + 1);
        else if (equals >= 1)
            g_acceptedManifest.Read(line.left(equals), line.mid(equals + 1));
    }
}

void CUnixSetupManager::SaveInstallDir()
{
    // /usr/local belongs to root: the log is written privately, then put in place by root.
    CreateTempDir();
    const QString staged = m_tempDir + QLatin1Char('/') + QFileInfo(m_installLog).fileName();
    // Without the log the next run would not find this installation: the report names it.
    if (!WriteTextFile(staged, InstallLogText()) || !SudoCopy(staged, m_installLog))
        m_failedSteps << QFileInfo(m_installLog).fileName();
    QFile::remove(staged);
}

QString CUnixSetupManager::InstallLogText() const
{
    QString text = QStringLiteral("Path=") + m_installDir;
    // Root's file, switched into place with the installation: what a later run must not go below.
    for (const auto &value : ManifestToKeep().Values())
        text += QLatin1Char('\n') + value.first + QLatin1Char('=') + value.second;
    return text;
}

void CUnixSetupManager::CreateTempDir()
{
    const bool fresh = m_tempDirFresh && IsPrivateDir(m_tempDir);
    CSetupManager::CreateTempDir();
    if (!fresh && m_tempDirFresh)
        MakeScriptFolder();
}

// Scripts that root runs must never lie where someone else can swap them: a link, another user's
// folder or one open to others is not ours.
bool CUnixSetupManager::IsOwnFolder(const QString &path) const
{
    return IsPrivateDir(path);
}

bool CUnixSetupManager::MakeOwnFolder(const QString &path) const
{
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 && IsPrivateDir(path);
}

void CUnixSetupManager::MakeScriptFolder()
{
    // Made before any download arrives, so that nothing a package brings can take its place.
    if (::mkdir(QFile::encodeName(ScriptFolder()).constData(), 0700) != 0)
        qCWarning(lcUnix, "could not make the script folder %s", qPrintable(ScriptFolder()));
}

void CUnixSetupManager::RemoveTempDir()
{
    // A run in progress may still be reading from it; it removes the folder when it ends.
    if (IsRunning())
        return;
    m_tempDirFresh = false;
    // Never someone else's folder of that name; and what the user owns goes without a password.
    if (!IsPrivateDir(m_tempDir) || QDir(m_tempDir).removeRecursively())
        return;
    RunSudo(ShellCommand(tr("rm -rf -- \"%1\""), m_tempDir));
}

bool CUnixSetupManager::WriteTextFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << text;
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit())
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther);
}
