/*
 * Builds the page's market overview and keeps it filled: three charts above three top-ten tables,
 * with a header bar whose buttons switch between the overview and one security's figures. Showing
 * the overview starts one request for the chart balances and a chain of three for the top lists,
 * where a successful reply fills its table and then asks for the next list. Replies arrive through
 * signals, are owned by their handler and are copied into the charts or m_topLists, so nothing on
 * screen points into a reply. m_panelIndex decides how the buttons look, and m_topVisit tells the
 * current chain from one started earlier. The widgets of a panel are made on demand, so code that
 * touches them tests their pointers first.
 */
#include "ui/discover/hedgingview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/discover/discoverfonts.h"
#include "ui/discover/hedgingchartview.h"
#include "widgets/simpleitemmodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistitemdelegate.h"
#include "widgets/simplestocklistview.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>

#include <memory>

namespace Viroz {

namespace {

// Indexed by HedgingType, so the order must stay that of the enum's values 0 to 2.
const char16_t *const kChartTitles[] = { u"沪深两市", u"沪市", u"深市" };
// Indexed by Board, which is a request's type less one: type 2 takes the second title.
const char16_t *const kTopTitles[]
    = { u"沪深主板融资融券余额前十", u"中小板融资融券余额前十", u"创业板融资券余额前十" };
// The bits are 2 | 4 | 8 = 14, matching check boxes that start out checked.
constexpr int kOverviewDrawType = HedgingDrawMarginTotal | HedgingDrawFinance | HedgingDrawLending;
const QLatin1String kCheckBoxSheet("color:#ffffff");

// Cuts at the first blank, so "2024-01-05 00:00:00" gives "2024-01-05"; a text without a blank
// comes back whole.
QString dateOnly(const QString &tradeDate)
{
    const int blank = tradeDate.indexOf(QLatin1Char(' '));
    return blank < 0 ? tradeDate : tradeDate.left(blank);
}

// Only the outer corners are rounded, because the two buttons touch and read as one switch. The
// selected one is filled with the accent colour, the other has the accent for its text and border
// only.
QString buttonStyle(bool selected, bool left)
{
    const CacheManager *cache = CacheManager::instance();
    const QString blue = cache->comboAccentColor;
    const QString corners = left
        ? QStringLiteral(";border-top-left-radius:5px;border-bottom-left-radius:5px;")
        : QStringLiteral(";border-top-right-radius:5px;border-bottom-right-radius:5px;");
    if (selected)
        return QStringLiteral("background-color:") + blue
            + QStringLiteral(";color:#ffffff;border:1px solid ") + blue + corners;
    return QStringLiteral("background-color:") + cache->panelHeaderColor + QStringLiteral(";color:")
        + blue + QStringLiteral(";border:1px solid ") + blue + corners;
}

// The skin's colour is copied into the string, so a bar keeps its old colour until reloadStyle
// sets a fresh sheet.
QString titleBarStyle()
{
    return QStringLiteral("background-color: ") + CacheManager::instance()->panelHeaderColor
        + QStringLiteral(";border-top-right-radius:5px;border-top-left-radius:5px;");
}

// The title of a top list in its bar; one label per bar, its text replaced by each list.
QLabel *makeLabel(const QString &text, QWidget *parent, QLabel *label)
{
    // The parent counts for ownership only on the first call; later calls reuse the label but set
    // its font, colour and geometry anew, which picks up the current skin and bar size.
    if (!label) {
        label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
    }
    label->setText(text);
    label->setFont(CacheManager::instance()->textFont);
    label->setStyleSheet(QStringLiteral("color:") + COLOR_TEXT + QLatin1Char(';'));
    label->setGeometry(10, 0, parent->width() / 2, parent->height());
    label->show();
    return label;
}

} // namespace

// The skin's text font at the size the header bar's widths are laid out for.
QFont HedgingView::headerFont()
{
    QFont font = CacheManager::instance()->textFont;
    font.setPixelSize(DiscoverFonts::kTextPixels);
    return font;
}

HedgingView::HedgingView(QWidget *parent)
    : QWidget(parent)
{
    // The object name doubles as the storage of the window id: windowId() parses it back, so
    // renaming this widget would change the id, and a name that is no number would read as 0.
    setObjectName(QString::number(makeRandomViewId()));
    m_stack = new QStackedWidget(this);
    m_headerBar = new QWidget(this);

    m_updateNote = new QLabel(QStringLiteral("交易日10:00左右更新上一交易日数据"), m_headerBar);
    m_updateNote->setStyleSheet(QStringLiteral("color:#718096"));
    m_updateNote->setFont(headerFont());
    m_dateLabel = new QLabel(m_headerBar);
    // The date comes from the server: shown as it is, never read as markup.
    m_dateLabel->setTextFormat(Qt::PlainText);
    m_dateLabel->setStyleSheet(QStringLiteral("color:#ffffff"));
    m_dateLabel->setFont(headerFont());

    m_totalButton = new QPushButton(QStringLiteral("市场两融总览"), m_headerBar);
    m_stockButton = new QPushButton(QStringLiteral("个股两融明细"), m_headerBar);
    m_totalButton->setFont(headerFont());
    m_stockButton->setFont(headerFont());
    styleButtons();
    connect(m_totalButton, &QPushButton::clicked, this, &HedgingView::totalClicked);
    connect(m_stockButton, &QPushButton::clicked, this, &HedgingView::stockClicked);

    // Has to come after the header bar and the stack exist, since the check boxes are children of
    // the one and the panel is a page of the other. It also sends the first requests.
    _initTotalWidget();
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &HedgingView::getSourceData);
}

