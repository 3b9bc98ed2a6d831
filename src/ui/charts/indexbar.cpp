/*
 * Paints three index cells from one small table of figures and opens an intraday pop-up for the
 * cell under the mouse. A reply carrying the bar's window id fills both the kept rows and the
 * table; pushes then overwrite the table alone. Painting, hovering and double-clicking take their
 * positions from the same cached layout, so the mouse ranges follow the text. Entering a cell
 * requests its minutes, and the later reply fills the pop-up. The pop-up has to exist before
 * styling or mouse handling, because both use it unchecked.
 */
#include "ui/charts/indexbar.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "domain/quotesort.h"
#include "domain/trend.h"
#include "model/displayrules.h"
#include "model/rdquotesortdescadapter.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"
#include "widgets/listformat.h"
#include "widgets/widgetskin.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Viroz {

namespace {

const int POPUP_WIDTH = 530;
const int POPUP_HEIGHT = 353;
// Measured from the parent's bottom edge to the pop-up's top: with a height of 353 the pop-up ends
// 389 - 353 = 36 pixels above that edge.
const int POPUP_TOP_FROM_BOTTOM = 389;
const int CELL_STEP = 300;
// Offsets for the first cell; CELL_STEP is added once per further cell, so the third label usually
// stands at 10 + 2 * 300 = 610.
const int TEXT_X[5] = { 10, 50, 120, 180, 235 };
const int TEXT_W[5] = { 50, 70, 60, 50, 70 };
const int POPUP_X[3] = { 20, 170, 470 };

} // namespace

// The position of a code here is its cell number everywhere: it indexes figures, the labels in
// cellText() and POPUP_X, so all of them must change order together.
const QStringList &IndexBar::indexCodes()
{
    static const QStringList codes = { SH_INDEX_000001, SZ_INDEX_399001, SZ_INDEX_399006 };
    return codes;
}

// Tries the usual places first and packs only if the last text passes right, dropping one column
// per round. With widths 30, 60, 50, 50, 60 in each cell the usual layout reaches 896 and the
// packed one 864; for a right of 700 the amounts go too, which reaches 666. Two columns are
// returned even if they do not fit.
IndexBar::Layout IndexBar::layoutCells(const int textWidths[3][5], int right)
{
    constexpr int gap = 6; // between the texts of a cell
    constexpr int cellGap = 16; // before the label of the next cell
    const auto place = [&](bool packed, int columns) {
        Layout layout;
        int reached = 0;
        for (int cell = 0; cell < 3; ++cell) {
            for (int column = 0; column < columns; ++column) {
                const int usual = TEXT_X[column] + CELL_STEP * cell;
                // The very first label has no text before it, so it gets the fixed start instead
                // of a gap after reached.
                const int after = cell == 0 && column == 0
                    ? TEXT_X[0]
                    : reached + (column == 0 ? cellGap : gap);
                const int x = packed ? after : std::max(usual, after);
                const int w = textWidths[cell][column];
                layout.x[cell][column] = x;
                // The usual layout gives short texts a minimum rectangle, but reached below counts
                // the real text width, so this padding never pushes the next text along.
                layout.width[cell][column] = packed ? w : std::max(w, TEXT_W[column]);
                reached = x + w;
            }
        }
        // The hover range ends 5 pixels after the last text, and in the usual layout not before 10
        // + 600 + 290 = 900.
        layout.end = packed ? reached + 5 : std::max(TEXT_X[0] + 2 * CELL_STEP + 290, reached + 5);
        return std::make_pair(layout, reached);
    };
    auto [usual, reached] = place(false, 5);
    if (right <= 0 || reached <= right)
        return usual;
    for (int columns = 5; columns >= 2; --columns) {
        auto [packed, packedReach] = place(true, columns);
        if (packedReach <= right || columns == 2)
            return packed;
    }
    return usual;
}

// The new value is part of LayoutInputs, so the repaint works the layout out again without further
// action here.
void IndexBar::setReservedRight(int pixels)
{
    if (pixels == reservedRight)
        return;
    reservedRight = pixels;
    update();
}

