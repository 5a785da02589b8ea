// Check box and radio indicators that read the same on every brand's colours,
// dark or light: an empty light box or disc with a grey outline is unchecked,
// a dark mark inside it is checked.
#include "canvas.h"
#include "images.h"

#include <QPainterPath>

namespace imagegen {
namespace {

const QColor kFrame(128, 128, 128);
const QColor kFill(246, 246, 246);
const QColor kMark(32, 32, 32);

// Half-pixel offsets put the 1 px outline exactly on pixel rows 2 and 17,
// so both indicators occupy the same centred 16 x 16 area without blurring.
const QRectF kBoxRect(2.5, 2.5, 15.0, 15.0);
const qreal kBoxCornerRadius = 2.0;
const QPointF kCentre(10.0, 10.0);
const qreal kRadioRadius = 7.5;
const qreal kDotRadius = 3.5;

QPainterPath tickPath()
{
    // Bounding box 5.5..14.5 x 6.5..13.5: centred on (10,10).
    QPainterPath path;
    path.moveTo(5.5, 10.5);
    path.lineTo(8.5, 13.5);
    path.lineTo(14.5, 6.5);
    return path;
}

} // namespace

QImage checkBox(bool checked, int scale)
{
    QImage image = blankImage(kIndicatorSize, kIndicatorSize, scale);
    QPainter p(&image);
    prepare(p, scale);
    p.setPen(QPen(kFrame, 1.0));
    p.setBrush(kFill);
    p.drawRoundedRect(kBoxRect, kBoxCornerRadius, kBoxCornerRadius);
    if (checked) {
        p.setPen(QPen(kMark, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tickPath());
    }
    return image;
}

QImage radioButton(bool checked, int scale)
{
    QImage image = blankImage(kIndicatorSize, kIndicatorSize, scale);
    QPainter p(&image);
    prepare(p, scale);
    p.setPen(QPen(kFrame, 1.0));
    p.setBrush(kFill);
    p.drawEllipse(kCentre, kRadioRadius, kRadioRadius);
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(kMark);
        p.drawEllipse(kCentre, kDotRadius, kDotRadius);
    }
    return image;
}

} // namespace imagegen
