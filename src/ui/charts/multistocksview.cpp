/*
 * Shows a square grid of small charts for consecutive rows of a stock list, either intraday cells
 * or K-line cells, as isTrend says. Every cell gets a random number as object name; requests carry
 * it as window id, and getQuoteData uses it to find the cell a reply belongs to. Size and period
 * changes build or reuse cells, lay them out and fill them from startIndex, while the wheel moves
 * pageOffset and refills through the anti-shake timer. After a fill, subscribeShown passes the
 * codes of the shown cells to SubscribeManager, whose pushes end in quotePushed. Hiding the grid
 * gives the codes up and marks the cells stale, so the next show asks again.
 */
#include "ui/charts/multistocksview.h"

#include "cache/cachemanager.h"
#include "core/stockutil.h"
#include "domain/kline.h"
#include "domain/trend.h"
#include "model/klineadapter.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/antishaketimer.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"
#include "widgets/customqcombobox.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

struct PeriodItem
{
    const char *text;
    int klineType; // -1: intraday
};

// The order is that of the combo box entries, and typeCurrentSelect uses the index directly. The
// intraday entry has to stay first, because index 0 is what switches to trend cells.
const PeriodItem kMultiStockPeriods[] = { { "分时", -1 }, { "日线", 4 }, { "1分", 7 }, { "5分", 0 },
    { "15分", 1 }, { "30分", 2 }, { "60分", 3 }, { "周线", 5 }, { "月线", 6 }, { "年线", 8 } };

// Labels and values run in parallel. The label also identifies a size button later, in sizeButton
// and refreshViews, so the labels must differ from each other and from the auction button's text.
const char *const SIZE_TEXTS[] = { "4图", "9图", "16图" };
const int SIZE_VALUES[] = { 4, 9, 16 };
const int TOP_HEIGHT = 25;

// The grid has as many rows as columns: 4 cells give 2, 9 give 3 and 16 give 4. Zero or less gives
// 0, for which cellRect returns an empty rectangle.
int columnsOf(int cells)
{
    return cells > 0 ? int(std::sqrt(double(cells))) : 0;
}

} // namespace

QRect MultiStocksView::cellRect(int k, int columns, QSize gridSize)
{
    if (columns <= 0)
        return QRect();
    // Positions are relative to chartArea, while gridSize is the whole widget, hence the height of
    // the top bar is taken off. For 900 x 625 and 3 columns a cell is 300 x 200, and k = 5 lands
    // at (600, 200). Pixels left over by the division stay empty at the right and bottom.
    const int cw = gridSize.width() / columns;
    const int ch = (gridSize.height() - TOP_HEIGHT) / columns;
    return QRect((k % columns) * cw, (k / columns) * ch, cw, ch);
}

