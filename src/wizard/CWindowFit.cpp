#include "CWindowFit.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

// The window manager reports the frame only once the window is on screen; until then a title bar
// and thin borders are assumed.
QMargins CWindowFit::FrameMargins() const
{
    if (m_window->isVisible() && m_window->windowHandle())
        return m_window->windowHandle()->frameMargins();
    const int border = m_window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return QMargins(border, m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

void CWindowFit::Fit()
{
    QLayout *layout = m_window->layout();
    if (!layout || m_fitting)
        return;
    m_fitting = true;
    const QRect area = Area();
    const QMargins frame = FrameMargins();
    const int maxWidth = area.width() - frame.left() - frame.right();
    const int maxHeight = area.height() - frame.top() - frame.bottom();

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

    if (m_window->isVisible()) {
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
    if (watched == m_window && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
        Fit();
    return QObject::eventFilter(watched, event);
}
