// National flags for the language picker. Every function paints in flag
// units (30 x 20); drawFlag() maps them onto the target rectangle.
#include "flags.h"

#include <QPainterPath>
#include <QtMath>

namespace imagegen {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kOutline(0, 0, 0, 110);

const QColor kUkBlue(1, 33, 105);
const QColor kUkRed(200, 16, 46);
const QColor kFranceBlue(0, 85, 164);
const QColor kFranceRed(239, 65, 53);
const QColor kGermanyRed(221, 0, 0);
const QColor kGermanyGold(255, 206, 0);
const QColor kDutchRed(174, 28, 40);
const QColor kDutchBlue(33, 70, 139);
const QColor kSpainRed(170, 21, 27);
const QColor kSpainYellow(241, 191, 0);
const QColor kItalyGreen(0, 146, 70);
const QColor kItalyRed(206, 43, 55);
const QColor kBrazilGreen(0, 156, 59);
const QColor kBrazilYellow(255, 223, 0);
const QColor kBrazilBlue(0, 39, 118);
const QColor kCzechRed(215, 20, 26);
const QColor kCzechBlue(17, 69, 126);
const QColor kPolandRed(220, 20, 60);
const QColor kRussiaBlue(0, 57, 166);
const QColor kRussiaRed(213, 43, 30);
const QColor kChinaRed(238, 28, 37);
const QColor kChinaYellow(255, 222, 0);
const QColor kKoreaRed(205, 46, 58);
const QColor kKoreaBlue(0, 71, 160);
const QColor kJapanRed(188, 0, 45);
const QColor kGreeceBlue(13, 94, 175);

const qreal W = kFlagWidth;
const qreal H = kFlagHeight;
const QPointF kMiddle(W / 2.0, H / 2.0);

void fill(QPainter &p, const QRectF &r, const QColor &c)
{
    p.fillRect(r, c);
}

// Stripe boundaries sit at 7 and 13 (and 10 / 20 across), which leaves equal
// visible bands once the 1 unit outline covers the outer edge.
void horizontalTricolour(QPainter &p, const QColor &top, const QColor &mid, const QColor &bottom)
{
    fill(p, QRectF(0, 0, W, 7), top);
    fill(p, QRectF(0, 7, W, 6), mid);
    fill(p, QRectF(0, 13, W, 7), bottom);
}

void verticalTricolour(QPainter &p, const QColor &hoist, const QColor &mid, const QColor &fly)
{
    fill(p, QRectF(0, 0, 10, H), hoist);
    fill(p, QRectF(10, 0, 10, H), mid);
    fill(p, QRectF(20, 0, 10, H), fly);
}

// Regular five-pointed star; firstPointDeg is the screen angle (y down) of
// one tip, so -90 points straight up.
QPainterPath star(const QPointF &centre, qreal outerRadius, qreal firstPointDeg)
{
    const qreal innerRadius = outerRadius * 0.381966; // golden ratio squared
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0) ? outerRadius : innerRadius;
        const qreal a = qDegreesToRadians(firstPointDeg + i * 36.0);
        const QPointF pt = centre + QPointF(r * qCos(a), r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Strip along a->b lying between two offsets from that line; used for the
// diagonal arms of the United Kingdom flag.
QPolygonF band(const QPointF &a, const QPointF &b, qreal fromOffset, qreal toOffset)
{
    const QPointF d = b - a;
    const qreal len = qSqrt(d.x() * d.x() + d.y() * d.y());
    // Normal pointing clockwise-behind the arm: for the upper hoist arm that
    // is towards the lower hoist side, which gives the pinwheel counterchange.
    const QPointF n(d.y() / len, -d.x() / len);
    return QPolygonF({a + n * fromOffset, b + n * fromOffset, b + n * toOffset, a + n * toOffset});
}

void unitedKingdom(QPainter &p)
{
    fill(p, QRectF(0, 0, W, H), kUkBlue);
    p.setPen(Qt::NoPen);

    // Saltire: white 1/5 of the height wide. The red stripe is offset to one
    // side of each diagonal (broad white above it in the upper hoist), and
    // starts at the centre so each arm is counterchanged.
    const QPointF corners[] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    const qreal whiteHalf = H / 10.0;
    const qreal red = H / 15.0 + 0.2; // slightly heavier so it survives at 20 px
    for (const QPointF &corner : corners) {
        p.setBrush(kWhite);
        p.drawPolygon(band(kMiddle, corner, -whiteHalf, whiteHalf));
    }
    for (const QPointF &corner : corners) {
        p.setBrush(kUkRed);
        p.drawPolygon(band(kMiddle, corner, 0.0, red));
    }

    // St George's cross: red 1/5 of the height with a white border of 1/10,
    // snapped to whole pixels.
    fill(p, QRectF(0, 6, W, 8), kWhite);
    fill(p, QRectF(11, 0, 8, H), kWhite);
    fill(p, QRectF(0, 8, W, 4), kUkRed);
    fill(p, QRectF(13, 0, 4, H), kUkRed);
}

void france(QPainter &p)
{
    verticalTricolour(p, kFranceBlue, kWhite, kFranceRed);
}

void germany(QPainter &p)
{
    horizontalTricolour(p, kBlack, kGermanyRed, kGermanyGold);
}

void netherlands(QPainter &p)
{
    horizontalTricolour(p, kDutchRed, kWhite, kDutchBlue);
}

void spain(QPainter &p)
{
    // Red, yellow twice as tall, red: 5 / 10 / 5.
    fill(p, QRectF(0, 0, W, H), kSpainRed);
    fill(p, QRectF(0, 5, W, 10), kSpainYellow);
}

void italy(QPainter &p)
{
    verticalTricolour(p, kItalyGreen, kWhite, kItalyRed);
}

void brazil(QPainter &p)
{
    // Module = height / 14; the rhombus keeps 1.7 modules from each edge and
    // the disc has a radius of 3.5 modules.
    const qreal m = H / 14.0;
    fill(p, QRectF(0, 0, W, H), kBrazilGreen);
    p.setPen(Qt::NoPen);
    p.setBrush(kBrazilYellow);
    const qreal mx = 1.7 * W / 20.0; // the flag is 20 modules long
    const qreal my = 1.7 * m;
    p.drawPolygon(QPolygonF({{mx, H / 2}, {W / 2, my}, {W - mx, H / 2}, {W / 2, H - my}}));

    const qreal r = 3.5 * m;
    QPainterPath disc;
    disc.addEllipse(kMiddle, r, r);
    p.setBrush(kBrazilBlue);
    p.drawPath(disc);

    // The motto band: an arc centred 2 modules left of the disc on the flag's
    // lower edge, running from the left of the disc down to its right.
    p.save();
    p.setClipPath(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kWhite, 0.9));
    const QPointF arcCentre(W / 2 - 2.0 * m, H);
    const qreal arcRadius = 8.25 * m;
    p.drawEllipse(arcCentre, arcRadius, arcRadius);
    p.restore();
}

void czechRepublic(QPainter &p)
{
    fill(p, QRectF(0, 0, W, H / 2), kWhite);
    fill(p, QRectF(0, H / 2, W, H / 2), kCzechRed);
    p.setPen(Qt::NoPen);
    p.setBrush(kCzechBlue);
    p.drawPolygon(QPolygonF({{0, 0}, {W / 2, H / 2}, {0, H}}));
}

void poland(QPainter &p)
{
    fill(p, QRectF(0, 0, W, H / 2), kWhite);
    fill(p, QRectF(0, H / 2, W, H / 2), kPolandRed);
}

void russia(QPainter &p)
{
    horizontalTricolour(p, kWhite, kRussiaBlue, kRussiaRed);
}

void china(QPainter &p)
{
    // The canton is a 15 x 10 grid, i.e. one grid unit per flag unit. Star
    // centres are moved by half a unit onto pixel centres so each star keeps
    // a solid yellow core instead of smearing over four pixels.
    fill(p, QRectF(0, 0, W, H), kChinaRed);
    p.setPen(Qt::NoPen);
    p.setBrush(kChinaYellow);
    const QPointF toPixel(0.5, 0.5);
    const QPointF bigCentre = QPointF(5, 5) + toPixel;
    p.drawPath(star(bigCentre, 3.2, -90.0));
    // Small stars are enlarged (radius 1 would be a blur) and each points one
    // tip at the large star's centre.
    const QPointF smallCentres[] = {{10, 2}, {12, 4}, {12, 7}, {10, 9}};
    for (const QPointF &grid : smallCentres) {
        const QPointF c = grid + toPixel;
        const QPointF toBig = bigCentre - c;
        const qreal angle = qRadiansToDegrees(qAtan2(toBig.y(), toBig.x()));
        p.drawPath(star(c, 1.6, angle));
    }
}

// Trigram bars: true = solid, false = broken in the middle.
struct Trigram {
    QPointF corner;
    bool bars[3];
};

void southKorea(QPainter &p)
{
    fill(p, QRectF(0, 0, W, H), kWhite);
    p.setPen(Qt::NoPen);

    // Taegeuk: diameter half the height. Its axis follows the diagonal from
    // the upper hoist to the lower fly; red on the upper side, with the red
    // lobe at the hoist end and the blue lobe at the fly end.
    const qreal r = H / 4.0;
    const qreal tilt = qRadiansToDegrees(qAtan2(H, W));
    p.save();
    p.translate(kMiddle);
    p.rotate(tilt);
    QPainterPath whole;
    whole.addEllipse(QPointF(0, 0), r, r);
    QPainterPath upper;
    upper.addRect(QRectF(-r, -r, 2 * r, r));
    QPainterPath redLobe;
    redLobe.addEllipse(QPointF(-r / 2, 0), r / 2, r / 2);
    QPainterPath blueLobe;
    blueLobe.addEllipse(QPointF(r / 2, 0), r / 2, r / 2);
    const QPainterPath red = whole.intersected(upper).united(redLobe).subtracted(blueLobe);
    p.setBrush(kKoreaBlue);
    p.drawPath(whole);
    p.setBrush(kKoreaRed);
    p.drawPath(red);
    p.restore();

    // Trigrams sit on the diagonals, bars across the diagonal: heaven (upper
    // hoist), water (upper fly), fire (lower hoist), earth (lower fly).
    const Trigram trigrams[] = {
        {{0, 0}, {true, true, true}},
        {{W, 0}, {false, true, false}},
        {{0, H}, {true, false, true}},
        {{W, H}, {false, false, false}},
    };
    const qreal barThickness = 1.1;
    const qreal barGap = 0.9;
    const qreal barLength = r;
    const qreal brokenGap = 1.2;
    const qreal distance = r + r / 2.0 + (3 * barThickness + 2 * barGap) / 2.0;
    p.setBrush(kBlack);
    for (const Trigram &t : trigrams) {
        const QPointF d = t.corner - kMiddle;
        p.save();
        p.translate(kMiddle);
        p.rotate(qRadiansToDegrees(qAtan2(d.y(), d.x())));
        for (int i = 0; i < 3; ++i) {
            const qreal x = distance + (i - 1) * (barThickness + barGap) - barThickness / 2;
            if (t.bars[i]) {
                p.drawRect(QRectF(x, -barLength / 2, barThickness, barLength));
            } else {
                const qreal half = (barLength - brokenGap) / 2;
                p.drawRect(QRectF(x, -barLength / 2, barThickness, half));
                p.drawRect(QRectF(x, brokenGap / 2, barThickness, half));
            }
        }
        p.restore();
    }
}

void japan(QPainter &p)
{
    // Disc diameter is 3/5 of the height.
    fill(p, QRectF(0, 0, W, H), kWhite);
    p.setPen(Qt::NoPen);
    p.setBrush(kJapanRed);
    p.drawEllipse(kMiddle, H * 0.3, H * 0.3);
}

void greece(QPainter &p)
{
    // Nine stripes of 2 units between the outline rows, blue first; the
    // canton covers five stripes and is square.
    fill(p, QRectF(0, 0, W, H), kWhite);
    for (int i = 0; i < 9; i += 2) {
        const qreal top = (i == 0) ? 0.0 : 1.0 + 2.0 * i;
        const qreal bottom = (i == 8) ? H : 3.0 + 2.0 * i;
        fill(p, QRectF(0, top, W, bottom - top), kGreeceBlue);
    }
    fill(p, QRectF(0, 0, 11, 11), kGreeceBlue);
    fill(p, QRectF(0, 5, 11, 2), kWhite);
    fill(p, QRectF(5, 0, 2, 11), kWhite);
}

} // namespace

void drawFlag(QPainter &p, const QRectF &rect, Flag flag)
{
    p.save();
    p.translate(rect.topLeft());
    p.scale(rect.width() / W, rect.height() / H);
    p.setClipRect(QRectF(0, 0, W, H));

    switch (flag) {
    case Flag::UnitedKingdom: unitedKingdom(p); break;
    case Flag::France: france(p); break;
    case Flag::Germany: germany(p); break;
    case Flag::Netherlands: netherlands(p); break;
    case Flag::Spain: spain(p); break;
    case Flag::Italy: italy(p); break;
    case Flag::Brazil: brazil(p); break;
    case Flag::CzechRepublic: czechRepublic(p); break;
    case Flag::Poland: poland(p); break;
    case Flag::Russia: russia(p); break;
    case Flag::China: china(p); break;
    case Flag::SouthKorea: southKorea(p); break;
    case Flag::Japan: japan(p); break;
    case Flag::Greece: greece(p); break;
    }

    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.0));
    p.drawRect(QRectF(0.5, 0.5, W - 1.0, H - 1.0));
    p.restore();
}

} // namespace imagegen
