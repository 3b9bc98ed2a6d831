/*
 * Provides what indicator panes share: cursor scale texts, grid geometry, statistics over the
 * latest values of a list, the value range, clip culling, and the drawing of frames, legends and
 * labels. A calculation calls resetRange() and then widen() for its values; drawKLineFrame() and
 * getLeftScale() read the resulting maxValue and minValue afterwards. The row height has to be
 * set, by updateGridLayout() or setPos(), before plotHeight() gives a height to map over. The text
 * helpers at the end measure in the current font so that labels and legend items can end before
 * the pane's right edge.
 */
#include "model/index/baseindexmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"
#include "model/index/klineindexmodel.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

BaseIndexModel::~BaseIndexModel() = default;

void BaseIndexModel::draw(QPainter *, int, int) { }

double BaseIndexModel::getCursorXpoint(int)
{
    return 0.0;
}

void BaseIndexModel::getDegree(QPoint point, QString *left, QString *right)
{
    if (left)
        *left = getLeftScale(point.y());
    if (right)
        *right = getRightScale(point.y());
}

QString BaseIndexModel::getLeftScale(double y)
{
    // An unset range is replaced in the fields themselves, not just for this text, so a cursor
    // read-out can change the state that draw code tests.
    if (!isRangeSet()) {
        maxValue = 0.0;
        minValue = 0.0;
    }
    int digits = decimals;
    if (largeValueNoDecimals && std::max(std::fabs(maxValue), std::fabs(minValue)) >= 1000.0)
        digits = 0;
    QString text = QString::number(maxValue, 'f', digits);
    // y counts down from the pane's top, so the last row, height − 1, gives 0 and reads minValue.
    // Rows below it get the text of maxValue.
    const double fromBottom = double(height) - y - 1.0;
    if (fromBottom < 0)
        return text;
    // A pane shorter than its top margin has no scale rows: keep the top value.
    const float rows = std::trunc(height - float(top) - 1.0f);
    if (!(rows > 0))
        return text;
    // With height 121 and top 20 there are 100 rows: y = 120 reads minValue, y = 70 the middle and
    // y = 20 maxValue. Rows above top extrapolate past maxValue.
    const double value = minValue + fromBottom * double(float(maxValue - minValue)) / rows;
    return DisplayRules::scaleText(value, digits);
}

QString BaseIndexModel::getRightScale(double y)
{
    // The call is virtual, so a model that overrides getLeftScale() alone changes both sides.
    return getLeftScale(y);
}

void BaseIndexModel::clearData()
{
    maxValue = 0.0;
    minValue = 0.0;
}

void BaseIndexModel::setWidthAndHeight(float w, float h)
{
    width = w;
    height = h;
}

void BaseIndexModel::setPos(float drawWidth, float rowHeightValue)
{
    columnWidth = drawWidth;
    rowHeight = rowHeightValue;
}

// Height 122, top 20 and 4 grid rows give (122 − 20 − 2) / 4 = 25 per row. The setters only store
// their values, so a changed size or count takes effect here.
void BaseIndexModel::updateGridLayout()
{
    // A layout before the grid is known keeps the previous geometry.
    if (gridCount > 0)
        rowHeight = (height - float(top) - 2.0f) / float(gridCount);
    if (columnCount > 0)
        columnWidth = (width - leftMargin - rightMargin) / float(columnCount);
}

int BaseIndexModel::plotHeight() const
{
    const double pixels = double(gridCount) * rowHeight;
    if (!std::isfinite(pixels) || pixels <= 0)
        return 0;
    // The cap comes before the cast, because converting a double beyond int's range is undefined.
    return int(std::min(pixels, 1.0e7));
}

float BaseIndexModel::SMA(float x, int n, int m, float prev)
{
    if (n - m <= 0)
        return 0;
    // The caller feeds each result back as prev. With n = 3, m = 1, x = 9 and prev = 6 this gives
    // (9 + 2 · 6) / 3 = 7.
    return (float(m) * x + float(n - m) * prev) / float(n);
}

// Mean of the last n values. A shorter list gives 0, which looks like a real mean of 0, so callers
// must judge warm-up by the list's size.
double BaseIndexModel::MA(QList<double> list, int n)
{
    if (n <= 0 || list.isEmpty() || list.size() < n)
        return 0;
    double sum = 0;
    for (int i = list.size() - 1; i >= list.size() - n; --i)
        sum += list.at(i);
    return sum / n;
}

double BaseIndexModel::STD(QList<double> list, int n)
{
    // One value has no sample deviation (its divisor n − 1 would be 0).
    if (n <= 1 || list.size() < n)
        return 0;
    const double mean = MA(list, n);
    double sum = 0;
    for (int i = list.size() - 1; i >= list.size() - n; --i)
        sum += (list.at(i) - mean) * (list.at(i) - mean);
    return std::sqrt(sum / (n - 1));
}

