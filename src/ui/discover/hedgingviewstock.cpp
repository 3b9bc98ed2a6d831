// The security panel of the margin-trading page: one security's chart and daily figures, and
// the code search that chooses it.

#include "ui/discover/hedgingview.h"

#include "cache/cachemanager.h"
#include "core/stockutil.h"
#include "domain/commonsearch.h"
#include "domain/userinfo.h"
#include "network/sourcemanager.h"
#include "ui/discover/hedgingchartview.h"
#include "widgets/inputcontrol.h"
#include "widgets/keyboarditemdelegate.h"
#include "widgets/searchlist.h"
#include "widgets/simpleitemmodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistitemdelegate.h"
#include "widgets/simplestocklistview.h"
#include "widgets/tiplabel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>

namespace Viroz {

namespace {

// The one reply name getSourceData accepts; replies to other requests are left alone there.
const QString kCommonSearch = QStringLiteral("doCommonSearch");
constexpr int kFigureColumns = 7;
constexpr int kSecurityDrawType = HedgingDrawSecurityTotal | HedgingDrawSecurityClose;

// Cuts the first four characters, so 0101600000 is shown as 600000. A code of four characters or
// fewer comes back whole, since cutting it would leave an empty string.
QString shortCode(const QString &code)
{
    return code.size() < 5 ? code : code.mid(4);
}

// Margin trading covers the two exchanges' A shares: no index, plate, fund or bond, and no B
// share (Shanghai 900…, Shenzhen 200…), though the code search finds them all.
bool marginCovers(const SecCodeModel &security)
{
    constexpr int kStock = 1;
    constexpr int kStarStock = 7;
    if (security.market != 0 && security.market != 1)
        return false;
    if (security.type != kStock && security.type != kStarStock)
        return false;
    // The prefix tested depends on the market: 900 counts only in market 1 and 200 only in market
    // 0. A market 1 code that starts with 200 therefore passes this test.
    return !security.code.startsWith(
        security.market == 1 ? QLatin1String("900") : QLatin1String("200"));
}

} // namespace

// Builds the panel on the first call and reuses it afterwards. Each call brings the panel to the
// front and asks again for both data sets of m_currentCode, so that member has to hold the wanted
// security before the call.
void HedgingView::_initStocksWidget()
{
    if (!m_stockWidget) {
        const CacheManager *cache = CacheManager::instance();
        m_stockWidget = new QWidget(this);
        m_stack->addWidget(m_stockWidget);
        m_stockRzrqCheck = makeCheckBox(QStringLiteral("融资融券余额"), QRect(0, 0, 110, 25));
        m_closeCheck = makeCheckBox(QStringLiteral("收盘价"), QRect(110, 0, 90, 25));

        m_stockChart = new HedgingChartView(m_stockWidget);
        m_stockChart->setType(HedgingSecurity);
        m_stockChart->setDrawType(kSecurityDrawType);

        m_stockTable = new SimpleStockListView(m_stockWidget);
        styleTable(m_stockTable);
        m_stockTable->setMouseTracking(true);
        m_stockTable->verticalHeader()->setDefaultSectionSize(30);
        connect(m_stockTable, &SimpleStockListView::rowChanged, this, &HedgingView::clickRow);

        m_searchBox = new InputControl(m_stockWidget);
        m_searchBox->setPlaceholderText(QStringLiteral("股票代码/名称/首字母"));
        m_searchBox->setStyleSheet(QStringLiteral("color:#ffffff"));
        connect(m_searchBox, &InputControl::focusOut, this, &HedgingView::focusOut);
        connect(m_searchBox, &QLineEdit::textChanged, this, &HedgingView::searchCodeChanged);

        m_tipLabel = new TipLabel(m_stockWidget);
        m_tipLabel->setTip(QStringLiteral("该股暂无融资融券数据"));
        m_tipLabel->hide();
        m_nameButton = new QPushButton(m_stockWidget);
        m_nameButton->hide();
        m_nameButton->setFont(cache->textFont);
        m_nameButton->setStyleSheet(QStringLiteral("text-align:left;vertical-align:0px;color:")
            + cache->orangeTextColor + QStringLiteral(";background-color:")
            + cache->backgroundColor);
        // Comes last because the layout uses the chart, table, search box, tip and name button
        // without testing them; only the search list may still be missing.
        layoutStockWidget();
    }
    m_stack->setCurrentWidget(m_stockWidget);
    // The chart and the table are asked for separately and their replies may come in either order.
    // Each handler therefore looks at the other half before it shows the tip.
    loadStockMargin(m_currentCode);
    loadStockKlineMargin(m_currentCode);
    // The overview's boxes and this panel's boxes take turns, so one set is hidden whenever the
    // other is shown.
    for (QCheckBox *box : overviewCheckBoxes())
        box->hide();
    for (QCheckBox *box : stockCheckBoxes())
        box->show();
}

// Fetches the chart's data on its own thread. Each call takes a new number from m_trendRequest and
// the reply handler remembers it, so only the latest request can reach the chart. If security A is
// request 1 and B is request 2, A's late reply finds 1 against 2 and is discarded.
void HedgingView::loadStockMargin(const QString &code)
{
    auto *thread = new StockTrendThread;
    thread->securitycode = code;
    const quint64 request = ++m_trendRequest;
    connect(
        thread, &StockTrendThread::stockTrendResults, this, [this, request](StockTrendRsp *rsp) {
            if (request != m_trendRequest || m_threads.settled()) {
                // The receiver owns the reply, so one that isn't used must still be released here.
                discardReply(rsp);
                return;
            }
            stockTrendMarginTrading(rsp);
        });
    m_threads.start(thread);
}

// Fetches the table's rows in the same way as loadStockMargin, but counts with m_klineRequest.
// With a shared counter, the second of the two requests sent together would make the first one's
// reply look outdated.
void HedgingView::loadStockKlineMargin(const QString &code)
{
    auto *thread = new StockKlineThread;
    thread->securitycode = code;
    thread->start = 0;
    thread->limit = kFiguresLimit;
    const quint64 request = ++m_klineRequest;
    connect(
        thread, &StockKlineThread::stockKlineResults, this, [this, request](StockKlineRsp *rsp) {
            if (request != m_klineRequest || m_threads.settled()) {
                discardReply(rsp);
                return;
            }
            stockKlineMarginTrading(rsp);
        });
    m_threads.start(thread);
}

// Puts the notice and the security's name in place of the figures. The reply handlers call it only
// when both the chart and the table are hidden, whichever reply came last.
void HedgingView::showTipWhenEmpty()
{
    m_tipLabel->show();
    m_nameButton->show();
    m_nameButton->raise();
}

// Shows the chart's reply or, when it is empty, hides the chart. A missing or failed reply changes
// nothing, so the panel keeps what it showed before.
void HedgingView::stockTrendMarginTrading(StockTrendRsp *rsp)
{
    // From here the reply is released on every path out, including the early return.
    const OwnedReply<StockTrendRsp> reply(rsp, &discardReply<StockTrendRsp>);
    if (!reply || !reply->getStatus() || !m_stockChart)
        return;
    if (!reply->tradingList.isEmpty() && reply->tradingList.first()) {
        // The first entry is taken as the newest and supplies the title. The other branch has no
        // entry to read, so it builds the title from m_currentName and m_currentCode, which
        // searchSelectStock stores before it asks.
        const StockTrend &newest = *reply->tradingList.first();
        m_stockChart->setTitle(newest.securityname + QLatin1Char('(')
            + shortCode(newest.securitycode) + QLatin1Char(')'));
        m_stockChart->show();
        m_tipLabel->hide();
        m_nameButton->hide();
    } else {
        const QString title
            = m_currentName + QLatin1Char('(') + shortCode(m_currentCode) + QLatin1Char(')');
        m_stockChart->setTitle(title);
        m_nameButton->setText(title);
        m_stockChart->hide();
        // The tip waits until the table is known to be hidden too. If the table's reply comes
        // later and is empty, stockKlineMarginTrading makes the same test from its side.
        // isHidden() reads the widget's own state, so the answer holds even when the page itself
        // is off screen.
        if (m_stockTable->isHidden())
            showTipWhenEmpty();
    }
    // The list is handed on in both cases, the empty one too.
    m_stockChart->setStockData(reply->tradingList);
}

// Turns the daily figures into table rows, newly built for each reply. An empty list hides the
// table, while a failed reply leaves the old rows standing.
void HedgingView::stockKlineMarginTrading(StockKlineRsp *rsp)
{
    const OwnedReply<StockKlineRsp> reply(rsp, &discardReply<StockKlineRsp>);
    if (!reply || !reply->getStatus() || !m_stockTable)
        return;
    if (reply->tradingList.isEmpty()) {
        m_stockTable->hide();
        if (m_stockChart->isHidden())
            showTipWhenEmpty();
        return;
    }
    auto *model = new SimpleItemModel(m_stockTable);
    model->setColumnCount(kFigureColumns);
    // One field number per column, in the same order as the titles below. To move, add or drop a
    // column, change both lists together and keep kFigureColumns equal to their length.
    model->setFieldList({ 1003, 1004, 1006, 1007, 1005, 1008, 1009 });
    const QStringList titles { QStringLiteral("交易日期"), QStringLiteral("融资余额（元）"),
        QStringLiteral("融资买入额（元）"), QStringLiteral("融资偿还额（元）"),
        QStringLiteral("融券余额（元）"), QStringLiteral("融券卖出量（股）"),
        QStringLiteral("融券偿还量（股）") };
    model->setTitleList(titles);
    for (const StockTrend *day : qAsConst(reply->tradingList)) {
        // A null entry is passed over, so the table can have fewer rows than the reply has
        // entries.
        if (!day)
            continue;
        auto *row = new SimpleModel;
        row->name = day->securityname;
        row->secCode = day->securitycode;
        row->tradeDate = day->tradedate;
        row->financeBalance = day->rzye;
        row->financeBuy = day->rzmre;
        row->financeRepay = day->rzche;
        row->lendBalance = day->rqye;
        row->lendSell = day->rqmcl;
        row->lendRepay = day->rqchl;
        model->addItem(row);
    }
    installModel(m_stockTable, model);

    SimpleStockHeaderView *header = m_stockTable->horizontalHeader();
    header->setTitle(titles);
    header->showBorder(false);
    header->setOffset(0, Qt::AlignLeft | Qt::AlignVCenter);
    // Starts at 1 because column 0, the date, was just aligned left; the six number columns align
    // right.
    for (int column = 1; column < kFigureColumns; ++column)
        header->setOffset(column, Qt::AlignRight | Qt::AlignVCenter);
    setFiguresColumnWidths();
    // Rows in the table are enough to take the tip away, even while the chart stays hidden.
    m_stockTable->show();
    m_tipLabel->hide();
    m_nameButton->hide();
}

// Shares the table's width, less 4 pixels, equally among the columns. The division rounds down, so
// the columns never add up to more than that: a width of 1000 gives 996 / 7 = 142 each, 994
// together.
void HedgingView::setFiguresColumnWidths()
{
    const int column = (m_stockTable->width() - 4) / kFigureColumns;
    for (int i = 0; i < kFigureColumns; ++i)
        m_stockTable->setColumnWidth(i, column);
}

// Runs on every change of the search text and sends one search for it; the hits come back through
// getSourceData. Clearing the box also lands here, and the empty text returns at once, so it
// neither searches nor opens the list.
void HedgingView::searchCodeChanged(const QString &text)
{
    if (text.isEmpty())
        return;
    CommonSearchReq request;
    request.stUserInfo = UserInfo::getUserInfo(0);
    request.sKeyWord = text.toStdString();
    SourceManager::instance()->sendCommonSearch(request, windowId());
    if (!m_searchList) {
        m_searchList = new SearchList(m_stockWidget);
        // The same place layoutStockWidget gives the list, so change both together. In a stack
        // 1000 wide it runs from x 740 to 990, directly under the 25-pixel search box.
        m_searchList->setGeometry(m_stack->width() - 260, 25, 250, 250);
        m_searchList->setAttribute(Qt::WA_StyledBackground);
        m_searchList->setStyleSheet(QStringLiteral("background-color:#252b33"));
        m_searchList->setViewMode(QListView::ListMode);
        m_searchList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_searchList->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical{width:6px;} "
            "QScrollBar::handle:vertical{background:#23282c;border:1px solid "
            "#23282c;border-radius:3px} "
            "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background-color:none;}"));
        // Connected only when the list is created. Connecting on every search would move the
        // selection several rows for one key press.
        connect(m_searchBox, &InputControl::keyDown, m_searchList, &SearchList::keyDown);
        connect(m_searchBox, &InputControl::keyUp, m_searchList, &SearchList::keyUp);
        connect(m_searchList, &SearchList::selectStock, this, &HedgingView::searchSelectStock);
    }
    m_searchList->show();
    m_searchList->raise();
}

