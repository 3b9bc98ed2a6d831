/*
 * Shows the ten most traded stocks of the Shanghai and Shenzhen connects in two tables with a day
 * chart, and the StockRanked ranking on a second tab. setTopTenData converts the data for both
 * tables, sorts each by its own remembered state, charts the first Shanghai row and lays the page
 * out again. The ranking is built when its tab is first clicked; updateStockRankedTable then
 * requests its rows, which return through setStockRankedData. Both tables share their slots, which
 * work out the table from the sender or the index. The constructor creates the widgets that layOut
 * places without null checks.
 */
#include "ui/discover/tendealpage.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "model/boundedsort.h"
#include "model/ggttoptenmodel.h"
#include "model/ggttoptenpaint.h"
#include "model/rdquotesortdescmodel.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/charts/chartview.h"
#include "ui/charts/klineview.h"
#include "ui/discover/connecttables.h"
#include "ui/discover/discoverresources.h"
#include "ui/discover/discoverstyles.h"
#include "ui/discover/stockranked.h"
#include "ui/discover/watchlistmenu.h"
#include "widgets/calendarwidget.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockheaderview.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace Viroz {

namespace {

// Tab captions that onBtnClicked also compares with the clicked button's text to choose the page.
const QString kTenDeal = QStringLiteral("十大成交股");
const QString kRanking = QStringLiteral("个股排名");

// Null both for a null table and for a table with another kind of model, so callers need one test
// for the two cases.
GgtTopTenModel *topTenModel(FrozenTable *table)
{
    return table ? qobject_cast<GgtTopTenModel *>(table->model()) : nullptr;
}

} // namespace

TenDealPage::TenDealPage(QWidget *parent)
    : QWidget(parent)
    , m_titleStyle(QStringLiteral("color: ") + COLOR_TEXT)
{
    initDiscoverResources();
    m_upImage = QImage(QStringLiteral(":/window/images/up_triangle.png"));
    m_downImage = QImage(QStringLiteral(":/window/images/down_triangle.png"));

    // Each column holds its title with the sort arrow beside it and its widest figures (an
    // amount up to "-9999.99万"): titles and figures are drawn from the right edge and would
    // otherwise run under the frozen columns or into the column before.
    using I = GgtTopTenItem;
    // The calls are in view order: code becomes column 0 and name column 1, where onMenuLoaded
    // reads them. Field numbers are independent of that order; 买卖总额, for one, is field 6 at column
    // 2. They must all run before _initTenDealStockPage, whose tables are set up from the lists
    // filled here.
    _bindTableSortAndFields(1, I::sortSecCodeAsc, I::sortSecCodeDesc, QStringLiteral("代码"), 80);
    _bindTableSortAndFields(2, I::sortSecNameAsc, I::sortSecNameDesc, QStringLiteral("名称"), 80);
    _bindTableSortAndFields(
        6, I::sortAllMoneyAsc, I::sortAllMoneyDesc, QStringLiteral("买卖总额"), 90);
    _bindTableSortAndFields(8, I::sortNowPriceAsc, I::sortNowPriceDesc, QStringLiteral("现价"), 70);
    _bindTableSortAndFields(9, I::sortChgRateAsc, I::sortChgRateDesc, QStringLiteral("涨跌幅"), 70);
    _bindTableSortAndFields(7, I::sortJMoneyAsc, I::sortJMoneyDesc, QStringLiteral("净买入额"), 90);
    _bindTableSortAndFields(
        5, I::sortBuyMoneyAsc, I::sortBuyMoneyDesc, QStringLiteral("买入额"), 90);
    _bindTableSortAndFields(
        4, I::sortSellMoneyAsc, I::sortSellMoneyDesc, QStringLiteral("卖出额"), 90);
    _bindTableSortAndFields(
        11, I::sortPositionAsc, I::sortPositionDesc, QStringLiteral("陆股通持股量"), 120);
    _bindTableSortAndFields(12, I::sortPositionInARateAsc, I::sortPositionInARateDesc,
        QStringLiteral("占流通A股"), 100);

    // Created before the tabs, the calendar and the date button: Qt stacks later siblings above
    // earlier ones, and layOut spreads the stack from y 3 down, beneath the tab row, where it
    // would otherwise cover them.
    m_stack = new QStackedWidget(this);
    m_tenDealButton = new QPushButton(kTenDeal, this);
    DiscoverStyles::styleTab(m_tenDealButton, true);
    m_rankButton = new QPushButton(kRanking, this);
    DiscoverStyles::styleTab(m_rankButton, false);
    connect(m_tenDealButton, &QPushButton::clicked, this, &TenDealPage::onBtnClicked);
    connect(m_rankButton, &QPushButton::clicked, this, &TenDealPage::onBtnClicked);
    m_currentButton = m_tenDealButton;
    // paintEvent draws the outline from these two, so they need values before the first layOut.
    m_width = width() - 2;
    m_height = height() - 2;

    // Makes m_dealView, which the chart box below takes as its parent.
    _initTenDealStockPage();

    m_chartView = new ChartView(ChartViewDay, m_dealView);
    styleChartBox();
    m_chartView->getKlineView()->addDefaultInducatorView(0x1000000);

    setObjectName(QString::number(makeRandomViewId()));
    _initDateEdit();
}

