#pragma once

#include <QString>
#include <cstdint>

constexpr int BrandCount = 26;

// One entry per brand slot; slot 0 is the generic brand, slot 1 the maker's own.
extern const QString g_brandNames[BrandCount];
// The text the configuration file of each slot must hold (hex-encoded UTF-8 in the file).
extern const QString g_brandCfgTexts[BrandCount];

extern uint8_t g_brandIndex;
extern QString g_brandSetupName;

QString BrandSetupName(int slot);
bool ApplyBrand(int slot);
bool DetectBrandFromCfg();
bool SelectBrand();

// The two searches of SelectBrand on an explicit folder and path, for tools and tests.
bool DetectBrandFromCfgIn(const QString &folder);
bool DetectBrandFromPath(const QString &executablePath);

// The first line of a slot's configuration file: its text as hexadecimal digit pairs of UTF-8.
QByteArray BrandCfgFileContent(int slot);
// The slot whose brand name is name, or -1.
int BrandSlot(const QString &name);
