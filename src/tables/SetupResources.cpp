/*
 * Runs Q_INIT_RESOURCE once, from the initialiser of a function-local static.
 */
#include "tables/SetupResources.h"

#include <QtGlobal>

void InitSetupResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(setup);
        return true;
    }();
    Q_UNUSED(registered);
}
