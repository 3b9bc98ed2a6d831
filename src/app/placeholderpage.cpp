/*
 * Paints a title in the middle of an otherwise empty page, using the widget's current rectangle
 * each time, so a resize needs no layout.
 */
#include "placeholderpage.h"

#include <QPainter>

namespace Viroz {

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    // Lets a style sheet's background show on this QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
}

void PlaceholderPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(QColor(0x5a, 0x62, 0x6e));
    painter.drawText(rect(), Qt::AlignCenter, m_title);
}

} // namespace Viroz

#include "moc_placeholderpage.cpp"
