/*
 * Draws daily flow bars and an index line over one shared row of day slots, each with its own
 * vertical scale. Flow days and index bars arrive separately and in either order; the net days
 * define the slots, and index closes are matched to them by date. The scales are worked out when
 * data or a choice changes, and painting and hovering read the stored results. Choosing another
 * index only emits a signal, and the new bars are expected back through setKlineData().
 */
#include "ui/discover/bxhistorytrendview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "model/displayrules.h"
#include "ui/discover/discoverstyles.h"
#include "ui/discover/hoverwidget.h"
#include "ui/discover/northboundchrome.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHoverEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

// plotWidth() and plotHeight() subtract these margins as plain numbers, 120 for left plus right
// and 90 for top plus bottom, so a change here has to be made there too.
const float kHistoryLeft = 60;
const float kHistoryTop = 60;
const float kHistoryRight = 60;
const float kHistoryBottom = 30;
// The two captions are also state: cumulativeMode() compares the active button's text with the
// second one, so the buttons have to be labelled from these constants.
const QString kNetMode = QStringLiteral("净流入");
const QString kCumulativeMode = QStringLiteral("累计流入");
constexpr int kModeButtonWidth = 80;
// Least room between the title and the first mode button.
constexpr int kTitleGap = 6;
// From one row of the chart's head to the next.
constexpr int kRowStep = 26;

// Day bars carry their trading day in the date field; a peer that leaves it empty has it in the
// minute field.
int barDate(const KLineDesc &bar)
{
    return int(bar.lDate != 0 ? bar.lDate : bar.lMinute);
}

// The slot of a date among the net days (ascending), -1 when it is not one of them.
int slotOf(const QList<HSHKCapitalFlowKline> &days, int date)
{
    int lo = 0;
    // An empty list makes this -1, so the loop is skipped and the result is -1.
    int hi = days.size() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int found = days.at(mid).iDate;
        if (found == date)
            return mid;
        if (found < date)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

} // namespace

