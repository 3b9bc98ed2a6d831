// Painting of the side panel's stock pane (order book, seal block, quote grid, trades), index
// pane and chip pane, and the trades' right-click menu. Every text comes ready from the pane
// model; rows outside the paint event's region are skipped.

#include "ui/sidepanel/stockbaseview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/sidepanel/sidepanelformat.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace Viroz {

namespace {

using SidePanelFormat::kNameGap;
using SidePanelFormat::kOrderBookTop;
using SidePanelFormat::kRowHeight;

// The fonts used by the painters, by family and pixel size, kept together so that they are built
// once and not at each paint.
struct PaneFonts
{
    QFont regular13;
    QFont regular15;
    QFont regular16;
    QFont regular22;
    QFont digits13;
    QFont digits15;
    QFont digits16;
};

QFont fontOf(const QString &family, int size)
{
    return SidePanelStyle::font(family, size);
}

const PaneFonts &fonts()
{
    // A local static is built at the first call, which comes from painting and so after the
    // application object exists. QFont objects at namespace scope would be built before it.
    static const PaneFonts f { fontOf(FONT_FAMILY_REGULAR, 13), fontOf(FONT_FAMILY_REGULAR, 15),
        fontOf(FONT_FAMILY_REGULAR, 16), fontOf(FONT_FAMILY_REGULAR, 22),
        fontOf(FONT_FAMILY_DIGITS, 13), fontOf(FONT_FAMILY_DIGITS, 15),
        fontOf(FONT_FAMILY_DIGITS, 16) };
    return f;
}

// Appended to the menu entry of the current mode. onSwitchTickDisplay recognises that entry by the
// same mark, so the two must change together.
const QString kChecked = QStringLiteral("    √");
// Values are placed by their boxes, not cut by them.
constexpr int kRightTop = Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip;
// Room between a grid label and its value beyond a blank of the label's font: the widths the
// grid is laid out by are whole pixels, the texts as drawn are not.
constexpr int kIndexLabelSlack = 2;

} // namespace

// --- Frame ----------------------------------------------------------------------------------

void StockBaseView::markTextsDirty()
{
    // Just sets a flag. The rebuild waits for the next call of texts(), so several changes between
    // two paints cost one rebuild.
    m_textsDirty = true;
}

// Collects what the pane model builds its texts from. Quote, row and trades go in as pointers to
// the view's members, so the input is meant for immediate use. A change to a field read here needs
// markTextsDirty, or the old texts stay on screen.
StockPaneInput StockBaseView::paneInput() const
{
    StockPaneInput input;
    input.quote = &m_quote;
    input.row = &m_row;
    input.ticks = &m_ticks;
    input.kind = kind();
    input.limitHighlight = m_limitHighlight;
    input.displayMode = m_tickDisplayMode;
    input.themeText = m_limitThemeText;
    input.turnoverText = m_limitBoardTurnover;
    input.width = width();
    input.rows = m_rows;
    return input;
}

// Returns the texts, rebuilding them first when they are marked dirty or when the palette belongs
// to another skin than the current one. A skin change is thus noticed without anyone marking the
// texts. The model, palette and flag are mutable so that this can happen in a const call.
const StockPaneTexts &StockBaseView::texts() const
{
    if (m_textsDirty || m_palette.skinId() != CacheManager::instance()->skinId) {
        m_palette = SidePanelPalette::current();
        m_model.rebuild(paneInput());
        m_textsDirty = false;
    }
    return m_model.texts();
}

bool StockBaseView::dirty(int top, int bottom) const
{
    // Tests a strip over the full width, with top included and bottom excluded: dirty(50, 75)
    // covers the pixel rows 50 to 74.
    return m_dirtyRegion.intersects(QRect(0, top, width(), bottom - top));
}

