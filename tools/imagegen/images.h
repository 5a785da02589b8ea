// Image generator for the installer's bundled artwork. Every picture is drawn
// from code so the PNG assets can be rebuilt and reviewed as source.
#pragma once

#include <QImage>
#include <QString>

namespace imagegen {

// Every image is drawn at its nominal size times scale: 1 for ordinary screens, 2 for the "@2x"
// files that Qt picks on screens scaled above 1.

// 20 x 20 indicators for the dark installer theme.
constexpr int kIndicatorSize = 20;
QImage checkBox(bool checked, int scale = 1);
QImage radioButton(bool checked, int scale = 1);

// 64 x 64 symbol for the "no connection" message box (light background).
constexpr int kNoInternetSize = 64;
QImage noInternet(int scale = 1);

// Icons_32x32.png: tiles of 32 x 32, numbered row by row from the top left.
constexpr int kTileSize = 32;
constexpr int kTilesPerRow = 10;
constexpr int kTileRows = 2;
enum Tile {
    TileEnglish,
    TileFrench,
    TileGerman,
    TileDutch,
    TileSpanish,
    TileItalian,
    TilePortugueseBrazil,
    TileCzech,
    TilePolish,
    TileRussian,
    TileChinese,
    TileKorean,
    TileJapanese,
    TileGreek,
    TileFolder,
    TileCount = kTilesPerRow * kTileRows // the rest stay transparent
};
QImage iconStrip(int scale = 1);

// Saves every image as PNG into dir, each also as "<name>@2x.png" at twice the size (which must exist or be creatable).
// Returns false and sets *error on the first failure.
bool writeAll(const QString &dir, QString *error);

} // namespace imagegen
