#pragma once

#include <QImage>
#include <QPainter>

namespace imagegen {

// Transparent ARGB32 canvas; callers paint on it with antialiasing.
inline QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

inline void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
}

} // namespace imagegen
