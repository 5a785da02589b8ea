#include "CUnixSetupManager.h"

#include "CPwdDlg.h"
#include "SetupState.h"
#include "ShellQuote.h"
#include "TextTables.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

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
{
}

CUnixSetupManager::~CUnixSetupManager() = default;

QByteArray CUnixSetupManager::RunSudo(const QString &command)
{
    // Waiting to the end: a later step must never run beside an earlier one that still copies.
    return RunSudo(command, -1);
}

bool CUnixSetupManager::RunSudoChecked(const QString &command)
{
    bool succeeded = false;
    RunSudo(command, -1, &succeeded);
    return succeeded;
}

QByteArray CUnixSetupManager::RunSudo(const QString &command, int msecs, bool *succeeded)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("sudo -S ") + command },
                   QIODevice::ReadWrite);
    process->write((m_password + QLatin1Char('\n')).toUtf8());
    process->closeWriteChannel();
    const bool ended = process->waitForFinished(msecs);
    const QByteArray output = process->readAll();
    if (succeeded)
        *succeeded = ended && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!ended && process->state() != QProcess::NotRunning) {
        // Left running, not killed: it releases itself when it ends.
        QProcess *running = process.release();
        connect(running, SIGNAL(finished(int, QProcess::ExitStatus)), running, SLOT(deleteLater()));
    }
    return output;
}

bool CUnixSetupManager::CheckPassword()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        CPwdDlg dialog(m_parentWidget);
        dialog.exec();
        m_password = dialog.m_passwordEdit->text();
        if (!RunSudo(tr("sudo echo testpwd"), PasswordTestWait).isEmpty())
            return true;
    }
    return false;
}

bool CUnixSetupManager::Extract(const QString &zipFile)
{
    emit message(GetText(740) + QLatin1Char(' ') + QFileInfo(zipFile).baseName());
    const bool intoTemp = zipFile.endsWith(QLatin1String("Qt.zip")) || zipFile.endsWith(QLatin1String("Drivers.zip"));
    // A reinstall unpacks over files that the clean-up keeps; without -o unzip would stop and ask.
    const bool unpacked = RunSudoChecked(
        ShellCommand(tr("sudo unzip -o \"%1\" -d \"%2\""), zipFile, intoTemp ? m_tempDir : m_installDir));
    // The package was put in place by root, so only root may take it away again.
    RunSudo(ShellCommand(tr("sudo rm \"%1\""), zipFile));
    return unpacked;
}

void CUnixSetupManager::MakeDir(const QString &path)
{
    RunSudo(ShellCommand(tr("sudo mkdir \"%1\""), path));
}

void CUnixSetupManager::RemoveDir(const QString &path)
{
    RunSudo(ShellCommand(tr("sudo rm -r \"%1\""), path));
}

void CUnixSetupManager::MovePath(const QString &from, const QString &to)
{
    RunSudo(ShellCommand(tr("sudo mv \"%1\" \"%2\""), from, to));
}

bool CUnixSetupManager::SudoCopy(const QString &from, const QString &to)
{
    return RunSudoChecked(ShellCommand(tr("sudo cp \"%1\" \"%2\""), from, to));
}

bool CUnixSetupManager::CopyPackage(const QString &local, const QString &destination)
{
    // The installation folder belongs to root.
    return SudoCopy(local, destination);
}

void CUnixSetupManager::RunScript(const QString &path)
{
    RunSudo(ShellCommand(tr("sudo chmod +x \"%1\""), path));
    RunSudo(ShellCommand(tr("\"%1\""), path));
    QFile::remove(path);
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
    }
}

void CUnixSetupManager::SaveInstallDir()
{
    // /usr/local belongs to root: the log is written privately, then put in place by root.
    CreateTempDir();
    const QString staged = m_tempDir + QLatin1Char('/') + QFileInfo(m_installLog).fileName();
    if (!WriteTextFile(staged, QStringLiteral("Path=") + m_installDir))
        return;
    SudoCopy(staged, m_installLog);
    QFile::remove(staged);
}

void CUnixSetupManager::CreateTempDir()
{
    if (IsPrivateDir(m_tempDir))
        return;
    if (::mkdir(QFile::encodeName(m_tempDir).constData(), 0700) == 0 && IsPrivateDir(m_tempDir))
        return;
    // The name is taken by a link, another user's folder or one open to others: scripts that root
    // runs must never lie where someone else can swap them, so a fresh private folder is used.
    QTemporaryDir fresh(m_tempDir + QStringLiteral("-XXXXXX"));
    if (!fresh.isValid())
        return;
    fresh.setAutoRemove(false);
    m_tempDir = fresh.path();
}

void CUnixSetupManager::RemoveTempDir()
{
    // Never someone else's folder of that name; and what the user owns goes without a password.
    if (!IsPrivateDir(m_tempDir) || QDir(m_tempDir).removeRecursively())
        return;
    RunSudo(ShellCommand(tr("rm -r \"%1\""), m_tempDir));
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