BXHistoryTrendView::BXHistoryTrendView(QWidget *parent)
    : QWidget(parent)
{
    const CacheManager *cache = CacheManager::instance();
    m_title = new QLabel(QStringLiteral("北向资金历史走势图"), this);
    m_title->setStyleSheet(QStringLiteral("color: ") + COLOR_TEXT);

    m_netButton = new QPushButton(kNetMode, this);
    m_netButton->setFixedSize(kModeButtonWidth, 20);
    DiscoverStyles::styleTab(m_netButton, true);
    connect(m_netButton, &QPushButton::clicked, this, &BXHistoryTrendView::onPushButtonClicked);
    m_cumulativeButton = new QPushButton(kCumulativeMode, this);
    m_cumulativeButton->setFixedSize(kModeButtonWidth, 20);
    DiscoverStyles::styleTab(m_cumulativeButton, false);
    connect(
        m_cumulativeButton, &QPushButton::clicked, this, &BXHistoryTrendView::onPushButtonClicked);
    // Has to be set before anything asks for the mode, since cumulativeMode() reads this pointer
    // without a check.
    m_modeButton = m_netButton;

    m_radioGroup = new QButtonGroup(this);
    // series() tells the radios apart by their position in this list, so the order must stay: both
    // schemes, Shanghai, Shenzhen.
    m_radios << createRadioBtn(QStringLiteral("北向资金"), cache->upColor)
             << createRadioBtn(QStringLiteral("沪股通"), cache->upColor)
             << createRadioBtn(QStringLiteral("深股通"), cache->upColor);
    m_radios.first()->setChecked(true);

    m_separator = new QLabel(this);
    m_separator->setStyleSheet(NorthboundChrome::ruleSheet());
    m_separator->setMaximumHeight(1);

    m_combo = NorthboundChrome::indexCombo(this);
    // Connected after indexCombo() has returned, so index changes made while the combo is being
    // set up do not reach the slot.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &BXHistoryTrendView::onComboxIndexChange);

    m_vLine = NorthboundChrome::crossHair(this);
    m_hLine = NorthboundChrome::crossHair(this);
    m_dateLabel = new QLabel(this);
    m_dateLabel->setMinimumSize(100, 20);
    m_dateLabel->setStyleSheet(NorthboundChrome::hairLabelSheet(false));
    m_dateLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_dateLabel->hide();

    // Item 0 is the flow and item 1 the index, in the colours of the bars and the line; hover()
    // fills them by these numbers.
    m_hover = new HoverWidget(6, { cache->upColor, cache->accentColor },
        { QStringLiteral("北向资金数据"), QStringLiteral("指数") }, this);
    m_hover->setStyleSheet(NorthboundChrome::hoverSheet());
    m_hover->hide();

    // With this attribute Qt sends HoverMove events without a pressed button or mouse tracking,
    // and the view filters its own events to catch them.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

BXHistoryTrendView::~BXHistoryTrendView() = default;

void BXHistoryTrendView::reloadStyle()
{
    const CacheManager *cache = CacheManager::instance();
    for (QRadioButton *radio : qAsConst(m_radios))
        radio->setStyleSheet(
            NorthboundChrome::legendSheet(QStringLiteral("QRadioButton"), cache->upColor));
    m_combo->setStyleSheet(NorthboundChrome::indexComboSheet());
    m_separator->setStyleSheet(NorthboundChrome::ruleSheet());
    m_dateLabel->setStyleSheet(NorthboundChrome::hairLabelSheet(false));
    m_hover->setColours({ cache->upColor, cache->accentColor });
    m_hover->setStyleSheet(NorthboundChrome::hoverSheet());
    // Bars, line and grid take their colours from the cache at each paint, so a repaint is enough
    // for them.
    update();
}

QRadioButton *BXHistoryTrendView::createRadioBtn(const QString &text, const QString &colour)
{
    auto *button = new QRadioButton(text, this);
    button->setStyleSheet(NorthboundChrome::legendSheet(QStringLiteral("QRadioButton"), colour));
    connect(button, &QRadioButton::clicked, this, &BXHistoryTrendView::radioButtonClicked);
    // The id -1 lets Qt assign one; nothing here looks a radio up by id.
    m_radioGroup->addButton(button, -1);
    return button;
}

// New flow days renumber the slots, so the stored index bars have to be placed again after the
// ranges are rebuilt.
void BXHistoryTrendView::setCapitalKlineValue(QList<HSHKCapitalFlowKline> days)
{
    m_series = Northbound::buildFlowSeries(days);
    calculateCapitalFlowKline();
    packageKlineData();
}

void BXHistoryTrendView::setKlineData(QVector<KLineDesc> bars)
{
    // The bars are kept even when there are no flow days yet and so no slots to put them on;
    // setCapitalKlineValue() places them later.
    m_bars = std::move(bars);
    if (!m_series.net.isEmpty())
        packageKlineData();
}

QString BXHistoryTrendView::getStockCode() const
{
    // The code is the user data of the current entry; with no current entry the result is an empty
    // string.
    return m_combo->currentData(Qt::UserRole).toString();
}

void BXHistoryTrendView::setTodayIsWork(bool today)
{
    if (today == m_todayIsWork)
        return;
    m_todayIsWork = today;
    update();
}

bool BXHistoryTrendView::cumulativeMode() const
{
    return m_modeButton->text() == kCumulativeMode;
}

Northbound::Series BXHistoryTrendView::series() const
{
    if (m_radios.at(1)->isChecked())
        return Northbound::Series::Shanghai;
    if (m_radios.at(2)->isChecked())
        return Northbound::Series::Shenzhen;
    return Northbound::Series::Northbound;
}

// Has to run again after a change of series, because the cumulative range depends on the chosen
// one. The net range takes no series, so that scale is the same for all three radios.
void BXHistoryTrendView::calculateCapitalFlowKline()
{
    m_netRange = Northbound::netRange(m_series.net);
    if (m_series.net.size() < 2)
        return;
    m_cumulativeRange = Northbound::cumulativeRange(m_series.cumulative, series());
}

// With three net days and bars for the first, the third and a day not in the list, m_index ends up
// holding slots 0 and 2. The search goes through the net days in both modes.
void BXHistoryTrendView::packageKlineData()
{
    // Each close stands on the slot of its own day; closes of days without flow data are left
    // out.
    m_index.clear();
    for (const KLineDesc &bar : m_bars) {
        const int date = barDate(bar);
        const int slot = slotOf(m_series.net, date);
        if (slot >= 0)
            m_index.append(IndexPoint { slot, date, bar.fClose });
    }
    // The line is drawn in list order and must run left to right, whatever order the bars came in.
    // Two bars of one day keep their order of arrival.
    std::stable_sort(m_index.begin(), m_index.end(),
        [](const IndexPoint &a, const IndexPoint &b) { return a.slot < b.slot; });
    calculateKlineDesc();
    update();
}

// The scale spans the closes alone and is not stretched to zero: closes of 3000, 3100 and 3050
// give 3000 to 3100. With fewer than two points the range stays at its default.
void BXHistoryTrendView::calculateKlineDesc()
{
    m_indexRange = Northbound::Range();
    if (m_index.size() < 2)
        return;
    m_indexRange.max = m_indexRange.min = m_index.first().close;
    for (const IndexPoint &point : m_index) {
        m_indexRange.max = std::max(m_indexRange.max, point.close);
        m_indexRange.min = std::min(m_indexRange.min, point.close);
    }
}

int BXHistoryTrendView::today() const
{
    // Must be in the same number form as the days' iDate, since hidesDay() compares the two
    // directly.
    return Northbound::dateNumber(MarketClock::today());
}

bool BXHistoryTrendView::hidesDay(int date) const
{
    return date == today() && Northbound::inPreOpen(serverMinute);
}

void BXHistoryTrendView::onComboxIndexChange(int index)
{
    // The bars of the former index stay on the chart until setKlineData() brings new ones, as
    // nothing is cleared here.
    if (NorthboundChrome::selectIndex(sender(), m_combo, index))
        emit updateKlineData();
}

void BXHistoryTrendView::radioButtonClicked(bool)
{
    // Only the flow scale can change with the series; the index points and their range stay as
    // they are.
    calculateCapitalFlowKline();
    update();
}

void BXHistoryTrendView::onPushButtonClicked()
{
    // The button comes from sender(), so a direct call, outside a signal, does nothing.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // The old button is unmarked before the pointer moves on. A click on the active button unmarks
    // and marks the same one, so it stays active.
    DiscoverStyles::styleTab(m_modeButton, false);
    m_modeButton = button;
    DiscoverStyles::styleTab(m_modeButton, true);
    calculateCapitalFlowKline();
    update();
}

void BXHistoryTrendView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // The title must have its final size here, because its right edge decides below where the
    // buttons go.
    m_title->adjustSize();
    m_title->move(10, 6);
    // Where the mode buttons would cover the title they move to a row of their own below it,
    // and the legend with the plot follows them down.
    const int buttonsLeft = w - 2 * kModeButtonWidth - 12;
    // With a title 120 wide its right edge is 129. At a width of 300 the buttons would start at
    // 128, which is not beyond 135, so everything shifts down by 26; at 320 they start at 148 and
    // stay on the title's row.
    const int shift = buttonsLeft <= m_title->geometry().right() + kTitleGap ? kRowStep : 0;
    m_netButton->move(buttonsLeft, 6 + shift);
    m_cumulativeButton->move(w - kModeButtonWidth - 11, 6 + shift);
    m_separator->setMinimumWidth(w);
    m_separator->setGeometry(1, 30 + shift, w - 2, 1);
    // Has to be set before plotHeight() is called below, as that subtracts it.
    m_plotDrop = shift
        + NorthboundChrome::layOutLegendRow(
            { m_radios.cbegin(), m_radios.cend() }, m_combo, w, 34 + shift);
    // On a very small widget the plot size goes negative, which a widget's minimum size may not
    // be.
    const int ph = std::max(0, int(plotHeight()));
    const int pw = std::max(0, int(plotWidth()));
    m_vLine->setMinimumSize(1, ph);
    m_vLine->setMaximumSize(1, ph);
    m_hLine->setMinimumSize(pw, 1);
    m_hLine->setMaximumSize(pw, 1);
    // Hovering reads the slots too, so they are refreshed here and do not wait for the next paint.
    m_slots = Northbound::daySlots(plotWidth());
    update();
}

