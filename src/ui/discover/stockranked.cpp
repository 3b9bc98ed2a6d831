/*
 * Ranks the connect holdings of one set in a sortable table beside a day chart, and keeps the
 * prices of the rows in view live. A set button emits updateTableData; the host fetches the rows
 * and passes them to setHSHKSortDesc, which converts them, sorts them by the column in force and
 * charts the first row when the set is new. Scrolling, a header click and showing the page
 * register the codes in view with SubscribeManager. Its pushes come back through quotePushed,
 * which finds the row by code. Sorting is local, so a header click sends no request.
 */
#include "ui/discover/stockranked.h"

#include "cache/cachemanager.h"
#include "core/marketclock.h"
#include "model/boundedsort.h"
#include "model/hshksortdescmodelsort.h"
#include "model/rdquotesortdescmodel.h"
#include "model/stockrankedpaint.h"
#include "model/stocksrankedmodel.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/chartview.h"
#include "ui/charts/klineview.h"
#include "ui/discover/connecttables.h"
#include "ui/discover/discoverresources.h"
#include "ui/discover/discoverstyles.h"
#include "ui/discover/helpbutton.h"
#include "ui/discover/northbound.h"
#include "ui/discover/watchlistmenu.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockheaderview.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

namespace {

using S = HSHKSortDescModelSort;

// These captions are also keys: onPushBtnClicked compares the button's text with them to choose
// the set, so a caption changed on a button alone would leave m_sortState at the previous set.
const QString kShanghai = QStringLiteral("沪股通");
const QString kShenzhen = QStringLiteral("深股通");
const QString kConnect = QStringLiteral("陆股通");

const QString kHelpText = QStringLiteral(
    "陆股通是沪股通和深股通的合称。沪股通指外资通过沪港交易所互联通道买卖上海股票，深股通指外资通过"
    "深港交易所互联通道买卖深圳股票。港交所每日实时披露沪（深）股通的净流入数据。根据每日净流入，"
    "逐日累加计算自沪（深）股通开通以来外资的累计净流入；并根据外资持有沪（深）股通每只股票的持股"
    "量，以昨收价累加计算持股市值。对比累计净流入和持股市值，可以看出外资的盈亏情况。\n"
    "注：交易日早上9:00左右更新昨日数据");

} // namespace

// Each column holds its title with the sort arrow beside it: titles are drawn from the right
// edge and would otherwise run into the column before.
const QVector<StockRanked::Column> &StockRanked::columns()
{
    // The field number, not the position, names a column's data and its comparators: the name sits
    // at position 0 with field 1, the code at position 1 with field 0, and from position 2 on both
    // numbers agree. m_sortColumn starts at 6 by position, so a column inserted before 昨日净买入额
    // would move the default sort to another column. onMenuLoaded counts on the name staying at
    // position 0.
    static const QVector<Column> table = {
        { QStringLiteral("股票名称"), 1, 80, S::sortSecNameAsc, S::sortSecNameDesc },
        { QStringLiteral("股票代码"), 0, 80, S::sortSecCodeAsc, S::sortSecCodeDesc },
        { QStringLiteral("涨跌幅"), 2, 80, S::sortQuoteChangeAsc, S::sortQuoteChangeDesc },
        { QStringLiteral("现价"), 3, 80, S::sortNowAsc, S::sortNowDesc },
        { QStringLiteral("量比"), 4, 60, S::sortVolRatioAsc, S::sortVolRatioDesc },
        { QStringLiteral("总金额"), 5, 80, S::sortAmountAsc, S::sortAmountDesc },
        { QStringLiteral("昨日净买入额"), 6, 120, S::sortLastOnlyAmountAsc,
            S::sortLastOnlyAmountDesc },
        { QStringLiteral("昨日净买入量"), 7, 120, S::sortLastOnlyVolAsc, S::sortLastOnlyVolDesc },
        { QStringLiteral("陆股通持股量"), 8, 120, S::sortPositionAsc, S::sortPositionDesc },
        { QStringLiteral("占流通A股"), 9, 100, S::sortRatioInCAAsc, S::sortRatioInCADesc },
        // Wide enough for its title beside the sort arrow.
        { QStringLiteral("占总股本"), 10, 90, S::sortRatioInALLAsc, S::sortRatioInALLDesc },
        { QStringLiteral("昨日增仓%"), 11, 105, S::sortLastIncPositionRatioAsc,
            S::sortLastIncPositionRatioDesc },
        { QStringLiteral("5日增仓%"), 12, 100, S::sort5DayIncPositionRatioAsc,
            S::sort5DayIncPositionRatioDesc },
        { QStringLiteral("20日增仓%"), 13, 110, S::sort20DayIncPositionRatioAsc,
            S::sort20DayIncPositionRatioDesc },
        { QStringLiteral("60日增仓%"), 14, 110, S::sort60DayIncPositionRatioAsc,
            S::sort60DayIncPositionRatioDesc },
        { QStringLiteral("近1年增仓%"), 15, 115, S::sortYearIncPositionRatioAsc,
            S::sortYearIncPositionRatioDesc },
        { QStringLiteral("持股市值"), 16, 100, S::sortHoldStockCZAsc, S::sortHoldStockCZDesc },
        { QStringLiteral("累计持股成本"), 17, 120, S::sortTotalStockCostAsc,
            S::sortTotalStockCostDesc },
        { QStringLiteral("持股盈亏"), 18, 110, S::sortProfitLossRatioAsc,
            S::sortProfitLossRatioDesc },
        { QStringLiteral("市盈率"), 19, 80, S::sortPERatioAsc, S::sortPERatioDesc },
        { QStringLiteral("市净率"), 20, 80, S::sortPBRatioAsc, S::sortPBRatioDesc },
        { QStringLiteral("总市值"), 21, 100, S::sortTotalMarketCZAsc, S::sortTotalMarketCZDesc },
        { QStringLiteral("流通市值"), 22, 100, S::sortCirculationCZAsc, S::sortCirculationCZDesc },
    };
    return table;
}

