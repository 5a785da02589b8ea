#pragma once

#include <QColor>
#include <QString>

// The wizard's own style rules on top of the application's: text on the brand's buttons and
// progress bar that stays readable, and a plain mark on whatever holds the keyboard focus, drawn in
// the window's text colour (or the button's), so that it shows under every brand's colours.
QString WizardStyleSheet(const QColor &window, const QColor &text, const QColor &button, const QColor &bar);
