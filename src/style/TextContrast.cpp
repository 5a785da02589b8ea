/*
 * Computes the contrast ratio of two colours from their relative luminance and uses it to choose
 * text, mark and background colours. ReadableTextColour and MarkColour judge a colour by its worst
 * ratio over the given backgrounds and return it unchanged when that reaches the threshold.
 * BackgroundForText works the other way round: the text stays and the background moves. Nothing is
 * stored between calls.
 */
#include "style/TextContrast.h"

#include <QtMath>

#include <algorithm>

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor &colour)
{
    // Alpha plays no part: a translucent colour is measured as if it were opaque.
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double LowestContrast(const QColor &text, const QList<QColor> &backgrounds)
{
    // 21 is the highest ratio there is, so with no backgrounds the given colour passes and is
    // kept.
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
    // Dividing the lighter by the darker makes the argument order irrelevant; white and black give
    // 1.05 / 0.05 = 21.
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

QColor MarkColour(const QColor &mark, const QList<QColor> &backgrounds)
{
    if (LowestContrast(mark, backgrounds) >= MarkContrast)
        return mark;
    // A dark window beside a bright button leaves only a middle grey that shows against both.
    QColor best(Qt::black);
    for (int level = 1; level <= 255; ++level) {
        const QColor grey(level, level, level);
        if (LowestContrast(grey, backgrounds) > LowestContrast(best, backgrounds))
            best = grey;
    }
    return best;
}

QColor BackgroundForText(const QColor &background, const QColor &text)
{
    const QColor from = background.toRgb();
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor to = ContrastRatio(text, black) >= ContrastRatio(text, white) ? black : white;
    // Small steps keep the brand's colour as far as the text allows; every colour reaches at least
    // 4.58:1 on black or on white, so the last step always reads.
    const int steps = 40;
    QColor moved = from;
    for (int step = 1; step <= steps && ContrastRatio(text, moved) < ReadableContrast; ++step) {
        // Each step starts again from the original colour, so rounding does not add up: red 200
        // towards 0 is 200 - 200 * 10 / 40 = 150 at step 10, and exactly 0 at step 40.
        const auto channel = [&](int a, int b) { return a + (b - a) * step / steps; };
        moved = QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                       channel(from.blue(), to.blue()));
    }
    return moved;
}
