#pragma once

#include <QLoggingCategory>

// What reading the server's listing and manifest logs; QT_LOGGING_RULES chooses what shows.
Q_DECLARE_LOGGING_CATEGORY(lcState)
