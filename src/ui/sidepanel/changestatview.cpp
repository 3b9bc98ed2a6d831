/*
 * Turns lists of points into two line series drawn on one shared scale. Each data setter stores
 * its list, works out m_maximum, m_step and the title, then asks for a repaint; paintEvent only
 * reads that state and maps it to pixels through slotX with limitY or flowY. The setters leave
 * m_type alone, so setViewType has to name the kind of data that is to be drawn. A point's x comes
 * from its position in the list and not from its time, so a missing minute moves the later ones
 * left.
 */
#include "ui/sidepanel/changestatview.h"

#include "cache/cachemanager.h"
#include "model/displayrules.h"
#include "ui/sidepanel/sidepanelstyle.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

constexpr int kTop = 27; // y of the maximum
// TextDontClip lets a figure wider than its box run on instead of being cut off.
constexpr int kTopLeft = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

// Compares the time as a plain HHMM number: "0925" becomes 925 and is dropped, "0930" becomes 930
// and stays. Text that is not a number converts to 0, so such a point is dropped as well.
QList<ChangeStatDesc> fromTheOpen(const QList<ChangeStatDesc> &points)
{
    QList<ChangeStatDesc> kept;
    for (const ChangeStatDesc &point : points) {
        if (point.sTime.toInt() >= 930)
            kept.append(point);
    }
    return kept;
}

// Adds the two lists' counts at the same position. The first operand is widened before the
// addition, so the sum is made in 64 bits. The index must be below limitPointCount(), as both
// lists are read with at().
qint64 limitUpAt(const QList<ChangeStatDesc> &a, const QList<ChangeStatDesc> &b, int i)
{
    return qint64(a.at(i).iLimitUpCount) + b.at(i).iLimitUpCount;
}

qint64 limitDownAt(const QList<ChangeStatDesc> &a, const QList<ChangeStatDesc> &b, int i)
{
    return qint64(a.at(i).iLimitDownCount) + b.at(i).iLimitDownCount;
}

// Builds rich text for the title label; both arguments go into the markup unescaped, so they must
// not contain markup characters of their own.
QString coloured(const QString &colour, const QString &text)
{
    return QStringLiteral("<font color=") + colour + QLatin1Char('>') + text
        + QStringLiteral("</font>");
}

} // namespace

ChangeStatView::ChangeStatView(QWidget *parent)
    : QWidget(parent)
{
    m_title = new QLabel(this);
    m_title->setGeometry(5, 0, width(), 25);
    m_title->setStyleSheet(QStringLiteral("color:#ffffff;"));
}

QString ChangeStatView::title() const
{
    return m_title->text();
}

// Only positions present in both lists form a pair, so the shorter list sets the count: 120 and
// 118 points give 118.
int ChangeStatView::limitPointCount() const
{
    return int(std::min(m_first.size(), m_second.size()));
}

// Resets the title to its bare caption; the figures come back with the next data. The stored lists
// and m_maximum stay as they are, and m_maximum belongs to whichever data setter ran last.
void ChangeStatView::setViewType(PankouViewType type)
{
    m_type = type;
    if (type == ConnectFlowView)
        m_title->setText(QStringLiteral("沪深股通："));
    else if (type == LimitCompareView)
        m_title->setText(QStringLiteral("涨跌停对比："));
}