MultiStocksView::MultiStocksView(int start, QWidget *parent)
    : QWidget(parent)
    , startIndex(start)
{
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
    backButton = new QPushButton(this);
    backButton->setStyleSheet(QStringLiteral("color:#ffffff"));
    backButton->setText(QStringLiteral("返回"));
    connect(backButton, &QPushButton::clicked, this, &MultiStocksView::back);

    topBar = new QWidget(this);
    chartArea = new QWidget(this);

    antiShakeTimer = new AntiShakeTimer(this);
    connect(antiShakeTimer, &AntiShakeTimer::finish, this, &MultiStocksView::getMultistockData);

    QStringList texts;
    for (const PeriodItem &item : kMultiStockPeriods)
        texts.append(QString::fromUtf8(item.text));
    typeComboBox = new CustomQComboBox(texts, topBar);
    typeComboBox->setGeometry(5, 0, 80, 25);
    typeComboBox->setStyleSheet(QStringLiteral("QComboBox{color:#ffffff;}") + QString(27, ' ')
        + QStringLiteral("QComboBox::item:selected{background-color:")
        + CacheManager::instance()->comboAccentColor + QStringLiteral(";}"));
    for (int i = 0; i < typeComboBox->count(); ++i)
        typeComboBox->setItemData(i, QBrush(QColor(QStringLiteral("#ffffff"))), Qt::ForegroundRole);
    // Connected after the box has its entries, so an index change during filling does not reach
    // typeCurrentSelect while the constructor is still running.
    connect(typeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &MultiStocksView::typeCurrentSelect);

    autionButton = new QPushButton(QStringLiteral("竞价"), topBar);
    autionButton->setGeometry(90, 3, 60, 18);
    autionButton->setEnabled(isTrend);
    autionButton->setStyleSheet(TrendStyles::plainButton());
    connect(autionButton, &QPushButton::clicked, this, &MultiStocksView::showTrendAution);

    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(SIZE_TEXTS[i]), topBar);
        button->setGeometry(180 + 61 * i, 3, 60, 18);
        button->setStyleSheet(i == 0 ? TrendStyles::selectedButton() : TrendStyles::plainButton());
        // The three buttons share one slot, which tells them apart by the sender's label.
        connect(button, &QPushButton::clicked, this, &MultiStocksView::refreshViews);
    }

    // The signal announces replies by window id, also for ids that are no cell of this grid;
    // getQuoteData sorts those out.
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &MultiStocksView::getQuoteData);
    // The widget filters its own events, which is how eventFilter gets to see the page events sent
    // to it.
    installEventFilter(this);
}

MultiStocksView::~MultiStocksView()
{
    disconnect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &MultiStocksView::getQuoteData);
}

ulong MultiStocksView::cellId(const QObject *cell)
{
    // Relies on the numeric object name given when the cell is built; a name that is not a number
    // would turn into 0.
    return cell->objectName().toULong();
}

QPushButton *MultiStocksView::sizeButton(int cells) const
{
    for (int i = 0; i < 3; ++i) {
        if (SIZE_VALUES[i] != cells)
            continue;
        // The auction button is a child of topBar as well, so the label has to be compared. A cell
        // count outside SIZE_VALUES gives null.
        for (QPushButton *button : topBar->findChildren<QPushButton *>()) {
            if (button->text() == QString::fromUtf8(SIZE_TEXTS[i]))
                return button;
        }
    }
    return nullptr;
}

// Cells go by deleteLater: a double click that closes the grid arrives from a cell that is still
// inside its own event handler.
void MultiStocksView::destroyTrendCells()
{
    for (TrendView *cell : qAsConst(trendViews)) {
        // Cut off first, so a cell waiting for its deletion can no longer reach the grid. The list
        // is emptied at once too, so a late reply finds no cell and is dropped.
        cell->disconnect(this);
        cell->hide();
        cell->deleteLater();
    }
    trendViews.clear();
}

void MultiStocksView::destroyKlineCells()
{
    for (KlineView *cell : qAsConst(klineViews)) {
        cell->disconnect(this);
        cell->hide();
        cell->deleteLater();
    }
    klineViews.clear();
}

// Removes the K-line cells but only appends to trendViews. A caller that rebuilds an intraday grid
// has to destroy the trend cells first, or the list would hold both sets.
void MultiStocksView::_initStocksTrend(bool show)
{
    destroyKlineCells();
    for (int k = 0; k < multiStocksType; ++k) {
        auto *cell = new TrendView(chartArea);
        // The name must be set before the first request, since cellId reads the window id from it.
        cell->setObjectName(QString::number(makeRandomViewId()));
        cell->setAttribute(Qt::WA_StyledBackground);
        // Cells start hidden and are shown by showStock, so one without a row does not appear as
        // an empty chart.
        cell->hide();
        cell->hideShowBtn();
        cell->hideHoverPanel = true;
        cell->hideAutionMenu = true;
        cell->addDefaultInducatorView(TrendVolume);
        connect(cell, &TrendView::trendViewDoubleClicked, this,
            QOverload<RDQuoteSortDescModel>::of(&MultiStocksView::enterQuoteCode));
        connect(cell, &TrendView::autionTickDidShow, this, &MultiStocksView::requestAutionTick);
        trendViews.append(cell);
    }
    setNeedsLayout(size());
    if (show)
        setStockCodeList(startIndex);
}

