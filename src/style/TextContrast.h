#pragma once

#include <QColor>
#include <QList>

// Colours that stay readable on a brand's backgrounds. The measure is the contrast ratio of the
// web accessibility guidelines, from 1:1 (the same colour) to 21:1 (black on white); normal text
// needs at least 4.5:1, a mark that is not text (a focus ring) 3:1 against what surrounds it.
constexpr double ReadableContrast = 4.5;
constexpr double MarkContrast = 3.0;

double ContrastRatio(const QColor &a, const QColor &b);

// The brand's own text colour when it reaches the readable contrast on every background it is drawn
// on; otherwise black or white, whichever has the higher contrast on the least favourable background.
QColor ReadableTextColour(const QColor &text, const QList<QColor> &backgrounds);

// The same for a mark that lies between two colours: the brand's colour when it shows against
// both, otherwise the grey, from black to white, that stands out most from the less distinct one.
QColor MarkColour(const QColor &mark, const QList<QColor> &backgrounds);

// The background itself when the text reads on it; otherwise the background moved towards black
// or white, away from the text, just far enough for the text to read.
QColor BackgroundForText(const QColor &background, const QColor &text);
