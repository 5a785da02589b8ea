#pragma once

#include <QLabel>

// A label that wraps its text only when the window is too narrow for it: it asks for the width of
// its longest line, as an unwrapped label does, and gives up width for height when it must.
class CWrapLabel : public QLabel
{
    Q_OBJECT

public:
    CWrapLabel(const QString &text, QWidget *parent);

    QSize sizeHint() const override;
};