// For widget coordinates, as in hover(). The painting code adds no drop of its own, because its
// painter is already moved down by m_plotDrop.
int BXHistoryTrendView::plotTop() const
{
    return int(kHistoryTop) + m_plotDrop;
}

void BXHistoryTrendView::paintEvent(QPaintEvent *)
{
    const float pw = plotWidth();
    const float ph = plotHeight();
    const CacheManager *cache = CacheManager::instance();
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(
        QPen(QColor(cache->chartLineColor), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), 5, 5);
    // Done after the frame, which keeps its place; everything drawn from here on counts from
    // kHistoryTop.
    painter.translate(0, m_plotDrop);
    drawBackground(painter, pw, ph);

    m_slots = Northbound::daySlots(pw);
    const bool cumulative = cumulativeMode();
    const QList<HSHKCapitalFlowKline> &days = cumulative ? m_series.cumulative : m_series.net;
    // A local copy, since drawCandle() takes both ends by non-const reference.
    Northbound::Range range = cumulative ? m_cumulativeRange : m_netRange;
    // The days ascend, so only the last can be today. Shortening the count drops its bar without
    // moving the others.
    int count = days.size();
    if (count > 0 && hidesDay(days.last().iDate))
        --count;
    for (int i = 0; i < count; ++i)
        drawCandle(painter, days.at(i), range.max, range.min, i);

    QPainterPath line;
    bool started = false;
    for (const IndexPoint &point : m_index) {
        if (hidesDay(point.date))
            continue;
        // The point stands on the middle of its day's bar: with a bar width of 8 and a slot of 10,
        // slot 3 gives 60 + 4 + 30 = 94. This matches drawCandle() only while slot equals barWidth
        // + gap.
        const float x = kHistoryLeft + m_slots.barWidth * 0.5f + point.slot * m_slots.slot;
        // A flat index has no scale of its own: it runs through the middle of the plot.
        const float y = m_indexRange.max == m_indexRange.min ? kHistoryTop + ph / 2
                                                             : kHistoryTop + ph
                - (point.close - m_indexRange.min) * ph / (m_indexRange.max - m_indexRange.min);
        if (!started)
            line.moveTo(x, y);
        else
            line.lineTo(x, y);
        // Set after the first visible point, so a hidden one never starts the line.
        started = true;
    }
    // A path with just a starting point counts as empty in Qt, so a single close draws nothing.
    if (!line.isEmpty()) {
        painter.setBrush(Qt::transparent);
        painter.setPen(QPen(QColor(cache->accentColor), 1));
        painter.drawPath(line);
    }
}

