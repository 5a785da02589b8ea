#include "session/RunLock.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

// The machine's name as the lock file records it.
QString MachineName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

// Process IDs are given out again once their process has ended (on Windows soon, and under the same
// program name): a lock that names this very process was left by a run that ended, as a run takes
// the lock once only.
bool IsLeftByThisProcessId(QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid()
        && host == MachineName();
}

} // namespace

std::unique_ptr<QLockFile> TakeRunLock()
{
    auto lock = std::make_unique<QLockFile>(QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                                            + QStringLiteral("/HxSetupTemp.lock"));
    // Only a run that has ended leaves its lock stale, however long it has taken: an installation
    // may run for many minutes.
    lock->setStaleLockTime(0);
    if (lock->tryLock())
        return lock;
    if (lock->error() == QLockFile::LockFailedError && IsLeftByThisProcessId(*lock) && lock->removeStaleLockFile()
        && lock->tryLock())
        return lock;
    return nullptr;
}
