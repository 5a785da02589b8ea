/*
 * Defines the global state of a setup run with its start values: the products, the server URL, the
 * brand's texts and colours, and the offer and install switches. The named defaults serve both the
 * definitions and ResetSetupState, so a variable added here needs its line in both places. The
 * product tables are indexed by ProductId and depend on the order of that enum.
 */
#include "state/SetupState.h"

#ifndef INSTALLTOOL_SERVER_URL
#error "INSTALLTOOL_SERVER_URL is a build setting"
#endif

namespace {

const bool OfferDriversDefault = true;
const bool OfferManualsDefault = true;
const bool OfferMidiDefault = false;
const bool OfferProfilesDefault = true;
// The colours must stay above the globals copied from them, since objects in one source file are
// initialised from top to bottom.
const QColor BaseColorDefault(75, 75, 75);
const QColor TextColorDefault(255, 255, 255);
const QColor ButtonColorDefault(192, 81, 0);
const QColor BarColorDefault(0, 255, 0);

// The order is that of ProductId. A key left out would become a null pointer, not a compile error,
// because the array's size is fixed.
const char *const ProductKeys[KeyedProductCount] = {
    "Cuebox", "Stagel", "Stagel2", "Gridmo", "Skyvo", "Vizo"
};

ProductInfo InitialProduct(int id)
{
    ProductInfo info;
    if (id == Rigkit)
        info.name = QStringLiteral("Rig Kit");
    return info;
}

} // namespace

ProductInfo g_products[ProductCount] = {
    InitialProduct(Cuebox), InitialProduct(Stagel), InitialProduct(Stagel2), InitialProduct(Gridmo),
    InitialProduct(SkyVo),  InitialProduct(Vizo),   InitialProduct(Rigkit),
};

QString g_serverUrl = QStringLiteral(INSTALLTOOL_SERVER_URL);
QString g_brandFolder;
QString g_brandTitle;
QString g_brandCfg;
QString g_setupBaseName;
QString g_logoFile;
QString g_logoPath;
QStringList g_productNames;
bool g_showMakerNotice = true;
bool g_offerDrivers = OfferDriversDefault;
bool g_offerManuals = OfferManualsDefault;
bool g_offerMidi = OfferMidiDefault;
bool g_offerProfiles = OfferProfilesDefault;
QColor g_baseColor = BaseColorDefault;
QColor g_textColor = TextColorDefault;
QColor g_buttonColor = ButtonColorDefault;
QColor g_barColor = BarColorDefault;
bool g_installApps = true;
// The install switches share the defaults of the offers but are separate variables, so changing an
// offer later does not move them.
bool g_installDrivers = OfferDriversDefault;
bool g_installManuals = OfferManualsDefault;
bool g_installMidi = OfferMidiDefault;
bool g_installProfiles = OfferProfilesDefault;

bool IsChosen(ProductId id)
{
    // ProductCount is one past the end of the table, so a result of ProductFromKey must be tested
    // before it is passed here.
    return !g_products[id].selectedName.isEmpty();
}

QString ProductKey(ProductId id)
{
    // Rigkit is 6 and has no key, so it gets an empty string instead of a read past the table.
    return id < KeyedProductCount ? QLatin1String(ProductKeys[id]) : QString();
}

ProductId ProductFromKey(const QString &key)
{
    // The match is exact and case-sensitive: "Skyvo" gives SkyVo, "SkyVo" gives ProductCount.
    for (int i = 0; i < KeyedProductCount; ++i) {
        if (key == QLatin1String(ProductKeys[i]))
            return static_cast<ProductId>(i);
    }
    return ProductCount;
}

void ResetSetupState()
{
    // InitialProduct also restores the preset name of Rigkit, which clearing the fields would
    // lose.
    for (int i = 0; i < ProductCount; ++i)
        g_products[i] = InitialProduct(i);
    g_serverUrl = QStringLiteral(INSTALLTOOL_SERVER_URL);
    g_brandFolder.clear();
    g_brandTitle.clear();
    g_brandCfg.clear();
    g_setupBaseName.clear();
    g_logoFile.clear();
    g_logoPath.clear();
    g_productNames.clear();
    g_showMakerNotice = true;
    g_offerDrivers = OfferDriversDefault;
    g_offerManuals = OfferManualsDefault;
    g_offerMidi = OfferMidiDefault;
    g_offerProfiles = OfferProfilesDefault;
    g_baseColor = BaseColorDefault;
    g_textColor = TextColorDefault;
    g_buttonColor = ButtonColorDefault;
    g_barColor = BarColorDefault;
    g_installApps = true;
    g_installDrivers = OfferDriversDefault;
    g_installManuals = OfferManualsDefault;
    g_installMidi = OfferMidiDefault;
    g_installProfiles = OfferProfilesDefault;
}
