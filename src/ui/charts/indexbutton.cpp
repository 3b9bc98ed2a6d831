/*
 * Stores five ready-made strings and paints them itself, without calling the base class, so the
 * usual push-button frame and label are not drawn; setString() is the one way in and triggers the
 * repaint.
 */
#include "ui/charts/indexbutton.h"

#include "core/constants.h"

#include <QPaintEvent>
#include <QPainter>

namespace Viroz {

namespace {
const QColor FILL_CHECKED(QStringLiteral("#181b1e"));
const QColor TEXT_GREY(QStringLiteral("#d3d8df"));
} // namespace

IndexButton::IndexButton(QWidget *parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}

void IndexButton::setString(const QString &name, const QString &price, const QString &change,
    const QString &percent, const QString &color)
{
    m_name = name;
    m_price = price;
    m_change = change;
    m_percent = percent;
    m_color = color;
    update();
}

void IndexButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    // An unchecked button gets a transparent fill, which leaves the background beneath as it is.
    painter.fillRect(event->rect(), isChecked() ? FILL_CHECKED : QColor(Qt::transparent));

    const int w = width();
    // Sizes are the desktop's points of the original platform, one pixel each.
    QFont font = painter.font();
    font.setFamily(FONT_FAMILY_REGULAR);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(TEXT_GREY);
    // The name, price and change boxes overlap by 5 pixels each; vertical centring keeps the texts
    // apart.
    painter.drawText(QRect(0, 5, w, 20), Qt::AlignCenter, m_name);

    painter.setPen(QColor(m_color));
    font.setFamily(FONT_FAMILY_DIGITS);
    painter.setFont(font);
    // The change ends 5 pixels left of the middle and the percentage starts 5 right of it: at
    // width 200, at 95 and 105.
    painter.drawText(QRect(0, 55, w / 2 - 5, 20), Qt::AlignRight | Qt::AlignVCenter, m_change);
    painter.drawText(
        QRect(w / 2 + 5, 55, w / 2 - 5, 20), Qt::AlignLeft | Qt::AlignVCenter, m_percent);
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(QRect(0, 20, w, 40), Qt::AlignCenter, m_price);
}

} // namespace Viroz

#include "moc_indexbutton.cpp"