void ChangeStatView::setChangeStatDesc(QList<ChangeStatDesc> first, QList<ChangeStatDesc> second)
{
    // A reply with either list empty changes nothing, so the last chart and title stay up.
    if (first.isEmpty() || second.isEmpty())
        return;
    m_maximum = 0;
    // Filtering comes before the pairing by position: a list with more points before the open
    // would otherwise be shifted against the other.
    m_first = fromTheOpen(first);
    m_second = fromTheOpen(second);
    m_step = float(width() - 10) / Slots;
    const int n = limitPointCount();
    // Both series share one scale, so the larger of all up and down sums becomes the maximum. If
    // the filter left no pairs it stays 0, and paintEvent then draws no lines.
    for (int i = 0; i < n; ++i) {
        m_maximum = std::max({ m_maximum, double(limitUpAt(m_first, m_second, i)),
            double(limitDownAt(m_first, m_second, i)) });
    }
    if (n > 0) {
        const CacheManager *cache = CacheManager::instance();
        // The title shows the last position that both lists have, which can be earlier than the
        // end of the longer list.
        m_title->setText(QStringLiteral("涨跌停对比：")
            + coloured(cache->inflowColor, QString::number(limitUpAt(m_first, m_second, n - 1)))
            + QStringLiteral(" : ")
            + coloured(
                cache->outflowColor, QString::number(limitDownAt(m_first, m_second, n - 1))));
    }
    update();
}

// Takes the points over and scales them by the largest absolute flow of either market, since the
// axis runs from minus to plus that value. An empty list leaves the previous chart in place.
void ChangeStatView::setCapitalInfo(std::vector<SHZHCapitalFlowTrendInfo> points)
{
    if (points.empty())
        return;
    m_maximum = 0;
    m_flow = std::move(points);
    m_step = float(width() - 10) / Slots;
    for (const SHZHCapitalFlowTrendInfo &point : m_flow) {
        for (float value : { point.fSHNetInflow, point.fSZNetInflow }) {
            // A NaN or infinite flow is left out, as an infinite maximum would make the scale
            // useless for all the other points.
            if (std::isfinite(value))
                m_maximum = std::max(m_maximum, double(std::fabs(value)));
        }
    }
    const float net = m_flow.back().fSHNetInflow + m_flow.back().fSZNetInflow;
    const CacheManager *cache = CacheManager::instance();
    const QString amount = DisplayRules::scaleText(net) + QStringLiteral("亿");
    // Both comparisons are false for a NaN sum, so a last point without a usable figure ends in
    // the plain "0" title.
    if (net > 0)
        m_title->setText(QStringLiteral("沪深股通：净流入") + coloured(cache->inflowColor, amount));
    else if (net < 0)
        m_title->setText(
            QStringLiteral("沪深股通：净流出") + coloured(cache->outflowColor, amount));
    else
        m_title->setText(QStringLiteral("沪深股通：0"));
    update();
}

void ChangeStatView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The step depends on the width, so it is worked out again here as in the setters: a width of
    // 492 gives 482 / 241 = 2 pixels a slot.
    if (m_type == LimitCompareView || m_type == ConnectFlowView)
        m_step = float(width() - 10) / Slots;
    m_title->setGeometry(5, 1, width() - 6, 24);
    update();
}

// The widget's height less 27 pixels above the plot and 22 below it.
float ChangeStatView::plotHeight() const
{
    return float(height() - 49);
}

int ChangeStatView::slotX(int slot) const
{
    return int(float(slot) * m_step + 5);
}

// Maps 0 to the bottom of the plot and m_maximum to kTop. With a height of 149 the plot is 100
// high, so 25 of a maximum of 50 lands at 127 - 50 = 77. The maximum must be above 0, as it is the
// divisor.
int ChangeStatView::limitY(qint64 count) const
{
    const float h = plotHeight();
    return int(double(kTop + h) - double(float(count) * h) / m_maximum);
}

// Shifts the value by m_maximum so that the range from -maximum to +maximum fills the plot and 0
// falls halfway. With a plot height of 100 and a maximum of 40, a flow of 20 gives 127 - 60 * 100
// / 80 = 52. It needs a finite value and a maximum above 0.
int ChangeStatView::flowY(float value) const
{
    const float h = plotHeight();
    return int(double(kTop + h) - double(float(value + m_maximum) * h) / (2 * m_maximum));
}