TenDealPage::~TenDealPage() = default;

// The selector carries the chart box's object name, which confines the bottom line to the box;
// without it the child widgets would get one too.
void TenDealPage::styleChartBox()
{
    m_chartView->setStyleSheet(QStringLiteral("QWidget#") + m_chartView->objectName()
        + QStringLiteral("{border-bottom: 1px solid ") + CacheManager::instance()->listBorderColor
        + QStringLiteral(";}"));
}

void TenDealPage::reloadStyle()
{
    // Tables, title rules and the chart box of the skin now in force; the tabs follow with the
    // discover panel's.
    for (FrozenTable *table : { m_shTable, m_szTable }) {
        if (table)
            ConnectTables::restyle(table);
    }
    const QString rule = QStringLiteral("background: ") + CacheManager::instance()->chartLineColor;
    if (m_titleRule)
        m_titleRule->setStyleSheet(rule);
    for (QLabel *label : qAsConst(m_titleColumnRules))
        label->setStyleSheet(rule);
    styleChartBox();
    m_chartView->reloadStyle();
    // The ranking does not exist until its tab has been clicked; one built later reads the current
    // colours in its own constructor.
    if (m_stockRanked)
        m_stockRanked->reloadStyle();
    update();
}

// Position i in the titles, fields and widths means column i, so they must grow together.
// _sortTable expects the ascending comparator first in the pair.
void TenDealPage::_bindTableSortAndFields(
    int field, Comparator ascending, Comparator descending, const QString &title, int width)
{
    m_fields.append(field);
    m_sortFunctions.insert(field, { ascending, descending });
    m_titles.append(title);
    m_columnWidths.append(width);
}

// Runs from the constructor and at a click on the ten-deal tab. The guard builds the widgets once;
// later calls just bring the view to the front with the rows it already holds.
void TenDealPage::_initTenDealStockPage()
{
    if (!m_dealView) {
        m_dealView = new QWidget(this);
        m_dealView->setContextMenuPolicy(Qt::CustomContextMenu);
        m_stack->addWidget(m_dealView);
        m_shTable = _createTable();
        m_szTable = _createTable();
        m_shTitle = new QLabel(QStringLiteral("沪股通十大成交股"), m_dealView);
        m_shTitle->setStyleSheet(m_titleStyle);
        m_szTitle = new QLabel(QStringLiteral("深股通十大成交股"), m_dealView);
        m_szTitle->setStyleSheet(m_titleStyle);
        m_updateNote = new QLabel(QStringLiteral("当日18点左右更新数据"), m_dealView);
        m_updateNote->setStyleSheet(QStringLiteral("color:#6B737D;"));
        const QString rule
            = QStringLiteral("background: ") + CacheManager::instance()->chartLineColor;
        m_titleRule = new QLabel(m_dealView);
        m_titleRule->setStyleSheet(rule);
        // layOut addresses these rules by index: 0 the left edge of the title strip, 1 the middle,
        // 2 the right edge. The count here has to match.
        for (int i = 0; i < 3; ++i) {
            auto *label = new QLabel(m_dealView);
            label->setStyleSheet(rule);
            m_titleColumnRules.append(label);
        }
    }
    m_stack->setCurrentWidget(m_dealView);
}

