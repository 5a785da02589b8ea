// Image generator for the installer's bundled artwork. Every picture is drawn
// from code so the PNG assets can be rebuilt and reviewed as source.
#pragma once

#include <QImage>
#include <QString>

namespace imagegen {

// 20 x 20 indicators for the dark installer theme.
constexpr int kIndicatorSize = 20;
QImage checkBox(bool checked);
QImage radioButton(bool checked);

// 64 x 64 symbol for the "no connection" message box (light background).
constexpr int kNoInternetSize = 64;
QImage noInternet();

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
QImage iconStrip();

// Saves every image as PNG into dir (which must exist or be creatable).
// Returns false and sets *error on the first failure.
bool writeAll(const QString &dir, QString *error);

} // namespace imagegen
