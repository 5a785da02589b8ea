#pragma once

#include <QColor>
#include <QString>

// The wizard's own style rules on top of the application's: buttons and the progress bar painted in
// the brand's colours with text that stays readable on them in every state, and a plain mark on
// whatever holds the keyboard focus that shows against the window and the button under it.
QString WizardStyleSheet(const QColor &window, const QColor &text, const QColor &button, const QColor &bar);