// With rebuild false, existing K-line cells are kept and only asked again with the new klineType.
// With rebuild true, both kinds of cell go first, which also covers the change from intraday.
void MultiStocksView::_initStocksKline(bool rebuild)
{
    if (rebuild) {
        destroyTrendCells();
        destroyKlineCells();
    }
    if (klineViews.isEmpty()) {
        for (int k = 0; k < multiStocksType; ++k) {
            auto *cell = new KlineView(chartArea);
            cell->setObjectName(QString::number(makeRandomViewId()));
            cell->hideBottomBar();
            cell->setAttribute(Qt::WA_StyledBackground);
            cell->hide();
            cell->noInfoPanel = true;
            cell->doubleClickToHost = true;
            cell->addDefaultInducatorView(0x2);
            connect(cell, &KlineView::klineViewDoubleClicked, this,
                QOverload<RDQuoteSortDescModel *>::of(&MultiStocksView::enterQuoteCode));
            klineViews.append(cell);
        }
    }
    setNeedsLayout(size());
    setStockCodeList(startIndex);
}

void MultiStocksView::setNeedsLayout(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    backButton->setGeometry(0, 0, 60, TOP_HEIGHT);
    // The bar begins to the right of the back button, so the positions given to its controls in
    // the constructor count from x = 60.
    topBar->setGeometry(60, 0, w - 60, TOP_HEIGHT);
    chartArea->setGeometry(0, TOP_HEIGHT, w, h - TOP_HEIGHT);
    const int n = columnsOf(multiStocksType);
    // Only the kind of cell in use is placed.
    if (isTrend) {
        for (int k = 0; k < trendViews.size(); ++k)
            trendViews.at(k)->setGeometry(cellRect(k, n, size));
    } else {
        for (int k = 0; k < klineViews.size(); ++k)
            klineViews.at(k)->setGeometry(cellRect(k, n, size));
    }
}

void MultiStocksView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setNeedsLayout(event->size());
}

// autionShown may stay true while K-line cells are shown; the button is highlighted only when the
// setting also applies.
void MultiStocksView::restyleAuctionButton()
{
    autionButton->setStyleSheet(
        autionShown && isTrend ? TrendStyles::selectedButton() : TrendStyles::plainButton());
}

void MultiStocksView::setStockCodeList(int first)
{
    restyleAuctionButton();
    startIndex = first;
    // A cell without a row shows nothing, rather than what it showed of an earlier list.
    for (int k = 0; k < multiStocksType; ++k) {
        // With 10 rows, first = 8 and four cells, cells 0 and 1 take rows 8 and 9, and cells 2 and
        // 3 are hidden. pageOffset plays no part here, unlike in getMultistockData.
        const int row = first + k;
        if (row >= 0 && row < stockList.size())
            showStock(stockList.at(row), k);
        else
            hideView(k);
    }
    subscribeShown();
}

void MultiStocksView::showList(MultiStocksType type, QList<RDQuoteSortDescModel> rows, int first)
{
    // The list and the first row before the cells are built: they ask for their rows once.
    stockList = std::move(rows);
    startIndex = first;
    // Ends in setStockCodeList(startIndex) through the _init methods, so no separate fill is
    // needed afterwards.
    setMultiStockViewType(type);
}

QStringList MultiStocksView::shownCodes() const
{
    QStringList codes;
    if (isTrend) {
        for (const TrendView *cell : trendViews) {
            // isHidden tests the cell's own flag and not whether the whole grid is on screen. The
            // test is needed because hideView leaves the old code in the cell.
            if (!cell->isHidden() && !cell->dtSecCode.isEmpty())
                codes.append(cell->dtSecCode);
        }
    } else {
        for (const KlineView *cell : klineViews) {
            if (!cell->isHidden() && !cell->secCode.isEmpty())
                codes.append(cell->secCode);
        }
    }
    return codes;
}

