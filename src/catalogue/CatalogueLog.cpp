/*
 * Defines the category object whose name logging rules are matched against.
 */
#include "catalogue/CatalogueLog.h"

Q_LOGGING_CATEGORY(lcCatalogue, "installtool.catalogue")
