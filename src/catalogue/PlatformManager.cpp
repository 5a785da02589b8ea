#include "PlatformManager.h"

#include "CSetupManager.h"

#ifdef Q_OS_LINUX
#include "CLinuxSetupManager.h"
#elif defined(Q_OS_MACOS)
#include "CMacSetupManager.h"
#endif

std::unique_ptr<CSetupManager> CreatePlatformManager()
{
#ifdef Q_OS_LINUX
    return std::make_unique<CLinuxSetupManager>();
#elif defined(Q_OS_MACOS)
    return std::make_unique<CMacSetupManager>();
#else
    // The other platforms' managers do not exist yet; the platform-independent workflow serves.
    return std::make_unique<CSetupManager>();
#endif
}
