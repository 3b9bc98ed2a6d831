#include "ui/discover/newstockview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "network/utils.h"
#include "ui/charts/trendstyles.h"
#include "ui/discover/discoverfonts.h"
#include "ui/discover/newstockluckywidget.h"
#include "ui/market/stockheaderview.h"
#include "widgets/popinfodialog.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/windowfit.h"

#include <QHeaderView>
#include <QPushButton>

#include <algorithm>
#include <iterator>
#include <memory>

namespace Viroz {

namespace {

struct BoardButton
{
    const char16_t *text;
    const QString &objectName;
    int x;
    int code;
};

const BoardButton kBoards[] = {
    { u"全部股票", NEW_STOCK_ALL_BUTTON, 0, 0 },
    { u"沪深主板", NEW_STOCK_ZB_BUTTON, 81, 1 },
    { u"中小板", NEW_STOCK_ZXB_BUTTON, 162, 3 },
    { u"创业板", NEW_STOCK_CYB_BUTTON, 243, 2 },
    { u"科创板", NEW_STOCK_KCB_BUTTON, 324, 4 },
};
constexpr int kStarCode = 4;

} // namespace

NewStockView::NewStockView(QWidget *parent)
    : QWidget(parent)
{
    m_buttonBar = new QWidget(this);
    _initButtons();
    _initStockList();
}

NewStockView::~NewStockView()
{
    // The table scrolls while it is taken down and would ask this half-gone page for a page.
    disconnect(m_list, nullptr, this, nullptr);
    m_threads.settle();
    qDeleteAll(m_rows);
}

int NewStockView::boardCode(int board)
{
    return board >= 0 && board < int(std::size(kBoards)) ? kBoards[board].code : 0;
}

void NewStockView::_initButtons()
{
    for (int i = 0; i < int(std::size(kBoards)); ++i) {
        auto *button = new QPushButtonText(m_buttonBar);
        button->setText(QString::fromUtf16(kBoards[i].text));
        button->setObjectName(kBoards[i].objectName);
        button->setStyleSheet(i == 0 ? TrendStyles::selectedButton() : TrendStyles::plainButton());
        button->setGeometry(kBoards[i].x, 3, 80, 18);
        // The skin font at its default size would fill the 18-pixel button to its edges.
        QFont font = button->font();
        font.setPixelSize(DiscoverFonts::kTextPixels);
        button->setFont(font);
        connect(button, &QPushButton::clicked, this, &NewStockView::stockButtonClicked);
    }
}

QList<QPushButton *> NewStockView::boardButtons() const
{
    return m_buttonBar->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void NewStockView::_initStockList()
{
    m_standardIds = { -1 };
    for (int id = 0; id <= 16; ++id)
        m_standardIds.push_back(id);
    m_starIds = { -1 };
    for (int id = 0; id <= 14; ++id)
        m_starIds.push_back(id);
    for (int id : { 17, 18, 19 })
        m_starIds.push_back(id);

    m_list = new StockListView(this, false);
    m_list->setObjectName(QString::number(makeRandomViewId()));
    m_list->setAttribute(Qt::WA_StyledBackground);
    m_list->setAttribute(Qt::WA_MouseTracking);
    m_list->fieldIds = m_standardIds;
    connect(m_list, &StockListView::rowDoubleClicked, this, &NewStockView::doubleClickedStockList);
    connect(m_list, &StockListView::reload, this, &NewStockView::reloadStockList);
    connect(m_list, &QAbstractItemView::clicked, this, &NewStockView::rowSelected);
    m_list->sortField = kDefaultSortField;
    m_list->boardSet = 0;
    // A first click on 申购日期 then turns the date order round.
    m_list->setLastSortedColumn(kDefaultSortField + 1);

    m_header = new StockHeaderView(Qt::Horizontal, m_list);
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->fieldIds = m_standardIds;
    m_list->setHorizontalHeader(m_header);
    m_header->sortField = kDefaultSortField;
    connect(m_header, &QHeaderView::sectionClicked, m_list, &StockListView::clickNewStockSection);
    m_list->initNewstockHeader();
    m_header->setSectionResizeMode(QHeaderView::Fixed);

    const QStringList common { QString(), QStringLiteral("股票代码"), QStringLiteral("股票简称"),
        QStringLiteral("申购代码"), QStringLiteral("发行总数（万股）"),
        QStringLiteral("网上发行（万股）"), QStringLiteral("申购上限（万股）"),
        QStringLiteral("顶格申购需配市值（万元）"), QStringLiteral("发行价格"),
        QStringLiteral("发行市盈率"), QStringLiteral("行业市盈率"), QStringLiteral("申购日期"),
        QStringLiteral("中签率（%）"), QStringLiteral("中签号"), QStringLiteral("中签缴款日"),
        QStringLiteral("上市日期") };
    m_standardTitles = common;
    m_standardTitles << QStringLiteral("打新收益（元）") << QStringLiteral("涨停数量");
    m_starTitles = common;
    m_starTitles << QStringLiteral("首日开盘涨幅") << QStringLiteral("首日收盘涨幅")
                 << QStringLiteral("上日5日涨幅");
    m_list->setHeaders(m_standardTitles);
    m_list->setHeaderMinHeight(55);
}

void NewStockView::requestData()
{
    auto *thread = new InfoBriefThread;
    thread->type = m_type;
    thread->pageNo = m_pageNo;
    thread->pageSize = m_pageSize;
    thread->trademarketType = m_trademarketType;
    const QString key = m_list->newShareOrderKeys().value(m_list->sortField);
    m_orderKey = key.isEmpty() ? m_list->newShareOrderKeys().value(kDefaultSortField) : key;
    thread->orderKey = m_orderKey;
    const quint64 request = ++m_latestRequest;
    connect(thread, &InfoBriefThread::InfoBriefResults, this, [this, request](InfoBriefRsp *rsp) {
        if (request != m_latestRequest || m_threads.settled()) {
            discardReply(rsp);
            return;
        }
        queryInfoBriefSuccess(rsp);
    });
    m_threads.start(thread);
}

void NewStockView::clearRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
}

void NewStockView::queryInfoBriefSuccess(InfoBriefRsp *rsp)
{
    if (!rsp)
        return;
    // A failed call carries no page: the rows shown stay as they are.
    if (!rsp->getStatus() || rsp->pageNo < 1) {
        discardReply(rsp);
        return;
    }
    const std::unique_ptr<InfoBriefRsp> reply(rsp);
    m_pageCount = reply->pages;
    m_pageNo = reply->pageNo;
    if (reply->pageNo <= 1) {
        m_list->clear();
        m_list->clearData();
        clearRows();
    }
    m_list->pageLimit = m_pageCount;
    const QList<InfoBriefModel *> added = reply->rows;
    reply->rows.clear();
    m_rows.append(added);
    for (const InfoBriefModel *row : added) {
        m_list->addNewStockItem(*row);
        m_list->setRowHeight(m_list->model()->rowCount() - 1, kRowHeight);
    }
    applyColumnWidths();
    applyStretch();
}

void NewStockView::applyColumnWidths()
{
    m_list->draw();
    const std::pair<int, int> widths[]
        = { { 11, 100 }, { 7, 130 }, { 9, 90 }, { 10, 90 }, { 14, 90 } };
    for (const auto &[column, width] : widths) {
        m_list->setColumnWidth(column, width);
        m_list->setFrozenColumnWidth(column, width);
    }
}

void NewStockView::applyStretch()
{
    const int columns = m_list->model() ? m_list->model()->columnCount() : 0;
    if (columns == 0 || m_list->width() <= 100 * columns - 60)
        return;
    QHeaderView *header = m_list->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int section : { 0, 1, 2 })
        header->setSectionResizeMode(section, QHeaderView::Fixed);
}

