/*
 * Turns a choice into the global setup state: selectedName for each application, g_installApps,
 * and one flag per option. The standard and the custom installation walk the same Options table,
 * so an option needs one row there to be handled by both.
 */
#include "install/SetupChoices.h"

#include "state/VersionOrder.h"

namespace {

struct Option
{
    const bool *offered;
    bool *choice;
    // A pointer to member, so one loop can read the matching field: for the last row,
    // options.*option.value is options.midi.
    bool OptionChoices::*value;
};

// In the order of the components page; read when a run is chosen, after the brand file.
const Option Options[] = {
    { &g_offerManuals, &g_installManuals, &OptionChoices::manuals },
    { &g_offerProfiles, &g_installProfiles, &OptionChoices::profiles },
    { &g_offerDrivers, &g_installDrivers, &OptionChoices::drivers },
    { &g_offerMidi, &g_installMidi, &OptionChoices::midi },
};

} // namespace

bool IsStandardChoice(const ProductInfo &product)
{
    return product.isDefault && !OffersOlderVersion(product);
}

void ChooseStandardInstallation()
{
    g_installApps = true;
    for (int id = 0; id < KeyedProductCount; ++id) {
        if (IsStandardChoice(g_products[id]))
            g_products[id].selectedName = g_products[id].name;
    }
    // Set without asking IsStandardChoice, so neither isDefault nor an older version on offer
    // keeps it out.
    g_products[Rigkit].selectedName = g_products[Rigkit].name;
    for (const Option &option : Options) {
        if (*option.offered)
            *option.choice = true;
    }
}

void ChooseCustomInstallation(const bool (&chosen)[ProductCount], const OptionChoices &options)
{
    // Starts false and turns true with the first marked application; with none marked, every name
    // is cleared and it stays false.
    g_installApps = false;
    for (int id = 0; id < ProductCount; ++id) {
        g_products[id].selectedName = chosen[id] ? g_products[id].name : QString();
        g_installApps = g_installApps || chosen[id];
    }
    for (const Option &option : Options) {
        if (*option.offered)
            *option.choice = options.*option.value;
    }
}

void ChooseAllApplications()
{
    for (ProductInfo &product : g_products)
        product.selectedName = product.name;
}
