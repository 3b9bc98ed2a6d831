/*
 * Reduces a row's inflows and outflows to four nets and draws them as bars around a fixed base
 * line. setStockBaseData fills m_nets, m_flowed and m_scale together, and painting relies on the
 * three matching. The bar width depends only on the widget's width, so it is set in the
 * constructor and on each resize.
 */
#include "ui/sidepanel/moneyflow.h"

#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/listformat.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

constexpr double kFlowBase = 77; // y of the bars' base line
constexpr double kBarHeight = 52; // height of the largest bar

// A net that is not a number counts as no flow.
double net(float inflow, float outflow)
{
    const float value = inflow - outflow;
    return std::isfinite(value) ? double(value) : 0.0;
}

} // namespace

MoneyFlow::MoneyFlow(QWidget *parent)
    : QWidget(parent)
    , m_barWidth(float((width() - 80) / 4))
{
    m_title = new QLabel(QStringLiteral("资金流向"), this);
    m_title->setStyleSheet(SidePanelStyle::titleOnBackground());
    m_title->setGeometry(5, 1, width(), 25);
}

void MoneyFlow::setStockBaseData(RDQuoteSortDescModel row)
{
    m_nets = { net(row.mainInflow1, row.mainOutflow1), net(row.mainInflow2, row.mainOutflow2),
        net(row.mediumInflow, row.mediumOutflow), net(row.smallInflow, row.smallOutflow) };
    // Flows are of the continuous trades by their side: until the first every amount is 0.
    m_flowed = false;
    for (const float amount :
        { row.mainInflow1, row.mainOutflow1, row.mainInflow2, row.mainOutflow2, row.mediumInflow,
            row.mediumOutflow, row.smallInflow, row.smallOutflow })
        m_flowed = m_flowed || (std::isfinite(amount) && amount != 0);
    // The largest net by absolute value, so inflows and outflows are drawn to the same measure.
    m_scale = 0;
    for (double value : m_nets)
        m_scale = std::max(m_scale, std::fabs(value));
    update();
}

// Only the label keeps a style of its own; the bars' colours are read from the palette at each
// paint, so a repaint is enough for them.
void MoneyFlow::reloadStyle()
{
    m_title->setStyleSheet(SidePanelStyle::titleOnBackground());
    update();
}

// The largest net gets the full 52 pixels and the others their share: -100 on a scale of 200 is 26
// high and hangs from 77 to 103. The early return also keeps a scale of 0 out of the division. The
// index must be 0 to 3.
QRectF MoneyFlow::barRect(int index) const
{
    const double value = m_nets.at(index);
    if (value == 0 || m_scale == 0)
        return QRectF();
    const double x = 10 + index * (m_barWidth + 20);
    const double h = std::fabs(value) * kBarHeight / m_scale;
    return value > 0 ? QRectF(x, kFlowBase - h, m_barWidth, h)
                     : QRectF(x, kFlowBase, m_barWidth, h);
}

void MoneyFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_barWidth = float((width() - 80) / 4);
}

void MoneyFlow::paintEvent(QPaintEvent *)
{
    const SidePanelPalette palette = SidePanelPalette::current();
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = SidePanelStyle::font(QApplication::font().family(), 10);
    painter.setFont(font);
    const int h = height();
    const double w = m_barWidth;
    for (int i = 0; i < 4; ++i) {
        const double x = 10 + i * (w + 20);
        const double value = m_nets[i];
        // A class without a net flow is neither inflow nor outflow: grey.
        const QColor colour = value > 0 ? palette[Tone::LimitUp]
            : value < 0                 ? palette[Tone::LimitDown]
                                        : palette[Tone::Neutral];
        painter.setPen(colour);
        if (value != 0) {
            painter.setBrush(colour);
            painter.drawRect(barRect(i));
        }
        // The box reaches 8 pixels past the bar on either side, as amounts are often wider than a
        // bar; with gaps of 20 that leaves 4 between neighbouring boxes.
        painter.drawText(QRectF(x - 8, h - 43, w + 16, 20), Qt::AlignCenter | Qt::TextDontClip,
            m_flowed ? ListFormat::formatAmount(value) : QStringLiteral("--"));
    }
    // The painter holds its own copy of the font, so the new size counts only once it is set
    // again.
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(palette[Tone::Neutral]);
    const QString names[4] = { QStringLiteral("超大单"), QStringLiteral("大单"),
        QStringLiteral("中单"), QStringLiteral("小单") };
    for (int i = 0; i < 4; ++i)
        painter.drawText(
            QRectF(10 + i * (w + 20), h - 20, w, 20), Qt::AlignCenter | Qt::TextDontClip, names[i]);
}

} // namespace Viroz

#include "moc_moneyflow.cpp"
