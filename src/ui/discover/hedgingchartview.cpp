#include "ui/discover/hedgingchartview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/displayrules.h"
#include "ui/charts/hoverpanel.h"
#include "widgets/listformat.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHoverEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

// The widest value a 64-bit balance can take; the starting bounds of an axis.
constexpr double kUnbounded = 9.223372036854776e18;
constexpr double kPadding = 0.02;
// Date labels keep clear of the first and last dates at the bottom corners.
constexpr int kDateLabelWidth = 80;
constexpr int kDateLabelLead = 50;
constexpr int kStartDateRight = 105;
constexpr int kEndDateLeft = 110;

enum class Field { MarginTotal, Finance, Lending, Close };

struct Series
{
    int bit;
    const char16_t *title;
    QString CacheManager::*colour;
    bool rightAxis;
    Field field;
};

const Series kMarketSeries[] = {
    { HedgingDrawMarginTotal, u"融资融券余额", &CacheManager::orangeTextColor, false,
        Field::MarginTotal },
    { HedgingDrawFinance, u"融资余额", &CacheManager::marginLineColor, false, Field::Finance },
    { HedgingDrawLending, u"融券余额", &CacheManager::comboAccentColor, true, Field::Lending },
};
const Series kSecuritySeries[] = {
    { HedgingDrawSecurityTotal, u"融资融券余额", &CacheManager::orangeTextColor, false,
        Field::MarginTotal },
    { HedgingDrawSecurityClose, u"收盘价", &CacheManager::comboAccentColor, true, Field::Close },
};

double valueOf(const MarginTrading &day, Field field)
{
    switch (field) {
    case Field::MarginTotal:
        return day.rzrqye;
    case Field::Finance:
        return day.rzye;
    case Field::Lending:
        return day.rqye;
    case Field::Close:
        break;
    }
    return 0;
}

double valueOf(const StockTrend &day, Field field)
{
    return field == Field::Close ? day.qfqgj : day.rzrqye;
}

// The font shrunk so that text fits width: an amount cut at its box would lose its unit and read
// as another number.
QFont fitted(QFont font, const QString &text, qreal width)
{
    qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    if (advance <= width || advance <= 0)
        return font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * width / advance)));
    else
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * width / advance));
    // Glyphs do not all scale alike: a step smaller while it is still too wide.
    for (int step = 0; step < 4; ++step) {
        advance = QFontMetricsF(font).horizontalAdvance(text);
        if (advance <= width)
            break;
        if (font.pixelSize() > 1)
            font.setPixelSize(font.pixelSize() - 1);
        else if (font.pixelSize() <= 0 && font.pointSizeF() > 1.5)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        else
            break;
    }
    return font;
}

// Draws text into box in the font, shrunk to fit the box's width when it is wider.
void drawFitted(QPainter &painter, const QFont &font, const QRectF &box, const QString &text,
    Qt::Alignment vertical = Qt::AlignTop)
{
    painter.setFont(fitted(font, text, box.width()));
    // One line: a unit the layout found a hair too wide would otherwise wrap under the figure.
    painter.drawText(box, Qt::AlignLeft | vertical | Qt::TextDontClip, text);
}

// The font of an axis's labels: the one size at which the widest of them fits the axis's width.
QFont axisFont(const QFont &font, const QStringList &labels, qreal width)
{
    QFont smallest = font;
    for (const QString &label : labels) {
        const QFont one = fitted(font, label, width);
        const bool smaller = one.pixelSize() > 0 ? one.pixelSize() < smallest.pixelSize()
                                                 : one.pointSizeF() < smallest.pointSizeF();
        if (smaller)
            smallest = one;
    }
    return smallest;
}

// The series of the chart's type that its draw type selects, in the legend's order.
QList<const Series *> shownSeries(HedgingType type, HedgingDrawType drawType)
{
    QList<const Series *> shown;
    const auto collect = [&](const auto &all) {
        for (const Series &series : all) {
            if (drawType & series.bit)
                shown.append(&series);
        }
    };
    if (type == HedgingSecurity)
        collect(kSecuritySeries);
    else
        collect(kMarketSeries);
    return shown;
}

constexpr qreal kRightLabelWidth = 55;
constexpr qreal kSwatch = 12;
constexpr qreal kSwatchGap = 4;
constexpr qreal kItemGap = 12;
constexpr qreal kTitleGap = 12;
constexpr qreal kTitleWidth = 150;