void StockBaseView::paintEvent(QPaintEvent *event)
{
    // Stored before any painter runs, since dirty() reads it.
    m_dirtyRegion = event->region();
    // Called for its effect: it refreshes the model and the palette, which the painters below read
    // directly without checking whether they are current.
    texts();
    QPainter painter(this);
    // With antialiasing, a one-pixel line on whole coordinates would be spread over two pixel
    // rows. Half a pixel of shift centres it on one.
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_palette[Tone::Line]);
    const int type = kind();
    // The chip pane is tested first, so it takes the place of the kind's own pane whatever the
    // kind is. A kind matching none of the branches gets no painting here.
    if (m_tickType == StockBaseTickChouma)
        _drawChouma(&painter);
    else if (type == 1 || type == 3 || type == 7)
        _drawStock(&painter);
    else if (type == 2 || type == 5 || type == 20)
        _drawIndex(&painter);
}

// --- Stock pane -----------------------------------------------------------------------------

void StockBaseView::_drawStock(QPainter *p)
{
    const StockPaneTexts &t = m_model.texts();
    const SidePanelPalette &c = m_palette;
    const PaneFonts &f = fonts();
    const int w = width();
    const int h = height();
    const int half = w / 2;
    const SidePanelFormat::StockPaneRows &rows = m_rows;
    const int rowHeight = rows.row;
    // The book is five sell rows followed by five buy rows of the same height, so the buy side
    // starts five rows down.
    const int buyTop = kOrderBookTop + 5 * rowHeight;

    const auto hoverBox = [&](int top) {
        p->setPen(c[Tone::Hover]);
        p->setBrush(c[Tone::Hover]);
        p->drawRect(1, top, w - 2, rowHeight);
        // Without this reset the frame rectangle drawn below would be filled with the hover colour
        // and cover the row highlight.
        p->setBrush(Qt::NoBrush);
        // The frame and separators keep the line colour whether or not a row is highlighted.
        p->setPen(c[Tone::Line]);
    };
    // Drawn before the texts, which would otherwise be covered by the filled box. The row counts
    // through both sides of the book: 0 is the top sell row, and 5 lands on buyTop, the first buy
    // row.
    if (m_bookHoverRow >= 0)
        hoverBox(kOrderBookTop + rowHeight * m_bookHoverRow);
    if (m_tickHoverRow >= 0)
        hoverBox(rows.tickTop() + 2 + rowHeight * m_tickHoverRow);

    p->drawRect(0, 0, w - 1, h - 1);

    if (dirty(0, 50)) {
        p->setPen(c[t.nameTone]);
        if (t.stockNameFits) {
            p->setFont(f.regular22);
            p->drawText(10, 25, t.stockName);
        } else {
            // A long name takes the room left of the code, on two lines if need be.
            p->setFont(f.regular15);
            // The box starts at 5 and ends at half - 10 - kNameGap, which leaves exactly kNameGap
            // before the code drawn at half - 10.
            p->drawText(QRect(5, 5, half - 10 - kNameGap - 5, 40),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, t.stockName);
        }
        p->setFont(f.digits16);
        p->setPen(c[Tone::Text]);
        p->drawText(half - 10, 25, t.code);
    }

    // This font stays in force for the order book labels and the grid labels further down, up to
    // the switch to digits.
    p->setFont(f.regular13);
    p->setPen(c[Tone::Label]);
    if (dirty(50, 75))
        p->drawText(10, 68, QStringLiteral("五档盘口"));
    if (dirty(75, 100)) {
        p->drawText(10, 93, QStringLiteral("委比"));
        p->drawText(half + 10, 93, QStringLiteral("委差"));
    }

    p->setPen(c[Tone::Line]);
    for (int y : { 0, 75, kOrderBookTop, buyTop, rows.bookBottom(), rows.tickTop(), h })
        p->drawLine(0, y, w, y);
    p->drawLine(0, 0, 0, h);
    p->drawLine(w, 0, w, h);

    p->setPen(c[Tone::Label]);
    // Sell labels count down and buy labels count up, so the best prices meet in the middle: k = 0
    // gives 卖5 and 买1, k = 4 gives 卖1 and 买5. A sealed side leaves its labels out, because
    // drawBuyOrSell writes the seal rows there.
    for (int k = 0; k < 5; ++k) {
        const int sell = kOrderBookTop + rowHeight * k;
        const int buy = buyTop + rowHeight * k;
        if (!t.sealedUp && dirty(sell, sell + rowHeight))
            p->drawText(10, sell + rows.inRow(18), QStringLiteral("卖") + QString::number(5 - k));
        if (!t.sealedDown && dirty(buy, buy + rowHeight))
            p->drawText(10, buy + rows.inRow(17), QStringLiteral("买") + QString::number(k + 1));
    }
    const QStringList &left = StockPaneModel::stockLeftLabels();
    const QStringList &right = StockPaneModel::stockRightLabels();
    const int gridTop = rows.bookBottom();
    for (int r = 0; r < 10; ++r) {
        // The strip is 31 pixels high on a pitch of 20, so a row is also redrawn when the region
        // touches just the upper part of the next one, where its text may reach.
        if (!dirty(gridTop + 20 * r, gridTop + 31 + 20 * r))
            continue;
        p->drawText(5, gridTop + 18 + 20 * r, left.at(r));
        p->drawText(half + 5, gridTop + 18 + 20 * r, right.at(r));
    }

    p->setFont(f.digits13);
    // Frame, name, code and labels appear even without a usable quote. The values below need one.
    if (!t.valid)
        return;

    if (dirty(25, 50)) {
        p->setPen(c[t.price.tone]);
        p->drawText(10, 43, t.price.text);
        p->drawText(half - 20, 43, t.change.text);
        // The sign gives the side: above 0 the box behind the percentage is in the rise colour,
        // below 0 in the fall colour, and the text turns neutral to stand out on it. At 0 there is
        // no box and the percentage keeps the price's tone.
        if (t.headerLimitBox != 0) {
            p->fillRect(
                QRect(w - 58, 25, 58, 25), c[t.headerLimitBox > 0 ? Tone::Rise : Tone::Fall]);
            p->setPen(c[Tone::Neutral]);
        }
        p->drawText(SidePanelFormat::headerPercentLeft(
                        w, w - 55, p->fontMetrics().horizontalAdvance(t.percent)),
            43, t.percent);
    }
    // The three helpers set no font of their own and rely on the digits font chosen above.
    drawBuyOrSell(p);
    drawStockDetail(p, gridTop + 5);
    drawTicker(p, rows.tickTop());
}