void TenDealPage::_initMyStockSortPage()
{
    if (!m_stockRanked) {
        // The page is passed as parent, so the help tip made in that constructor stays a child of
        // the page, while addWidget below moves the ranking itself into the stack.
        m_stockRanked = new StockRanked(this);
        // updateStockRankedTable is overloaded, so the version that takes the signal's argument
        // has to be picked by type.
        connect(m_stockRanked, &StockRanked::updateTableData, this,
            QOverload<SEC_HSHK_SORT_SET>::of(&TenDealPage::updateStockRankedTable));
        connect(m_stockRanked, &StockRanked::gotoQuotePanel, this, &TenDealPage::toQuotePanel);
        m_stack->addWidget(m_stockRanked);
    }
    m_stack->setCurrentWidget(m_stockRanked);
}

void TenDealPage::_initDateEdit()
{
    const QDate today = MarketClock::today();
    m_calendar = new CalendarWidget(this);
    m_calendar->hide();
    // Today is the limit until setDateList delivers the days that have data.
    m_calendar->maxDate = today;
    connect(m_calendar, &CalendarWidget::clicked, this, &TenDealPage::onDateEditClicked);

    m_dateButton
        = DiscoverStyles::calendarButton(this, today.toString(DiscoverStyles::kDateFormat));
    connect(m_dateButton, &QPushButton::clicked, this, &TenDealPage::showCalender);
}

// Both tables get the same columns and the same slots, so the slots must find out which one has
// signalled. The selection model is connected after setUp, since setting a model on a Qt view
// replaces it.
FrozenTable *TenDealPage::_createTable()
{
    auto *table = new FrozenTable(m_dealView);
    auto *model = new GgtTopTenModel(table);
    ConnectTables::setUp(
        table, model, new GgtTopTenPaint(table), m_titles, m_fields, m_columnWidths);
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TenDealPage::onRowChanged);
    connect(table, &QAbstractItemView::doubleClicked, this, &TenDealPage::onDoubleClicked);
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &TenDealPage::onSectionClicked);
    table->openCustonMenu();
    connect(table, &SimpleStockTable::muneRequest, this, &TenDealPage::onMenuLoaded);
    return table;
}

void TenDealPage::setTopTenData(QMap<int, GgtTopTen> data)
{
    m_topTenData = std::move(data);
    // Key 1 is the Shanghai list and key 3 the Shenzhen one. Filling comes before sorting and
    // sorting before the chart, so the stock charted is the top row as the user sees it.
    _setStockViewData(1, m_shTable);
    _sortTable(m_shTable, m_shSort.field, m_shSort.section, m_shSort.ascending);
    if (GgtTopTenModel *model = topTenModel(m_shTable); model && !model->rows.isEmpty())
        _showInChart(model->rows.first());
    _setStockViewData(3, m_szTable);
    _sortTable(m_szTable, m_szSort.field, m_szSort.section, m_szSort.ascending);
    // The rows' heights, and the tables' widths, which follow their row numbers' width.
    layOut();
}

void TenDealPage::_setStockViewData(int key, FrozenTable *table)
{
    GgtTopTenModel *model = topTenModel(table);
    if (!model)
        return;
    QList<GgtTopTenItem> rows;
    // value() gives a default entry for a missing key, so a market without data does not keep the
    // previous day's rows. wire is a copy, which leaves m_topTenData unchanged by the conversion.
    for (GgtItem wire : m_topTenData.value(key).vGgtItem) {
        GgtTopTenItem row;
        GgtTopTenItem::getGgtTopTenItem(wire, row);
        rows.append(std::move(row));
    }
    model->replaceRows(std::move(rows));
}

