#pragma once

#include <QImage>
#include <QPainter>

namespace imagegen {

// Transparent ARGB32 canvas of width x height times scale; callers paint on it in nominal units.
inline QImage blankImage(int width, int height, int scale = 1)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

inline void prepare(QPainter &p, int scale = 1)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(scale, scale);
}

} // namespace imagegen
