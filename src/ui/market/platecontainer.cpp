/*
 * Shows the market centre as a stack of pages, one for each listMode: 1 a board's stocks, 2 the
 * plates, 3 hot spots with their members and two charts, 4 the rankings. A page is built on its
 * first visit; the init methods then switch the mode, lay the pages out, hand over the keyboard
 * and start the request. Button slots change the board or plate kind and ask for a new list. Row
 * choices and double clicks index shownRows, which the board, plate and hot-plate lists share, or
 * hotStockRows for the members, so the rows on screen and the list they index must stay in step.
 */
#include "ui/market/platecontainer.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/eventmanager.h"
#include "core/uplimitevent.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/chartview.h"
#include "ui/charts/trendstyles.h"
#include "ui/market/arrangeview.h"
#include "ui/market/marketstyles.h"
#include "ui/market/stockheaderview.h"
#include "ui/market/stocklistview.h"
#include "widgets/qpushbuttontext.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <utility>
#include <vector>

namespace Viroz {

namespace {

// Field ids by column. Position i belongs to the same column as position i of boardTitles(), so a
// column is added or removed in both: column 8 is field 1001 here and 现量 there. The untitled first
// column has -1.
const std::vector<int> kBoardFields = { -1, 0, 1, 5, 14, 56, 57, 7, 1001, 9, 39, 36, 48, 12, 13, 44,
    45, 46, 16, 17, 18, 21, 22, 6, 47, 20, 23 };
// Runs parallel to plateTitles(); the plate page and the upper list of the hot-spot page both use
// it.
const std::vector<int> kPlateFields
    = { -1, 0, 1, 14, 56, 57, 9, 49, 39, 25, 36, 12, 13, 16, 17, 18, 21, 22, 6, 20, 23 };
// Column widths of a list, by column.
using ColumnWidths = std::vector<std::pair<int, int>>;

const ColumnWidths kPlateWidths = { { 4, 90 }, { 5, 90 }, { 8, 90 }, { 16, 95 }, { 17, 95 },
    { 18, 95 }, { 19, 95 }, { 20, 130 }, { 26, 140 } };

// Gives columns of a list the page's widths, which the list keeps whenever it is drawn.
void fixColumnWidths(StockListView *list, const ColumnWidths &widths)
{
    for (const auto &[column, width] : widths)
        list->fixColumnWidth(column, width);
    list->updateFrozenTableGeometry();
}
// The board list's columns without 现量.
const std::vector<int> kMemberFields = { -1, 0, 1, 5, 14, 56, 57, 7, 9, 39, 36, 48, 12, 13, 44, 45,
    46, 16, 17, 18, 21, 22, 6, 47, 20, 23 };

QStringList texts(std::initializer_list<const char16_t *> list)
{
    // Each literal is read up to its terminating zero, so an empty literal gives an empty title
    // and still takes its place in the list.
    QStringList out;
    for (const char16_t *text : list)
        out << QString::fromUtf16(text);
    return out;
}

const QStringList &boardTitles()
{
    static const QStringList titles = texts({ u"", u"代码", u"名称", u"现价", u"涨跌幅", u"短线",
        u"中长线", u"涨跌值", u"现量", u"涨速", u"主力净额", u"换手率", u"换手Z", u"量比", u"振幅",
        u"封单额", u"封成比", u"封单比", u"5日涨幅", u"10日涨幅", u"20日涨幅", u"成交量", u"成交额",
        u"流通市值", u"流通市值Z", u"总市值", u"成交额占流通值比" });
    return titles;
}

QStringList plateTitles(const char16_t *changeTitle)
{
    // Built anew at each call, unlike the other title lists, because the heading of the change
    // column differs: 涨跌幅 on the plate page, 涨幅 on the hot-spot page.
    return texts({ u"", u"代码", u"板块名称", changeTitle, u"短线", u"中长线", u"涨速", u"涨停家数",
        u"主力净额", u"涨跌分布", u"换手率", u"量比", u"振幅", u"5日涨幅", u"10日涨幅", u"20日涨幅",
        u"成交量", u"成交额", u"流通市值", u"总市值", u"成交额占流通比" });
}

const QStringList &memberTitles()
{
    static const QStringList titles = texts({ u"", u"代码", u"名称", u"现价", u"涨跌幅", u"短线",
        u"中长线", u"涨跌值", u"涨速", u"主力净额", u"换手率", u"换手Z", u"量比", u"振幅",
        u"封单额", u"封成比", u"封单比", u"5日涨幅", u"10日涨幅", u"20日涨幅", u"成交量", u"成交额",
        u"流通市值", u"流通市值Z", u"总市值", u"成交额占流通值比" });
    return titles;
}

const QStringList &boardButtonTexts()
{
    static const QStringList list
        = texts({ u"沪深主板", u"沪A", u"沪B", u"深A", u"深B", u"中小板", u"创业板", u"科创板" });
    return list;
}

const QStringList &boardButtonNames()
{
    static const QStringList list
        = { STOCK_ZHUBAN_BUTTON, STOCK_HU_A_BUTTON, STOCK_HU_B_BUTTON, STOCK_SHEN_A_BUTTON,
              STOCK_SHEN_B_BUTTON, STOCK_ZXB_BUTTON, STOCK_CYB_BUTTON, STOCK_KCB_BUTTON };
    return list;
}

// The board set behind each button, in the order of boardButtonNames() and boardButtonTexts(): the
// third button, 沪B, has set 9. All three lists must change together.
const int kBoardButtonSets[] = { 1, 2, 9, 3, 10, 5, 4, 6 };

const QStringList &kindButtonTexts()
{
    static const QStringList list = texts({ u"全部板块", u"行业板块", u"概念板块", u"地域板块" });
    return list;
}

const QStringList &kindButtonNames()
{
    static const QStringList list = { PLATE_ALL_BUTTON, INDUSTRY_BTN, CONCEPT_BTN, ZONE_BTN };
    return list;
}

bool listHighlightOn()
{
    // A value that does not read as a number converts to 0 and so counts as off.
    return CacheManager::instance()->getUserSettingFromCache(ListUplimitSetting).paramValue.toInt()
        != 0;
}

// Qt returns children in the order they were created, so the position in this list is also the
// button's position in the caption and name lists. A bar not built yet gives an empty list.
QList<QPushButton *> buttonsOf(QWidget *bar)
{
    return bar ? bar->findChildren<QPushButton *>() : QList<QPushButton *>();
}

} // namespace

PlateContainer::PlateContainer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QString::number(makeRandomViewId()));
    // Has to exist before initStockList() below, which adds the board page to it.
    stack = new QStackedWidget(this);
    // The hot-spot page's chart boxes take their own replies.
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &PlateContainer::getSourceData);
    // The replies on their way are lost with the connection.
    connect(SourceManager::instance(), &SourceManager::sourceDisconnected, this,
        [this] { listsAsked.clear(); });
    // Builds the board page alone; the other pages wait for their first visit.
    initStockList(1);
    // The object filters its own events: that is how the UplimitChanged event registered for next
    // reaches eventFilter().
    installEventFilter(this);
    EventManager::instance()->regist(this, Event::UplimitChanged);
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
}