void StockRanked::sortRows(QVector<HSHKSortDescModel> &rows, const QList<Comparator> &pair,
    int direction, std::vector<HSHKSortDescModel> &buffer)
{
    // An empty list has no last(), which the choice below falls back on.
    if (pair.isEmpty())
        return;
    // Some pairs are no strict orders (equal names compare true): only boundedStableSort may
    // take them. Stable, so that rows of equal values (prices, limit-up changes) keep the
    // server's order at every refresh and on both clicks of a header.
    const Comparator lessThan = direction == 1 && pair.size() == 2 ? pair.first() : pair.last();
    boundedStableSort(rows.begin(), rows.end(), lessThan, buffer);
}

StockRanked::StockRanked(QWidget *parent)
    : QWidget(parent)
{
    // The receiver is registered under this pointer, the same one later passed to setCodes, which
    // ties the pushes to the codes this page asked for.
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
    initDiscoverResources();
    m_downImage = QImage(QStringLiteral(":/window/images/down_triangle.png"));
    m_upImage = QImage(QStringLiteral(":/window/images/up_triangle.png"));

    // The loop order fixes the indexes: 0 Shanghai, 1 Shenzhen, 2 both together. The default
    // selection below and resizeEvent address the buttons by them.
    for (const QString &text : { kShanghai, kShenzhen, kConnect })
        m_setButtons.append(_createButton(text));
    // Button, tab style and m_sortState have to name the same set from the start, since the host
    // builds its request from getSortState() while the user sees the highlighted tab.
    m_selectedButton = m_setButtons.at(2);
    DiscoverStyles::styleTab(m_selectedButton, true);
    m_sortState = E_HSHK_SORT_ALL;
    m_resubscribe = true;

    m_helpButton = new HelpButton(QStringLiteral("帮助说明"), this);
    connect(m_helpButton, &HelpButton::enterWidget, this, &StockRanked::onEnterInfoBtn);

    // A child of the host rather than of this widget, so it is not clipped to the ranking and its
    // position counts in the host's coordinates.
    m_helpTip = new QLabel(parent);
    m_helpTip->setWordWrap(true);
    m_helpTip->setAlignment(Qt::AlignTop);
    // Equal minimum and maximum pin the width at 300, so adjustSize() in onEnterInfoBtn has just
    // the height of the wrapped text to find.
    m_helpTip->setMinimumWidth(300);
    m_helpTip->setMaximumWidth(300);
    m_helpTip->setText(kHelpText);
    m_helpTip->hide();

    // The table and the chart box must exist before styleParts, which reads the chart box's object
    // name without a null check.
    _initTable();
    _initChartView();
    styleParts();
}