void NewStockView::selectBoard(int board)
{
    const QList<QPushButton *> buttons = boardButtons();
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(
            i == board ? TrendStyles::selectedButton() : TrendStyles::plainButton());
    m_selectedBoard = board;
}

void NewStockView::stockButtonClicked()
{
    const QList<QPushButton *> buttons = boardButtons();
    const int board = buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (board < 0)
        return;
    selectBoard(board);
    m_pageNo = 1;
    m_trademarketType = boardCode(board);
    _setFieldList(m_trademarketType);
    requestData();
}

void NewStockView::_setFieldList(int code)
{
    const int sortField = m_list->sortField;
    const int boardSet = m_list->boardSet;
    const std::vector<int> &ids = code == kStarCode ? m_starIds : m_standardIds;
    m_list->fieldIds = ids;
    m_list->sortField = kDefaultSortField;
    m_list->boardSet = 0;
    m_list->setLastSortedColumn(kDefaultSortField + 1);
    m_header->fieldIds = ids;
    m_list->setHorizontalHeader(m_header);
    m_header->sortField = kDefaultSortField;
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_list->setHeaders(code == kStarCode ? m_starTitles : m_standardTitles);
    if (std::find(ids.begin(), ids.end(), sortField) != ids.end()) {
        m_list->sortField = sortField;
        m_list->boardSet = boardSet;
        m_header->sortField = sortField;
    }
}

