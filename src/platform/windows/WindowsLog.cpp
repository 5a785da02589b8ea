/*
 * Defines the log category that the Windows code's warnings go through.
 */
#include "platform/windows/WindowsLog.h"

Q_LOGGING_CATEGORY(lcWindows, "installtool.platform.windows")