QFont IndexBar::cellFont(int column) const
{
    // Sizes are the desktop's points of the original platform, one pixel each.
    QFont font = this->font();
    font.setPixelSize(13);
    font.setFamily(column == 0 ? FONT_FAMILY_REGULAR : FONT_FAMILY_DIGITS);
    return font;
}

// Used for measuring as well as for painting, which keeps the measured widths true to the drawn
// text.
QString IndexBar::cellText(int cell, int column) const
{
    static const char *const labels[] = { "沪指", "深指", "创指" };
    const float p = figures[cell][0];
    const float c = figures[cell][1];
    switch (column) {
    case 0:
        return QString::fromUtf8(labels[cell]);
    case 1:
        return ListFormat::priceOrDash(p);
    case 2:
        return ListFormat::changeOrDash(p, c);
    case 3:
        // Without a previous close (before the first reply) there is no percentage: 0.00%
        // instead of nan%.
        return ListFormat::percentOrDash(p, c);
    default:
        // Nothing traded or matched yet: no amount, not one of 0.
        return ListFormat::formatAmountZeroAsDash(figures[cell][2]);
    }
}

// The figures, the font and the two widths are all that the layout depends on; anything new that
// affects it must be compared here too, or a stale layout stays in use. The nine floats are
// compared as one contiguous run.
bool IndexBar::LayoutInputs::operator==(const LayoutInputs &other) const
{
    return std::equal(&figures[0][0], &figures[0][0] + 9, &other.figures[0][0])
        && width == other.width && reservedRight == other.reservedRight && font == other.font;
}

// The kept width starts at -1, which no widget has, so the first call always computes. The
// reference returned points to the member that a later call may overwrite.
const IndexBar::Layout &IndexBar::currentLayout() const
{
    LayoutInputs inputs;
    std::copy(&figures[0][0], &figures[0][0] + 9, &inputs.figures[0][0]);
    inputs.width = width();
    inputs.reservedRight = reservedRight;
    inputs.font = font();
    if (inputs == keptInputs)
        return keptLayout;
    int widths[3][5];
    for (int column = 0; column < 5; ++column) {
        // Each column is measured in the font paintEvent() draws it with.
        const QFontMetrics metrics(cellFont(column));
        for (int cell = 0; cell < 3; ++cell)
            widths[cell][column] = metrics.horizontalAdvance(cellText(cell, column));
    }
    keptLayout = layoutCells(widths, reservedRight > 0 ? width() - reservedRight : 0);
    keptInputs = inputs;
    return keptLayout;
}

// Searches from the last cell down, so the gap after a cell's amount still belongs to that cell,
// and anything left of the second label is cell 0.
int IndexBar::hoverCell(double x) const
{
    const Layout layout = currentLayout();
    if (x < 0 || x >= layout.end)
        return -1;
    for (int cell = 2; cell > 0; --cell) {
        if (x >= layout.x[cell][0])
            return cell;
    }
    return 0;
}

int IndexBar::doubleClickCell(int x) const
{
    const Layout layout = currentLayout();
    // Reaches further than hovering: with an end of 900, x = 909 still counts as the last cell,
    // and there is no lower bound.
    if (x > layout.end + 9)
        return -1;
    for (int cell = 2; cell > 0; --cell) {
        if (x >= layout.x[cell][0])
            return cell;
    }
    return 0;
}

QRect IndexBar::textRect(int cell, int column) const
{
    const Layout layout = currentLayout();
    // Width 0 marks a column that layoutCells() left out.
    if (layout.width[cell][column] == 0)
        return QRect();
    return QRect(layout.x[cell][column], 2, layout.width[cell][column], height());
}

IndexBar::IndexBar(QWidget *parent)
    : QWidget(parent)
{
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
    // The random id is stored as the object name and read back by windowId(); it has to be set
    // before the first request, which carries it.
    setObjectName(QString::number(makeRandomViewId()));
    initTrendView();
    setAttribute(Qt::WA_Hover);
    // The bar filters its own events: hover events, which WA_Hover turns on, are handled in
    // eventFilter().
    installEventFilter(this);
    setAttribute(Qt::WA_StyledBackground);
    reloadStyle();
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &IndexBar::getSourceData);
    connect(
        QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this, &IndexBar::getQuoteData);
    // Comes last so that the reply slots are connected and the pop-up exists before data is asked
    // for.
    getQuoteportfili();
}

