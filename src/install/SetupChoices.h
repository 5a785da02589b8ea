#pragma once

#include "state/SetupState.h"

// What a run installs, written into the setup state. The wizard and the command line choose
// through these, so that both ways in install exactly the same for the same choice.

// The options of a custom installation; those the brand does not offer keep their choice.
struct OptionChoices
{
    bool manuals = false;
    bool profiles = false;
    bool drivers = false;
    bool midi = false;
};

// Whether the standard installation takes the application: one of the brand's defaults, but never
// one whose version on the server is older than the one installed.
bool IsStandardChoice(const ProductInfo &product);
// The brand's default applications, Rig Kit and every offered option; applications chosen by an
// earlier run stay chosen.
void ChooseStandardInstallation();
// Exactly the applications marked in chosen, and the offered options as given.
void ChooseCustomInstallation(const bool (&chosen)[ProductCount], const OptionChoices &options);
// Every application, as a removal takes them all away.
void ChooseAllApplications();