void TenDealPage::_sortTable(FrozenTable *table, int field, int section, int ascending)
{
    GgtTopTenModel *model = topTenModel(table);
    if (!model)
        return;
    SimpleStockHeaderView *header = table->horizontalHeader();
    // Clears the header's arrows before the new one is placed.
    header->clearImage();
    ConnectTables::putSortArrow(header, section, ascending != 0 ? m_upImage : m_downImage);
    // The arrow is already in place here: a field without comparators gets its arrow, but the rows
    // keep their order.
    const auto pair = m_sortFunctions.constFind(field);
    if (pair == m_sortFunctions.constEnd() || pair->isEmpty())
        return;
    const Comparator lessThan = ascending == 1 && pair->size() == 2 ? pair->first() : pair->last();
    // The sort moves rows in place; the two signals around it tell the view to drop its cached
    // layout.
    emit model->layoutAboutToBeChanged();
    // The name pair is true for equal names: no strict order, so only boundedStableSort. Stable,
    // so that a second click on a header leaves rows of equal values as they were.
    boundedStableSort(model->rows.begin(), model->rows.end(), lessThan);
    emit model->layoutChanged();
}

// Maps a signal's sender to its table: the table sends double clicks and menu requests, its header
// the section clicks, its selection model the row changes. For another sender, or none, the result
// is null, topTenModel passes that on and the slots return.
FrozenTable *TenDealPage::_tableOf(const QObject *sender) const
{
    for (FrozenTable *table : { m_shTable, m_szTable }) {
        if (sender == table || sender == table->horizontalHeader()
            || sender == table->selectionModel())
            return table;
    }
    return nullptr;
}

// Whatever is not the Shanghai table gets the Shenzhen state, so callers resolve the table first.
// The reference lets onSectionClicked store the new sort for the next setTopTenData.
TenDealPage::SortState &TenDealPage::_sortState(FrozenTable *table)
{
    return table == m_shTable ? m_shSort : m_szSort;
}

void TenDealPage::onSectionClicked(int section)
{
    FrozenTable *table = _tableOf(sender());
    GgtTopTenModel *model = topTenModel(table);
    if (!model)
        return;
    SortState &state = _sortState(table);
    // Compares with the previous section, so it must come before that is overwritten. A new
    // section starts at 0, descending; clicking it again gives 1, then 0.
    state.ascending = section == state.section && state.ascending != 1 ? 1 : 0;
    state.section = section;
    state.field = model->getColumnField(section);
    _sortTable(table, state.field, section, state.ascending);
}

void TenDealPage::_resizeSHRowHeight()
{
    _resizeRowHeight(m_shTable);
}

void TenDealPage::_resizeSZRowHeight()
{
    _resizeRowHeight(m_szTable);
}

// Stretches the rows to fill the table when they are too few, else keeps the base height and lets
// the table scroll. A table 300 high with a 30 pixel header has 260 available; were the base 20,
// ten rows would need 200 and grow to 26 each, while twenty would need 400 and stay at 20. The
// early return for no rows also prevents a division by zero.
void TenDealPage::_resizeRowHeight(FrozenTable *table)
{
    GgtTopTenModel *model = topTenModel(table);
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0)
        return;
    const int available = table->height() - table->horizontalHeader()->height() - 10;
    // Measured against the base height, not the current one, so that passes with the same
    // sizes agree.
    const int height = rows * m_rowHeight < available ? available / rows : m_rowHeight;
    for (int i = 0; i < rows; ++i)
        table->setRowHeight(i, height);
}

void TenDealPage::setDateList(QList<QString> days)
{
    m_calendar->setDays(days);
    // An empty list clears the calendar's days but leaves the date shown and the limits as they
    // were.
    if (days.isEmpty())
        return;
    // The last entry is taken as the newest, so the list must run from old to new, in the format
    // of kDateFormat.
    const QDate newest = QDate::fromString(days.last(), DiscoverStyles::kDateFormat);
    m_dateButton->setText(days.last());
    m_calendar->currentDate = newest;
    m_calendar->minDate = newest.addMonths(-m_calendarMonths);
    m_calendar->maxDate = newest;
    m_calendar->update();
}

void TenDealPage::showCalender()
{
    // Toggles the calendar, and raises it when shown so that it lies above the stack.
    m_calendar->setVisible(m_calendar->isHidden());
    if (m_calendar->isVisible())
        m_calendar->raise();
}

void TenDealPage::onDateEditClicked(QDate currentDate)
{
    m_dateButton->setText(currentDate.toString(DiscoverStyles::kDateFormat));
    m_calendar->hide();
    // Nothing is fetched here: the signal passes the chosen date on, and the tables keep their
    // rows until setTopTenData is called.
    emit updateTendealPage(currentDate);
}

