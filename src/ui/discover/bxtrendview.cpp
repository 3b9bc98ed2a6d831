/*
 * Draws one day's minute flows and an index line over a shared time axis, with flow figures at the
 * left and prices at the right. The setters store a list together with its scale and ask for a
 * repaint, and paintEvent turns the lists into paths. Mouse moves arrive through eventFilter,
 * which places the cross-hair and passes the position on to the time label and the read-out.
 * Painting and hovering share m_slotWidth and m_plotDrop, so resizeEvent has to set the drop
 * before it uses the plot height.
 */
#include "ui/discover/bxtrendview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "model/displayrules.h"
#include "ui/discover/hoverwidget.h"
#include "ui/discover/northboundchrome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHoverEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

// Margins around the plot, in pixels. plotWidth() and plotHeight() in the header carry their sums
// as 120 and 90, so a change here must be made there too.
const double kTrendLeft = 60;
const double kTrendTop = 60;
const double kTrendRight = 60;
const double kTrendBottom = 30;

} // namespace

BXTrendView::BXTrendView(QWidget *parent)
    : QWidget(parent)
{
    const QStringList colours = legendColours();
    // The order is fixed: painting, hovering and the click handler address the boxes by position,
    // 0 for both flows, 1 and 2 for the single ones, 3 for the index.
    m_checks << createCheckBox(QStringLiteral("北向资金统计"), true, colours.at(0))
             << createCheckBox(QStringLiteral("沪股通"), true, colours.at(1))
             << createCheckBox(QStringLiteral("深股通"), true, colours.at(2))
             << createCheckBox(QStringLiteral("指数"), true, colours.at(3));

    m_combo = NorthboundChrome::indexCombo(this);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &BXTrendView::onComboxIndexChange);

    m_title = new QLabel(QStringLiteral("北向资金分时图"), this);
    m_title->setStyleSheet(QStringLiteral("color: ") + COLOR_TEXT);
    m_dateLabel = new QLabel(this);
    m_dateLabel->setStyleSheet(QStringLiteral("color: ") + COLOR_TEXT);
    showTitleDate(MarketClock::today());
    m_separator = new QLabel(this);
    m_separator->setStyleSheet(NorthboundChrome::ruleSheet());
    m_separator->setMaximumHeight(1);

    m_vLine = NorthboundChrome::crossHair(this);
    m_hLine = NorthboundChrome::crossHair(this);

    m_timeLabel = new QLabel(this);
    m_timeLabel->setStyleSheet(NorthboundChrome::hairLabelSheet(true));
    m_timeLabel->setFixedSize(50, 20);
    m_timeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_timeLabel->hide();

    // The read-out's rows start with the index, unlike the boxes: row 0 belongs to box 3, and rows
    // 1 to 3 to boxes 0 to 2. hoverColours() follows the row order.
    m_hover = new HoverWidget(12, hoverColours(),
        { QStringLiteral("指数"), QStringLiteral("北向资金统计"), QStringLiteral("沪股通"),
            QStringLiteral("深股通") },
        this);
    m_hover->setStyleSheet(NorthboundChrome::hoverSheet());
    m_hover->hide();

    // WA_Hover makes Qt send hover moves with no button pressed; the widget then filters its own
    // events to catch them.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

QStringList BXTrendView::legendColours()
{
    const CacheManager *cache = CacheManager::instance();
    return { cache->upColor, cache->accentColor, cache->orangeTextColor,
        QStringLiteral("#000000") };
}

QList<QString> BXTrendView::hoverColours()
{
    const CacheManager *cache = CacheManager::instance();
    return { COLOR_TEXT, cache->upColor, cache->accentColor, cache->orangeTextColor };
}

void BXTrendView::reloadStyle()
{
    // Each line's legend swatch in the colour its line is drawn in.
    const QStringList colours = legendColours();
    for (int i = 0; i < m_checks.size(); ++i)
        m_checks.at(i)->setStyleSheet(
            NorthboundChrome::legendSheet(QStringLiteral("QCheckBox"), colours.value(i)));
    m_combo->setStyleSheet(NorthboundChrome::indexComboSheet());
    m_separator->setStyleSheet(NorthboundChrome::ruleSheet());
    m_timeLabel->setStyleSheet(NorthboundChrome::hairLabelSheet(true));
    m_hover->setColours(hoverColours());
    m_hover->setStyleSheet(NorthboundChrome::hoverSheet());
    // The painted lines read their colours from the cache in paintEvent, so a repaint is enough
    // for them.
    update();
}