void MultiStocksView::subscribeShown()
{
    // The page it was opened from may have let its own codes go behind the grid.
    SubscribeManager::instance()->setCodes(this, isVisible() ? shownCodes() : QStringList());
}

// The queued call runs only after control is back in the event loop. If the caller fills the grid
// right after show(), showStock has cleared staleCells by then and askAgainIfStale does nothing.
void MultiStocksView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Whoever shows the grid may fill it first: asked only when nobody has by then.
    if (staleCells)
        QMetaObject::invokeMethod(this, &MultiStocksView::askAgainIfStale, Qt::QueuedConnection);
}

void MultiStocksView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SubscribeManager::instance()->setCodes(this, {});
    // A grid without cells has nothing to ask for again, so it does not become stale.
    staleCells = !trendViews.isEmpty() || !klineViews.isEmpty();
}

void MultiStocksView::askAgainIfStale()
{
    // The pushes missed while hidden leave a gap no later push fills: the minutes or bars come
    // again before the codes are taken up.
    if (!staleCells || !isVisible())
        return;
    // Goes by startIndex + pageOffset, so the page the user had scrolled to is the one that comes
    // back.
    getMultistockData();
}

// Only swaps the rows. The cells keep what they show until the next fill.
void MultiStocksView::setMyStockList(QList<RDQuoteSortDescModel> list)
{
    stockList = list;
}

void MultiStocksView::requestTrend(TrendView *cell, const QString &code)
{
    TrendReq request;
    request.sDtSecCode = code;
    // The cell's id travels with the request, and the reply is matched to the cell by it.
    QuoteManager::instance()->sendTrends(request, cellId(cell));
}

void MultiStocksView::requestKline(KlineView *cell, const QString &code)
{
    KLineReq request;
    request.sDtSecCode = code;
    // The period at the time of sending. The reply carries its own type, and getQuoteData uses
    // that one.
    request.eKLineType = klineType;
    request.iCount = 500;
    QuoteManager::instance()->sendKlines(request, cellId(cell));
}

void MultiStocksView::selectStock(const RDQuoteSortDescModel &row, int cell)
{
    // showStock leaves the subscription to its caller, so a loop over many cells hands the codes
    // over once at the end, and a single cell does so here.
    showStock(row, cell);
    subscribeShown();
}

void MultiStocksView::showStock(const RDQuoteSortDescModel &row, int cell)
{
    // Once a row is shown the grid counts as refilled, which keeps a queued askAgainIfStale from
    // sending the same requests again.
    staleCells = false;
    if (isTrend) {
        if (cell < 0 || cell >= trendViews.size())
            return;
        TrendView *view = trendViews.at(cell);
        view->setTrendBaseData(row);
        view->show();
        // The intraday cell is also given the code as converted by StockUtil, while the request
        // goes out with the unconverted dtSecCode.
        view->setSecCode(StockUtil::getSecCodeFromDtSecCode(row.dtSecCode));
        requestTrend(view, row.dtSecCode);
    } else {
        if (cell < 0 || cell >= klineViews.size())
            return;
        KlineView *view = klineViews.at(cell);
        view->setKlineBaseData(row);
        view->show();
        requestKline(view, row.dtSecCode);
    }
}

// For callers that have a code and a name but no list row. The path is that of showStock, with
// setStockNameAndCode in place of the base data, and it subscribes by itself.
void MultiStocksView::selectStock(const QString &code, int cell, const QString &name)
{
    if (isTrend) {
        if (cell < 0 || cell >= trendViews.size())
            return;
        TrendView *view = trendViews.at(cell);
        view->setStockNameAndCode(name, code);
        view->show();
        view->setSecCode(StockUtil::getSecCodeFromDtSecCode(code));
        requestTrend(view, code);
    } else {
        if (cell < 0 || cell >= klineViews.size())
            return;
        KlineView *view = klineViews.at(cell);
        view->setStockNameAndCode(name, code);
        view->show();
        requestKline(view, code);
    }
    subscribeShown();
}

