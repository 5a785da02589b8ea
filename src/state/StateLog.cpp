/*
 * Defines the logging category that the state code's warnings go to.
 */
#include "state/StateLog.h"

Q_LOGGING_CATEGORY(lcState, "installtool.state")
