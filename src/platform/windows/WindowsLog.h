#pragma once

#include <QLoggingCategory>

// What the Windows manager logs, apart from the registry's own lines; QT_LOGGING_RULES chooses what shows.
Q_DECLARE_LOGGING_CATEGORY(lcWindows)