void NewStockView::reloadStockList()
{
    if (m_list->sortDirection == 0)
        m_type = 2;
    else if (m_list->sortDirection == 1)
        m_type = 1;
    m_pageNo = m_list->pageNumber() + 1;
    requestData();
}

void NewStockView::doubleClickedStockList(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row))
        return;
    const InfoBriefModel &share = *m_rows.at(row);
    const QDate listing
        = QDateTime::fromString(share.listingdate, QStringLiteral("yyyy-MM-dd hh:mm:ss")).date();
    // Only a share listed before today has a detail page; an unreadable date proves nothing.
    if (listing.isValid() && listing < MarketClock::today()) {
        emit gotoQuotePanelByStockcode(share.securitycode);
        return;
    }
    PopInfoDialog notice;
    notice.pop(PopInfoDialog::Warning, QStringLiteral("提示"),
        QStringLiteral("未上市新股无法进入个股详情"), QStringLiteral("确认"));
}

void NewStockView::rowSelected(const QModelIndex &index)
{
    if (index.column() != kLotteryColumn || index.row() < 0 || index.row() >= m_rows.size())
        return;
    const InfoBriefModel &share = *m_rows.at(index.row());
    if (share.licoFpLotnums.isEmpty())
        return;
    if (!m_lucky)
        m_lucky = new NewStockLuckyWidget(this);
    m_lucky->setCodeAndName(share.securityname, share.securitycode);
    m_lucky->setData(share.licoFpLotnums);
    m_lucky->setGeometry(width() / 2 - 225, 120, 450, 450);
    WindowFit::keepInside(m_lucky);
    m_lucky->setNeedsDisplay();
    m_lucky->show();
    m_lucky->raise();
}

const InfoBriefModel *NewStockView::getSelectedStock() const
{
    const QModelIndex current
        = m_list->selectionModel() ? m_list->selectionModel()->currentIndex() : QModelIndex();
    if (!current.isValid() || current.row() >= m_rows.size())
        return nullptr;
    return m_rows.at(current.row());
}

void NewStockView::reloadStyle()
{
    m_list->reloadStyle();
    selectBoard(m_selectedBoard);
}

void NewStockView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_buttonBar->setGeometry(0, h - 25, w, 25);
    m_list->setGeometry(0, 0, w, h - 25);
    m_list->setShowCount(h - 25);
    // The lottery pop-up follows the page: a window made smaller leaves its close button in view.
    if (m_lucky)
        WindowFit::keepInside(m_lucky);
    const int columns = m_list->model() ? m_list->model()->columnCount() : 0;
    if (columns == 0)
        return;
    if (m_list->width() > 100 * columns - 60) {
        applyStretch();
    } else if (m_list->horizontalHeader()->count() > 3
        && m_list->horizontalHeader()->sectionResizeMode(3) == QHeaderView::Stretch) {
        m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        applyColumnWidths();
    }
}

void NewStockView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pageNo = 1;
    requestData();
}

} // namespace Viroz

#include "moc_newstockview.cpp"