QCheckBox *BXTrendView::createCheckBox(const QString &text, bool checked, const QString &colour)
{
    auto *box = new QCheckBox(text, this);
    box->setStyleSheet(NorthboundChrome::legendSheet(QStringLiteral("QCheckBox"), colour));
    box->setChecked(checked);
    // clicked fires for the user only, not for setChecked(), so ticking a box in code neither
    // repaints nor enters the handler.
    connect(box, &QCheckBox::clicked, this, &BXTrendView::onCheckBoxClicked);
    return box;
}

void BXTrendView::setCapitalFlowData(QList<SHZHCapitalFlowTrendInfo> flows)
{
    // The scale is worked out once per list and kept, so the two must change together.
    m_flows = std::move(flows);
    m_flowScale = Northbound::flowScale(m_flows);
    update();
}

void BXTrendView::setTrendData(QList<TrendDesc> points)
{
    m_points = std::move(points);
    m_priceScale = Northbound::priceScale(m_points);
    update();
}

void BXTrendView::showTitleDate(const QDate &date)
{
    m_dateLabel->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    m_dateLabel->adjustSize();
    // Right-aligned 10 pixels from the edge: a 600-pixel widget and an 80-pixel date give x = 510.
    // resizeEvent repeats this when the width changes.
    m_dateLabel->move(
        width() - QFontMetrics(m_dateLabel->font()).horizontalAdvance(m_dateLabel->text()) - 10, 6);
}

void BXTrendView::setTodayIsWork(bool today)
{
    if (today == m_todayIsWork)
        return;
    m_todayIsWork = today;
    update();
}

QString BXTrendView::getComboxCode() const
{
    return m_combo->currentData(Qt::UserRole).toString();
}

void BXTrendView::onComboxIndexChange(int index)
{
    // The signal carries no code; a receiver can read the chosen one from getComboxCode().
    if (NorthboundChrome::selectIndex(sender(), m_combo, index))
        emit updateTrendDesc();
}

void BXTrendView::onCheckBoxClicked(bool)
{
    // Called directly rather than by a signal, this finds no sender and only repaints.
    auto *box = qobject_cast<QCheckBox *>(sender());
    // One flow series always stays on; the index line may go.
    if (box && box != m_checks.at(3) && !flowShown()) {
        // The box has already toggled when clicked arrives, so no flow shown means this click
        // cleared the last one, and it is ticked again.
        box->setCheckable(true);
        box->setChecked(true);
    }
    update();
}

bool BXTrendView::flowShown() const
{
    return m_checks.at(0)->isChecked() || m_checks.at(1)->isChecked()
        || m_checks.at(2)->isChecked();
}

int BXTrendView::plotTop() const
{
    // The painter gets the same drop by translation; mouse positions are in widget coordinates and
    // need it added.
    return int(kTrendTop) + m_plotDrop;
}

bool BXTrendView::hidesToday() const
{
    // serverMinute changes without a repaint, so the answer takes effect at the next paint or
    // hover move.
    return m_todayIsWork && Northbound::inPreOpen(serverMinute);
}

void BXTrendView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_title->move(10, 6);
    m_dateLabel->move(
        w - QFontMetrics(m_dateLabel->font()).horizontalAdvance(m_dateLabel->text()) - 10, 6);
    // On a narrow chart the combo may stand in the title row, between the title and the date.
    const int titleEnd = 10 + m_title->sizeHint().width() + 8;
    // This comes before the cross-hair sizes below, because plotHeight() subtracts the drop.
    m_plotDrop = NorthboundChrome::layOutLegendRow({ m_checks.cbegin(), m_checks.cend() }, m_combo,
        w, 34, QRect(titleEnd, 4, m_dateLabel->x() - 8 - titleEnd, 24));
    m_separator->setMinimumWidth(w);
    m_separator->setGeometry(1, 30, w - 2, 1);
    // A widget smaller than its margins has a negative plot size, for example 99 - 120 = -21 at
    // width 100, so the hairs are held at zero.
    m_vLine->setFixedSize(1, std::max(0, int(plotHeight())));
    m_hLine->setFixedSize(std::max(0, int(plotWidth())), 1);
    m_slotWidth = plotWidth() / Northbound::kSlots;
}