PlateContainer::~PlateContainer()
{
    EventManager::instance()->unregist(this, Event::UplimitChanged);
    // The pointer may be null here, in which case delete does nothing.
    delete refreshTimer;
}

// --- Pages -------------------------------------------------------------------------------------

StockListView *PlateContainer::buildList(
    QWidget *page, const std::vector<int> &fields, const QStringList &titles)
{
    // The list and its header get the same field ids, so a column means the same to both. The
    // caller passes titles of the same length and order.
    auto *list = new StockListView(page, false);
    list->setObjectName(QString::number(makeRandomViewId()));
    list->fieldIds = fields;
    list->setAttribute(Qt::WA_StyledBackground);
    list->setAttribute(Qt::WA_MouseTracking);
    auto *header = new StockHeaderView(Qt::Horizontal, list);
    header->fieldIds = fields;
    list->setHorizontalHeader(header);
    header->hideResume = true;
    connect(header, &QHeaderView::sectionClicked, list, &StockListView::clickSection);
    list->initHeader();
    // Fixed sections cannot be dragged by the user; widths change through code only.
    header->setSectionResizeMode(QHeaderView::Fixed);
    list->setCustomStyleSheet(MarketStyles::list());
    list->setHeaderStyleSheet(MarketStyles::header());
    list->setHeaders(titles);
    // The rows brought on screen take their pushes at once, however they came into view.
    connect(list, &StockListView::rowsInViewChanged, this, [this, list] {
        // Lists of hidden pages have this handler too. Only the list that listOfMode() names at
        // the moment may subscribe its rows.
        if (list == listOfMode())
            subscribeShown(list);
    });
    return list;
}