// font, or limit where font would be drawn larger, whichever units each was given in.
QFont noLargerThan(const QFont &font, const QFont &limit)
{
    return QFontInfo(font).pixelSize() > QFontInfo(limit).pixelSize() ? limit : font;
}

QString dateText(const QString &tradeDate)
{
    const int blank = tradeDate.indexOf(QLatin1Char(' '));
    return blank < 0 ? tradeDate : tradeDate.left(blank);
}

} // namespace

QStringList getLabelList(const MarginTrading *day, HedgingDrawType drawType)
{
    QStringList labels;
    if (!day)
        return labels;
    for (const Series &series : kMarketSeries) {
        if (drawType & series.bit)
            labels.append(ListFormat::formatAmount(valueOf(*day, series.field)));
    }
    return labels;
}

QStringList getLabelList(const StockTrend *day)
{
    if (!day)
        return {};
    return { ListFormat::formatAmount(day->rzrqye), ListFormat::twoDecimals(day->qfqgj) };
}

HedgingChartView::Axis HedgingChartView::Axis::empty()
{
    return { -kUnbounded, kUnbounded };
}

void HedgingChartView::Axis::widen(double value)
{
    if (value > maximum)
        maximum = value;
    if (value < minimum)
        minimum = value;
}

void HedgingChartView::Axis::pad()
{
    maximum += std::abs(maximum) * kPadding;
    minimum -= std::abs(minimum) * kPadding;
}

int HedgingChartView::Axis::toY(double value, int rows) const
{
    const double range = maximum - minimum;
    if (rows <= 0)
        return kPlotTop;
    if (!(range > 0))
        return kPlotTop + kRowHeight * rows / 2;
    return int((maximum - value) * kRowHeight * rows / range + kPlotTop);
}

double HedgingChartView::Axis::lineValue(int i, int rows) const
{
    if (rows <= 0)
        return maximum;
    const double step = (maximum - minimum) / rows;
    const double value = minimum + step * (rows - i);
    // A line on zero is zero, not what the float steps leave of it.
    return std::abs(value) < std::abs(step) * 1e-6 ? 0.0 : value;
}

HedgingChartView::Axis HedgingChartView::Axis::stepped(int rows) const
{
    const double range = maximum - minimum;
    if (rows <= 0 || !std::isfinite(range) || !(range > 0))
        return *this;
    const double wanted = range / rows;
    double power = std::pow(10.0, std::floor(std::log10(wanted)));
    const double multiples[] = { 1, 2, 5 };
    int k = 0;
    // The smallest round step of at least the row the range needs, then larger ones while the
    // rows from the whole step below the minimum fall short of the maximum.
    while (multiples[k] * power < wanted * (1 - 1e-9)) {
        if (++k == 3) {
            k = 0;
            power *= 10;
        }
    }
    for (int widened = 0; widened < 8; ++widened) {
        const double step = multiples[k] * power;
        const double bottom = std::floor(minimum / step + 1e-9) * step;
        const double top = bottom + step * rows;
        if (top >= maximum - step * 1e-9)
            return { top, bottom };
        if (++k == 3) {
            k = 0;
            power *= 10;
        }
    }
    return *this;
}

HedgingChartView::HedgingChartView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    m_hoverPanel = new HoverPanel(this);
    m_hoverPanel->setPanelType(HoverPanelHeaderDots);
    m_hoverPanel->hide();
    m_hoverPanel->setAttribute(Qt::WA_StyledBackground);
    m_hoverPanel->setStyleSheet(
        QStringLiteral("background-color:rgba(19, 21, 24, 150); border:1px solid ")
        + COLOR_INFO_BOX_BORDER);
    // Titles and values share the panel's 170 pixels: text at the size the panel is laid out for.
    QFont panelFont = m_hoverPanel->font();
    panelFont.setPixelSize(kHoverTextPixels);
    m_hoverPanel->setFont(panelFont);
    m_hoverLine = new QWidget(this);
    m_hoverLine->setAttribute(Qt::WA_StyledBackground);
    m_hoverLine->setStyleSheet(QStringLiteral("background-color: #ffffff"));
    m_hoverLine->hide();
}

void HedgingChartView::setPanelRows(bool selectedOnly)
{
    m_hoverPanel->titleList.clear();
    m_hoverPanel->colorList.clear();
    auto add = [&](const Series &series) {
        if (selectedOnly && !(m_drawType & series.bit))
            return;
        m_hoverPanel->titleList.append(QString::fromUtf16(series.title));
        m_hoverPanel->colorList.append(CacheManager::instance()->*series.colour);
    };
    if (m_type == HedgingSecurity) {
        for (const Series &series : kSecuritySeries)
            add(series);
    } else if (m_type >= HedgingBothMarkets && m_type <= HedgingShenzhen) {
        for (const Series &series : kMarketSeries)
            add(series);
    }
}