// Takes a search reply meant for this view. The name and the window id are tested before
// getSearchResult is called, so other views' results aren't fetched here. The fetched reply is
// owned and freed here, and its hits are used only when iRet is 0.
void HedgingView::getSourceData(unsigned long winId, QString function)
{
    if (function != kCommonSearch || winId != windowId())
        return;
    const std::unique_ptr<CommonSearchRsp> reply(
        SourceManager::instance()->getSearchResult(winId, function));
    if (reply && reply->stSecResult.iRet == 0)
        setSecInfoList(reply->stSecResult.vSecInfo);
}

// Replaces the list's rows with the hits that margin trading covers. Rows and m_searchHits grow
// together in the loop, so entry n of one matches entry n of the other.
void HedgingView::setSecInfoList(const QList<SecInfo> &hits)
{
    if (!m_searchList)
        return;
    m_searchHits.clear();
    KeyboardItemDelegate::registerMetaType();
    if (!m_searchModel)
        m_searchModel = new QStandardItemModel(this);
    m_searchModel->clear();
    // A row carries its own hit, so hits without a full code, which get no row, shift nothing.
    for (const SecInfo &hit : hits) {
        if (hit.sDtSecCode.size() < 6)
            continue;
        SecCodeModel entry = StockUtil::getSecCodeFromDtSecCode(hit.sDtSecCode);
        if (!marginCovers(entry))
            continue;
        entry.displayName = hit.sName;
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(entry), KeyboardItemDelegate::kRole);
        m_searchModel->appendRow(item);
        m_searchHits.append(hit);
    }
    m_searchList->setRowCount(m_searchModel->rowCount());
    if (!m_searchDelegate) {
        m_searchDelegate = new KeyboardItemDelegate(this);
        m_searchList->setItemDelegate(m_searchDelegate);
    }
    // Setting a model gives a Qt view a new selection model, so it's done only when the model
    // really differs.
    if (m_searchList->model() != m_searchModel)
        m_searchList->setModel(m_searchModel);
    // The first hit starts out as the selected row. Without rows there is no index to select.
    if (m_searchModel->rowCount() > 0)
        m_searchList->selectionModel()->setCurrentIndex(
            m_searchModel->index(0, 0), QItemSelectionModel::Select);
}