// The left labels read the index scale and the right ones the flow scale, both from max at the top
// to min at the bottom. Expects the painter already moved down by m_plotDrop.
void BXHistoryTrendView::drawBackground(QPainter &painter, float pw, float ph)
{
    const QPen grid(QColor(CacheManager::instance()->chartLineColor), 1.0);
    const int rows = Northbound::gridRows(ph);
    const Northbound::Range axis = cumulativeMode() ? m_cumulativeRange : m_netRange;
    // The row count divides here and in the two steps below, so gridRows() has to return at least
    // 1.
    const float rowHeight = ph / rows;
    const float indexStep = (m_indexRange.max - m_indexRange.min) / rows;
    const float flowStep = (axis.max - axis.min) / rows;
    const QFontMetrics metrics(painter.font());
    // One line more than there are rows: an index range of 3000 to 3100 over 4 rows is labelled
    // 3100, 3075, 3050, 3025 and 3000.
    for (int i = 0; i <= rows; ++i) {
        const float y = kHistoryTop + i * rowHeight;
        painter.setPen(grid);
        painter.drawLine(int(kHistoryLeft), int(y), int(kHistoryLeft + pw), int(y));
        painter.setPen(QColor(COLOR_TEXT));
        const QString left = DisplayRules::scaleText(m_indexRange.max - i * indexStep);
        const int h = metrics.boundingRect(left).height();
        // The top label hangs below its line, the bottom one ends at its line and the others are
        // centred, so none leaves the plot's height.
        const int offset = i == 0 ? 0 : (i == rows ? h : h / 2);
        painter.drawText(
            QRect(1, int(y - offset), 60, h), Qt::AlignCenter | Qt::TextDontClip, left);
        const QString right = DisplayRules::scaleText(axis.max - i * flowStep);
        painter.drawText(QRect(int(kHistoryLeft + pw), int(y - offset), 60, 20),
            Qt::AlignCenter | Qt::TextDontClip, right);
    }
    painter.setPen(QColor(COLOR_TEXT));
    if (m_series.net.isEmpty())
        return;
    // The dates come from the net days in both modes, and the last one is written even while
    // hidesDay() holds back its bar.
    const QString first = Northbound::dateText(m_series.net.first().iDate);
    const QString last = Northbound::dateText(m_series.net.last().iDate);
    const QRect firstBounds = metrics.boundingRect(first);
    const QRect lastBounds = metrics.boundingRect(last);
    painter.drawText(
        QRect(int(kHistoryLeft), int(kHistoryTop + ph), firstBounds.width(), firstBounds.height()),
        Qt::AlignCenter, first);
    painter.drawText(QRect(int(kHistoryLeft + pw) - lastBounds.width(), int(kHistoryTop + ph),
                         lastBounds.width(), lastBounds.height()),
        Qt::AlignCenter, last);
}

