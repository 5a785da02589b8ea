/*
 * Defines a category that a rule for installtool.catalogue reaches only with a wildcard.
 */
#include "catalogue/state/CatalogueStateLog.h"

Q_LOGGING_CATEGORY(lcCatalogueState, "installtool.catalogue.state")
