/*
 * Paints itself as white text or as a chevron, depending on the draw type, and shows a pointing
 * hand under the mouse; clicks are left to QAbstractButton.
 */
#include "widgets/titlebutton.h"

#include <QPainter>

TitleButton::TitleButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Without tracking, move events arrive only while a button is held, and hovering would not set
    // the cursor.
    setMouseTracking(true);
}

void TitleButton::setType(DrawType type)
{
    m_drawType = type;
    update();
}

void TitleButton::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QAbstractButton::mouseMoveEvent(event);
}

void TitleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    switch (m_drawType) {
    case Title:
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
        break;
    case Next:
        painter.setPen(QPen(Qt::white, 2));
        // Both strokes meet halfway up the right edge: at 10 by 20 they run from (0, 0) and (0,
        // 20) to (10, 10).
        painter.drawLine(r.topLeft(), QPointF(r.right(), r.center().y()));
        painter.drawLine(r.bottomLeft(), QPointF(r.right(), r.center().y()));
        break;
    case Previous:
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(r.topRight(), QPointF(r.left(), r.center().y()));
        painter.drawLine(r.bottomRight(), QPointF(r.left(), r.center().y()));
        break;
    }
}

#include "moc_titlebutton.cpp"