void HedgingChartView::setType(HedgingType type)
{
    m_type = type;
    setPanelRows(false);
}

void HedgingChartView::setDrawType(HedgingDrawType drawType)
{
    m_drawType = drawType;
    setPanelRows(true);
    setNeedsDisplay();
}

void HedgingChartView::setData(const QList<MarginTrading *> &days)
{
    m_marketDays.clear();
    m_left = Axis::empty();
    m_right = Axis::empty();
    for (const MarginTrading *day : days) {
        if (!day)
            continue;
        m_marketDays.append(*day);
        m_left.widen(day->rzrqye);
        m_left.widen(day->rzye);
        m_right.widen(day->rqye);
    }
    if (!m_marketDays.isEmpty()) {
        m_endDate = dateText(m_marketDays.first().tradedate);
        m_startDate = dateText(m_marketDays.last().tradedate);
    }
    m_left.pad();
    m_right.pad();
    setNeedsDisplay();
}

void HedgingChartView::setStockData(const QList<StockTrend *> &days)
{
    m_securityDays.clear();
    m_left = Axis::empty();
    m_right = Axis::empty();
    for (const StockTrend *day : days) {
        if (!day)
            continue;
        m_securityDays.append(*day);
        m_left.widen(day->rzrqye);
        m_right.widen(day->qfqgj);
    }
    if (!m_securityDays.isEmpty()) {
        m_endDate = dateText(m_securityDays.first().tradedate);
        m_startDate = dateText(m_securityDays.last().tradedate);
    }
    m_left.pad();
    m_right.pad();
    setNeedsDisplay();
}

void HedgingChartView::setTitle(const QString &title)
{
    m_title = title;
    setNeedsDisplay();
}

void HedgingChartView::setTitleRowReservedRight(int pixels)
{
    if (pixels == m_titleRowReservedRight)
        return;
    m_titleRowReservedRight = pixels;
    setNeedsDisplay();
}

QFont HedgingChartView::ownLegendFont() const
{
    const QList<const Series *> shown = shownSeries(m_type, m_drawType);
    QString names;
    for (const Series *series : shown)
        names += QString::fromUtf16(series->title);
    const QFont title = titleFont();
    const qreal titleRight
        = 5 + std::min<qreal>(kTitleWidth, QFontMetricsF(title).horizontalAdvance(m_title));
    const qreal fixed
        = (kSwatch + kSwatchGap) * shown.size() + kItemGap * std::max(0, int(shown.size()) - 1);
    // Where the names would reach the title, they are set smaller to stay clear of it; and never
    // larger than the title they stand beside, which a long title may have made smaller.
    const QFont legend = fitted(chartTextFont(), names,
        width() - 10 - m_titleRowReservedRight - titleRight - kTitleGap - fixed);
    return noLargerThan(legend, title);
}

QFont HedgingChartView::titleFont() const
{
    return fitted(chartTextFont(), m_title, kTitleWidth);
}

QFont HedgingChartView::chartTextFont() const
{
    // The skin's text font names a family alone: its size is the chart's own font's, as the
    // painter resolves it, once the page's style has set it. Measured and shrunk at another
    // size, a text would be drawn larger than its neighbours.
    ensurePolished();
    return CacheManager::instance()->textFont.resolve(font());
}

void HedgingChartView::setLegendFont(const QFont &font)
{
    m_sharedLegendFont = !font.family().isEmpty();
    m_legendFont = font;
    setNeedsDisplay();
}

QFont HedgingChartView::legendFont() const
{
    return m_sharedLegendFont ? m_legendFont : ownLegendFont();
}

void HedgingChartView::setNeedsDisplay()
{
    update();
}

void HedgingChartView::setNeedsDisplay(const QRect &rect)
{
    update(rect);
}

int HedgingChartView::recordCount() const
{
    return m_type == HedgingSecurity ? m_securityDays.size() : m_marketDays.size();
}

int HedgingChartView::recordX(int k, int n, double plotWidth)
{
    if (n <= 0)
        return kLeftMargin;
    return int(kLeftMargin + plotWidth - plotWidth / n * k);
}

