/*
 * Draws the latest point of a series as eleven bars, from limit-down at the left to limit-up at
 * the right, and names the count under the mouse in a tooltip. setValue reduces the point to
 * m_counts and m_scale, which both the bars and the tooltips read. Bucket numbers run the other
 * way, from 0 for limit-up to 10 for limit-down, and position turns them into places on the axis.
 * bucketCount, tipPrefix and the colour ranges in paintEvent all rely on that numbering.
 */
#include "ui/sidepanel/platechangestatview.h"

#include "ui/sidepanel/sidepanelstyle.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace Viroz {

namespace {

constexpr float kStatLeft = 10;
constexpr float kStatBase = 90; // the bars stand on this line
constexpr float kBarArea = 70; // height of the bar with the scale's count

// Counts summed in 64 bits, so that absurd figures from the network cannot overflow.
int bucketCount(const ChangeStatDesc &p, int bucket)
{
    qint64 sum = 0;
    switch (bucket) {
    case 0:
        sum = p.iLimitUpCount;
        break;
    case 1:
        sum = qint64(p.iBand20) + p.iBand21 + p.iBand22;
        break;
    case 2:
        sum = qint64(p.iBand18) + p.iBand19;
        break;
    case 3:
        sum = qint64(p.iBand16) + p.iBand17;
        break;
    case 4:
        sum = qint64(p.iBand13) + p.iBand14 + p.iBand15;
        break;
    case 5:
        sum = p.iBand12;
        break;
    case 6:
        sum = qint64(p.iBand9) + p.iBand10 + p.iBand11;
        break;
    case 7:
        sum = qint64(p.iBand7) + p.iBand8;
        break;
    case 8:
        sum = qint64(p.iBand5) + p.iBand6;
        break;
    case 9:
        sum = qint64(p.iBand2) + p.iBand3 + p.iBand4;
        break;
    default:
        sum = p.iLimitDownCount;
        break;
    }
    // The sum is cut to the range of int before the conversion, so a huge one becomes INT_MAX and
    // does not wrap to a negative count.
    return int(std::clamp<qint64>(sum, INT_MIN, INT_MAX));
}

} // namespace

PlateChangeStatView::PlateChangeStatView(QWidget *parent)
    : QWidget(parent)
{
    m_title = new QLabel(QStringLiteral("涨跌分布"), this);
    m_title->setStyleSheet(QStringLiteral("color:#ffffff"));
    m_title->setGeometry(5, 1, width(), 25);
}

// Only even places are used, which leaves a gap one bar wide between neighbours: bucket 0 stands
// at place 20, bucket 5 at 10 and bucket 10 at 0.
int PlateChangeStatView::position(int bucket)
{
    return 20 - 2 * bucket;
}

// The texts are in bucket order and must stay in step with bucketCount. The index is not checked,
// so it has to be below BucketCount.
QString PlateChangeStatView::tipPrefix(int bucket)
{
    static const QString prefixes[BucketCount]
        = { QStringLiteral("涨停："), QStringLiteral("大于7%："), QStringLiteral("5%-7%："),
              QStringLiteral("3%-5%："), QStringLiteral("0%-3%："), QStringLiteral("平盘："),
              QStringLiteral("0%--3%："), QStringLiteral("-3%--5%："), QStringLiteral("-5%--7%："),
              QStringLiteral("<-7%："), QStringLiteral("跌停：") };
    return prefixes[bucket];
}

void PlateChangeStatView::setValue(QList<ChangeStatDesc> series)
{
    m_series = std::move(series);
    // An empty series replaces the stored one but leaves the counts and the scale, so the last
    // bars stay on view.
    if (!m_series.isEmpty()) {
        const ChangeStatDesc &last = m_series.constLast();
        // Each series is drawn against its own largest count.
        m_scale = 0;
        for (int b = 0; b < BucketCount; ++b) {
            m_counts[b] = bucketCount(last, b);
            m_scale = std::max(m_scale, double(m_counts[b]));
        }
    }
    update();
}

// The largest count stands 70 pixels high: 35 on a scale of 140 is 17.5 high, with its top at
// 72.5. Without a positive scale the result is empty, which also avoids dividing by 0.
QRectF PlateChangeStatView::barRect(int bucket) const
{
    if (m_scale <= 0)
        return QRectF();
    const float h = float(double(float(m_counts[bucket]) * kBarArea) / m_scale);
    return QRectF(kStatLeft + position(bucket) * m_step, kStatBase - h, m_step, h);
}

// Tests only x, so the whole column above and below a bar answers, even for a count of 0 with no
// bar to see. With a step of 10, x = 215 lies in 210 to 220 and finds bucket 0. m_tipText is set
// only on a hit.
bool PlateChangeStatView::isInPos(const QPoint &point)
{
    const float x = float(point.x());
    for (int b = 0; b < BucketCount; ++b) {
        const float left = kStatLeft + float(position(b)) * m_step;
        if (left <= x && x <= left + m_step) {
            m_tipText = tipPrefix(b) + QString::number(m_counts[b]);
            return true;
        }
    }
    return false;
}

bool PlateChangeStatView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    if (isInPos(help->pos())) {
        QToolTip::showText(help->globalPos(), m_tipText);
    } else {
        // An empty text hides a tip still showing from another bar, and ignoring the event lets it
        // pass on to the parent.
        QToolTip::showText(QPoint(), QString());
        event->ignore();
    }
    return true;
}

void PlateChangeStatView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The 21 places are eleven bars and ten gaps, within margins of 10 on each side. Integer
    // division keeps the step whole: a width of 230 gives 10.
    m_step = float((width() - 20) / 21);
}

void PlateChangeStatView::paintEvent(QPaintEvent *)
{
    const SidePanelPalette palette = SidePanelPalette::current();
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto bars = [&](int from, int to, const QColor &colour) {
        painter.setPen(colour);
        painter.setBrush(colour);
        for (int b = from; b <= to; ++b) {
            if (m_scale > 0)
                painter.drawRect(barRect(b));
        }
    };
    bars(0, 4, palette[Tone::LimitUp]);
    bars(5, 5, palette[Tone::Neutral]);
    painter.setFont(SidePanelStyle::font(font().family(), 13));
    const float textWidth = 3 * m_step;
    const int topLeft = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    // Both captions are drawn with the pen left by the flat bar, hence their place between the
    // bars calls: after the last one they would take the limit-down colour.
    painter.drawText(QRectF(kStatLeft, 92, textWidth, 20), topLeft, QStringLiteral("跌停"));
    painter.drawText(
        QRectF(width() - 16 - textWidth, 92, textWidth, 20), topLeft, QStringLiteral("涨停"));
    bars(6, 10, palette[Tone::LimitDown]);
}

} // namespace Viroz

#include "moc_platechangestatview.cpp"