// Fills the book with prices and volumes, or with the seal figures on a side that is sealed, then
// writes the order ratio and difference. Each side is decided separately.
void StockBaseView::drawBuyOrSell(QPainter *p)
{
    const StockPaneTexts &t = m_model.texts();
    const SidePanelPalette &c = m_palette;
    const SidePanelFormat::StockPaneRows &rows = m_rows;
    const int rowHeight = rows.row;
    const int buyTop = kOrderBookTop + 5 * rowHeight;
    const int w = width();
    const int half = w / 2;
    const auto level = [&](const BookLevel &l, int rowTop) {
        if (!dirty(rowTop + rows.inRow(3), rowTop + rows.inRow(3) + rowHeight))
            return;
        p->setPen(c[l.price.tone]);
        p->drawText(half - 20, rowTop + rows.inRow(17), l.price.text);
        p->setPen(c[Tone::Text]);
        p->drawText(QRect(w - 70, rowTop + rows.inRow(3), 65, rowHeight), kRightTop, l.volume);
    };
    // Takes a baseline and not a row top, since the two seal blocks sit at different heights
    // within their rows.
    const auto sealRow = [&](const QString &label, const PaneText &value, int baseline) {
        if (!dirty(baseline - 17, baseline + 8))
            return;
        p->setPen(c[Tone::Neutral]);
        p->drawText(30, baseline, label);
        p->setPen(c[value.tone]);
        p->drawText(w - 100, baseline, value.text);
    };

    // The sell side from 卖5 at the top down to the best ask; the buy side from the best bid.
    if (t.sealedUp) {
        for (int k = 0; k < 5; ++k)
            sealRow(StockPaneModel::sealUpLabels().at(k), t.sealUp[k],
                kOrderBookTop + rowHeight * k + rows.inRow(17));
    } else {
        // Index 0 is the best ask and belongs in the fifth row, so the row is 4 - k. With three
        // levels, k = 2, 1 and 0 go to rows 2, 3 and 4, and the two top rows stay without a price.
        for (int k = int(t.sell.size()) - 1; k >= 0; --k)
            level(t.sell.at(k), kOrderBookTop + rowHeight * (4 - k));
    }
    if (t.sealedDown) {
        for (int k = 0; k < 4; ++k)
            sealRow(StockPaneModel::sealDownLabels().at(k), t.sealDown[k],
                buyTop + rowHeight * k + rows.inRow(30));
    } else {
        for (int k = 0; k < t.buy.size(); ++k)
            level(t.buy.at(k), buyTop + rowHeight * k);
    }

    if (dirty(75, 100)) {
        p->setPen(c[t.orderRatio.tone]);
        p->drawText(60, 93, t.orderRatio.text);
        // Written with the pen of the ratio above, so both figures share one tone.
        p->drawText(QRect(w - 70, 79, 65, kRowHeight), kRightTop, t.orderDifference);
    }
}