void ChangeStatView::paintEvent(QPaintEvent *)
{
    const SidePanelPalette palette = SidePanelPalette::current();
    const int w = width();
    const int h = height();
    const float plot = plotHeight();
    QPainter painter(this);
    // Half a pixel of offset puts one-pixel lines at whole coordinates onto pixel centres;
    // antialiasing would otherwise smear them over two rows.
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(SidePanelStyle::font(font().family(), 13));

    const bool chart = m_type == LimitCompareView || m_type == ConnectFlowView;
    if (chart) {
        painter.setPen(
            QPen(QColor(0x26, 0x2e, 0x37), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        for (int y : { 26, int(0.5f * plot + 25), h - 20 })
            painter.drawLine(5, y, w - 10, y);
        painter.setPen(palette[Tone::Neutral]);
        if (m_type == LimitCompareView) {
            painter.drawText(QRect(5, 25, 100, 20), kTopLeft, QString::number(qint64(m_maximum)));
        } else if (m_maximum > 0) {
            // Without a flow yet there is no scale to label: not "0.00亿" above "-0.00亿".
            const QString scale = DisplayRules::scaleText(m_maximum) + QStringLiteral("亿");
            painter.drawText(QRect(5, 25, 100, 20), kTopLeft, scale);
            painter.drawText(QRect(5, h - 40, 100, 20), kTopLeft, QLatin1Char('-') + scale);
        }
    }

    // Without a scale there is nothing to draw a line against; slots after 15:00 lie off the day.
    if (chart && m_maximum > 0) {
        if (m_type == LimitCompareView) {
            const int n = std::min(limitPointCount(), int(Slots));
            const auto series = [&](const QColor &colour, auto countAt) {
                painter.setPen(colour);
                // Each step joins a point to the one before it, so a single point draws nothing.
                for (int i = 1; i < n; ++i) {
                    painter.drawLine(slotX(i - 1), limitY(countAt(m_first, m_second, i - 1)),
                        slotX(i), limitY(countAt(m_first, m_second, i)));
                }
            };
            series(palette[Tone::LimitUp], limitUpAt);
            series(palette[Tone::LimitDown], limitDownAt);
        } else {
            const int n = std::min(int(m_flow.size()), int(Slots));
            // The member pointer selects which market's flow is read, so one loop serves both
            // lines.
            const auto series = [&](const QColor &colour, float SHZHCapitalFlowTrendInfo::*field) {
                painter.setPen(colour);
                for (int i = 1; i < n; ++i) {
                    const float a = m_flow[i - 1].*field;
                    const float b = m_flow[i].*field;
                    // A segment needs both ends: one bad value at position 5 drops the segments 4
                    // to 5 and 5 to 6 and leaves a gap, not a jump to a false height.
                    if (std::isfinite(a) && std::isfinite(b))
                        painter.drawLine(slotX(i - 1), flowY(a), slotX(i), flowY(b));
                }
            };
            series(QColor(0x18, 0x8b, 0xe6), &SHZHCapitalFlowTrendInfo::fSHNetInflow);
            series(QColor(0xf5, 0x8f, 0x26), &SHZHCapitalFlowTrendInfo::fSZNetInflow);
        }
    }

    // The session's times under the plot, each as wide as its text in the font drawn: the close
    // ends at the plot's right edge, the midday time centred, none cut by the widget's edge.
    painter.setPen(palette[Tone::Neutral]);
    const QFontMetrics metrics(painter.font());
    const auto timeLabel = [&](int x, const QString &text) {
        painter.drawText(QRect(x, h - 20, metrics.horizontalAdvance(text) + 1, 20), kTopLeft, text);
    };
    const QString open = QStringLiteral("09:30");
    const QString noon = QStringLiteral("11:30");
    const QString close = QStringLiteral("15:00");
    timeLabel(5, open);
    // With a width of 300 and a text 36 wide, this label starts at 150 - 18 = 132 and the closing
    // one at 300 - 10 - 36 = 254.
    timeLabel(w / 2 - metrics.horizontalAdvance(noon) / 2, noon);
    timeLabel(w - 10 - metrics.horizontalAdvance(close), close);
}

} // namespace Viroz

#include "moc_changestatview.cpp"