void BXTrendView::paintEvent(QPaintEvent *)
{
    const double pw = plotWidth();
    const double ph = plotHeight();
    m_slotWidth = pw / Northbound::kSlots;
    const CacheManager *cache = CacheManager::instance();

    QPainter painter(this);
    // Half a pixel puts one-pixel lines on pixel centres, which keeps them sharp under
    // antialiasing.
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(cache->chartLineColor), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), 5, 5);
    // Moved only after the frame is drawn: the frame stays at the widget's edge while grid, labels
    // and lines go down together.
    painter.translate(0, m_plotDrop);
    drawBackground(painter, pw, ph);

    // Before the open on a working day the grid and its labels stay, without lines.
    if (hidesToday())
        return;
    const double sw = m_slotWidth;
    const Northbound::Scale prices = Northbound::drawnScale(m_priceScale);
    const Northbound::Scale flowScale = Northbound::drawnScale(m_flowScale);
    QPainterPath index, both, shanghai, shenzhen;
    for (int i = 0; i < m_points.size(); ++i) {
        // x comes from the point's own minute, not its place in the list, so a missing minute is
        // bridged by a straight line. With slots 2 pixels wide, slot 30 lies at 30 * 2 + 60 = 120.
        const QPointF p(Northbound::minuteToSlot(m_points.at(i).iMinute) * sw + kTrendLeft,
            Northbound::toY(m_points.at(i).fNow, prices, ph));
        i == 0 ? index.moveTo(p) : index.lineTo(p);
    }
    for (int i = 0; i < m_flows.size(); ++i) {
        const SHZHCapitalFlowTrendInfo &flow = m_flows.at(i);
        const double x = Northbound::timeToIndex(flow.iExtra) * sw + kTrendLeft;
        // The sum and its two parts share one scale, so their heights can be compared directly.
        const QPointF a(x, Northbound::toY(flow.fSHNetInflow + flow.fSZNetInflow, flowScale, ph));
        const QPointF b(x, Northbound::toY(flow.fSHNetInflow, flowScale, ph));
        const QPointF c(x, Northbound::toY(flow.fSZNetInflow, flowScale, ph));
        // Each path needs its own starting point; a lineTo on an empty path would begin at the
        // origin.
        if (i == 0) {
            both.moveTo(a);
            shanghai.moveTo(b);
            shenzhen.moveTo(c);
        } else {
            both.lineTo(a);
            shanghai.lineTo(b);
            shenzhen.lineTo(c);
        }
    }
    painter.setBrush(Qt::NoBrush);
    const auto stroke = [&](const QPainterPath &path, const QString &colour) {
        painter.setPen(QPen(QColor(colour), 1));
        painter.drawPath(path);
    };
    // The index goes first, so the flow lines lie over it. Whether there is anything to draw is
    // asked of the stored scales, not the drawn ones.
    if (m_checks.at(3)->isChecked() && !m_priceScale.isEmpty())
        stroke(index, COLOR_TEXT);
    if (m_flowScale.isEmpty())
        return;
    if (m_checks.at(0)->isChecked())
        stroke(both, cache->upColor);
    if (m_checks.at(1)->isChecked())
        stroke(shanghai, cache->accentColor);
    if (m_checks.at(2)->isChecked())
        stroke(shenzhen, cache->orangeTextColor);
}