void StockBaseView::drawStockDetail(QPainter *p, int top)
{
    const StockPaneTexts &t = m_model.texts();
    const SidePanelPalette &c = m_palette;
    const int w = width();
    const int half = w / 2;
    // Value rectangles (x, width) of the rows whose cell differs from the usual 75 px.
    const auto leftRect = [half](int r) {
        switch (r) {
        case 4:
        case 9:
            return std::pair(half - 90, 85);
        case 8:
            return std::pair(half - 85, 80);
        default:
            return std::pair(half - 80, 75);
        }
    };
    // Built the same way for the right column, where each cell ends at w - 5.
    const auto rightRect = [w](int r) {
        switch (r) {
        case 8:
            return std::pair(w - 85, 80);
        case 9:
            return std::pair(w - 90, 85);
        default:
            return std::pair(w - 80, 75);
        }
    };
    const int align = kRightTop;
    for (int r = 0; r < 10; ++r) {
        const int y = top + 20 * r;
        // With top five pixels below the grid's start, this is the same strip that _drawStock
        // tests for the labels, so a label and its value are redrawn together.
        if (!dirty(y - 5, y + 26))
            continue;
        const auto [lx, lw] = leftRect(r);
        p->setPen(c[t.left[r].tone]);
        p->drawText(QRect(lx, y, lw, 26), align, t.left[r].text);
    }
    for (int r = 0; r < 10; ++r) {
        const int y = top + 20 * r;
        if (!dirty(y - 5, y + 26))
            continue;
        // Just the first three rows of the right column can carry a box. It is filled before the
        // value is written, so that the value lies on top of it.
        if (r < 3 && t.gridBoxes[r].side != 0)
            p->fillRect(t.gridBoxes[r].rect, c[t.gridBoxes[r].side > 0 ? Tone::Rise : Tone::Fall]);
        const auto [rx, rw] = rightRect(r);
        p->setPen(c[t.right[r].tone]);
        p->drawText(QRect(rx, y, rw, 26), align, t.right[r].text);
    }
}

void StockBaseView::drawTicker(QPainter *p, int top)
{
    const StockPaneTexts &t = m_model.texts();
    // A copy, so that painting leaves the stored scroll offset alone whatever visibleTrades does
    // with its argument.
    int offset = m_tickOffset;
    const QVector<int> trades
        = SidePanelFormat::visibleTrades(t.ticks.size(), m_visibleTickRows, offset);
    const int rowHeight = m_rows.row;
    // v is the row on screen, and trades.at(v) is the index of the trade shown there. The three
    // extra pixels in the test cover text that reaches below its row.
    for (int v = 0; v < trades.size(); ++v) {
        const int rowTop = top + rowHeight * v;
        if (dirty(rowTop, rowTop + rowHeight + 3))
            readTick(p, rowTop + m_rows.inRow(20), t.ticks.at(trades.at(v)));
    }
}

void StockBaseView::readTick(QPainter *p, int baseline, const TickRowTexts &row)
{
    const SidePanelPalette &c = m_palette;
    const int w = width();
    p->setPen(c[Tone::Label]);
    p->drawText(10, baseline, row.time);
    p->setPen(c[row.price.tone]);
    p->drawText(w / 2 - 20, baseline, row.price.text);
    p->setPen(c[row.volume.tone]);
    // Right alignment needs a box and not a baseline. Its top is set 13 pixels above the baseline
    // to bring the volume level with the time and the price, and its right edge is w - 5.
    p->drawText(QRect(w - 95, baseline - 13, 90, m_rows.row), kRightTop, row.volume.text);
}

