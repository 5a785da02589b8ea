#pragma once

#include <QPainter>
#include <QPointF>

namespace imagegen {

// Draws a 32 x 32 file-manager style folder with its top left at origin.
void drawFolder(QPainter &p, const QPointF &origin);

} // namespace imagegen