// Captions and names run in parallel, and names must not be the shorter list. The object name is
// what the click slots recognise a button by, so it has to be one of the names they look up.
QWidget *PlateContainer::buildBar(QWidget *page, const QStringList &captions,
    const QStringList &names, int width, void (PlateContainer::*slot)())
{
    auto *bar = new QWidget(page);
    bar->setStyleSheet(MarketStyles::buttonBar());
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QPushButtonText(bar);
        button->setText(captions.at(i));
        button->setObjectName(names.at(i));
        // The first button starts out looking chosen, in line with the chosen index 0 the pages
        // begin with.
        button->setStyleSheet(i == 0 ? TrendStyles::selectedButton() : TrendStyles::plainButton());
        // Buttons stand 4 pixels apart after a 4-pixel margin: with a width of 80 the third one
        // begins at 4 + 84 * 2 = 172.
        button->setGeometry(4 + (width + 4) * i, 3, width, 18);
        connect(button, &QPushButton::clicked, this, slot);
    }
    return bar;
}

void PlateContainer::buildBoardPage()
{
    boardPage = new QWidget(this);
    boardPage->setStyleSheet(MarketStyles::page());
    boardList = buildList(boardPage, kBoardFields, boardTitles());
    fixColumnWidths(boardList,
        { { 2, 90 }, { 5, 90 }, { 6, 90 }, { 24, 95 }, { 21, 85 }, { 22, 85 }, { 7, 72 }, { 8, 72 },
            { 9, 77 }, { 10, 110 }, { 11, 72 }, { 12, 72 }, { 13, 72 }, { 14, 72 }, { 15, 85 },
            { 16, 72 }, { 17, 72 }, { 18, 77 }, { 19, 77 }, { 20, 77 }, { 26, 140 } });
    // Takes the setting as it is now; later changes arrive through eventFilter().
    boardList->openUplimit(listHighlightOn());
    stack->addWidget(boardPage);
    connect(
        boardList, &StockListView::rowDoubleClicked, this, &PlateContainer::doubleClickedStockList);
    connect(boardList, &StockListView::reload, this, &PlateContainer::reloadStockList);
    connect(boardList, &StockListView::loadMenu, this, &PlateContainer::onMenuLoaded);
    connect(
        boardList, &StockListView::multistockviewShow, this, &PlateContainer::receiveMultiViewShow);
    boardBar = buildBar(
        boardPage, boardButtonTexts(), boardButtonNames(), 80, &PlateContainer::stockButtonClicked);
}

void PlateContainer::buildPlatePage()
{
    // Set before initPlateList() looks the name up to find the chosen button's index.
    chosenPlateKindName = PLATE_ALL_BUTTON;
    platePage = new QWidget(this);
    platePage->setStyleSheet(MarketStyles::page());
    plateList = buildList(platePage, kPlateFields, plateTitles(u"涨跌幅"));
    fixColumnWidths(plateList, kPlateWidths);
    stack->addWidget(platePage);
    // Plate lists use 100 plus the position of the kind button, so 100 is 全部板块.
    // plateButtonClicked() works out the others the same way.
    plateList->boardSet = 100;
    connect(
        plateList, &StockListView::rowDoubleClicked, this, &PlateContainer::doubleClickedStockList);
    connect(plateList, &StockListView::reload, this, &PlateContainer::reloadStockList);
    connect(plateList, &StockListView::rowChanged, this, &PlateContainer::clickRow);
    // The connection is to the selection model in place now. Giving the view another model would
    // create a new selection model, and this connection would have to be made again.
    connect(plateList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &PlateContainer::rowChanged);
    connect(
        plateList, &StockListView::multistockviewShow, this, &PlateContainer::receiveMultiViewShow);
    plateBar = buildBar(
        platePage, kindButtonTexts(), kindButtonNames(), 100, &PlateContainer::plateButtonClicked);
}

void PlateContainer::buildHotSpotPage()
{
    chosenHotSpotName = PLATE_ALL_BUTTON;
    hotSpotPage = new QWidget(this);
    hotSpotPage->setObjectName(QStringLiteral("hotspot"));
    chartBox = new QWidget(hotSpotPage);
    // The rule selects by the object name set above; if the two names differ, the page loses its
    // frame.
    hotSpotPage->setStyleSheet(MarketStyles::page(QStringLiteral("hotspot")));
    chartBox->setObjectName(QStringLiteral("rightContainers"));
    chartBox->setAttribute(Qt::WA_StyledBackground);
    chartBox->setStyleSheet(MarketStyles::chartBox());

    hotPlateList = buildList(hotSpotPage, kPlateFields, plateTitles(u"涨幅"));
    fixColumnWidths(hotPlateList, kPlateWidths);
    stack->addWidget(hotSpotPage);
    hotPlateList->boardSet = 100;
    connect(hotPlateList, &StockListView::rowDoubleClicked, this,
        &PlateContainer::doubleClickedStockList);
    connect(hotPlateList, &StockListView::reload, this, &PlateContainer::reloadStockList);
    connect(hotPlateList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &PlateContainer::plateRowChanged, Qt::UniqueConnection);

    hotStockList = buildList(hotSpotPage, kMemberFields, memberTitles());
    fixColumnWidths(hotStockList,
        { { 18, 95 }, { 19, 95 }, { 20, 95 }, { 21, 95 }, { 22, 95 }, { 25, 140 }, { 9, 100 } });
    hotStockList->openUplimit(listHighlightOn());
    connect(hotStockList, &StockListView::rowDoubleClicked, this,
        &PlateContainer::doubleClickedPlateStockList);
    connect(hotStockList, &StockListView::reload, this, &PlateContainer::reloadPlateStockList);
    connect(hotStockList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &PlateContainer::plateStockRowChanged, Qt::UniqueConnection);
    connect(hotStockList, &StockListView::loadMenu, this, &PlateContainer::onHotMuneLoaded);

    hotSpotBar = buildBar(hotSpotPage, kindButtonTexts(), kindButtonNames(), 100,
        &PlateContainer::plateButtonClicked);

    plateChart = new ChartView(ChartViewTrend, chartBox);
    plateChart->setObjectName(QString::number(makeRandomViewId()));
    plateChart->show();
    stockChart = new ChartView(ChartViewTrend, chartBox);
    stockChart->setObjectName(QString::number(makeRandomViewId()));
    stockChart->show();
}