HedgingView::~HedgingView()
{
    // Runs in the destructor's body, while the members that the reply handlers use are still
    // alive. The handlers here test settled() and drop whatever arrives afterwards.
    m_threads.settle();
}

ulong HedgingView::windowId() const
{
    return objectName().toULong();
}

void HedgingView::styleButtons()
{
    // Reads m_panelIndex, so callers set the index before they call this.
    m_totalButton->setStyleSheet(buttonStyle(m_panelIndex == 0, true));
    m_stockButton->setStyleSheet(buttonStyle(m_panelIndex == 1, false));
}

QList<QCheckBox *> HedgingView::overviewCheckBoxes() const
{
    // The three boxes are made together, so the first stands for all. The empty list lets callers
    // loop without a check of their own.
    if (!m_rzrqCheck)
        return {};
    return { m_rzrqCheck, m_rzCheck, m_rqCheck };
}

QList<QCheckBox *> HedgingView::stockCheckBoxes() const
{
    // Null while the security panel has not been built, as on the constructor's call of
    // _initTotalWidget, which then has no boxes to hide.
    if (!m_stockRzrqCheck)
        return {};
    return { m_stockRzrqCheck, m_closeCheck };
}

QCheckBox *HedgingView::makeCheckBox(const QString &text, const QRect &geometry)
{
    auto *box = new QCheckBox(text, m_headerBar);
    // Checked before the signal is connected, so that building a box does not run rzrqChecked.
    box->setChecked(true);
    box->setFont(headerFont());
    box->setStyleSheet(kCheckBoxSheet);
    box->setGeometry(geometry);
    connect(box, &QCheckBox::stateChanged, this, &HedgingView::rzrqChecked);
    return box;
}

void HedgingView::styleTable(SimpleStockListView *table)
{
    const CacheManager *cache = CacheManager::instance();
    table->setAttribute(Qt::WA_StyledBackground);
    table->setStyleSheet(QStringLiteral("QTableView {background-color: ") + cache->backgroundColor
        + QStringLiteral("; border: 1px solid ") + cache->borderColor
        + QStringLiteral("; selection-background-color: ")
        + cache->selectionColor
        // The header's end past its last column would otherwise take the style's light face.
        + QStringLiteral(";} QHeaderView {background-color: ") + cache->backgroundColor
        + QStringLiteral(";}"));
    table->horizontalHeader()->setBorderColor(QColor(cache->panelHeaderColor));
    table->reloadStyle();
}