void BXHistoryTrendView::drawCandle(
    QPainter &painter, const HSHKCapitalFlowKline &day, float &max, float &min, int slot)
{
    // A range without height would divide by zero below, so no bar is drawn.
    if (max == min)
        return;
    const float ph = plotHeight();
    const float value = Northbound::seriesValue(day, series());
    const float x = kHistoryLeft + slot * (m_slots.barWidth + m_slots.gap);
    const float yv = kHistoryTop + ph - (value - min) * ph / (max - min);
    const CacheManager *cache = CacheManager::instance();
    // A value of exactly 0 takes the down colour.
    const QColor colour(value > 0 ? cache->upColor : cache->downColor);
    painter.setPen(colour);
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    // The bar runs between its value and the zero level.
    const float signedHeight = ph * (value - std::max(min, Northbound::kZero)) / (max - min);
    // A negative height means the value lies below the baseline, so the bar starts at the baseline
    // and runs down to yv. With a range of -50 to 150, a plot height of 200 and kZero taken as 0,
    // the value 100 gives yv 110 and a bar from 110 to 210; the value -25 gives yv 235 and a bar
    // from 210 to 235.
    const float top = signedHeight > 0 ? yv : yv + signedHeight;
    painter.drawRect(QRect(int(x), int(top), int(m_slots.barWidth), int(std::fabs(signedHeight))));
}

bool BXHistoryTrendView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::HoverMove)
        hover(static_cast<QHoverEvent *>(event)->pos());
    // The event is passed on after the read-out is updated, so the usual handling still takes
    // place.
    return QWidget::eventFilter(watched, event);
}

