#include "wizard/CScrollPage.h"

#include <QEvent>
#include <QScrollBar>

CScrollPage::CScrollPage(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab reaches the controls inside, and the area scrolls to each; the area itself is no stop.
    setFocusPolicy(Qt::NoFocus);
    // The page shows through, as it did before it could scroll.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    content->installEventFilter(this);
}

QSize CScrollPage::sizeHint() const
{
    const QSize content = widget()->sizeHint();
    const int frame = 2 * frameWidth();
    return QSize(content.width() + frame, content.height() + frame);
}

bool CScrollPage::eventFilter(QObject *watched, QEvent *event)
{
    // The content's layout reports its new size only to the content itself.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
