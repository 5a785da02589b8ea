/*
 * Ties each kind of owner to the global choices: IsChosen reads the flag or selectedName that
 * Withdraw clears, so the two switches must stay in step.
 */
#include "install/PackageOwner.h"

bool PackageOwner::IsChosen() const
{
    switch (kind) {
    case Applications:
        return g_installApps;
    case Product:
        // The application counts only while g_installApps is set as well. The leading :: reaches
        // the free function, which the member of the same name hides here.
        return g_installApps && ::IsChosen(product);
    case Manuals:
        return g_installManuals;
    case Profiles:
        return g_installProfiles;
    case Drivers:
        return g_installDrivers;
    case Midi:
        return g_installMidi;
    }
    return false;
}

void PackageOwner::Withdraw() const
{
    switch (kind) {
    case Applications:
        // Files that every application needs: none of them can be replaced without these.
        g_installApps = false;
        for (ProductInfo &info : g_products)
            info.selectedName.clear();
        break;
    case Product:
        // An owner made without an application names none.
        if (product < ProductCount)
            g_products[product].selectedName.clear();
        break;
    case Manuals:
        g_installManuals = false;
        break;
    case Profiles:
        g_installProfiles = false;
        break;
    case Drivers:
        g_installDrivers = false;
        break;
    case Midi:
        g_installMidi = false;
        break;
    }
}

void WithdrawEveryChoice()
{
    // Product is left out of the list because withdrawing Applications already clears every
    // selectedName along with g_installApps.
    for (const PackageOwner::Kind kind :
         { PackageOwner::Applications, PackageOwner::Manuals, PackageOwner::Profiles, PackageOwner::Drivers,
           PackageOwner::Midi })
        PackageOwner { kind }.Withdraw();
}