StockRanked::~StockRanked() = default;

// Copies the colours out of the cache into the sheets, so a skin change shows here after another
// call. The QWidget#name selector keeps the border and background on the chart box itself; a bare
// rule would cascade to its child widgets.
void StockRanked::styleParts()
{
    const CacheManager *cache = CacheManager::instance();
    m_helpButton->setStyleSheet(QStringLiteral("color: ") + cache->orangeTextColor);
    m_helpTip->setStyleSheet(QStringLiteral("border-radius: 10px;border: 1px solid ")
        + cache->chartLineColor + QStringLiteral(";padding: 10px; color :")
        + cache->orangeTextColor);
    m_chartView->setStyleSheet(QStringLiteral("QWidget#") + m_chartView->objectName()
        + QStringLiteral("{background-color:") + cache->backgroundColor
        + QStringLiteral(";border: 1px solid ") + cache->listBorderColor
        + QStringLiteral(";border-bottom-left-radius:5px;border-bottom-right-radius:5px}"));
}

void StockRanked::reloadStyle()
{
    styleParts();
    ConnectTables::restyle(m_table);
    m_chartView->reloadStyle();
    update();
}

QPushButton *StockRanked::_createButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    DiscoverStyles::styleTab(button, false);
    connect(button, &QPushButton::clicked, this, &StockRanked::onPushBtnClicked);
    return button;
}

// Entry i of the three lists describes column i, so calls must come in view order and before
// ConnectTables::setUp takes the lists. The comparators are stored ascending first, the order
// sortRows expects, and binding a field twice would replace its earlier pair.
void StockRanked::_bindTableSortAndFields(
    int field, Comparator ascending, Comparator descending, const QString &title, int width)
{
    m_fields.append(field);
    m_widths.append(width);
    m_titles.append(title);
    m_sortFunctions.insert(field, { ascending, descending });
}

void StockRanked::_initTable()
{
    m_table = new FrozenTable(this);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &StockRanked::onVBarValueChanged);
    m_table->setShowGrid(false);
    m_model = new StocksRankedModel(m_table);
    for (const Column &column : columns())
        _bindTableSortAndFields(
            column.field, column.ascending, column.descending, column.title, column.width);
    ConnectTables::setUp(
        m_table, m_model, new StockRankedPaint(m_table), m_titles, m_fields, m_widths);
    // Shows the default sort, column 6 with the down arrow, before the first rows arrive.
    _putArrow(m_sortColumn, m_sortDirection);

    // Connected after setUp: a Qt view gets a new selection model when its model is set, so an
    // earlier connection would hang on an object no longer in use.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &StockRanked::onRowChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &StockRanked::onDoubleClicked);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &StockRanked::onSectionClicked);
    m_table->openCustonMenu();
    connect(m_table, &SimpleStockTable::muneRequest, this, &StockRanked::onMenuLoaded);
}

void StockRanked::_initChartView()
{
    m_firstReply = true;
    m_chartView = new ChartView(ChartViewDay, this);
    m_chartView->getKlineView()->addDefaultInducatorView(0x1000000);
}

// Gives the field number of the sort column, not its position: with position 0 selected, columns()
// holds field 1. The host sends it as the request's sort field.
int StockRanked::getSortColumen() const
{
    return m_model->getColumnField(m_sortColumn);
}

// Whole rows that fit the table's height: 300 pixels at 28 a row give 10.
int StockRanked::_getPageCount() const
{
    return std::max(0, m_table->height() / m_rowHeight);
}

void StockRanked::_putArrow(int column, int direction)
{
    ConnectTables::putSortArrow(
        m_table->horizontalHeader(), column, direction == 1 ? m_upImage : m_downImage);
}

void StockRanked::_sortTable(FrozenTable *table, int field, int column, int direction)
{
    auto *model = qobject_cast<StocksRankedModel *>(table->model());
    if (!model)
        return;
    // Clears the arrow of the old column, so it has to run before m_sortColumn takes the new one;
    // otherwise the old arrow would stay.
    table->horizontalHeader()->clearImage(m_sortColumn);
    _putArrow(column, direction);
    m_sortColumn = column;
    if (field < 0)
        field = m_defaultSortField;
    // The arrow and m_sortColumn are already set here, so a field without comparators marks its
    // column but leaves the rows in their order.
    const auto pair = m_sortFunctions.constFind(field);
    if (pair == m_sortFunctions.constEnd())
        return;
    // The rows are reordered in place, behind the view's back; this pair of signals makes it drop
    // its cached layout and repaint.
    emit model->layoutAboutToBeChanged();
    sortRows(model->rows, *pair, direction, m_sortBuffer);
    emit model->layoutChanged();
}

