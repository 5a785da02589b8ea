#include "wizard/CWindowFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Wrapping labels need more height the narrower they are.
int HeightAt(const QLayout *layout, int width)
{
    const int least = layout->totalMinimumSize().height();
    const int wanted =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    return std::max(least, wanted);
}

} // namespace

CWindowFit::CWindowFit(QWidget *window)
    : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
}

void CWindowFit::SetArea(const QRect &area)
{
    m_area = area;
    Fit();
}

QRect CWindowFit::Area() const
{
    if (m_area.isValid())
        return m_area;
    return m_window->screen()->availableGeometry();
}

// The window manager reports the frame only once the window is on screen. Until then a frame at
// least as large as usual ones is assumed, so that the first frame is never wider than the area:
// the window manager would push such a window into a corner.
QMargins CWindowFit::FrameMargins() const
{
    if (m_exposed)
        return m_window->windowHandle()->frameMargins();
    const int border = std::max(m_window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth), 8);
    const int title = std::max(m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 32);
    return QMargins(border, title + border, border, border);
}

void CWindowFit::Fit()
{
    QLayout *layout = m_window->layout();
    if (!layout || m_fitting)
        return;
    m_fitting = true;
    const QRect area = Area();
    const QMargins frame = FrameMargins();
    // At a fractional scale the area and the frame are each rounded to whole pixels, which can add
    // up to one pixel more than the screen has.
    const qreal ratio = m_window->devicePixelRatioF();
    const int rounding = ratio != std::floor(ratio) ? 1 : 0;
    const int maxWidth = area.width() - frame.left() - frame.right() - rounding;
    const int maxHeight = area.height() - frame.top() - frame.bottom() - rounding;

    // The width the content asks for, within the area; a window already wider (the user's choice,
    // or a longer text seen before) keeps its width as long as it fits.
    const bool sized = m_window->testAttribute(Qt::WA_Resized);
    const int fitted =
        std::max(layout->totalMinimumSize().width(), std::min(layout->totalSizeHint().width(), maxWidth));
    const int width = std::max(fitted, sized ? std::min(m_window->width(), maxWidth) : 0);
    const int least = std::min(HeightAt(layout, fitted), maxHeight);
    const int height = std::min(std::max(HeightAt(layout, width), sized ? m_window->height() : 0), maxHeight);
    m_window->setMinimumSize(fitted, least);
    m_window->resize(width, std::max(height, least));

    // Until the window manager has shown the window, the window is placed in the middle of the
    // area here, rather than left to the window manager's own placement.
    // The geometry excludes the frame whether or not the window exists yet, unlike a move.
    if (!m_exposed || m_centred) {
        const QSize size = m_window->size();
        const QPoint inside(area.left() + frame.left() + (maxWidth - size.width()) / 2,
                            area.top() + frame.top() + (maxHeight - size.height()) / 2);
        m_window->setGeometry(QRect(inside, size));
    } else {
        const QRect outer = m_window->frameGeometry();
        const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
        const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
        if (x != outer.left() || y != outer.top())
            m_window->move(x, y);
    }
    m_fitting = false;
}

bool CWindowFit::eventFilter(QObject *watched, QEvent *event)
{
    // The layout has handled its request before the window's filters see it.
    if (watched == m_window && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        if (event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        Fit();
    } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose && !m_exposed
               && m_window->windowHandle()->isExposed()) {
        // Now the real frame is known: the window takes the room it really has and is centred once
        // more, before the user can have moved it.
        m_exposed = true;
        m_centred = true;
        Fit();
        m_centred = false;
    }
    return QObject::eventFilter(watched, event);
}