// Makes the chosen row the current security and loads its figures. The row is checked against the
// model because the list reports only a number.
void HedgingView::searchSelectStock(int row)
{
    if (!m_searchModel || row < 0 || row >= m_searchModel->rowCount())
        return;
    const SecCodeModel entry
        = m_searchModel->item(row)->data(KeyboardItemDelegate::kRole).value<SecCodeModel>();
    // Code and name are stored before the requests go out, since the title for an empty reply is
    // built from them.
    m_currentCode = entry.dtSecCode;
    m_currentName = entry.displayName;
    loadStockMargin(m_currentCode);
    loadStockKlineMargin(m_currentCode);
    m_searchBox->clear();
    m_searchList->hide();
    m_searchHits.clear();
}

// Empties the search box when it loses the focus. The list stays open if the focus went to the
// list itself, so that a row can still be picked there.
void HedgingView::focusOut()
{
    m_searchBox->clear();
    if (m_searchList && !m_searchList->hasFocus())
        m_searchList->hide();
}

// Passes Return and the arrow keys on to the search list once it exists. These keys stop here;
// other keys, and all keys before the first search, get the default handling.
void HedgingView::keyPressEvent(QKeyEvent *event)
{
    if (!m_searchList) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
        m_searchList->selected();
        break;
    case Qt::Key_Up:
        m_searchList->keyUp();
        break;
    case Qt::Key_Down:
        m_searchList->keyDown();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

// Places everything in the panel: the chart in the upper half, the table in the lower. At a height
// of 600 the chart covers 0 to 298 and the table 302 to 600, which leaves a gap of 4 pixels.
void HedgingView::layoutStockWidget()
{
    const int w = width();
    const int h = height();
    // The panel fills the stack, which lays it out.
    const int pw = m_stack->width();
    const int ph = m_stack->height();
    // As wide as the page less a 5-pixel margin on each side, so the right axis stays in view.
    m_stockChart->setGeometry(5, 0, w - 10, h / 2 - 2);
    m_stockTable->setGeometry(5, h / 2 + 2, w - 10, h / 2 - 2);
    // Has to follow the table's setGeometry, because the column widths are worked out from its new
    // width.
    setFiguresColumnWidths();
    // Placed before the title row's reserve is worked out from its x. With page and stack 1000
    // wide, the box starts at 740 and the chart ends at 995, so 255 pixels are reserved.
    m_searchBox->setGeometry(pw - 260, 0, 250, 25);
    // The code search stands over the chart's title row: the legend ends 10 pixels before it.
    m_stockChart->setTitleRowReservedRight(
        std::max(0, m_stockChart->geometry().right() + 1 - m_searchBox->x()));
    if (m_searchList)
        m_searchList->setGeometry(pw - 260, 25, 250, 250);
    // At least 160 × 40, and as wide as its text: the tip is wider than that at 13 points.
    const QSize tip = m_tipLabel->sizeHint().expandedTo(QSize(160, 40));
    m_tipLabel->setGeometry(
        (pw - tip.width()) / 2, (ph - tip.height()) / 2, tip.width(), tip.height());
    m_nameButton->setGeometry(10, 5, 150, 25);
    m_nameButton->raise();
}

} // namespace Viroz
