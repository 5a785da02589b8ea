#pragma once

#include "state/SetupState.h"

// What a package serves among the user's choices: one application, the applications as a whole
// (their shared files), or an option. A package that does not arrive whole withdraws exactly what
// it serves, so that the earlier installation of that part is kept.
struct PackageOwner
{
    enum Kind { Applications, Product, Manuals, Profiles, Drivers, Midi };

    Kind kind = Applications;
    // The application, for the kind Product.
    ProductId product = ProductCount;

    static PackageOwner OfProduct(ProductId id) { return { Product, id }; }

    // Whether the choices of the setup state still include it.
    bool IsChosen() const;
    // Takes it out of the choices of the setup state.
    void Withdraw() const;
};

// Takes every application and option out of the choices: a run that is stopped before it has
// changed anything leaves the installation and its record as they were.
void WithdrawEveryChoice();
