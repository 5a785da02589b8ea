#pragma once

#include <QLoggingCategory>

// What the Linux and macOS managers log, root's own messages among them; QT_LOGGING_RULES chooses
// what shows.
Q_DECLARE_LOGGING_CATEGORY(lcUnix)
