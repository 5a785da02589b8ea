#pragma once

#include <QLoggingCategory>

// What loading the catalogue and making the offline bundle log; QT_LOGGING_RULES chooses what shows.
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)
