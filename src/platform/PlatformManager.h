#pragma once

#include <memory>

class CSetupManager;

// The installation manager of the platform this build is for. Kept in one place so that each
// platform's manager is chosen here and nowhere else.
std::unique_ptr<CSetupManager> CreatePlatformManager();
