#pragma once

#include "state/SetupState.h"

#include <QString>

// Negative, zero or positive as version text a is older than, the same as or newer than b: runs of
// digits compare as numbers, anything else as text, from the left ("2.10" is newer than "2.9").
int CompareVersions(const QString &a, const QString &b);

// The server offers an older version of the application than the one installed: it is never
// chosen unless the user picks it.
bool OffersOlderVersion(const ProductInfo &product);