void MultiStocksView::hideView(int cell)
{
    if (isTrend) {
        if (cell >= 0 && cell < trendViews.size())
            trendViews.at(cell)->hide();
    } else if (cell >= 0 && cell < klineViews.size()) {
        // The cell and its content stay in place; being hidden is enough for shownCodes to leave
        // its code out.
        klineViews.at(cell)->hide();
    }
}

void MultiStocksView::getQuoteData(unsigned long winId, QString function)
{
    QuoteManager *manager = QuoteManager::instance();
    const TrendAdapter trendAdapter;
    if (function == QLatin1String("getTrend") || function == QLatin1String("getCallAutionTick")) {
        TrendView *cell = nullptr;
        // The id decides which cell takes the reply. No match means the reply is for another
        // window or for a cell destroyed since the request, and the method returns without
        // fetching the result.
        for (TrendView *view : qAsConst(trendViews)) {
            if (cellId(view) == winId) {
                cell = view;
                break;
            }
        }
        if (!cell)
            return;
        if (function == QLatin1String("getTrend")) {
            // The unique_ptr owns the reply and frees it on each way out; an empty result leaves
            // the cell as it was.
            std::unique_ptr<TrendRsp> reply(manager->getTrendsResult(winId, function));
            if (!reply)
                return;
            cell->clearTrendData();
            cell->setPreClose(reply->fPreClose);
            qint64 maxVolume = 0;
            // maxVolume is filled in while the points are built, so this call has to come before
            // setMaxVolumn.
            const QList<TrendDescModel> points
                = trendAdapter.getTrendModels(reply->vTrendDesc, QString(), &maxVolume);
            cell->setTrendDesc(points);
            cell->setMaxVolumn(double(maxVolume));
            cell->setDataFromTrendDesc(points);
            // The minutes have just been replaced, so the auction display is switched on for the
            // cell again.
            if (autionShown)
                cell->setAutionTickStatus(true);
            cell->setNeedsDisplay();
        } else {
            std::unique_ptr<TrendRsp> reply(manager->getAutionTickResult(winId, function));
            if (!reply)
                return;
            QList<TrendDescModel> ticks;
            ticks.reserve(reply->vTrendDesc.size());
            qint64 maxVolume = 0;
            for (const TrendDesc &desc : qAsConst(reply->vTrendDesc)) {
                ticks.append(trendAdapter.getTrendModel(desc, QString(), 0));
                maxVolume = qMax<qint64>(maxVolume, desc.lDayVolumn);
            }
            cell->setTrendTickDesc(ticks);
            // The auction ticks can raise the volume scale but not lower it: with 5000 from the
            // minutes, a tick maximum of 7200 gives 7200, and one of 3000 leaves 5000.
            cell->setMaxVolumn(double(qMax<qint64>(qint64(cell->getMaxVolumn()), maxVolume)));
            cell->setNeedsDisplay();
        }
    } else if (function == QLatin1String("getKLine")) {
        KlineView *cell = nullptr;
        for (KlineView *view : qAsConst(klineViews)) {
            if (cellId(view) == winId) {
                cell = view;
                break;
            }
        }
        if (!cell)
            return;
        std::unique_ptr<KLineRsp> reply(manager->getKlinesResult(winId, function));
        if (!reply)
            return;
        cell->compactMode = true;
        QVector<KlineDescModel> bars;
        bars.reserve(reply->vKLineDesc.size());
        const KlineAdapter adapter;
        for (const KLineDesc &desc : qAsConst(reply->vKLineDesc))
            bars.append(adapter.getKlineModel(desc));
        // The type comes from the reply and not from klineType, so bars that arrive after another
        // period was chosen are still handled as what they are.
        cell->setKlineType(reply->eKLineType);
        // The manager takes the reply over here and the pointer is empty afterwards, so the bars
        // and the type have to be read from it before this line.
        manager->keepKlinesResult(winId, std::move(reply));
        cell->setKLineDesc(bars);
        cell->setNeedsDisplay();
    }
}