// A null list counts as an empty one and empties the table. The list is not freed here, so it
// stays the caller's.
void StockRanked::setHSHKSortDesc(QList<HSHKSortDesc> *rows)
{
    QVector<HSHKSortDescModel> incoming;
    if (rows) {
        incoming.reserve(rows->size());
        for (HSHKSortDesc &wire : *rows) {
            HSHKSortDescModel row;
            HSHKSortDescModel::descToModelAdapter(wire, row);
            incoming.append(std::move(row));
        }
    }
    m_model->replaceRows(std::move(incoming));
    // Sorted again with the column and direction in force, so a refresh keeps the user's choice.
    // It also precedes the chart, which takes row 0 of the sorted rows.
    _sortTable(m_table, m_model->getColumnField(m_sortColumn), m_sortColumn, m_sortDirection);
    // An empty reply leaves the flag set, so the chart waits for the first reply with rows. Later
    // refreshes leave the charted stock alone.
    if (m_firstReply && !m_model->rows.isEmpty()) {
        m_firstReply = false;
        _showInChart(0);
    }
    // A reply after a change of set replaces the subscribed codes; a plain refresh keeps them. The
    // flag is cleared while hidden too, as showEvent subscribes anyway.
    if (m_resubscribe) {
        _resetQuote(m_table->verticalScrollBar()->value());
        m_resubscribe = false;
    }
}

// The row must be in range, since at() does not accept others; the callers check it first.
void StockRanked::_showInChart(int row)
{
    RDQuoteSortDescModel quote;
    quote.dtSecCode = m_model->rows.at(row).secCode;
    quote.name = m_model->rows.at(row).secName;
    m_chartView->setBaseData(quote);
}

// The scroll value counts in pixels. With 28 pixel rows, a value of 70 and a height of 300, the
// first row is 2 and ten fit; of 8 rows in the model that leaves {2, 6}. A value of 560 gives
// first row 20, past the end, and the count is held at 0 instead of going negative.
QPair<int, int> StockRanked::_rowsInView(int value) const
{
    const int first = std::max(0, value / m_rowHeight);
    const int count = std::max(0, m_table->height() / m_rowHeight);
    const int end = std::min(first + count, int(m_model->rows.size()));
    return { first, std::max(0, end - first) };
}

void StockRanked::_resetQuote(int value)
{
    QStringList codes;
    // A hidden ranking gets no pushes: a reply or a scroll while it is hidden subscribes nothing.
    if (isVisible()) {
        const QPair<int, int> view = _rowsInView(value);
        for (int i = view.first; i < view.first + view.second; ++i)
            codes.append(m_model->rows.at(i).secCode);
    }
    m_subscribedCodes = codes;
    // Only this page's own codes change: other pages keep theirs.
    SubscribeManager::instance()->setCodes(this, codes);
}

void StockRanked::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_subscribedCodes.clear();
    SubscribeManager::instance()->setCodes(this, {});
}

void StockRanked::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt marks a widget visible before sending this event, so the isVisible() test in _resetQuote
    // passes. The range is worked out anew because rows may have been replaced while hidden.
    _resetQuote(m_table->verticalScrollBar()->value());
}

void StockRanked::quotePushed(SecQuote quote)
{
    if (!Northbound::inTradingWindow(MarketClock::minuteOfDay()))
        return;
    // Just the rows in view are searched, so a push still under way for a row scrolled out of
    // sight is dropped. The loop runs on after a match, updating repeated codes as well.
    const QPair<int, int> view = _rowsInView(m_table->verticalScrollBar()->value());
    for (int i = view.first; i < view.first + view.second; ++i) {
        HSHKSortDescModel &row = m_model->rows[i];
        if (row.secCode != quote.sDtSecCode)
            continue;
        row.takeQuote(quote);
        // Only this row's cells repaint; the order of the rows stays.
        m_model->rowChanged(i);
    }
}