// LLV and HHV read through const accessors: the list shares the caller's data, which a
// non-const access would copy whole.
double BaseIndexModel::LLV(QList<double> list, int n)
{
    if (n < 0 || list.isEmpty())
        return 0;
    // A window longer than the list shrinks to the whole list, where MA() would return 0. With n =
    // 0 the loop has no steps and the last value is returned.
    const int k = std::min(n, int(list.size()));
    double value = list.constLast();
    for (int i = list.size() - 1; i >= list.size() - k; --i)
        value = std::min(value, list.at(i));
    return value;
}

double BaseIndexModel::HHV(QList<double> list, int n)
{
    if (n < 0 || list.isEmpty())
        return 0;
    const int k = std::min(n, int(list.size()));
    double value = list.constLast();
    for (int i = list.size() - 1; i >= list.size() - k; --i)
        value = std::max(value, list.at(i));
    return value;
}

double BaseIndexModel::SUM(QList<double> list, int n)
{
    if (n < 0)
        return 0;
    // Here n = 0 means the whole list, unlike in LLV() and HHV(): for 1, 2, 3 the sum is 6 with n
    // = 0 and 5 with n = 2.
    const int k = n == 0 ? int(list.size()) : std::min(n, int(list.size()));
    double sum = 0;
    for (int i = list.size() - 1; i >= list.size() - k; --i)
        sum += list.at(i);
    return sum;
}

QColor BaseIndexModel::signColor(double value)
{
    return QColor(getColor(float(value), 0));
}

void BaseIndexModel::resetRange()
{
    maxValue = UNSET_MAX_VALUE;
    minValue = UNSET_MIN_VALUE;
}

void BaseIndexModel::widen(double value)
{
    if (!std::isfinite(value))
        return;
    maxValue = std::max(maxValue, value);
    minValue = std::min(minValue, value);
}

BaseIndexModel::IndexRange BaseIndexModel::clippedRange(
    const QPainter *painter, double x0, double step, int first, int last)
{
    // An empty or reversed range must leave here, since std::clamp() below needs its bounds in
    // order. The negated comparison also catches a NaN step.
    if (first >= last || !painter || !painter->hasClipping() || !(step > 0.0) || !std::isfinite(x0)
        || !std::isfinite(step))
        return { first, std::max(first, last) };
    const QRectF clip = painter->clipBoundingRect();
    if (clip.isEmpty())
        return { first, first };
    constexpr double slackPixels = 4.0;
    // With x0 = 10, step = 8 and a clip from x = 90 to 170, low is floor(76 / 8) − 1 = 8 and high
    // is ceil(164 / 8) + 2 = 23, so columns 8 … 22 remain.
    const double low = std::floor((clip.left() - slackPixels - x0) / step) - 1.0;
    const double high = std::ceil((clip.right() + slackPixels - x0) / step) + 2.0;
    const auto clampIndex
        = [&](double k) { return int(std::clamp(k, double(first), double(last))); };
    const int begin = clampIndex(low);
    return { begin, std::max(begin, clampIndex(high)) };
}

int BaseIndexModel::candleCenterX(int k) const
{
    return int(float(originX) + (candleWidth + candleSpace) * float(k) + candleWidth * 0.5f);
}

int BaseIndexModel::candleLeftX(int k) const
{
    return int(float(originX) + (candleWidth + candleSpace) * float(k));
}

int BaseIndexModel::legendBarIndex(int barCount, int from, int count) const
{
    const int n = barCount;
    if (n == 0)
        return -1;
    const int shown = std::min(count, n);
    const int first = n < count ? 0 : from;
    if (qint64(first) + shown > n)
        return -1;
    // With 100 bars, from 60 and count 40, no selection (−1) gives 99, selection 5 gives 65, and
    // selection 70 is held at the last bar, 99.
    qint64 idx;
    if (selectIndex == -1)
        idx = qint64(first) + shown - 1;
    else if (selectIndex < -1)
        return -1;
    else
        // Every selected bar has a legend; periods without a full window show "--".
        idx = std::min<qint64>(qint64(first) + selectIndex, n - 1);
    return idx < 0 ? -1 : int(idx);
}