// Goes over all buttons of the bar, the auction button included, which loses its highlight here.
// setMultiStockViewType gets it back through setStockCodeList, which calls restyleAuctionButton.
void MultiStocksView::restyleSizeButtons(int checkedCells)
{
    for (QPushButton *button : topBar->findChildren<QPushButton *>()) {
        const QPushButton *checked = sizeButton(checkedCells);
        button->setStyleSheet(
            button == checked ? TrendStyles::selectedButton() : TrendStyles::plainButton());
    }
}

void MultiStocksView::setMultiStockViewType(MultiStocksType type)
{
    pageOffset = 0;
    multiStocksType = type;
    restyleSizeButtons(type);
    if (isTrend) {
        // Needed because _initStocksTrend only appends; _initStocksKline(true) clears both lists
        // itself.
        destroyTrendCells();
        _initStocksTrend(true);
    } else {
        _initStocksKline(true);
    }
}

void MultiStocksView::refreshViews()
{
    pageOffset = 0;
    // The slot depends on sender(), so a direct call finds no button and changes neither the size
    // nor the cells.
    auto *clicked = qobject_cast<QPushButton *>(sender());
    if (!clicked)
        return;
    int cells = 0;
    for (int i = 0; i < 3; ++i) {
        if (clicked->text() == QString::fromUtf8(SIZE_TEXTS[i]))
            cells = SIZE_VALUES[i];
    }
    // Clicking the current size does not rebuild the cells, and a label that matches no size
    // leaves cells at 0 and ends here as well.
    if (cells == 0 || cells == multiStocksType)
        return;
    multiStocksType = cells;
    if (isTrend) {
        destroyTrendCells();
        _initStocksTrend(true);
    } else {
        _initStocksKline(true);
    }
    for (QPushButton *button : topBar->findChildren<QPushButton *>())
        button->setStyleSheet(TrendStyles::plainButton());
    clicked->setStyleSheet(TrendStyles::selectedButton());
    // The loop above has reset the auction button along with the size buttons, so its highlight is
    // restored last.
    restyleAuctionButton();
}

void MultiStocksView::typeCurrentSelect(int index)
{
    // A combo box reports -1 when it has no current entry, which must not be used as a table
    // index.
    if (index < 0 || index >= int(std::size(kMultiStockPeriods)))
        return;
    pageOffset = 0;
    const bool wasTrend = isTrend;
    isTrend = index == 0;
    autionButton->setEnabled(index == 0);
    // Index 1 gives 4 and index 7 gives 5. Index 0 keeps the old klineType, as its -1 is not a
    // type to request.
    if (index >= 1)
        klineType = kMultiStockPeriods[index].klineType;
    // Changing from one bar period to another passes false and reuses the cells; only coming from
    // intraday are they built anew.
    if (isTrend)
        _initStocksTrend(true);
    else
        _initStocksKline(wasTrend);
}

void MultiStocksView::wheelEvent(QWheelEvent *event)
{
    const int d = event->angleDelta().y();
    // c is the row now in the first cell. With 20 rows, startIndex 6 and 9 cells, scrolling up
    // finds 6 < 9 and sets the offset to -6, which is row 0. Scrolling down moves to row 15, where
    // 15 >= 20 - 9 stops the next step.
    const int c = startIndex + pageOffset;
    const int n = multiStocksType;
    const int size = int(stockList.size());
    if (d > 0) {
        if (c == 0)
            return;
        if (c < n)
            pageOffset = -startIndex;
        else
            pageOffset -= n;
    } else if (d < 0) {
        if (c >= size - n)
            return;
        pageOffset += n;
    }
    // The cells are not filled here: the timer's finish signal runs getMultistockData, which reads
    // the offset reached by then.
    antiShakeTimer->start(0);
    event->ignore();
}

void MultiStocksView::getMultistockData()
{
    if (multiStocksType <= 0)
        return;
    for (int k = 0; k < multiStocksType; ++k) {
        // The same fill as setStockCodeList, but shifted by pageOffset; startIndex itself stays
        // unchanged while scrolling.
        const int i = startIndex + pageOffset + k;
        if (i >= 0 && i < stockList.size())
            showStock(stockList.at(i), k);
        else
            hideView(k);
    }
    // Cleared here as well, because showStock does not run when no row falls into the grid.
    staleCells = false;
    subscribeShown();
}

