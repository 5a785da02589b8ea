#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

enum ProductId { Cuebox, Stagel, Stagel2, Gridmo, SkyVo, Vizo, Rigkit, ProductCount };

// The six applications that have a key in the brand file and the version catalogues.
constexpr int KeyedProductCount = 6;

struct ProductInfo
{
    QString name;
    bool isDefault = false;
    QString latestVersion;
    QString installedVersion;
    QString selectedName;
};

extern ProductInfo g_products[ProductCount];

extern QString g_serverUrl;
extern QString g_brandFolder;
extern QString g_brandTitle;
extern QString g_brandCfg;
extern QString g_setupBaseName;
extern QString g_logoFile;
extern QString g_logoPath;
extern QStringList g_productNames;
extern bool g_showMakerNotice;
extern bool g_offerDrivers;
extern bool g_offerManuals;
extern bool g_offerMidi;
extern bool g_offerProfiles;
extern QColor g_baseColor;
extern QColor g_textColor;
extern QColor g_buttonColor;
extern QColor g_barColor;
extern bool g_installApps;
extern bool g_installDrivers;
extern bool g_installManuals;
extern bool g_installMidi;
extern bool g_installProfiles;

// Whether the application is chosen: it has the name it is installed under.
bool IsChosen(ProductId id);

// The key of a keyed application in the brand file and the catalogues ("Cuebox" ... "Vizo").
QString ProductKey(ProductId id);
// The keyed application named by key, or ProductCount when the key names none.
ProductId ProductFromKey(const QString &key);

// Puts every value back to its start value; the program never needs it, tests do.
void ResetSetupState();