ulong IndexBar::windowId() const
{
    return objectName().toULong();
}

void IndexBar::initTrendView()
{
    QWidget *host = parentWidget();
    // A child of the parent rather than of the bar, since a child widget is clipped to its parent
    // and the pop-up stands above the strip.
    trendView = new TrendView(host);
    trendView->setName(QStringLiteral("indexTrend"));
    const int parentHeight = host ? host->height() : 0;
    trendView->setGeometry(
        POPUP_X[0], parentHeight - POPUP_TOP_FROM_BOTTOM, POPUP_WIDTH, POPUP_HEIGHT);
    trendView->setAttribute(Qt::WA_StyledBackground);
    trendView->hide();
}

void IndexBar::reloadStyle()
{
    setStyleSheet(QStringLiteral("background-color:") + CacheManager::instance()->indexBarColor);
    trendView->setStyleSheet(TrendStyles::popupChart());
    trendView->reloadStyle();
}

void IndexBar::getQuoteportfili()
{
    RDQuoteportfiliReq request;
    request.vSecCode = indexCodes();
    SourceManager::instance()->sendQuotePortfili(request, QString(), windowId());
    SubscribeManager::instance()->setCodes(this, indexCodes());
}

// The signal is shared by all requesters, so both the function name and the window id must match.
// The reply is owned here; a null one leaves the figures as they were.
void IndexBar::getSourceData(ulong responseId, QString result)
{
    if (result != QLatin1String("getPCQuotePortfiliSort") || responseId != windowId())
        return;
    std::unique_ptr<RDQuoteportfiliRsp> reply(
        SourceManager::instance()->getQuoteportfiliResult(responseId, result));
    if (!reply)
        return;
    setIndexQuote(RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc));
}

void IndexBar::setIndexQuote(QList<RDQuoteSortDescModel> rows)
{
    // The full rows are kept for the pop-up's base data and for double clicks; a cell without a
    // row in the reply keeps its old figures.
    indexQuotes = rows;
    for (const RDQuoteSortDescModel &row : qAsConst(indexQuotes)) {
        const int cell = int(indexCodes().indexOf(row.dtSecCode));
        if (cell < 0)
            continue;
        figures[cell][0] = row.now;
        figures[cell][1] = row.preClose;
        figures[cell][2] = row.amount;
    }
    setNeedsDisplay();
}

void IndexBar::getQuoteData(ulong winId, QString result)
{
    if (result != QLatin1String("getTrend") || winId != windowId())
        return;
    std::unique_ptr<TrendRsp> reply(QuoteManager::instance()->getTrendsResult(winId, result));
    if (!reply)
        return;
    trendView->clearTrendData();
    trendView->setPreClose(reply->fPreClose);
    qint64 maxVolume = 0;
    // getTrendModels() also writes maxVolume, so the maximum can be passed on only after this
    // call.
    trendView->setTrendDesc(
        TrendAdapter().getTrendModels(reply->vTrendDesc, QString(), &maxVolume));
    trendView->setMaxVolumn(double(maxVolume));
    trendView->setNeedsDisplay();
}

void IndexBar::hideTrend()
{
    if (trendView->isVisible())
        trendView->hide();
}

void IndexBar::setNeedsDisplay()
{
    update();
}

void IndexBar::setNeedsDisplay(QRect &rect)
{
    update(rect);
}

// Reads the parent's height each time, so the pop-up stays in place after the window is resized.
void IndexBar::placePopup(int cell)
{
    const int parentHeight = trendView->parentWidget() ? trendView->parentWidget()->height() : 0;
    trendView->move(POPUP_X[cell], parentHeight - POPUP_TOP_FROM_BOTTOM);
}

void IndexBar::getQuoteSortDesc(const QString &code)
{
    for (const RDQuoteSortDescModel &row : qAsConst(indexQuotes)) {
        if (row.dtSecCode == code) {
            trendView->setTrendBaseData(row);
            return;
        }
    }
}

