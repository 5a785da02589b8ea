/*
 * Reduces colours to relative luminance and judges a text colour by its worst background, so a
 * single poor background is enough to replace it with black or white.
 */
#include "TextContrast.h"

#include <QtMath>

#include <algorithm>

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double LowestContrast(const QColor &text, const QList<QColor> &backgrounds)
{
    // The largest possible ratio, (1 + 0.05) / (0 + 0.05), so an empty list keeps the text colour.
    double lowest = 21.0;
    for (const QColor &background : backgrounds)
        lowest = std::min(lowest, ContrastRatio(text, background));
    return lowest;
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    // Dividing the lighter by the darker makes the argument order irrelevant.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableTextColour(const QColor &text, const QList<QColor> &backgrounds)
{
    if (LowestContrast(text, backgrounds) >= ReadableContrast)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return LowestContrast(black, backgrounds) >= LowestContrast(white, backgrounds) ? black : white;
}
