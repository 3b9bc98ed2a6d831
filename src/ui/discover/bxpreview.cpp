/*
 * Paints a one-day summary: the market state, the combined net inflow and a quota bar for each of
 * two schemes. The setters only store values and ask for a repaint; texts, tones and bar lengths
 * are worked out by the Northbound helpers at each paint from the flows, the working-day flag and
 * the minute. The drawing helpers share the painter's font, pen and brush and do not restore them,
 * so their order matters.
 */
#include "ui/discover/bxpreview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/discover/northbound.h"
#include "ui/discover/northboundchrome.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

const QString kBlack = QStringLiteral("#000000");
const QString kOrange = QStringLiteral("#F5A623");

QColor toneColor(Northbound::Tone tone)
{
    const CacheManager *cache = CacheManager::instance();
    switch (tone) {
    case Northbound::Tone::Rise:
        return QColor(cache->upColor);
    case Northbound::Tone::Fall:
        return QColor(cache->downColor);
    default:
        return QColor(COLOR_TEXT);
    }
}

void setPointSize(QPainter &painter, int size)
{
    QFont font = painter.font();
    font.setPointSize(size);
    painter.setFont(font);
}

// Measures in the painter's current font, so the point size has to be set before the call.
QRect textBounds(const QPainter &painter, const QString &text)
{
    return QFontMetrics(painter.font()).boundingRect(text);
}

} // namespace

BXPreview::BXPreview(QWidget *parent)
    : QWidget(parent)
{
    m_title = new QLabel(QStringLiteral("北向资金数据概览"), this);
    m_title->setStyleSheet(QStringLiteral("color: ") + COLOR_TEXT);
    m_separator = new QLabel(this);
    m_separator->setStyleSheet(NorthboundChrome::ruleSheet());
}

void BXPreview::reloadStyle()
{
    m_separator->setStyleSheet(NorthboundChrome::ruleSheet());
    update();
}

void BXPreview::setCapitalValue(const HSHKCapitalFlowKline &day)
{
    // Only these three fields are taken over; the rest of m_day keeps its values.
    m_day.iDate = day.iDate;
    m_day.fSHNetInflow = day.fSHNetInflow;
    m_day.fSZNetInflow = day.fSZNetInflow;
    update();
}

void BXPreview::setTodayIsWork(bool today)
{
    if (today == m_todayIsWork)
        return;
    m_todayIsWork = today;
    update();
}

bool BXPreview::largeText() const
{
    // Both limits must be exceeded, so a wide but low panel keeps the small text.
    return height() > m_heightThreshold && width() > m_widthThreshold;
}

void BXPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_separator->setGeometry(1, 30, width() - 2, 1);
    m_title->move(11, 6);
    update();
}

void BXPreview::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setPen(QPen(QColor(CacheManager::instance()->chartLineColor), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 5, 5);
    // Switched on after the frame, so it smooths the bars and texts but not the border.
    painter.setRenderHint(QPainter::Antialiasing, true);

    drawStockMarketState(painter);
    drawNetValueText(painter, 10, float(0.3 * h));
    // Needed because drawNetValueText() leaves its larger amount font on the painter, and the
    // scheme rows set no size themselves.
    setPointSize(painter, 11);
    // At a height of 300 the two bars start at y 112 and 200.
    drawStock1(painter, 0, float(0.375 * h), QStringLiteral("沪股通"), m_day.fSHNetInflow);
    drawStock1(painter, 0, float(0.667 * h), QStringLiteral("深股通"), m_day.fSZNetInflow);
}

void BXPreview::drawStockMarketState(QPainter &painter)
{
    const QString text = Northbound::marketStateText(m_todayIsWork, serverMinute, m_day.iDate);
    const float y = float(0.3 * height());
    setPointSize(painter, largeText() ? 16 : 11);
    const QRect bounds = textBounds(painter, text);
    painter.setPen(QColor(kOrange));
    painter.drawText(QPointF(width() - bounds.width() - 30, int(y - bounds.height())), text);
}

