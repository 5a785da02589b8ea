#pragma once

#include <QPainter>
#include <QRectF>

namespace imagegen {

enum class Flag {
    UnitedKingdom,
    France,
    Germany,
    Netherlands,
    Spain,
    Italy,
    Brazil,
    CzechRepublic,
    Poland,
    Russia,
    China,
    SouthKorea,
    Japan,
    Greece,
};

// Flags are designed on a 30 x 20 grid (3:2) and scaled to rect; at the
// icon size of 30 x 20 pixels one grid unit is one pixel, which keeps stripe
// edges on pixel boundaries. A thin dark outline is drawn on the border
// pixels so white flags stay visible on light backgrounds.
constexpr qreal kFlagWidth = 30.0;
constexpr qreal kFlagHeight = 20.0;
void drawFlag(QPainter &p, const QRectF &rect, Flag flag);

} // namespace imagegen
