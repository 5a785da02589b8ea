#include "RunLock.h"

#include <QStandardPaths>

std::unique_ptr<QLockFile> TakeRunLock()
{
    auto lock = std::make_unique<QLockFile>(QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                                            + QStringLiteral("/HxSetupTemp.lock"));
    // Only a run that has ended leaves its lock stale, however long it has taken: an installation
    // may run for many minutes.
    lock->setStaleLockTime(0);
    if (!lock->tryLock())
        return nullptr;
    return lock;
}