// Uses both charts without a check, so it may run only after buildHotSpotPage(); initHotSpotList()
// calls it just when the page already exists.
void PlateContainer::forgetHotSpotCharts()
{
    // The plate and the member to show come with the list asked for next: the boxes let go of
    // what they showed, so that they ask once, for those, rather than first for the old ones
    // again when they are shown.
    plateChart->clearData();
    stockChart->clearData();
}

// --- Modes -------------------------------------------------------------------------------------

void PlateContainer::initStockList(int set)
{
    // The mode is tested as well because the ranking view shares boardSet: coming from there with
    // the same set still has to open the board page.
    if (listMode == 1 && boardSet == set)
        return;
    chosenButtonIndex = 0;
    boardSet = set;
    // Without this, stockButtonClicked() would take a return to the board shown last for a
    // repeated click and ask for no list.
    chosenBoardName.clear();
    if (!boardList)
        buildBoardPage();
    stack->setCurrentWidget(boardPage);
    const QList<QPushButton *> buttons = buttonsOf(boardBar);
    for (int i = 0; i < int(std::size(kBoardButtonSets)) && i < buttons.size(); ++i) {
        if (kBoardButtonSets[i] == set) {
            // Sends the click through the button's own signal, so that sender() in
            // stockButtonClicked() is this button. For set 9 the match is at index 2, and 沪B is
            // clicked. The slot does the rest: marking the button, emptying the list and asking
            // for the rows.
            emit buttons.at(i)->clicked(false);
            break;
        }
    }
    listMode = 1;
    setNeedsLayout(size());
    // The click above ran while listMode still held the former mode, so the keyboard may have gone
    // to that mode's list; now it goes to the board list.
    giveKeyboardToList();
}

void PlateContainer::initPlateList()
{
    if (listMode == 2)
        return;
    if (refreshTimer && refreshTimer->isActive())
        refreshTimer->stop();
    if (!plateList)
        buildPlatePage();
    // The kind chosen last stays chosen.
    chosenButtonIndex = std::max(0, kindButtonNames().indexOf(chosenPlateKindName));
    stack->setCurrentWidget(platePage);
    listMode = 2;
    setNeedsLayout(size());
    giveKeyboardToList();
    getPlateList();
}

void PlateContainer::initHotSpotList()
{
    if (listMode == 3)
        return;
    // The choices of the last visit belong to rows that are about to be replaced.
    selectedPlateRow = 0;
    selectedStockRow = 0;
    selectedPlateCode.clear();
    selectedStockCode.clear();
    if (refreshTimer && refreshTimer->isActive())
        refreshTimer->stop();
    if (!hotPlateList)
        buildHotSpotPage();
    else
        forgetHotSpotCharts();
    // indexOf() gives -1 for an unknown name; max() turns that into 0, the first button.
    chosenButtonIndex = std::max(0, kindButtonNames().indexOf(chosenHotSpotName));
    stack->setCurrentWidget(hotSpotPage);
    listMode = 3;
    getHotspotPlateList();
    setNeedsLayout(size());
    giveKeyboardToList();
}

