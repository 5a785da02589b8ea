#include "PlatformManager.h"

#include "CSetupManager.h"

std::unique_ptr<CSetupManager> CreatePlatformManager()
{
    // Only the platform-independent workflow exists so far; it serves every platform.
    return std::make_unique<CSetupManager>();
}