void HedgingView::_initTotalWidget()
{
    // The widgets are built on the first call only; later calls just bring the panel back and load
    // its data again.
    if (!m_totalWidget) {
        m_totalWidget = new QWidget(this);
        m_stack->addWidget(m_totalWidget);
        m_rzrqCheck = makeCheckBox(QStringLiteral("融资融券余额"), QRect(0, 0, 110, 25));
        m_rzCheck = makeCheckBox(QStringLiteral("融资余额"), QRect(110, 0, 90, 25));
        m_rqCheck = makeCheckBox(QStringLiteral("融券余额"), QRect(200, 0, 90, 25));
        for (int i = 0; i < kBoards; ++i) {
            auto *chart = new HedgingChartView(m_totalWidget);
            // The loop index is used as the enum value: 0 both markets, 1 Shanghai, 2 Shenzhen.
            // marginTrading hands out its lists by the same positions.
            chart->setType(HedgingType(i));
            chart->setTitle(QString::fromUtf16(kChartTitles[i]));
            chart->setDrawType(kOverviewDrawType);
            m_charts[std::size_t(i)] = chart;
        }
        for (int board = 0; board < kBoards; ++board) {
            auto *bar = new QWidget(m_totalWidget);
            bar->setAttribute(Qt::WA_StyledBackground);
            bar->setStyleSheet(titleBarStyle());
            m_titleBars[std::size_t(board)] = bar;
            auto *table = new SimpleStockListView(m_totalWidget);
            styleTable(table);
            table->setMouseTracking(true);
            table->verticalHeader()->setDefaultSectionSize(30);
            table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            connect(table, &SimpleStockListView::rowDoubleClicked, this,
                &HedgingView::doubleClickedStockList);
            if (board != SmeBoard)
                connect(table, &SimpleStockListView::rowChanged, this, &HedgingView::clickRow);
            m_tables[std::size_t(board)] = table;
        }
    }
    m_tables[MainBoards]->show();
    m_stack->setCurrentWidget(m_totalWidget);
    // The boxes of both panels sit in the shared header bar and not in the stack's pages, so
    // changing the page does not hide them; it has to be done here.
    for (QCheckBox *box : overviewCheckBoxes())
        box->show();
    for (QCheckBox *box : stockCheckBoxes())
        box->hide();
    loadMarginData();
    // Type 1 opens a new chain, which makes replies still due from an earlier visit stale.
    loadMarketTopData(1);
}

void HedgingView::totalClicked()
{
    m_panelIndex = 0;
    styleButtons();
    _initTotalWidget();
}

void HedgingView::stockClicked()
{
    m_panelIndex = 1;
    styleButtons();
    _initStocksWidget();
}

void HedgingView::rzrqChecked(int)
{
    // The new state is not needed, because the boxes are read again as a whole. sender() still
    // names the box in there, as the call happens inside the slot.
    resetCheckerStatus();
}

void HedgingView::resetCheckerStatus()
{
    // Without a sender neither branch may run: a null box would compare equal to a security check
    // box not yet made, and the branch would then dereference it.
    QObject *box = sender();
    if (box && (box == m_rzrqCheck || box == m_rzCheck || box == m_rqCheck)) {
        // Starts from 1, the value that draws nothing, and adds distinct bits, so the sum equals
        // their OR. Total and lending checked give 1 + 2 + 8 = 11; no box checked leaves 1.
        int drawType = HedgingDrawNone;
        drawType += m_rzrqCheck->isChecked() ? HedgingDrawMarginTotal : 0;
        drawType += m_rzCheck->isChecked() ? HedgingDrawFinance : 0;
        drawType += m_rqCheck->isChecked() ? HedgingDrawLending : 0;
        for (HedgingChartView *chart : m_charts)
            chart->setDrawType(drawType);
    } else if (box && (box == m_stockRzrqCheck || box == m_closeCheck)) {
        // The same sum for the security's chart: the close alone gives 1 + 32 = 33.
        int drawType = HedgingDrawNone;
        drawType += m_stockRzrqCheck->isChecked() ? HedgingDrawSecurityTotal : 0;
        drawType += m_closeCheck->isChecked() ? HedgingDrawSecurityClose : 0;
        m_stockChart->setDrawType(drawType);
    }
}