// --- Index pane -----------------------------------------------------------------------------

void StockBaseView::_drawIndex(QPainter *p)
{
    const StockPaneTexts &t = m_model.texts();
    const SidePanelPalette &c = m_palette;
    const PaneFonts &f = fonts();
    const int w = width();
    const int h = height();
    const int half = w / 2;

    p->drawRoundedRect(QRectF(0, 0, w, h), 3, 3);
    p->setPen(c[Tone::Neutral]);
    if (t.indexNameFits) {
        p->setFont(f.regular22);
        p->drawText(5, 25, t.indexName);
        p->setFont(f.digits16);
        p->drawText(half - 8, 25, t.code);
    } else {
        p->setFont(f.regular15);
        // The box ends kNameGap before half + 10, where the code goes in this case. A name that
        // fits has its code further left, at half - 8.
        p->drawText(QRect(5, 5, half + 10 - kNameGap - 5, 40),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, t.indexName);
        p->setFont(f.digits15);
        p->drawText(half + 10, 20, t.code);
    }

    const int o = SidePanelFormat::indexGridOffset(kind());
    const QStringList &left = StockPaneModel::indexLeftLabels();
    const QStringList &right = StockPaneModel::indexRightLabels();
    // Each label and value keeps its width: the split between the columns follows the widest
    // pair of each.
    const QFontMetrics labels(f.regular13);
    // At least a blank between each label and its value; where the pane is too narrow for the
    // values at 13 pixels (a morning's volume in 万手 beside a 万亿 market value) they take a
    // pixel or two less rather than run into their labels.
    const int labelGap = labels.horizontalAdvance(QLatin1Char(' ')) + kIndexLabelSlack;
    QFont valueFont = f.digits13;
    int leftNeed = 0;
    int rightNeed = 0;
    // Tries 13, 12 and 11 pixels and stops at the first size that fits. If 13 is too wide and 12
    // fits, valueFont and both needs are left at their values for 12. If none fits, those for 11
    // are used.
    for (int pixels : { 13, 12, 11 }) {
        valueFont.setPixelSize(pixels);
        const QFontMetrics values(valueFont);
        // Reset at each size, since std::max would otherwise keep the wider result of the larger
        // font.
        leftNeed = 0;
        rightNeed = 0;
        for (int r = 0; r < 7; ++r) {
            // Without a valid quote a value counts as 0 wide, so the columns are then laid out by
            // the labels alone.
            leftNeed = std::max(leftNeed,
                labels.horizontalAdvance(left.at(r)) + labelGap
                    + (t.valid ? values.horizontalAdvance(t.indexLeft[r].text) : 0));
            rightNeed = std::max(rightNeed,
                labels.horizontalAdvance(right.at(r)) + labelGap
                    + (t.valid ? values.horizontalAdvance(t.indexRight[r].text) : 0));
        }
        if (SidePanelFormat::indexGridFits(w, leftNeed, rightNeed))
            break;
    }
    const SidePanelFormat::IndexGridColumns columns
        = SidePanelFormat::indexGridColumns(w, leftNeed, rightNeed);
    p->setFont(f.regular13);
    p->setPen(c[Tone::Label]);
    for (int r = 0; r < 7; ++r) {
        p->drawText(5, o + 19 + 20 * r, left.at(r));
        p->drawText(columns.rightStart, o + 19 + 20 * r, right.at(r));
    }

    // The header line keeps the 13-pixel digits even when the grid below has to use smaller ones.
    p->setFont(f.digits13);
    if (!t.valid)
        return;
    p->setPen(c[t.price.tone]);
    p->drawText(20, 43, t.price.text);
    p->drawText(half - 20, 43, t.change.text);
    p->drawText(SidePanelFormat::headerPercentLeft(
                    w, w - 50, p->fontMetrics().horizontalAdvance(t.percent)),
        43, t.percent);
    // Must be the font that the columns were measured with, or the values could run into their
    // labels.
    p->setFont(valueFont);
    // The value boxes start 13 pixels above the label baseline at o + 19, the same distance that
    // readTick uses.
    drawIndexDetail(p, o + 6, columns);
}

