#include "WizardStyle.h"

#include "TextContrast.h"

QString WizardStyleSheet(const QColor &window, const QColor &text, const QColor &button, const QColor &bar)
{
    const QString buttonText = ReadableTextColour(text, {button}).name();
    // The percentage sits on the bar's colour or, below half, on the window behind the bar.
    const QString barText = ReadableTextColour(text, {bar, window}).name();
    // The style tints the default button with the selection colour, which makes it look disabled;
    // its own colour keeps it as it is. Borders that are there all the time keep a control from
    // changing its size with the focus.
    return QStringLiteral("QPushButton { color: %1; selection-background-color: %3 }"
                          "QPushButton:focus { border: 2px solid %1; border-radius: 4px; padding: 0px 6px; }"
                          "QPushButton:flat:focus { border-color: palette(window-text); }"
                          "QCheckBox, QRadioButton { border: 1px solid transparent; border-radius: 3px; }"
                          "QCheckBox:focus, QRadioButton:focus { border-color: palette(window-text); }"
                          "QLineEdit:focus, QComboBox:focus { border: 2px solid palette(window-text); }"
                          "QProgressBar { color: %2 }")
        .arg(buttonText, barText, button.name());
}