QVector<int> HedgingChartView::dateLabelRecords(int width, int n)
{
    QVector<int> records;
    const int labelSlots = (width - 394) / 200;
    if (labelSlots <= 0)
        return records;
    const int interval = n / labelSlots;
    if (interval <= 0)
        return records;
    const double plot = width - 130;
    for (int k = interval; k < n; k += interval) {
        const int x = recordX(k, n, plot);
        if (x - kDateLabelLead >= kStartDateRight
            && x - kDateLabelLead + kDateLabelWidth <= width - kEndDateLeft)
            records.append(k);
    }
    return records;
}

int HedgingChartView::hoverRecord(int x, int width, int n)
{
    if (n <= 0)
        return -1;
    const float step = float(width - 130) / float(n);
    if (!(step > 0))
        return -1;
    const int i = int(float(x - kLeftMargin) / step);
    if (i < 0 || i >= n)
        return -1;
    return n - 1 - i;
}

void HedgingChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_rowCount = std::max(0, int((height() - 60) / double(kRowHeight)));
    m_plotWidth = width() - 130;
}

void HedgingChartView::paintEvent(QPaintEvent *)
{
    const CacheManager *cache = CacheManager::instance();
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5, 0.5);

    painter.setBrush(QColor(cache->backgroundColor));
    painter.setPen(QColor(cache->panelHeaderColor));
    painter.drawRoundedRect(QRectF(0, 0, w - 1, h - 1), 5, 5);

    painter.setPen(QColor(m_type == HedgingSecurity ? cache->orangeTextColor : COLOR_TEXT));
    drawFitted(painter, titleFont(), QRectF(5, 5, kTitleWidth, 25), m_title);

    const QFont numbers = cache->digitFont;
    painter.setPen(QColor(COLOR_TEXT));
    // Both dates in the size the narrower end date's box allows.
    painter.setFont(fitted(
        numbers, m_endDate.size() > m_startDate.size() ? m_endDate : m_startDate, kDateLabelWidth));
    painter.drawText(QRectF(5, h - 20, 100, 25), m_startDate);
    painter.drawText(QRectF(w - 110, h - 20, kDateLabelWidth, 25), m_endDate);

    QPen grid(QColor(cache->panelHeaderColor), 1, Qt::DotLine);
    painter.setPen(grid);
    const int plotRight = kLeftMargin + int(m_plotWidth);
    for (int i = 0; i <= m_rowCount; ++i) {
        const int y = kPlotTop + i * kRowHeight;
        painter.drawLine(QPointF(kLeftMargin, y), QPointF(plotRight, y));
    }

    const int n = recordCount();
    if (n == 0 || m_rowCount <= 0)
        return;

    painter.setPen(QColor(COLOR_TEXT));
    const bool leftLabels
        = m_drawType & (HedgingDrawMarginTotal | HedgingDrawFinance | HedgingDrawSecurityTotal);
    const bool rightLabels = m_drawType & (HedgingDrawLending | HedgingDrawSecurityClose);
    QStringList lefts;
    QStringList rights;
    const Axis left = m_left.stepped(m_rowCount);
    const Axis right = m_right.stepped(m_rowCount);
    for (int i = 0; i <= m_rowCount; ++i) {
        lefts.append(
            ListFormat::formatAmount(DisplayRules::scaleLevel(left.lineValue(i, m_rowCount))));
        const double value = DisplayRules::scaleLevel(right.lineValue(i, m_rowCount));
        rights.append((m_drawType & HedgingDrawSecurityClose) ? DisplayRules::scaleText(value)
                                                              : ListFormat::formatAmount(value));
    }
    // An axis reads in one size, that of its widest label: labels shrunk each on its own would
    // make a larger figure look smaller.
    // The right one ends clear of the chart's rounded frame.
    const QFont leftFont = axisFont(numbers, lefts, 60);
    const QFont rightFont = axisFont(numbers, rights, kRightLabelWidth);
    // Each label centred on its line, the lowest as every other: the axis reads in even steps,
    // and the lowest stays clear of the dates below it. The line box is a pixel higher than its
    // centre would put it: the figures' glyphs sit low in it.
    for (int i = 0; i <= m_rowCount; ++i) {
        const int y = kPlotTop + i * kRowHeight - 16;
        if (leftLabels)
            drawFitted(painter, leftFont, QRectF(5, y, 60, 30), lefts.at(i), Qt::AlignVCenter);
        if (rightLabels)
            drawFitted(painter, rightFont, QRectF(w - 60, y, kRightLabelWidth, 30), rights.at(i),
                Qt::AlignVCenter);
    }

    // The legend, right-aligned in the title row before what the page puts there: a swatch of
    // each drawn line's colour and its name.
    {
        const QList<const Series *> shown = shownSeries(m_type, m_drawType);
        const QFont font = noLargerThan(legendFont().resolve(this->font()), titleFont());
        const QFontMetricsF metrics(font);
        qreal total
            = (kSwatch + kSwatchGap) * shown.size() + kItemGap * std::max(0, int(shown.size()) - 1);
        for (const Series *series : qAsConst(shown))
            total += metrics.horizontalAdvance(QString::fromUtf16(series->title));
        qreal x = w - 10 - m_titleRowReservedRight - total;
        painter.setFont(font);
        for (const Series *series : qAsConst(shown)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(cache->*series->colour));
            painter.drawRect(QRectF(x, 5 + (25 - 3) / 2.0, kSwatch, 3));
            painter.setBrush(Qt::NoBrush);
            x += kSwatch + kSwatchGap;
            const QString name = QString::fromUtf16(series->title);
            const qreal advance = metrics.horizontalAdvance(name);
            painter.setPen(QColor(COLOR_TEXT));
            painter.drawText(QRectF(x, 5, advance + 1, 25),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, name);
            x += advance + kItemGap;
        }
    }

    auto drawSeries = [&](const Series &series, auto valueAt) {
        if (!(m_drawType & series.bit))
            return;
        const Axis &axis = series.rightAxis ? right : left;
        painter.setPen(QPen(QColor(cache->*series.colour), 1, Qt::SolidLine));
        for (int k = 1; k < n; ++k) {
            painter.drawLine(QPointF(recordX(k, n, m_plotWidth), axis.toY(valueAt(k), m_rowCount)),
                QPointF(recordX(k - 1, n, m_plotWidth), axis.toY(valueAt(k - 1), m_rowCount)));
        }
    };
    if (m_type == HedgingSecurity) {
        for (const Series &series : kSecuritySeries)
            drawSeries(series, [&](int k) { return valueOf(m_securityDays.at(k), series.field); });
        painter.setPen(QColor(COLOR_TEXT));
        for (int k : dateLabelRecords(w, n)) {
            drawFitted(painter, numbers,
                QRectF(recordX(k, n, m_plotWidth) - kDateLabelLead, h - 20, kDateLabelWidth, 25),
                dateText(m_securityDays.at(k).tradedate));
        }
    } else {
        for (const Series &series : kMarketSeries)
            drawSeries(series, [&](int k) { return valueOf(m_marketDays.at(k), series.field); });
    }
}