void MultiStocksView::showTrendAution()
{
    autionShown = !autionShown;
    // sender() is the button after a click; on a direct call it is null and the button is restyled
    // from the state instead.
    if (auto *clicked = qobject_cast<QPushButton *>(sender()))
        clicked->setStyleSheet(
            autionShown ? TrendStyles::selectedButton() : TrendStyles::plainButton());
    else
        restyleAuctionButton();
    for (TrendView *cell : qAsConst(trendViews)) {
        // The third and fourth characters of the code, read as a number, decide: "07" gives 7 and
        // the cell follows the button. Text that is not a number gives 0 and the cell is skipped.
        const int type = cell->dtSecCode.mid(2, 2).toInt();
        if (type == 1 || type == 7)
            cell->setAutionTickStatus(autionShown);
    }
}

void MultiStocksView::requestAutionTick(QString code)
{
    // The requesting cell is known only as the sender, and its id is needed to route the ticks
    // back, so the slot works only through the signal.
    auto *cell = qobject_cast<TrendView *>(sender());
    if (!cell)
        return;
    TrendReq request;
    request.sDtSecCode = code;
    QuoteManager::instance()->sendAutionTick(request, cellId(cell));
}

// Switches the display off in every trend cell without looking at the code, unlike
// showTrendAution.
void MultiStocksView::resetAution()
{
    for (TrendView *cell : qAsConst(trendViews))
        cell->setAutionTickStatus(false);
    autionButton->setStyleSheet(TrendStyles::plainButton());
    autionShown = false;
}

void MultiStocksView::quotePushed(SecQuote quote)
{
    if (isTrend) {
        for (TrendView *cell : qAsConst(trendViews)) {
            // The push goes to the first cell with this code and the search ends there.
            if (cell->dtSecCode == quote.sDtSecCode) {
                cell->quotePushed(quote);
                return;
            }
        }
    } else {
        for (KlineView *cell : qAsConst(klineViews)) {
            if (cell->secCode == quote.sDtSecCode) {
                cell->quotePushed(quote);
                return;
            }
        }
    }
}

void MultiStocksView::back()
{
    emit closed();
}

void MultiStocksView::enterQuoteCode(RDQuoteSortDescModel row)
{
    emit closed();
    // The pointer refers to the parameter, which is gone once the method returns, so a receiver
    // has to copy the row if it wants to keep it.
    emit goToStock(&row);
}

void MultiStocksView::enterQuoteCode(RDQuoteSortDescModel *row)
{
    // The row lives in the cell, which the owner's close handling lets go of: copy it first.
    RDQuoteSortDescModel copy = row ? *row : RDQuoteSortDescModel();
    emit closed();
    emit goToStock(&copy);
}

bool MultiStocksView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // The page events are not values of QEvent::Type, hence the int. They are consumed here,
        // and all other events go on to QWidget.
        switch (int(event->type())) {
        case PageWillShow:
        case PageDidShow:
        case PageDidHide:
            return true;
        case PageWillHide:
            // Choosing the first entry runs typeCurrentSelect if another one was current, so the
            // page goes back to intraday cells as it is left.
            typeComboBox->setCurrentText(QStringLiteral("分时"));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns to four intraday cells, with 4, the type of the 日线 entry, as the bar period. The cells
// are destroyed and their codes given up, but stockList stays as it is.
void MultiStocksView::clearData()
{
    pageOffset = 0;
    multiStocksType = MultiStocks4;
    startIndex = 0;
    autionShown = false;
    isTrend = true;
    klineType = 4;
    staleCells = false;
    destroyTrendCells();
    destroyKlineCells();
    SubscribeManager::instance()->setCodes(this, {});
}

} // namespace Viroz

#include "moc_multistocksview.cpp"
