// Non-flag symbols: the "no internet" sign and the folder tile.
#include "canvas.h"
#include "images.h"
#include "symbols.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace imagegen {
namespace {

// The globe must read on the light Fusion message box, so it uses a dark
// outline; the white halo keeps the red strike separate from the grid lines.
const QColor kGlobeFill(190, 220, 248);
const QColor kGlobeLine(30, 80, 145);
const QColor kStrikeRed(210, 30, 30);
const QColor kHalo(255, 255, 255);

const QColor kFolderBack(214, 150, 30);
const QColor kFolderFrontTop(255, 214, 102);
const QColor kFolderFrontBottom(246, 184, 48);
const QColor kFolderEdge(168, 108, 16);
const QColor kPaper(250, 250, 250);

void drawGlobe(QPainter &p, const QPointF &c, qreal r)
{
    const qreal line = 2.5;
    p.setPen(Qt::NoPen);
    p.setBrush(kGlobeFill);
    p.drawEllipse(c, r, r);

    QPainterPath disc;
    disc.addEllipse(c, r, r);
    p.save();
    p.setClipPath(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGlobeLine, 2.0));
    // Meridians: the central one and an ellipse for the pair either side.
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawEllipse(c, r * 0.45, r);
    // Parallels: equator plus one either side.
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x() - r, c.y() - r * 0.5), QPointF(c.x() + r, c.y() - r * 0.5));
    p.drawLine(QPointF(c.x() - r, c.y() + r * 0.5), QPointF(c.x() + r, c.y() + r * 0.5));
    p.restore();

    p.setPen(QPen(kGlobeLine, line));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

void drawProhibition(QPainter &p, const QPointF &c, qreal r, qreal width)
{
    // Slash runs from top left to bottom right, ending inside the ring.
    const qreal reach = r * 0.7071;
    const QPointF from(c.x() - reach, c.y() - reach);
    const QPointF to(c.x() + reach, c.y() + reach);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kHalo, width + 3.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kStrikeRed, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
    p.drawEllipse(c, r, r);
}

} // namespace

QImage noInternet(int scale)
{
    QImage image = blankImage(kNoInternetSize, kNoInternetSize, scale);
    QPainter p(&image);
    prepare(p, scale);
    const QPointF centre(32.0, 32.0);
    drawGlobe(p, centre, 19.0);
    drawProhibition(p, centre, 27.0, 5.0);
    return image;
}

void drawFolder(QPainter &p, const QPointF &origin)
{
    p.save();
    p.translate(origin);
    p.setPen(QPen(kFolderEdge, 1.0));

    // Back panel with the tab on the left; spans y 6.5..26.5 so the folder
    // sits centred in the tile.
    QPainterPath back;
    back.moveTo(2.5, 26.5);
    back.lineTo(2.5, 7.5);
    back.quadTo(2.5, 6.5, 3.5, 6.5);
    back.lineTo(11.0, 6.5);
    back.lineTo(13.0, 8.5);
    back.lineTo(28.5, 8.5);
    back.quadTo(29.5, 8.5, 29.5, 9.5);
    back.lineTo(29.5, 26.5);
    back.closeSubpath();
    p.setBrush(kFolderBack);
    p.drawPath(back);

    // A sheet of paper peeking out shows it is a folder, not a box.
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 10.5, 21.0, 6.0));

    QLinearGradient shade(0.0, 12.5, 0.0, 26.5);
    shade.setColorAt(0.0, kFolderFrontTop);
    shade.setColorAt(1.0, kFolderFrontBottom);
    p.setBrush(shade);
    p.drawRect(QRectF(2.5, 12.5, 27.0, 14.0));

    p.restore();
}

} // namespace imagegen
