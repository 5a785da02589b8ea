#pragma once

#include <QScrollArea>

// A page content that scrolls only where the screen is too small for it: it asks for the whole size
// of its content, where a scroll area would cap its wish at a few dozen lines of text, and it tells
// the window whenever that content changes its size (another view, another language).
class CScrollPage : public QScrollArea
{
    Q_OBJECT

public:
    CScrollPage(QWidget *content, QWidget *parent);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
