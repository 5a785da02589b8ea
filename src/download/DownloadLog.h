#pragma once

#include <QLoggingCategory>

// What the downloads log; QT_LOGGING_RULES chooses what shows.
Q_DECLARE_LOGGING_CATEGORY(lcDownload)