void BXPreview::drawNetValueText(QPainter &painter, float x, float y)
{
    const Northbound::NetLine line
        = Northbound::netLine(m_todayIsWork, serverMinute, m_day.fSHNetInflow, m_day.fSZNetInflow);
    const bool large = largeText();
    setPointSize(painter, large ? 16 : 11);
    // Measured before the font grows for the amount: the caption's height sets the baseline both
    // texts share, and its width sets where the amount begins.
    const QRect caption = textBounds(painter, line.caption);
    const int baseline = int(y - caption.height());
    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(QPointF(int(x), baseline), line.caption);
    setPointSize(painter, large ? 26 : 13);
    painter.setPen(toneColor(line.tone));
    painter.drawText(QPointF(int(caption.width() + x + 10), baseline), line.amount);
}

void BXPreview::drawStock1(QPainter &painter, float x, float y, const QString &name, float flow)
{
    // The bar keeps 20 pixels free on each side. The w + xl - 40 used below is its right edge: a
    // width of 300 gives a bar from 20 to 280.
    const int w = width();
    const int xl = int(x + 20);
    const int yb = int(y);
    const int barWidth = w - 40;
    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(QPointF(xl, yb - 10), name);

    // The bar's width goes in so that row.fill comes back in pixels, as drawRoundedRect() needs
    // it.
    const Northbound::SchemeRow row
        = Northbound::schemeRow(m_todayIsWork, serverMinute, flow, float(barWidth));
    const QColor colour = toneColor(row.tone);
    // Amounts start at one place whatever their length.
    const int reference = textBounds(painter, QStringLiteral("当日净流入: 000.00亿")).width();
    painter.setPen(colour);
    painter.drawText(QPointF(w + xl - 40 - reference, yb - 10), row.amount);

    // Both must hold the row's colour, since drawRoundedRect() paints the filled part with them
    // and derives the dimmed shade from the pen.
    painter.setPen(colour);
    painter.setBrush(colour);
    drawRoundedRect(painter, QRect(xl, yb, barWidth, 16), 8, row.fill);

    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(
        QPointF(xl, yb + textBounds(painter, row.remaining).height() + 26), row.remaining);
    const QString total = QStringLiteral("总额度 520亿");
    const QRect totalBounds = textBounds(painter, total);
    painter.drawText(
        QPointF(w + xl - 40 - totalBounds.width(), yb + totalBounds.height() + 26), total);
}

void BXPreview::drawRoundedRect(QPainter &painter, const QRect &rect, int radius, float fill)
{
    QColor dimmed = painter.pen().color();
    dimmed.setAlpha(80);
    const QRectF bar(rect);
    // With nothing to fill, the dimmed bar stands alone, without a cut.
    if (std::fabs(fill) <= Northbound::kZero) {
        painter.setPen(dimmed);
        painter.setBrush(dimmed);
        painter.drawRoundedRect(bar, radius, radius);
        return;
    }
    painter.drawRoundedRect(bar, radius, radius);

    // Blank the unfilled part, then lay the dimmed bar over everything.
    const QColor black(kBlack);
    painter.setPen(black);
    painter.setBrush(black);
    // A very small or a negative fill still shows 3 pixels.
    const float filled = std::max(3.f, fill);
    const float xs = rect.left() + filled;
    const int top = rect.top() - 2;
    const int bottom = rect.bottom() + 2;
    // For a bar at 20 with a width of 260 and a fill of 130, black starts at 154 and runs 131
    // pixels, past the bar's right end. The 2 extra pixels above and below cover its smoothed
    // edges.
    painter.drawRect(QRect(int(xs + 4), top, int(rect.width() - filled + 1), bottom - top + 1));
    painter.setPen(dimmed);
    painter.setBrush(dimmed);
    // The half-transparent layer leaves the filled part strong over its own colour and turns the
    // blanked part into a dark shade.
    painter.drawRoundedRect(bar, radius, radius);

    // The cut between the filled and the unfilled part.
    painter.setPen(black);
    painter.setBrush(black);
    // Below 12 pixels of fill the cut lies close to the rounded end and is a straight strip 4
    // wide. From 12 on it slants, from xs + 4 at the top to xs at the bottom.
    if (filled < radius + 4) {
        painter.drawRect(QRect(int(xs), top, 4, bottom - top + 1));
    } else {
        QPainterPath cut;
        cut.moveTo(xs + 4, top);
        cut.lineTo(xs + 8, top);
        cut.lineTo(xs + 4, rect.bottom() + 5);
        cut.lineTo(xs, rect.bottom() + 5);
        cut.closeSubpath();
        painter.fillPath(cut, black);
    }
}

} // namespace Viroz

#include "moc_bxpreview.cpp"