void PlateContainer::initRankingList(int set)
{
    if (listMode == 4 && set == boardSet)
        return;
    chosenButtonIndex = 0;
    boardSet = set;
    // The timer is destroyed here, where the plate and hot-spot modes only stop it. The pointer
    // must become null, since those modes test it before use and the destructor deletes it.
    if (refreshTimer) {
        disconnect(refreshTimer, nullptr, this, nullptr);
        refreshTimer->stop();
        delete refreshTimer;
        refreshTimer = nullptr;
    }
    if (!arrangeView) {
        arrangeView = new ArrangeView(this);
        stack->addWidget(arrangeView);
        connect(arrangeView, &ArrangeView::gotoQuotePanel, this,
            &PlateContainer::doubleClickedFromRanking);
        connect(arrangeView, &ArrangeView::selectRankingType, this,
            &PlateContainer::rangkingViewSelected);
        arrangeView->setAttribute(Qt::WA_StyledBackground);
        // Holds only until setNeedsLayout() below gives the view the whole area.
        arrangeView->setGeometry(5, 5, width() - 10, height() - 10);
        arrangeView->setAttribute(Qt::WA_MouseTracking);
        arrangeView->show();
    }
    stack->setCurrentWidget(arrangeView);
    // Has to be read before selectPlateButton(), which may change it; comparing the names before
    // and after shows whether the board stayed the same.
    const QString chosenBefore = arrangeView->selectedBoard();
    arrangeView->selectPlateButton(boardSet);
    // The board chosen already (on the last visit, or the one a new view starts on) asks for
    // nothing of itself: its rankings would stand until the next tick.
    if (!chosenBefore.isEmpty() && arrangeView->selectedBoard() == chosenBefore)
        arrangeView->refresh();
    listMode = 4;
    setNeedsLayout(size());
    giveKeyboardToList();
    // The rankings take no pushes.
    SubscribeManager::instance()->setCodes(this, {});
    startTimer();
}

// On the hot-spot page the members hold the keyboard, not the plates above them. In ranking mode
// it is the first table, and value(0) gives null rather than failing if there is none.
StockListView *PlateContainer::keyboardList() const
{
    switch (listMode) {
    case 1:
        return boardList;
    case 2:
        return plateList;
    case 3:
        return hotStockList;
    case 4:
        return arrangeView ? arrangeView->tables().value(0) : nullptr;
    default:
        return nullptr;
    }
}

void PlateContainer::giveKeyboardToList()
{
    // The list of the mode holds the keyboard for the page; on screen it takes it at once, also
    // from a button just clicked.
    StockListView *list = keyboardList();
    // A null list removes the proxy. A list not on screen is given no focus now, but the proxy
    // passes it on when this widget receives focus later.
    setFocusProxy(list);
    if (list && list->isVisible())
        list->setFocus(Qt::OtherFocusReason);
}

void PlateContainer::rangkingViewSelected(int set)
{
    // Keeps boardSet in step with clicks inside the ranking view. Otherwise initRankingList()
    // would compare with an old set, and could take a request for that set as already met.
    boardSet = set;
}

// --- Buttons -----------------------------------------------------------------------------------

void PlateContainer::stockButtonClicked()
{
    // sender() is null when the slot is called directly rather than by a signal; nothing is done
    // then.
    auto *sender = qobject_cast<QPushButton *>(this->sender());
    if (!sender)
        return;
    const QList<QPushButton *> buttons = buttonsOf(boardBar);
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i) == sender)
            chosenButtonIndex = i;
        else
            buttons.at(i)->setStyleSheet(TrendStyles::plainButton());
    }
    sender->setStyleSheet(TrendStyles::selectedButton());
    giveKeyboardToList();
    // Comes after the styling and the focus, so a click on the chosen board still moves the
    // keyboard to the list but neither empties it nor asks again.
    if (sender->objectName() == chosenBoardName)
        return;
    // The name's position leads to the set: STOCK_CYB_BUTTON is at index 6, which gives set 4. An
    // unknown name leaves boardSet as it was.
    const int index = boardButtonNames().indexOf(sender->objectName());
    if (index >= 0)
        boardSet = kBoardButtonSets[index];
    boardList->boardSet = boardSet;
    chosenBoardName = sender->objectName();
    boardList->clear();
    getRankingList();
}

