#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Keeps a top-level window with a layout inside the available area of its screen. Whenever the
// layout changes (a page, a language, a message), the window takes the size its content asks for
// where that fits, narrower where it does not, with wrapping labels growing in height; it never
// becomes smaller than its content needs at its width, and its frame is moved back into the area.
class CWindowFit : public QObject
{
    Q_OBJECT

public:
    explicit CWindowFit(QWidget *window);

    // An area to use instead of the screen's (another screen size than the one at hand).
    void SetArea(const QRect &area);
    QRect Area() const;
    void Fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMargins FrameMargins() const;

    QWidget *m_window = nullptr;
    QRect m_area;
    bool m_fitting = false;
    // The window manager has shown the window, and its frame is known.
    bool m_exposed = false;
    // The fit that follows centres the window again.
    bool m_centred = false;
};