void HedgingView::loadMarginData()
{
    // The result signal is connected before the thread starts, so a quick reply cannot be missed.
    auto *thread = new MarginTradingAllThread;
    connect(thread, &MarginTradingAllThread::marginTradingAllResults, this,
        &HedgingView::marginTrading);
    m_threads.start(thread);
}

void HedgingView::marginTrading(MarginTradingAllRsp *rsp)
{
    // Ownership is taken before any test, so the early return releases the reply too. The charts
    // keep copies, which lets it go at the end of the function.
    const OwnedReply<MarginTradingAllRsp> reply(rsp, &discardReply<MarginTradingAllRsp>);
    if (!reply || !reply->getStatus() || m_threads.settled())
        return;
    m_charts[0]->setData(reply->lsList);
    m_charts[1]->setData(reply->shList);
    m_charts[2]->setData(reply->szList);
    // The date is read from the first Shanghai day; if that list is empty or starts with null, the
    // label keeps its previous text.
    if (!reply->shList.isEmpty() && reply->shList.first())
        m_dateLabel->setText(QStringLiteral("日期：") + dateOnly(reply->shList.first()->tradedate));
}

void HedgingView::loadMarketTopData(int type)
{
    // Only type 1 raises the count; types 2 and 3 belong to the visit that type 1 opened.
    if (type == 1)
        ++m_topVisit;
    auto *thread = new TradeMarketTopThread;
    thread->type = type;
    // Captured by value, to be compared when the reply comes. If the overview is opened again
    // while list 2 of visit 4 is pending, m_topVisit becomes 5, and the reply carrying 4 is
    // dropped and its chain ends there.
    const quint64 visit = m_topVisit;
    connect(thread, &TradeMarketTopThread::tradeMarketTopResults, this,
        [this, type, visit](TradeMarketTopRsp *rsp) {
            // The reply is discarded here because only tradeMarketTop would take ownership of it.
            if (visit != m_topVisit || m_threads.settled()) {
                discardReply(rsp);
                return;
            }
            tradeMarketTop(rsp, type);
        });
    m_threads.start(thread);
}

void HedgingView::tradeMarketTop(TradeMarketTopRsp *rsp, int type)
{
    const OwnedReply<TradeMarketTopRsp> reply(rsp, &discardReply<TradeMarketTopRsp>);
    // The reply does not say which list it holds: the request's type does.
    const int board = type - 1;
    // A failed reply leaves the table as it was and also ends the chain, since the next list is
    // requested at the end of this function.
    if (!reply || !reply->getStatus() || board < 0 || board >= kBoards)
        return;
    // Items are copied by value and null entries left out; the list must outlive the reply,
    // because a double click looks its row up here.
    QList<TradeMarketTopItem> &list = m_topLists[std::size_t(board)];
    list.clear();
    for (const TradeMarketTopItem *item : qAsConst(reply->topList)) {
        if (item)
            list.append(*item);
    }
    m_titleLabels[std::size_t(board)] = makeLabel(QString::fromUtf16(kTopTitles[board]),
        m_titleBars[std::size_t(board)], m_titleLabels[std::size_t(board)]);
    fillTopTable(board);
    // Types 1 and 2 go on to the next list and type 3 stops, so the lists load one after another.
    if (type < kBoards)
        loadMarketTopData(type + 1);
}