void StockBaseView::drawIndexDetail(
    QPainter *p, int top, const SidePanelFormat::IndexGridColumns &columns)
{
    const StockPaneTexts &t = m_model.texts();
    const SidePanelPalette &c = m_palette;
    const int w = width();
    const int align = kRightTop;
    for (int r = 0; r < 7; ++r) {
        p->setPen(c[t.indexLeft[r].tone]);
        // The box spans from 5 to leftEnd, so the value ends at the column's edge while its label
        // starts at the left of the same space.
        p->drawText(QRect(5, top + 20 * r, columns.leftEnd - 5, 26), align, t.indexLeft[r].text);
    }
    for (int r = 0; r < 7; ++r) {
        p->setPen(c[t.indexRight[r].tone]);
        // Starts where the label starts and ends at w - 5. Label and value share this width, which
        // is why rightNeed is the sum of the two.
        p->drawText(QRect(columns.rightStart, top + 20 * r, w - 5 - columns.rightStart, 26), align,
            t.indexRight[r].text);
    }
}

// --- Chip pane ------------------------------------------------------------------------------

void StockBaseView::_drawChouma(QPainter *p)
{
    const SidePanelPalette &c = m_palette;
    const int w = width();
    const int h = height();
    // The frame starts at 35 to leave the heading above it free, and its lower edge lies at 35 + h
    // - 36 = h - 1. No brush is set, so it stays an outline.
    p->drawRect(0, 35, w - 1, h - 36);
    p->setPen(c[Tone::Neutral]);
    p->setFont(SidePanelStyle::font(QGuiApplication::font().family(), 16));
    p->drawText(20, 25, SidePanelFormat::shortCode(m_row.dtSecCode));
    // The heading is neutral unless the model gives the name the highlight tone. The name's other
    // tones are not taken over here.
    if (m_model.texts().nameTone == Tone::Highlight)
        p->setPen(c[Tone::Highlight]);
    p->setFont(fonts().regular16);
    p->drawText(100, 25, m_row.name);
    m_chouma.draw(p, w - 10);
}

// --- Tick menu ------------------------------------------------------------------------------

void StockBaseView::_initMenu()
{
    // The menu is built when it is first wanted and kept afterwards. A second build would add a
    // second menu and a second connection.
    if (m_tickMenu)
        return;
    m_tickMenu = new QMenu(QStringLiteral("突出涨跌停"), this);
    m_tickMenu->setStyleSheet(SidePanelStyle::tickMenu());
    auto *hands = new QAction(QStringLiteral("切换手数") + kChecked, this);
    // The data holds the display mode of the entry, 0 or 1. _showMenu reads it back, so the
    // entries can change their text without losing their meaning.
    hands->setData(0);
    auto *amounts = new QAction(QStringLiteral("切换金额"), this);
    amounts->setData(1);
    m_tickMenu->addAction(hands);
    m_tickMenu->addAction(amounts);
    connect(m_tickMenu, &QMenu::triggered, this, &StockBaseView::onSwitchTickDisplay);
}

void StockBaseView::_showMenu()
{
    _initMenu();
    // The texts are written again at each opening, so the mark follows m_tickDisplayMode: in mode
    // 1 the first entry loses it and the second gains it.
    for (QAction *action : m_tickMenu->actions()) {
        const int mode = action->data().toInt();
        const QString name = mode == 0 ? QStringLiteral("切换手数") : QStringLiteral("切换金额");
        action->setText(mode == m_tickDisplayMode ? name + kChecked : name);
    }
    // exec returns when the menu closes, and a chosen entry has been handled by
    // onSwitchTickDisplay by then.
    m_tickMenu->exec(QCursor::pos());
}

void StockBaseView::onSwitchTickDisplay(QAction *action)
{
    // The entry with the mark is the mode already in force, so choosing it changes nothing.
    if (!action || action->text().contains(QStringLiteral("√")))
        return;
    // An entry that gets this far has no mark, so its text is the bare name and can be compared as
    // a whole.
    m_tickDisplayMode = action->text() == QStringLiteral("切换手数") ? 0 : 1;
    // The volume texts depend on the mode, so they are rebuilt before the repaint shows them.
    markTextsDirty();
    update();
}

} // namespace Viroz