void IndexBar::getTrendData(const QString &code)
{
    trendView->clearTrendData();
    TrendReq request;
    request.sDtSecCode = code;
    QuoteManager::instance()->sendTrends(request, windowId());
}

bool IndexBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const int cell = hoverCell(static_cast<QHoverEvent *>(event)->posF().x());
        if (cell < 0) {
            hoveredCell = -1;
            trendView->hide();
            if (event->type() == QEvent::HoverEnter)
                trendView->raise();
            return true;
        }
        placePopup(cell);
        // Minutes are requested only when the cell changes; leaving resets hoveredCell, so coming
        // back to the same cell asks again.
        if (cell != hoveredCell) {
            hoveredCell = cell;
            const QString code = indexCodes().at(cell);
            trendView->clearTrendData();
            getQuoteSortDesc(code);
            getTrendData(code);
        }
        trendView->show();
        if (event->type() == QEvent::HoverEnter)
            trendView->raise();
        return true;
    }
    case QEvent::HoverLeave:
        hoveredCell = -1;
        trendView->hide();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void IndexBar::quotePushed(SecQuote quote)
{
    const QDateTime stamp = ChinaTime::fromSecsSinceEpoch(quote.iTime);
    // The date is noted before the request, so of two pushes stamped 09:00:05 and 09:00:40 on one
    // day only the first refreshes. The hour is read in China time, whatever the local zone.
    if (stamp.time().hour() == 9 && stamp.time().minute() == 0 && refreshedOn != stamp.date()) {
        refreshedOn = stamp.date();
        getQuoteportfili();
    }
    const int cell = int(indexCodes().indexOf(quote.sDtSecCode));
    // Only the table is updated; indexQuotes keeps the rows of the last reply.
    if (cell >= 0) {
        figures[cell][0] = quote.fNow;
        figures[cell][2] = quote.fAmount;
        figures[cell][1] = quote.fPrevClose;
    }
    if (trendView->isVisible())
        trendView->quotePushed(quote);
    setNeedsDisplay();
}

void IndexBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int cell = doubleClickCell(qRound(event->localPos().x()));
    if (cell < 0)
        return;
    for (const RDQuoteSortDescModel &row : qAsConst(indexQuotes)) {
        if (row.dtSecCode == indexCodes().at(cell)) {
            // The signal passes a pointer to this local copy, valid only while the emit runs: a
            // receiver must be connected directly and copy what it wants to keep.
            RDQuoteSortDescModel copy = row;
            emit gotoQuotePanel(&copy);
        }
        if (trendView->isVisible())
            trendView->hide();
    }
}

void IndexBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (trendView->isVisible())
        trendView->hide();
}

void IndexBar::paintEvent(QPaintEvent *event)
{
    const CacheManager *cache = CacheManager::instance();
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout &layout = currentLayout();
    const QRegion &region = event->region();
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    for (int cell = 0; cell < 3; ++cell) {
        const float p = figures[cell][0];
        const float c = figures[cell][1];
        const QString colour = ListFormat::priceColor(p, c);
        for (int column = 0; column < 5; ++column) {
            if (layout.width[cell][column] == 0)
                continue;
            // A text the region does not reach is left alone: the clock and the search box
            // repaint the bar behind them, not its figures. A glyph may stand a pixel or so past
            // its text's rectangle, which the half-pixel shift moves too.
            const QRect rect(layout.x[cell][column], 2, layout.width[cell][column], height());
            if (!region.intersects(rect.adjusted(-2, -2, 3, 3)))
                continue;
            if (column == 0)
                painter.setPen(QColor(cache->plainTextColor));
            else if (column == 4)
                painter.setPen(QColor(cache->menuHighlightColor));
            else if (column == 3 && c == 0)
                painter.setPen(QColor(WidgetSkin::grey()));
            else
                painter.setPen(QColor(colour));
            painter.setFont(cellFont(column));
            painter.drawText(rect, flags, cellText(cell, column));
        }
    }
}

} // namespace Viroz

#include "moc_indexbar.cpp"
