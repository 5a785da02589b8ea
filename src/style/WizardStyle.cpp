#include "style/WizardStyle.h"

#include "style/TextContrast.h"

namespace {

QColor Halfway(const QColor &a, const QColor &b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// A pressed button moves away from its text, so that pressing never makes it harder to read.
QColor PressedColour(const QColor &button, const QColor &buttonText)
{
    const bool lightText = ContrastRatio(buttonText, Qt::black) > ContrastRatio(buttonText, Qt::white);
    return lightText ? button.darker(130) : button.lighter(130);
}

} // namespace

QString WizardStyleSheet(const QColor &window, const QColor &text, const QColor &button, const QColor &bar)
{
    // The start-up palette gives the window the same corrected text colour.
    const QColor windowText = ReadableTextColour(text, {window});
    const QColor buttonText = ReadableTextColour(text, {button});
    const QColor pressed = PressedColour(button, buttonText);
    const QColor disabled = Halfway(button, window);
    const QColor disabledText = ReadableTextColour(buttonText, {disabled});
    // The ring lies between the window and the button's own colour and must show against both.
    const QColor ring = MarkColour(windowText, {window, button});
    // The percentage lies on the bar's colour from the middle on, before that on the groove: the
    // groove keeps the window's colour where the text reads on it, else it shifts just enough.
    const QColor barText = ReadableTextColour(text, {bar});
    const QColor groove = BackgroundForText(window, barText);

    // Buttons are painted in the brand's colour itself in every state: the style would otherwise
    // draw a lighter gradient than the colour the text was chosen for. The border is there in
    // every state, only its colour changes, so that focus never changes the room for the caption.
    // No minimum width: the style would make it a fixed minimum that layouts squeeze the caption to.
    return QStringLiteral("QPushButton:!flat { color: %1; background: %2; border: 2px solid %2; border-radius: 4px;"
                          " padding: 0px 12px; }"
                          "QPushButton:!flat:pressed { background: %3; border-color: %3; }"
                          "QPushButton:!flat:disabled { color: %4; background: %5; border-color: %5; }"
                          "QPushButton:!flat:focus { border-color: %6; }"
                          "QPushButton:flat { background: transparent; border: 2px solid transparent;"
                          " border-radius: 4px; padding: 0px; }"
                          "QPushButton:flat:focus { border-color: palette(window-text); }"
                          "QCheckBox, QRadioButton { border: 1px solid transparent; border-radius: 3px; }"
                          "QCheckBox:focus, QRadioButton:focus { border-color: palette(window-text); }"
                          "QLineEdit:focus, QComboBox:focus { border: 2px solid palette(window-text); }"
                          "QProgressBar { color: %7; background: %8; }")
        .arg(buttonText.name(), button.name(), pressed.name(), disabledText.name(), disabled.name(), ring.name(),
             barText.name(), groove.name());
}
