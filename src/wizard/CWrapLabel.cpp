#include "wizard/CWrapLabel.h"

CWrapLabel::CWrapLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

QSize CWrapLabel::sizeHint() const
{
    // A word-wrapping QLabel would guess a narrow width of its own; the longest line is what an
    // unwrapped label shows.
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().size(0, text()).width() + margins.left() + margins.right() + 2 * margin();
    return QSize(width, heightForWidth(width));
}
