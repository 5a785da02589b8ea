/*
 * Selects the manager class at compile time. The conditions around the includes must match those
 * in the function, because each branch needs its class's full definition.
 */
#include "platform/PlatformManager.h"

#include "install/CSetupManager.h"

#if defined(Q_OS_WIN)
#include "platform/windows/CWin32System_win32.h"
#include "platform/windows/CWinSetupManager.h"
#elif defined(Q_OS_LINUX)
#include "platform/unix/linux/CLinuxSetupManager.h"
#elif defined(Q_OS_MACOS)
#include "platform/unix/macos/CMacSetupManager.h"
#endif

std::unique_ptr<CSetupManager> CreatePlatformManager()
{
#if defined(Q_OS_WIN)
    // The system layer outlives every manager of the process.
    static CWin32System system;
    // The static system is built on the first call and shared by every manager made later.
    return std::make_unique<CWinSetupManager>(system);
#elif defined(Q_OS_LINUX)
    return std::make_unique<CLinuxSetupManager>();
#elif defined(Q_OS_MACOS)
    return std::make_unique<CMacSetupManager>();
#else
    // Elsewhere the platform-independent workflow serves.
    return std::make_unique<CSetupManager>();
#endif
}
