#include "widgets/dateiconbutton.h"

#include <QPainter>

DateIconButton::DateIconButton(BtnType type, QWidget *parent)
    : QAbstractButton(parent)
    , m_buttonType(type)
{
    switch (type) {
    case DayCell:
        m_highlight = QSize(24, 24);
        break;
    case MonthCell:
        m_highlight = QSize(37, 25);
        break;
    case YearCell:
        m_highlight = QSize(54, 25);
        break;
    }
}

void DateIconButton::setEnabled(bool enabled)
{
    QAbstractButton::setEnabled(enabled);
    m_dayType = enabled ? Normal : Outside;
    update();
}

void DateIconButton::setType(DayType type, bool enabled)
{
    m_dayType = type;
    QAbstractButton::setEnabled(enabled);
    update();
}

void DateIconButton::enterEvent(QEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (m_dayType == NoData || m_dayType == Outside)
        return;
    m_savedType = m_dayType;
    m_dayType = Hovered;
    update();
}

void DateIconButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_dayType == NoData || m_dayType == Outside)
        return;
    m_dayType = m_savedType;
    update();
}

void DateIconButton::drawText(QPainter *painter, const QColor &color)
{
    painter->setPen(QPen(color, 1));
    painter->setFont(font());
    painter->drawText(rect(), Qt::AlignCenter, text());
}

void DateIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text(QStringLiteral("#D3D8DF"));
    const QRectF box((width() - m_highlight.width()) / 2.0, (height() - m_highlight.height()) / 2.0,
        m_highlight.width(), m_highlight.height());
    switch (m_dayType) {
    case Normal:
    case Weekend:
        drawText(&painter, text);
        break;
    case NoData: {
        const QRectF cross = box.adjusted(4, 4, -4, -4);
        painter.setPen(QPen(QColor(QStringLiteral("#555550")), 3));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        drawText(&painter, text);
        break;
    }
    case Outside:
        drawText(&painter, QColor(QStringLiteral("#6B737D")));
        break;
    case Selected:
    case Hovered: {
        QColor fill(QStringLiteral("#0096FF"));
        if (m_dayType == Hovered)
            fill.setAlpha(80);
        painter.setPen(fill);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 4, 4);
        drawText(&painter, text);
        break;
    }
    }
}

#include "moc_dateiconbutton.cpp"
