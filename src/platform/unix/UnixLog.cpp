/*
 * Defines the logging category under which the Unix managers' messages appear.
 */
#include "platform/unix/UnixLog.h"

Q_LOGGING_CATEGORY(lcUnix, "installtool.platform.unix")