bool HedgingChartView::hoverArea(const QPoint &point) const
{
    return point.x() >= kLeftMargin && point.x() <= kLeftMargin + m_plotWidth
        && point.y() >= kPlotTop && point.y() <= kPlotTop + m_rowCount * kRowHeight;
}

void HedgingChartView::hideHover()
{
    m_hoverLine->hide();
    m_hoverPanel->hide();
}

void HedgingChartView::showHover(const QPoint &point)
{
    const int x = point.x();
    m_hoverLine->setGeometry(x, kPlotTop, 1, m_rowCount * kRowHeight);
    m_hoverLine->show();
    const int rows = m_hoverPanel->titleList.size() + 1;
    m_hoverPanel->setGeometry(
        x < kHoverWidth ? x + 10 : x - kHoverWidth - 10, point.y(), kHoverWidth, 23 * rows);
    m_hoverPanel->show();
    m_hoverPanel->raise();

    const int n = recordCount();
    const int record = hoverRecord(x, width(), n);
    if (record < 0) {
        hideHover();
        return;
    }
    if (m_type == HedgingSecurity) {
        const StockTrend &day = m_securityDays.at(record);
        const QStringList both = getLabelList(&day);
        QStringList values;
        if (m_drawType & HedgingDrawSecurityTotal)
            values.append(both.at(0));
        if (m_drawType & HedgingDrawSecurityClose)
            values.append(both.at(1));
        m_hoverPanel->valueList = values;
        m_hoverPanel->headerText = dateText(day.tradedate);
    } else {
        const MarginTrading &day = m_marketDays.at(record);
        m_hoverPanel->valueList = getLabelList(&day, m_drawType);
        m_hoverPanel->headerText = dateText(day.tradedate);
    }
    m_hoverPanel->setNeedsDisplay();
}

bool HedgingChartView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverLeave:
        hideHover();
        return true;
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QPoint point = static_cast<QHoverEvent *>(event)->pos();
        if (!hoverArea(point))
            hideHover();
        else if (event->type() == QEvent::HoverMove)
            showHover(point);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace Viroz

#include "moc_hedgingchartview.cpp"
