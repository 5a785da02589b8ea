// Icons_32x32.png: language flags followed by the folder symbol. The
// installer addresses tiles by index, so the order here is part of its
// contract (see Tile in images.h).
#include "canvas.h"
#include "flags.h"
#include "images.h"
#include "symbols.h"

namespace imagegen {
namespace {

struct FlagTile {
    Tile tile;
    Flag flag;
};

const FlagTile kFlagTiles[] = {
    {TileEnglish, Flag::UnitedKingdom},
    {TileFrench, Flag::France},
    {TileGerman, Flag::Germany},
    {TileDutch, Flag::Netherlands},
    {TileSpanish, Flag::Spain},
    {TileItalian, Flag::Italy},
    {TilePortugueseBrazil, Flag::Brazil},
    {TileCzech, Flag::CzechRepublic},
    {TilePolish, Flag::Poland},
    {TileRussian, Flag::Russia},
    {TileChinese, Flag::China},
    {TileKorean, Flag::SouthKorea},
    {TileJapanese, Flag::Japan},
    {TileGreek, Flag::Greece},
};

QPointF tileOrigin(int tile)
{
    return QPointF((tile % kTilesPerRow) * kTileSize, (tile / kTilesPerRow) * kTileSize);
}

} // namespace

QImage iconStrip(int scale)
{
    QImage image = blankImage(kTilesPerRow * kTileSize, kTileRows * kTileSize, scale);
    QPainter p(&image);
    prepare(p, scale);

    // 30 x 20 flag, one transparent pixel column each side, centred vertically.
    const QSizeF flagSize(kFlagWidth, kFlagHeight);
    const QPointF flagOffset((kTileSize - kFlagWidth) / 2, (kTileSize - kFlagHeight) / 2);
    for (const FlagTile &ft : kFlagTiles)
        drawFlag(p, QRectF(tileOrigin(ft.tile) + flagOffset, flagSize), ft.flag);

    drawFolder(p, tileOrigin(TileFolder));
    return image;
}

} // namespace imagegen