void BXHistoryTrendView::hover(const QPoint &pos)
{
    const int w = width();
    const int h = height();
    // Outside the plot all four hover widgets are hidden together. The slot test also covers a
    // view whose slots have no width, before the position is divided by the step.
    if (pos.x() < kHistoryLeft || pos.x() > w - kHistoryRight || pos.y() < plotTop()
        || pos.y() > h - kHistoryBottom || m_slots.slot <= 0) {
        m_vLine->hide();
        m_hLine->hide();
        m_hover->hide();
        m_dateLabel->hide();
        return;
    }
    m_vLine->show();
    m_hLine->show();
    m_hover->show();

    const float step = m_slots.barWidth + m_slots.gap;
    // Every flow day can be hovered, whether or not its index close is known.
    int i = int((pos.x() - kHistoryLeft) / step);
    // Right of the last bar the last day is taken. With no days the upper bound is -1 and the
    // outer max brings i back to 0, which the size check below turns into a default record. With a
    // step of 10, x 94 gives slot 3.
    i = std::max(0, std::min(i, int(m_series.net.size()) - 1));
    const float centre = kHistoryLeft + i * step + m_slots.barWidth * 0.5f;
    const float xl = centre - 1;
    m_vLine->move(int(xl), plotTop());
    m_hLine->move(int(kHistoryLeft), pos.y());

    const int hw = m_hover->width();
    const int hh = m_hover->height();
    // The read-out goes right of the line where it fits before the margin, otherwise left. At a
    // width of 400 and a read-out of 120 the limit is 220: a line at 200 puts it at 201, a line at
    // 250 at 130. The vertical placement works the same way.
    const float hx = w - kHistoryRight - hw >= xl ? xl + 1 : xl - hw;
    const int hy = h - kHistoryBottom - hh >= pos.y() ? pos.y() + 1 : pos.y() - hh;
    m_hover->move(int(hx), hy);

    const QList<HSHKCapitalFlowKline> &days = cumulativeMode() ? m_series.cumulative : m_series.net;
    // i was limited by the net days, so it is checked again for the cumulative list.
    const HSHKCapitalFlowKline day = i < days.size() ? days.at(i) : HSHKCapitalFlowKline();
    const Northbound::Series shown = series();
    const QString name = shown == Northbound::Series::Shanghai ? QStringLiteral("沪股通")
        : shown == Northbound::Series::Shenzhen                ? QStringLiteral("深股通")
                                                : QStringLiteral("北向资金统计");
    m_hover->setItemValue(0, 1, name, true);
    // While today is hidden, its flow and close read as dashes but its date is still shown.
    const bool hiddenToday = !m_series.net.isEmpty() && hidesDay(m_series.net.last().iDate)
        && i == m_series.net.size() - 1;
    m_hover->setItemValue(0, 2,
        hiddenToday ? QStringLiteral("--")
                    : DisplayRules::scaleText(Northbound::seriesValue(day, shown)),
        true);
    const QString date = day.iDate != 0 ? Northbound::dateText(day.iDate) : QStringLiteral("--");
    m_hover->setTitle(date);

    QString close = QStringLiteral("--");
    // The close is looked up by date and not by slot, so a day without one keeps the dashes.
    for (const IndexPoint &point : m_index) {
        if (point.date == day.iDate && day.iDate != 0 && !hidesDay(point.date))
            close = DisplayRules::scaleText(point.close);
    }
    m_hover->setItemValue(1, 2, close, true);

    if (m_dateLabel->isHidden())
        m_dateLabel->show();
    m_dateLabel->setText(date);
    // The width has to be that of the new text before the label is placed by it.
    m_dateLabel->adjustSize();
    const int lw = m_dateLabel->width();
    // Centred under the line but held inside the plot: at a width of 400, a label of 100 and a
    // centre of 94, the left edge would be 44 and becomes 60.
    m_dateLabel->move(
        int(std::min(float(w) - kHistoryRight - lw, std::max(kHistoryLeft, centre - lw / 2))),
        int(h - kHistoryBottom));
}

} // namespace Viroz

#include "moc_bxhistorytrendview.cpp"