void HedgingView::installModel(SimpleStockListView *table, QAbstractItemModel *model)
{
    // A refill replaces the whole model: the old one and its delegate go once the view has let
    // go of them.
    QAbstractItemModel *previous = table->model();
    // Both old pointers have to be fetched before the setters below replace them.
    QAbstractItemDelegate *previousDelegate = table->itemDelegate();
    auto *delegate = new SimpleStockListItemDelegate(table);
    delegate->showBottomLine = false;
    table->setModel(model);
    table->setItemDelegate(delegate);
    if (previous && previous != model)
        previous->deleteLater();
    // Only a delegate that is the table's own child is deleted; one with another parent is left to
    // its owner.
    if (previousDelegate && previousDelegate->parent() == table)
        previousDelegate->deleteLater();
}

void HedgingView::fillTopTable(int board)
{
    SimpleStockListView *table = m_tables[std::size_t(board)];
    auto *model = new SimpleItemModel(table);
    // The column count, field list, titles, header offsets and the widths in fitTopColumns
    // describe the same four columns and have to change together.
    model->setColumnCount(4);
    model->setFieldList({ -1, 1, 0, 1002 });
    const QStringList titles { QStringLiteral("排名"), QStringLiteral("证券名称"),
        QStringLiteral("证券代码"), QStringLiteral("融资融券余额") };
    model->setTitleList(titles);
    // Rows follow the order of m_topLists, which doubleClickedStockList relies on to turn a row
    // number into a security.
    for (const TradeMarketTopItem &item : m_topLists[std::size_t(board)]) {
        auto *row = new SimpleModel;
        row->name = item.securityname;
        row->secCode = item.securitycode;
        row->marginBalance = item.rzrqye;
        model->addItem(row);
    }
    // The model goes in before the widths are set, because fitTopColumns counts its rows to decide
    // whether a scroll bar takes room.
    installModel(table, model);
    fitTopColumns(table);
    SimpleStockHeaderView *header = table->horizontalHeader();
    header->setTitle(titles);
    header->setOffset(0, 3, 6, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(1, 3, 6, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(2, 3, 6, SimpleStockHeaderView::OFFSET_RIGHT);
    header->setOffset(3, 3, 6, SimpleStockHeaderView::OFFSET_RIGHT);
    header->showBorder(false);
}

void HedgingView::fitTopColumns(SimpleStockListView *table)
{
    // The columns share the view's inner width: the table's less its frame and, when the rows
    // overflow, the vertical scroll bar. The balance column takes the division's rest, so that
    // it ends at the view's edge, neither under the bar nor short of the edge.
    const int frame = 2 * table->frameWidth();
    int inner = table->width() - frame;
    // A table that has no model yet, as when the page is laid out before its list arrives, counts
    // as having no rows.
    const int rows = table->model() ? table->model()->rowCount() : 0;
    const int body = table->height() - frame - table->horizontalHeader()->sizeHint().height();
    // Worked out from the row heights instead of the bar's visibility, which may lag behind a
    // model just installed.
    if (rows * table->verticalHeader()->defaultSectionSize() > body)
        inner -= table->verticalScrollBar()->sizeHint().width();
    // With an inner width of 402 this is 362 / 3 = 120, and the last column gets 402 - 40 - 240 =
    // 122.
    const int column = (inner - 40) / 3;
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, column);
    table->setColumnWidth(2, column);
    table->setColumnWidth(3, inner - 40 - 2 * column);
}

void HedgingView::doubleClickedStockList(int row)
{
    // The three tables share this slot, so the sender tells the board; any other sender counts as
    // the main boards.
    int board = MainBoards;
    if (sender() == m_tables[SmeBoard])
        board = SmeBoard;
    else if (sender() == m_tables[ChiNextBoard])
        board = ChiNextBoard;
    const QList<TradeMarketTopItem> &list = m_topLists[std::size_t(board)];
    if (row < 0 || row >= list.size())
        return;
    emit gotoQuotePanelByStockcode(list.at(row).securitycode);
}

void HedgingView::clickRow(int) { }

void HedgingView::reloadStyle()
{
    styleButtons();
    // The bars and tables are made together with m_totalWidget, so the loop does not run while
    // that is null.
    for (int board = 0; board < kBoards && m_totalWidget; ++board) {
        m_titleBars[std::size_t(board)]->setStyleSheet(titleBarStyle());
        styleTable(m_tables[std::size_t(board)]);
    }
    if (m_stockTable)
        styleTable(m_stockTable);
    // Polished again under the page's new sheet, a box would take the page's ground for its
    // indicator's face and show no box: the face stays the application's, as when built.
    const QPalette faces = QApplication::palette();
    for (QCheckBox *box : overviewCheckBoxes() + stockCheckBoxes()) {
        box->setStyleSheet(kCheckBoxSheet);
        // Starts from the box's own palette and replaces three roles, which leaves its other
        // colours alone.
        QPalette palette = box->palette();
        for (QPalette::ColorRole role : { QPalette::Base, QPalette::Window, QPalette::Button })
            palette.setBrush(role, faces.brush(role));
        box->setPalette(palette);
    }
    if (m_nameButton)
        m_nameButton->setStyleSheet(QStringLiteral("text-align:left;vertical-align:0px;color:")
            + CacheManager::instance()->orangeTextColor + QStringLiteral(";background-color:")
            + CacheManager::instance()->backgroundColor);
    update();
}

void HedgingView::layoutTotalWidget()
{
    const int w = width();
    const int h = height();
    // The 20 pixels are four gaps of 5: at width 1220 a column is 400 wide, and the columns start
    // at 5, 410 and 815.
    const int a = (w - 20) / 3;
    // The page's height includes the header bar, which the 30 allows for. At height 630 f is 300:
    // the chart takes 298, the title bar starts at 302, and the table runs from 327 to 602, inside
    // the stack's 605.
    const int f = (h - 30) / 2;
    for (int i = 0; i < kBoards; ++i) {
        const int x = 5 + i * (a + 5);
        m_charts[std::size_t(i)]->setGeometry(x, 0, a, f - 2);
        m_titleBars[std::size_t(i)]->setGeometry(x, f + 2, a, 25);
        m_tables[std::size_t(i)]->setGeometry(x, f + 27, a, f - 25);
    }
    // The column widths derive from the table's size, so they are fitted after the new geometry is
    // set.
    for (SimpleStockListView *table : m_tables)
        fitTopColumns(table);
    // The three charts side by side name their lines in one size: the smallest any of them
    // needs.
    QFont legend;
    for (HedgingChartView *chart : m_charts) {
        chart->setLegendFont(QFont(QString()));
        const QFont own = chart->ownLegendFont();
        const bool smaller = legend.family().isEmpty()
            || (own.pixelSize() > 0 ? own.pixelSize() < legend.pixelSize()
                                    : own.pointSizeF() < legend.pointSizeF());
        if (smaller)
            legend = own;
    }
    for (HedgingChartView *chart : m_charts)
        chart->setLegendFont(legend);
}

void HedgingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_headerBar->setGeometry(4, 0, w, 25);
    const int hw = m_headerBar->width();
    m_updateNote->setGeometry(hw - 370, 0, 320, 25);
    m_dateLabel->setGeometry(hw - 120, 0, 120, 25);
    // The buttons meet at the page's middle: at width 1000 they cover 400 to 500 and 500 to 600.
    m_totalButton->setGeometry(w / 2 - 100, 2, 100, 20);
    m_stockButton->setGeometry(w / 2, 2, 100, 20);
    m_stack->setGeometry(0, 25, w, h - 25);
    // Either panel may not exist yet; the ones that do are both laid out, so a hidden panel
    // already has the right size when it is shown.
    if (m_totalWidget)
        layoutTotalWidget();
    if (m_stockWidget)
        layoutStockWidget();
}

} // namespace Viroz

#include "moc_hedgingview.cpp"