void PlateContainer::plateButtonClicked()
{
    auto *sender = qobject_cast<QPushButton *>(this->sender());
    if (!sender)
        return;
    // Both kind bars share this slot, so the mode decides whose buttons, chosen name and list are
    // meant.
    QWidget *bar = listMode == 3 ? hotSpotBar : plateBar;
    const QList<QPushButton *> buttons = buttonsOf(bar);
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i) == sender)
            chosenButtonIndex = i;
        else
            buttons.at(i)->setStyleSheet(TrendStyles::plainButton());
    }
    sender->setStyleSheet(TrendStyles::selectedButton());
    giveKeyboardToList();
    const int index = kindButtonNames().indexOf(sender->objectName());
    // A reference to the member, not a copy: the comparison has to come before the new name is
    // stored further down.
    const QString &chosen = listMode == 3 ? chosenHotSpotName : chosenPlateKindName;
    if ((listMode != 2 && listMode != 3) || sender->objectName() == chosen)
        return;
    // Only a new list empties the rows: the chosen kind again keeps them usable.
    shownRows.clear();
    // The old rows and codes mean nothing in the list of another kind.
    selectedPlateRow = 0;
    selectedStockRow = 0;
    selectedPlateCode.clear();
    selectedStockCode.clear();
    StockListView *list = listMode == 3 ? hotPlateList : plateList;
    // 概念板块 is at index 2, so its list gets set 102.
    if (index >= 0)
        list->boardSet = 100 + index;
    if (listMode == 3) {
        chosenHotSpotName = sender->objectName();
        hotPlateList->clear();
        getHotspotPlateList();
    } else {
        chosenPlateKindName = sender->objectName();
        plateList->clear();
        // A kind change asks for its list and leaves the refresh as it runs.
        sendListRequest(plateList, plateList->startOffset, plateList->pageSize);
    }
}

// --- Layout ------------------------------------------------------------------------------------

void PlateContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setNeedsLayout(size());
}

// Lays out at once, and covers every page built so far, hidden ones included. It may be called at
// any time: pages not yet built are passed over.
void PlateContainer::setNeedsLayout(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    stack->setGeometry(0, 0, w, h);
    const auto layoutListPage = [&](QWidget *page, StockListView *list, QWidget *bar) {
        // A page, its list and its bar are built together, so the list alone tells whether the
        // other two exist.
        if (!list)
            return;
        page->setGeometry(0, 0, w, h);
        list->setGeometry(5, 5, w - 10, h - 35);
        bar->setGeometry(1, h - 26, w - 2, 25);
        // The argument comes from the height in pixels, not from a number of rows.
        list->setShowCount(h - 25);
    };
    layoutListPage(boardPage, boardList, boardBar);
    layoutListPage(platePage, plateList, plateBar);
    if (hotPlateList) {
        hotSpotPage->setGeometry(0, 0, w, h);
        // The two lists share the height above the bar, and take two thirds of the width. At 1200
        // by 825, b is 400 and W is 800: the plates cover 5 to 395, the members 400 to 795, and
        // the bar starts at 799. The chart box begins at 810 and is 385 wide, which leaves 5
        // pixels at the right.
        const int b = (h - 25) / 2;
        const int W = (2 * w) / 3;
        hotPlateList->setGeometry(5, 5, W, b - 10);
        hotPlateList->setShowCount(b);
        hotStockList->setGeometry(5, b, W, b - 5);
        hotStockList->setShowCount(b);
        hotSpotBar->setGeometry(1, h - 26, w - 2, 25);
        chartBox->setGeometry(W + 10, 5, w / 3 - 15, h - 35);
        const int cw = chartBox->width();
        const int ch = chartBox->height();
        plateChart->setGeometry(1, 0, cw - 5, ch / 2);
        stockChart->setGeometry(1, ch / 2, cw - 6, ch / 2);
    }
    if (arrangeView)
        arrangeView->setGeometry(0, 0, w, h);
}

// --- Selection, double clicks, grid ------------------------------------------------------------

void PlateContainer::selectHotPlate(int row)
{
    // The row already chosen asks for nothing again. A reset leaves selectedPlateRow at 0, so row
    // 0 counts as chosen at that point and returns here too.
    if (row < 0 || row >= shownRows.size() || row == selectedPlateRow)
        return;
    // Stored before selectRowInPlace() below: should that move the current row, plateRowChanged()
    // leads back here and the check above ends it.
    selectedPlateRow = row;
    selectedStockRow = 0;
    selectedPlateCode = shownRows.at(row).dtSecCode;
    selectedStockCode.clear();
    requestPlateCodeList(shownRows.at(row).dtSecCode);
    plateChart->setBaseData(shownRows.at(row));
    // A plate chosen other than by the view's own selection still shows as the chosen row.
    hotPlateList->selectRowInPlace(row);
}

void PlateContainer::plateRowChanged(const QModelIndex &current, const QModelIndex &)
{
    // Without a current row the index is invalid and its row is -1, which selectHotPlate() turns
    // away.
    selectHotPlate(current.row());
}

void PlateContainer::clickRow(int row)
{
    // Boards and plates only move the selection; on the hot-spot page the row is a plate, whose
    // members and chart are loaded. The ranking view takes no part.
    switch (listMode) {
    case 1:
        boardList->selectRow(row);
        break;
    case 2:
        plateList->selectRow(row);
        break;
    case 3:
        selectHotPlate(row);
        break;
    default:
        break;
    }
}

