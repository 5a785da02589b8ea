#pragma once

#include <QLoggingCategory>

// What the installation workflow and the archive reader log; QT_LOGGING_RULES chooses what shows.
Q_DECLARE_LOGGING_CATEGORY(lcInstall)
