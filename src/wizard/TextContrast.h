#pragma once

#include <QColor>
#include <QList>

// Text colours that stay readable on a brand's backgrounds. The measure is the contrast ratio of the
// web accessibility guidelines, from 1:1 (the same colour) to 21:1 (black on white); normal text
// needs at least 4.5:1.
constexpr double ReadableContrast = 4.5;

double ContrastRatio(const QColor &a, const QColor &b);

// The brand's own text colour when it reaches the readable contrast on every background it is drawn
// on; otherwise black or white, whichever has the higher contrast on the least favourable background.
QColor ReadableTextColour(const QColor &text, const QList<QColor> &backgrounds);