void PlateContainer::rowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // An invalid current index has row -1 and is ignored. A move within the same row is no new
    // choice.
    if (current.row() >= 0 && current.row() != previous.row())
        clickRow(current.row());
}

void PlateContainer::plateStockRowChanged(const QModelIndex &current, const QModelIndex &)
{
    const int row = current.row();
    if (row < 0 || row >= hotStockRows.size() || row == selectedStockRow)
        return;
    selectedStockRow = row;
    plateStockClickRow(row);
}

void PlateContainer::plateStockClickRow(int row)
{
    // Unlike plateStockRowChanged(), this does not skip the row already recorded, so it can load
    // the chart for that row again. Outside the hot-spot mode it does nothing.
    if (listMode != 3 || row < 0 || row >= hotStockRows.size())
        return;
    selectedStockRow = row;
    selectedStockCode = hotStockRows.at(row).dtSecCode;
    stockChart->setBaseData(hotStockRows.at(row));
}

RDQuoteSortDescModel PlateContainer::getSelectedStock() const
{
    // The view's current row is looked up in the stored rows. With no current row, or one past the
    // end of the stored rows, the result is an empty record.
    const auto rowAt = [](const QList<RDQuoteSortDescModel> &rows, const StockListView *list) {
        const int row = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
        return row >= 0 && row < rows.size() ? rows.at(row) : RDQuoteSortDescModel();
    };
    // The page on screen decides, not listMode. The hot-spot page answers with the chosen member,
    // never with the plate.
    QWidget *page = stack->currentWidget();
    if (boardPage && page == boardPage)
        return rowAt(shownRows, boardList);
    if (platePage && page == platePage)
        return rowAt(shownRows, plateList);
    if (hotSpotPage && page == hotSpotPage)
        return rowAt(hotStockRows, hotStockList);
    // The ranking view: the row the user chose there.
    return arrangeView ? arrangeView->selectedRow() : RDQuoteSortDescModel();
}

void PlateContainer::doubleClickedStockList(int row)
{
    if (row < 0 || row >= shownRows.size())
        return;
    // Receivers get the address of a local copy, so a change to shownRows while they run cannot
    // pull the row away. The copy ends with this call: a receiver that needs the row longer has to
    // copy it.
    RDQuoteSortDescModel copy = shownRows.at(row);
    emit gotoQuotePanel(&copy);
}

void PlateContainer::doubleClickedPlateStockList(int row)
{
    if (row < 0 || row >= hotStockRows.size())
        return;
    RDQuoteSortDescModel copy = hotStockRows.at(row);
    emit gotoQuotePanel(&copy);
}

void PlateContainer::doubleClickedFromRanking(RDQuoteSortDescModel *row)
{
    emit gotoQuotePanel(row);
}

void PlateContainer::receiveMultiViewShow(
    MultiStocksType type, QList<RDQuoteSortDescModel> rows, int row)
{
    emit multistockviewShow(type, rows, row);
}

// --- Keys and paging ---------------------------------------------------------------------------

void PlateContainer::keyPressed(QKeyEvent *event)
{
    const int key = event->key();
    // The modifiers must be Ctrl and nothing else. The keys 4 and 9 open grids of that many
    // stocks, 6 opens the one of 16; with neither the board list nor the plate list visible, the
    // key has no effect.
    if (event->modifiers() == Qt::ControlModifier
        && (key == Qt::Key_4 || key == Qt::Key_9 || key == Qt::Key_6)) {
        const MultiStocksType cells = key == Qt::Key_4 ? MultiStocks4
            : key == Qt::Key_9                         ? MultiStocks9
                                                       : MultiStocks16;
        if (boardList && boardList->isVisible())
            boardList->multiStocks(cells);
        else if (plateList && plateList->isVisible())
            plateList->multiStocks(cells);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The list shown, as a double click on its current row.
        StockListView *list = listOfMode();
        if (listMode == 3)
            list = hotStockList;
        // Without a current row the signal carries -1, so its receivers have to check the range.
        if (list)
            emit list->keyEnter(list->currentIndex().isValid() ? list->currentIndex().row() : -1);
        break;
    }
    case Qt::Key_Insert:
    case Qt::Key_Delete: {
        // The stock on the current row of the stock list shown: a board's, or a hot spot's
        // members.
        const bool board = boardList && boardList->isVisible();
        // Considered only when no board list is visible, so that the two stock lists never both
        // answer one key press.
        const bool members = !board && listMode == 3 && hotStockList && hotStockList->isVisible();
        if (!board && !members)
            break;
        StockListView *list = board ? boardList : hotStockList;
        const QList<RDQuoteSortDescModel> &stocks = board ? shownRows : hotStockRows;
        const int row = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
        if (row < 0 || row >= stocks.size())
            break;
        // Copied, so the record stays whole even if the watch-list call leads to new rows.
        const RDQuoteSortDescModel stock = stocks.at(row);
        if (key == Qt::Key_Insert)
            addToWatchList(stock.dtSecCode, stock.name, QString());
        else
            removeFromWatchList(stock.dtSecCode);
        break;
    }
    default:
        break;
    }
}

