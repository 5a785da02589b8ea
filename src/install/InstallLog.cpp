/*
 * Defines the category lcInstall, which logging rules match as "installtool.install".
 */
#include "install/InstallLog.h"

Q_LOGGING_CATEGORY(lcInstall, "installtool.install")