int BaseIndexModel::drawKLineFrame(QPainter *painter, const QString &title, int titleY) const
{
    const IndexPalette palette = IndexPalette::current();
    const int titleWidth = textWidth(painter, title);
    painter->setPen(palette.title);
    painter->drawText(QPointF(10, titleY), title);

    painter->setPen(palette.grid);
    const double left = originX;
    const double right = originX + columnWidth;
    const ClipBounds clip(painter);
    for (int i = 0; i <= gridCount; ++i) {
        const double y = 19 + i * rowHeight;
        clip.drawLine(painter, QLineF(left, y, right, y));
    }
    const double bottom = 19 + gridCount * rowHeight;
    clip.drawLine(painter, QLineF(left, 19, left, bottom));
    clip.drawLine(painter, QLineF(right, 19, right, bottom));

    if (!hasLevels())
        return titleWidth;
    // With no grid rows there is only the top label; its step is 0, not a division by zero.
    const float step = gridCount > 0 ? float((maxValue - minValue) / gridCount) : 0.0f;
    for (int i = 0; i <= gridCount; ++i) {
        // A level that reads 0.00 is the zero line, whatever the float steps left of it: no
        // minus sign and no colour of a sign.
        const double value = DisplayRules::scaleLevel(maxValue - double(float(float(i) * step)));
        // Text is placed by its baseline and line i lies at 19 + i · rowHeight, so the top label
        // sits 14 pixels below its line, inner ones 6 below and the bottom one 4 above. The bottom
        // case is tested first, so a lone label without grid rows uses it.
        const int offset = i == gridCount ? 2 : (i == 0 ? 20 : 12);
        painter->setPen(signColor(value));
        const QString text = DisplayRules::scaleText(value);
        painter->drawText(QPointF(labelX(painter, text, originX + columnWidth + 10),
                              i * rowHeight + 5 + offset + 8),
            text);
    }
    return titleWidth;
}

double BaseIndexModel::labelX(QPainter *painter, const QString &text, double x) const
{
    return paneRight > 0 ? fittedX(painter, text, x, paneRight) : x;
}

LegendWriter::LegendWriter(QPainter *painter, int x, int baseline, int right)
    : m_painter(painter)
    , m_x(x)
    , m_baseline(baseline)
    , m_right(right)
{ }

void LegendWriter::wrapTo(int left, int lines, int lineHeight)
{
    m_lineLeft = left;
    m_linesLeft = std::max(lines - 1, 0);
    m_lineHeight = lineHeight;
}

void LegendWriter::add(const QString &text, const QColor &color)
{
    const int width = textWidth(m_painter, text);
    // An item moves down only if it fits there. With right 200 and left 10, an item 40 wide at x =
    // 180 would end at 220 and goes to the next line; one 195 wide fits on neither and ends the
    // legend.
    if (m_right > 0 && !m_full && m_x + width > m_right && m_linesLeft > 0
        && m_lineLeft + width <= m_right) {
        --m_linesLeft;
        m_x = m_lineLeft;
        m_baseline += m_lineHeight;
    }
    if (m_right > 0 && (m_full || m_x + width > m_right)) {
        // Stays set, so a later, shorter item cannot slip in after a gap.
        m_full = true;
        return;
    }
    m_painter->setPen(color);
    m_painter->drawText(QPoint(m_x, m_baseline), text);
    skip(text);
}

void LegendWriter::skip(const QString &text)
{
    m_x += textWidth(m_painter, text) + 10;
}

int textWidth(QPainter *painter, const QString &text)
{
    return QFontMetrics(painter->font()).boundingRect(text).width();
}

void TextMeasures::follow(const QFont &font)
{
    // Legends carry pushed values: the texts of past values go now and then.
    constexpr int kTexts = 32;
    // Both tables depend on the font and are dropped together. The lookup methods call this before
    // they search, because clearing would invalidate an iterator already found.
    if (!(font == m_font) || m_widths.size() > kTexts || m_advances.size() > kTexts) {
        m_font = font;
        m_widths.clear();
        m_advances.clear();
    }
}

int TextMeasures::width(const QFont &font, const QString &text)
{
    follow(font);
    auto it = m_widths.constFind(text);
    if (it == m_widths.constEnd())
        it = m_widths.insert(text, QFontMetrics(font).boundingRect(text).width());
    return *it;
}

qreal TextMeasures::advance(const QFont &font, const QString &text)
{
    follow(font);
    auto it = m_advances.constFind(text);
    if (it == m_advances.constEnd())
        it = m_advances.insert(text, QFontMetricsF(font).horizontalAdvance(text));
    return *it;
}

void drawLeftLabel(QPainter *painter, const QRectF &box, int verticalAlignment, const QString &text)
{
    const bool fits = QFontMetricsF(painter->font()).horizontalAdvance(text) <= box.width();
    painter->drawText(
        box, (fits ? Qt::AlignRight : Qt::AlignLeft) | verticalAlignment | Qt::TextDontClip, text);
}

double fittedX(QPainter *painter, const QString &text, double x, double right)
{
    return fittedX(QFontMetricsF(painter->font()).horizontalAdvance(text), x, right);
}

double fittedX(double advance, double x, double right)
{
    // The limit at 0 is applied last: an advance of 50 wanted at 480 with right 500 starts at 450,
    // while a text wider than right starts at 0 and runs past it.
    return std::max(0.0, std::min(x, right - advance));
}

} // namespace Viroz