void BXTrendView::drawBackground(QPainter &painter, double pw, double ph)
{
    const int rows = Northbound::gridRows(ph);
    const double rowHeight = ph / rows;
    // The labels name the grid lines of the scales the lines are drawn with.
    const Northbound::Scale prices = Northbound::drawnScale(m_priceScale);
    const Northbound::Scale flows = Northbound::drawnScale(m_flowScale);
    // Labels count down from the top: 3100 to 3000 over 4 rows gives a step of 25 and the figures
    // 3100, 3075, 3050, 3025 and 3000.
    const float priceStep = (prices.hi - prices.lo) / rows;
    const float flowStep = (flows.hi - flows.lo) / rows;
    const QPen gridPen(QColor(CacheManager::instance()->chartLineColor), 1);
    const QFontMetrics metrics(painter.font());
    for (int i = 0; i <= rows; ++i) {
        const int y = int(kTrendTop + i * rowHeight);
        painter.setPen(gridPen);
        painter.drawLine(int(kTrendLeft), y, int(kTrendLeft + pw), y);
        painter.setPen(QColor(COLOR_TEXT));
        // A scale without a range (no minutes yet: before the open) names its one figure on
        // every line: 0.00.
        if (m_checks.at(3)->isChecked()) {
            const QString text = DisplayRules::scaleText(prices.hi - i * priceStep);
            const int h = metrics.boundingRect(text).height();
            // The top label hangs below its line, the bottom one stands above it and the others
            // are centred, so none leaves the plot's height. For a text 14 high the offsets are 0,
            // 14 and 7.
            const int offset = i == 0 ? 0 : (i == rows ? h : h / 2);
            painter.drawText(
                QRect(int(kTrendLeft + pw), int(kTrendTop + i * rowHeight - offset), 60, h),
                Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, text);
        }
        // Clicks cannot turn off all three flows, but setChecked() through checkBoxes() can; the
        // left figures then go.
        if (flowShown()) {
            const QString text = DisplayRules::scaleText(flows.hi - i * flowStep);
            const int h = metrics.boundingRect(text).height();
            const int offset = i == 0 ? 0 : (i == rows ? h : h / 2);
            painter.drawText(QRect(1, int(i * rowHeight + kTrendTop - offset), 60, 20),
                Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, text);
        }
    }
    painter.setPen(gridPen);
    const int columns = Northbound::gridColumns(pw);
    for (int j = 0; j <= columns; ++j) {
        // Each x is computed from the left edge, so rounding does not add up across the columns.
        const int x = int(kTrendLeft + j * pw / columns);
        painter.drawLine(x, int(kTrendTop), x, int(kTrendTop + ph));
    }

    painter.setPen(QColor(COLOR_TEXT));
    const int top = int(kTrendTop + ph);
    const auto label = [&](const QString &text, int x) {
        const QRect bounds = metrics.boundingRect(text);
        painter.drawText(QRect(x, top, bounds.width(), bounds.height()),
            Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, text);
    };
    const QString open = QStringLiteral("9:30");
    const QString noon = QStringLiteral("11:30/13:00");
    const QString close = QStringLiteral("15:00");
    // The midday label is centred and the closing one ends at the plot's right edge. With a plot
    // 480 wide and texts 80 and 35 wide they start at 260 and 505.
    const int noonX = int(0.5 * pw + kTrendLeft - metrics.boundingRect(noon).width() / 2);
    const int closeX = int(pw + kTrendLeft - metrics.boundingRect(close).width());
    label(open, int(kTrendLeft));
    // A plot too narrow for the midday label between the other two goes without it rather than
    // run the three into one another.
    if (noonX > kTrendLeft + metrics.boundingRect(open).width() + 4
        && noonX + metrics.boundingRect(noon).width() + 4 < closeX)
        label(noon, noonX);
    label(close, closeX);
}

bool BXTrendView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::HoverMove) {
        const QPoint p = static_cast<QHoverEvent *>(event)->pos();
        // The edges count as inside, and width() - 1 matches plotWidth(): at width 603 the plot
        // runs from 60 to 542.
        const bool over = p.x() >= kTrendLeft && p.x() <= (width() - 1) - kTrendRight
            && p.y() >= plotTop() && p.y() <= (height() - 1) - kTrendBottom;
        // The slot width is a divisor below; it is zero before the first layout and at width 121,
        // and negative on anything narrower.
        if (!over || m_slotWidth <= 0) {
            m_vLine->hide();
            m_hLine->hide();
            m_timeLabel->hide();
            m_hover->hide();
        } else {
            m_vLine->show();
            m_hLine->show();
            // Rounds down to the slot under the mouse: at 2 pixels a slot, x = 131 gives 71 / 2,
            // slot 35, and the hair stands at 130. Past the last flow the hair stays on that flow;
            // with no flows k goes from -1 to 0, the left edge.
            int k = int((p.x() - kTrendLeft) / m_slotWidth);
            if (k >= m_flows.size())
                k = m_flows.size() - 1;
            if (k < 0)
                k = 0;
            m_vLine->move(int(k * m_slotWidth + kTrendLeft), plotTop());
            m_hLine->move(int(kTrendLeft), p.y());
            moveMouseTimeInfoState(p);
            setHoverWidgetState(p);
        }
    }
    // The move is not consumed: the base filter returns false, so normal handling goes on.
    return QWidget::eventFilter(watched, event);
}