void TenDealPage::onBtnClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    if (auto *old = qobject_cast<QPushButton *>(m_currentButton))
        DiscoverStyles::styleTab(old, false);
    m_currentButton = button;
    DiscoverStyles::styleTab(button, true);
    if (button->text() == kTenDeal) {
        _initTenDealStockPage();
        m_dateButton->show();
    } else if (button->text() == kRanking) {
        // Must come before the request below, which returns without asking while there is no
        // ranking. The request carries no date, so the date button and the calendar are hidden on
        // this tab.
        _initMyStockSortPage();
        m_dateButton->hide();
        m_calendar->hide();
        updateStockRankedTable();
    }
}

void TenDealPage::_showInChart(const GgtTopTenItem &row)
{
    RDQuoteSortDescModel quote;
    quote.dtSecCode = row.secCode;
    quote.name = row.secName;
    m_chartView->setBaseData(quote);
}

void TenDealPage::onRowChanged(const QModelIndex &current, const QModelIndex &)
{
    GgtTopTenModel *model = topTenModel(_tableOf(sender()));
    // Row -1 comes when the current row is lost, as when the rows are replaced.
    if (!model || current.row() < 0 || current.row() >= model->rows.size())
        return;
    _showInChart(model->rows.at(current.row()));
}

void TenDealPage::onDoubleClicked(const QModelIndex &current)
{
    // The index names its own model, so no sender is needed; an invalid index has none and ends
    // here.
    auto *model = qobject_cast<const GgtTopTenModel *>(current.model());
    if (!model || current.row() < 0 || current.row() >= model->rows.size())
        return;
    const GgtTopTenItem &row = model->rows.at(current.row());
    _showInChart(row);
    emit gotoQuotePanel(row.secCode);
}

void TenDealPage::onMenuLoaded(const QModelIndex &index)
{
    FrozenTable *table = _tableOf(sender());
    GgtTopTenModel *model = topTenModel(table);
    if (!model || !index.isValid() || index.row() >= model->rows.size())
        return;
    // Columns 0 and 1 are code and name by the binding order in the constructor.
    const QString code = model->data(model->index(index.row(), 0)).toString();
    const QString name = model->data(model->index(index.row(), 1)).toString();
    WatchListMenu::popUp(this, table->m_menu, code, name);
}

void TenDealPage::onModifyMyStock()
{
    WatchListMenu::modifyMyStock(qobject_cast<QAction *>(sender()), this);
}

void TenDealPage::onGroupsTriggered(QAction *action)
{
    WatchListMenu::addToGroup(action, this);
}

// The argument can be ignored: StockRanked stores the new set before it emits, and the request
// reads it from there.
void TenDealPage::updateStockRankedTable(SEC_HSHK_SORT_SET)
{
    updateStockRankedTable();
}

void TenDealPage::updateStockRankedTable()
{
    if (!m_stockRanked)
        return;
    HSHKSortReq request;
    request.eSortSet = m_stockRanked->getSortState();
    request.eSortField = m_stockRanked->getSortColumen();
    request.eSortDir = m_stockRanked->sortDirection();
    // The id is the parent's object name read as a number; without a parent, or with a name that
    // is no number, it is 0.
    const ulong winId = parentWidget() ? parentWidget()->objectName().toULong() : 0;
    SourceManager::instance()->getHSHKSort(request, winId);
}

// Rows that arrive before the ranking exists are ignored. They are not freed in either case, so
// they stay the caller's.
void TenDealPage::setStockRankedData(QList<HSHKSortDesc> *rows)
{
    if (m_stockRanked)
        m_stockRanked->setHSHKSortDesc(rows);
}

void TenDealPage::toQuotePanel(QString sSecCode)
{
    emit gotoQuotePanel(sSecCode);
}

void TenDealPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Works everything out from the current size, so it can be repeated at will. For a width of 1200,
// stackWidth is 1186 and two thirds of it about 790.7. If the wider table needs 420, k becomes 2 *
// (420 + 4) = 848; each table then gets 848 / 2 - 4 = 420, and the chart box starts at 852 with a
// width of 336.
void TenDealPage::layOut()
{
    const int w = width();
    const int h = height();
    m_width = w - 2;
    m_height = h - 2;
    const int stackWidth = m_width - 12;
    // The tables take two thirds of the width, or more where that leaves either of them too
    // narrow to keep its codes and names in place beside its widest column: the chart box
    // keeps a quarter at least.
    const float third = 0.6666667f * float(stackWidth);
    float k = third;
    for (const FrozenTable *table : { m_shTable, m_szTable })
        k = std::max(k, float(2 * (table->widthKeepingFrozen() + 4)));
    // In the example above the limit is 889.5, so tables needing 500 each, and thus 1008, would be
    // cut to that. The inner max matters when stackWidth is negative, where three quarters would
    // be less than two thirds.
    k = std::min(k, std::max(third, 0.75f * float(stackWidth)));
    // Adds the tables' extra width to two thirds of the page, so the date button and the calendar
    // move along with the tables' right edge: 798 + 57 = 855 in the example.
    const int twoThirds = int(float(m_width) * 0.6666667f) + int(k - third);
    const int half = int(k / 2);

    // A tab keeps its usual width unless its text needs more.
    const auto tabWidth = [](QPushButton *tab) {
        return std::max(80, tab->fontMetrics().horizontalAdvance(tab->text()) + 12);
    };
    const int tenDealWidth = tabWidth(m_tenDealButton);
    m_tenDealButton->setGeometry(6, 6, tenDealWidth, 20);
    m_rankButton->setGeometry(6 + tenDealWidth + 4, 6, tabWidth(m_rankButton), 20);
    m_dateButton->move(twoThirds - m_dateButton->width() - 6, 5);
    m_calendar->move(twoThirds - m_calendar->width() - 6, m_dateButton->height() + 11);
    m_stack->setGeometry(7, 3, w - 14, h - 6);
    m_titleRule->setGeometry(2, 30, int(k - 8), 1);
    const int shTitleWidth = m_shTitle->sizeHint().width();
    m_shTitle->setGeometry(6, 35, shTitleWidth, 20);
    m_szTitle->setGeometry(int(k / 2 + 4), 35, m_szTitle->sizeHint().width(), 20);
    // The update note follows the Shanghai title where its column has room for both, else it
    // stands in the tab row just left of the date; the deal view sits 7 by 3 pixels into the page.
    const int noteWidth = m_updateNote->sizeHint().width();
    int noteX = std::max(116, 6 + shTitleWidth + 8);
    int noteY = 35;
    // Tested against the column's end at half - 4, where the Shanghai table stops too.
    if (noteX + noteWidth > half - 4) {
        // The date button's x counts from the page and the note's from the deal view, hence the 7;
        // the 8 is the gap between them. The button must have been moved already, as it was above.
        noteX = m_dateButton->x() - 7 - 8 - noteWidth;
        noteY = 3;
    }
    m_updateNote->setGeometry(noteX, noteY, noteWidth, 20);
    // In the tab row the note shows just when its left edge, turned back into page coordinates,
    // clears the ranking tab by more than 8 pixels; otherwise it is hidden rather than drawn
    // across the tab.
    m_updateNote->setVisible(noteY == 35 || noteX + 7 > m_rankButton->geometry().right() + 8);
    m_titleColumnRules.at(0)->setGeometry(2, 30, 1, 29);
    m_titleColumnRules.at(1)->setGeometry(half, 30, 2, 29);
    m_titleColumnRules.at(2)->setGeometry(int(k - 6), 30, 1, 29);
    // Starting at 61 with a height of h - 67, the tables end at h - 6, the bottom of the stack.
    m_shTable->setGeometry(2, 61, int(k / 2 - 4), h - 67);
    m_szTable->setGeometry(half, 61, int(k / 2 - 4), h - 67);
    m_chartView->setGeometry(int(k + 4), 2, int(float(stackWidth) - k - 2), h - 6);
    // Comes after the tables' setGeometry calls, since the row heights are worked out from the new
    // table height.
    _resizeSHRowHeight();
    _resizeSZRowHeight();
}

void TenDealPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(CacheManager::instance()->chartLineColor), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // From 1 with a width of w - 2, the one pixel line ends on the widget's last column, so the
    // outline is not cut off.
    painter.drawRoundedRect(1, 1, m_width, m_height, 5, 5);
}

} // namespace Viroz

#include "moc_tendealpage.cpp"
