/*
 * Paints the charts' info box from whatever the owner last put in the string lists, in one of
 * three layouts. The paint first lays down the styled ground, then branches on panelType: the
 * plain layout is drawn in place, the two header layouts share one helper. Titles and values run
 * in separate loops over their own lists, so lists of unequal length leave gaps rather than index
 * out of range.
 */
#include "ui/charts/hoverpanel.h"

#include "cache/cachemanager.h"
#include "core/constants.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace Viroz {

HoverPanel::HoverPanel(QWidget *parent)
    : QWidget(parent)
{ }

HoverPanel::~HoverPanel() = default;

void HoverPanel::setNeedsDisplay()
{
    update(0, 0, width(), height());
}

// An index past the list, or a name QColor can't parse, leaves the colour invalid and falls back
// to COLOR_TEXT, so the result is always drawable.
QColor HoverPanel::colorAt(int index) const
{
    QColor color;
    if (index >= 0 && index < colorList.size())
        color.setNamedColor(colorList.at(index));
    if (!color.isValid())
        color.setNamedColor(COLOR_TEXT);
    return color;
}

void HoverPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(0.5, 0.5);

    QStyleOption option;
    option.initFrom(this);
    // A QWidget subclass with its own paintEvent gets no style sheet background unless it draws
    // PE_Widget itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    switch (panelType) {
    case HoverPanelValues: {
        const int half = width() / 2;
        painter.setPen(QColor(COLOR_HOVER_TEXT));
        for (int i = 0; i < titleList.size(); ++i)
            painter.drawText(QPointF(10, 20 + i * rowHeight), titleList.at(i));
        for (int i = 0; i < valueList.size(); ++i) {
            painter.setPen(colorAt(i));
            // A value wider than its half of the box runs left rather than losing its start.
            painter.drawText(QRectF(half - 5, 7 + i * rowHeight, half, 35),
                Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, valueList.at(i));
        }
        break;
    }
    case HoverPanelHeaderDots:
        paintHeaderLayout(painter, false);
        break;
    case HoverPanelHeaderTwoDots:
        paintHeaderLayout(painter, true);
        break;
    default:
        break;
    }
}

void HoverPanel::paintHeaderLayout(QPainter &painter, bool fixedDots)
{
    const int w = width();
    const int half = w / 2;
    const CacheManager *cache = CacheManager::instance();
    // Rows sit one rowHeight lower than in the plain layout to make room for the header: at 20
    // pixels the first title's baseline is 40, not 20.
    for (int i = 0; i < titleList.size(); ++i) {
        QColor dot;
        if (fixedDots) {
            if (i == 0)
                dot.setNamedColor(cache->orangeTextColor);
            else if (i == 1)
                dot.setNamedColor(cache->comboAccentColor);
        } else if (i < 3) {
            dot = colorAt(i);
        }
        // A row without a dot keeps the default, invalid colour, so this test skips it.
        if (dot.isValid()) {
            painter.setPen(dot);
            painter.setBrush(QBrush(dot));
            painter.drawEllipse(QRectF(5, 10 + (i + 1) * rowHeight, 10, 10));
        }
        painter.setPen(QColor(COLOR_HOVER_TEXT));
        painter.drawText(QPointF(20, 20 + (i + 1) * rowHeight), titleList.at(i));
    }
    const qreal headerX = fixedDots ? 95 : 55;
    painter.drawText(QRectF(headerX, 8, w - 60, rowHeight), headerText);
    for (int i = 0; i < valueList.size(); ++i) {
        painter.setPen(QColor(COLOR_TEXT));
        painter.drawText(
            QRectF(half - 5, 7 + (i + 1) * rowHeight, half, 35), Qt::AlignRight, valueList.at(i));
    }
}

} // namespace Viroz

#include "moc_hoverpanel.cpp"