void BXTrendView::moveMouseTimeInfoState(const QPoint &pos)
{
    m_timeLabel->show();
    const int flows = m_flows.size();
    const int points = m_points.size();
    int k = int((pos.x() - kTrendLeft) / m_slotWidth);
    // Limited by the shorter list: with 100 prices and 98 flows, slot 99 becomes 97. k serves as
    // slot and list index alike, so the lists are expected to hold one entry per slot from the
    // open.
    if (k >= points || k >= flows)
        k = std::min(points - 1, flows - 1);
    if (k < 0)
        k = 0;
    // Centres the 50-pixel label on the slot, then keeps it within the plot. At width 603 and 2
    // pixels a slot, slot 0 gives 35, raised to 60, and slot 240 gives 515, lowered to 493.
    const double x = std::min(
        width() - kTrendRight - 50, std::max(kTrendLeft, k * m_slotWidth + kTrendLeft - 25));
    m_timeLabel->move(int(x), int(height() - kTrendBottom));
    if (k < flows) {
        const QString text = Northbound::clockText(m_flows.at(k).iExtra);
        m_timeLabel->setText(text);
        m_hover->setTitle(text);
    } else {
        // With no flows there is no time to name; only the read-out's title is set and the label
        // keeps its text.
        m_hover->setTitle(QStringLiteral("9:30"));
    }
    // Comes last so that it replaces whichever title was set above.
    if (hidesToday())
        m_hover->setTitle(QStringLiteral("--:--"));
}

void BXTrendView::setHoverWidgetState(const QPoint &pos)
{
    m_hover->show();
    // Not limited to the lists: beyond the last entry the box still follows the mouse, and its
    // rows are left unwritten.
    const int k = std::max(0, int((pos.x() - kTrendLeft) / m_slotWidth));
    const double xs = k * m_slotWidth + kTrendLeft;
    const int hw = m_hover->width();
    const int hh = m_hover->height();
    // The box stands right of the slot unless it would pass the plot's edge. At width 603 and a
    // box 150 wide the limit is 393, so a slot at 394 puts it at 244. The vertical choice works
    // the same way from the mouse's y.
    const double x = width() - kTrendRight - hw < xs ? xs - hw : xs + 1 + m_slotWidth;
    const int y = height() - kTrendBottom - hh < pos.y() ? pos.y() - hh : pos.y() + 1;
    m_hover->move(int(x), y);
    if (k < m_flows.size()) {
        const float a = m_flows.at(k).fSHNetInflow;
        const float b = m_flows.at(k).fSZNetInflow;
        // The last argument passes on the tick of the row's own series.
        m_hover->setItemValue(1, 2, DisplayRules::scaleText(a + b), m_checks.at(0)->isChecked());
        m_hover->setItemValue(2, 2, DisplayRules::scaleText(a), m_checks.at(1)->isChecked());
        m_hover->setItemValue(3, 2, DisplayRules::scaleText(b), m_checks.at(2)->isChecked());
    }
    // A single price draws no line, and it is not read out either.
    if (k < m_points.size() && m_points.size() >= 2) {
        m_hover->setItemValue(
            0, 2, DisplayRules::scaleText(m_points.at(k).fNow), m_checks.at(3)->isChecked());
    }
    // Runs after the values so that the dashes overwrite them, in every row whatever is ticked.
    if (hidesToday()) {
        for (int row : { 1, 2, 3, 0 })
            m_hover->setItemValue(row, 2, QStringLiteral("--"), true);
    }
}

} // namespace Viroz

#include "moc_bxtrendview.cpp"