void PlateContainer::pageUp()
{
    // On the hot-spot page the members are paged, as they hold the keyboard; on the ranking view
    // nothing moves.
    QWidget *page = stack->currentWidget();
    if (boardPage && page == boardPage)
        boardList->pageUp();
    else if (platePage && page == platePage)
        plateList->pageUp();
    else if (hotSpotPage && page == hotSpotPage)
        hotStockList->pageUp();
}

void PlateContainer::pageDown()
{
    QWidget *page = stack->currentWidget();
    if (boardPage && page == boardPage)
        boardList->pageDown();
    else if (platePage && page == platePage)
        plateList->pageDown();
    else if (hotSpotPage && page == hotSpotPage)
        hotStockList->pageDown();
}

// --- Skin and settings -------------------------------------------------------------------------

void PlateContainer::restyleBar(QWidget *bar, const QString &chosenName)
{
    if (!bar)
        return;
    bar->setStyleSheet(MarketStyles::buttonBar());
    const QList<QPushButton *> buttons = buttonsOf(bar);
    // If no button carries the name, the first is shown as chosen.
    int chosen = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->objectName() == chosenName)
            chosen = i;
    }
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(
            i == chosen ? TrendStyles::selectedButton() : TrendStyles::plainButton());
}

void PlateContainer::restyleList(StockListView *list)
{
    if (!list)
        return;
    list->reloadStyle();
    list->setCustomStyleSheet(MarketStyles::list());
    list->setHeaderStyleSheet(MarketStyles::header());
    // Cells keep the colours they were written in: write them again in the new skin's. The
    // list's draw() gives every column its width as built; a skin switch is no rebuild, so the
    // widths the page gave its columns afterwards are put back.
    const int columns = list->model() ? list->model()->columnCount() : 0;
    // Measured before draw() below resets the columns.
    QVector<int> widths(columns);
    for (int column = 0; column < columns; ++column)
        widths[column] = list->columnWidth(column);
    // Has to be taken before clearData(), as the rows are added again from this copy.
    const QList<RDQuoteSortDescModel> rows = list->storedRows();
    list->clearData();
    for (const RDQuoteSortDescModel &row : rows)
        list->addItem(row);
    list->draw();
    for (int column = 0; column < columns; ++column) {
        list->setColumnWidth(column, widths.at(column));
        // The frozen part has columns of its own, which must match the main table's or the two
        // would no longer line up.
        list->setFrozenColumnWidth(column, widths.at(column));
    }
    list->updateFrozenTableGeometry();
}

void PlateContainer::reloadStyle()
{
    // Every built page takes the new skin, not only the shown one: after a switch each equals a
    // page built in that skin.
    if (arrangeView)
        arrangeView->reloadStyle();
    restyleBar(boardBar, chosenBoardName);
    restyleBar(plateBar, chosenPlateKindName);
    restyleBar(hotSpotBar, chosenHotSpotName);
    for (QWidget *page : { boardPage, platePage })
        if (page)
            page->setStyleSheet(MarketStyles::page());
    // Handled apart from the other two because its frame is bound to its object name. The chart
    // box is built with the page, so one check serves both.
    if (hotSpotPage) {
        hotSpotPage->setStyleSheet(MarketStyles::page(QStringLiteral("hotspot")));
        chartBox->setStyleSheet(MarketStyles::chartBox());
    }
    // Pages never visited have null lists here, which restyleList() skips; they take the new skin
    // when they are built.
    for (StockListView *list : { boardList, plateList, hotPlateList, hotStockList })
        restyleList(list);
}

bool PlateContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Type(Event::UplimitChanged)) {
        auto *change = static_cast<UplimitEvent *>(event);
        // A change to another setting goes on to the base class. This one ends here and goes to
        // the two stock lists, since the plate lists have no highlighting switched on.
        if (change->settingType == ListUplimitSetting) {
            if (boardList)
                boardList->openUplimit(change->enabled);
            // A member list not built yet misses nothing: buildHotSpotPage() reads the setting
            // itself.
            if (hotStockList)
                hotStockList->openUplimit(change->enabled);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Viroz

#include "moc_platecontainer.cpp"