void StockRanked::onPushBtnClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // Both flags are set before the signal goes out, so the reply finds them and setHSHKSortDesc
    // charts the new set's first row and subscribes its codes.
    m_resubscribe = true;
    m_firstReply = true;
    // The old tab is reset before the new one is styled; in this order a click on the selected tab
    // leaves it highlighted.
    DiscoverStyles::styleTab(m_selectedButton, false);
    m_selectedButton = button;
    DiscoverStyles::styleTab(m_selectedButton, true);
    if (button->text() == kShanghai)
        m_sortState = E_HSHK_SORT_SH;
    else if (button->text() == kShenzhen)
        m_sortState = E_HSHK_SORT_SZ;
    else if (button->text() == kConnect)
        m_sortState = E_HSHK_SORT_ALL;
    emit updateTableData(SEC_HSHK_SORT_SET(m_sortState));
}

void StockRanked::onRowChanged(const QModelIndex &current, const QModelIndex &)
{
    // The current row is -1 when the selection is lost, for instance on a model reset.
    if (current.row() < 0 || current.row() >= m_model->rows.size()
        || !qobject_cast<StocksRankedModel *>(m_table->model()))
        return;
    _showInChart(current.row());
}

void StockRanked::onDoubleClicked(const QModelIndex &index)
{
    if (index.row() < 0 || index.row() >= m_model->rows.size()
        || !qobject_cast<StocksRankedModel *>(m_table->model()))
        return;
    _showInChart(index.row());
    emit gotoQuotePanel(m_model->rows.at(index.row()).secCode);
}

void StockRanked::onSectionClicked(int selected)
{
    if (selected < 0 || !qobject_cast<StocksRankedModel *>(m_table->model()))
        return;
    const int field = m_model->getColumnField(selected);
    // A new column starts at 0, descending; another click on it switches to 1 and the next one
    // back to 0. This must precede _sortTable, which overwrites m_sortColumn.
    m_sortDirection = selected == m_sortColumn && m_sortDirection == 0 ? 1 : 0;
    _sortTable(m_table, field, selected, m_sortDirection);
    // The scroll value is unchanged but other stocks now stand in view, so their codes replace the
    // subscribed ones.
    _resetQuote(m_table->verticalScrollBar()->value());
}

void StockRanked::onEnterInfoBtn(bool value)
{
    m_helpTip->setVisible(value);
    if (value) {
        m_helpTip->adjustSize();
        m_helpTip->raise();
    }
}

void StockRanked::onVBarValueChanged(int value)
{
    _resetQuote(value);
}

void StockRanked::onMenuLoaded(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_model->rows.size())
        return;
    // The code comes from the row itself, the name from the text of column 0.
    const QString code = m_model->rows.at(index.row()).secCode;
    const QString name = m_model->data(m_model->index(index.row(), 0)).toString();
    WatchListMenu::popUp(this, m_table->m_menu, code, name);
}

void StockRanked::onModifyMyStock()
{
    // sender() is valid just while a signal runs this slot, so the action is read here and handed
    // on.
    WatchListMenu::modifyMyStock(qobject_cast<QAction *>(sender()), this);
}

void StockRanked::onGroupsTriggered(QAction *action)
{
    WatchListMenu::addToGroup(action, this);
}

void StockRanked::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // At a width of 1200 the help button starts at 710 and ends at 800, where the table ends and
    // the chart box begins.
    const int x0 = int(float(w) * 0.6666667f - 90);
    const float a = float(w) * 0.3333333f;
    m_helpButton->setGeometry(x0, 6, 90, 20);
    m_helpTip->move(x0, 28);
    // The combined set stands leftmost, then Shanghai and Shenzhen: 60 wide, 2 apart. The table
    // starts at 26 and is h - 48 high, so it ends at h - 22, exactly where this row begins.
    m_setButtons.at(2)->setGeometry(10, h - 22, 60, 20);
    m_setButtons.at(0)->setGeometry(72, h - 22, 60, 20);
    m_setButtons.at(1)->setGeometry(134, h - 22, 60, 20);
    m_table->setGeometry(2, 26, int(w - a), h - 48);
    m_chartView->setGeometry(int(w - a), 2, int(a), h - 6);
}

} // namespace Viroz

#include "moc_stockranked.cpp"
