#include "ui/discover/lhbview.h"

#include "core/constants.h"
#include "core/marketclock.h"
#include "core/tracelog.h"
#include "model/boundedsort.h"
#include "model/chinesenameorder.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/discover/discoverresources.h"
#include "ui/discover/discoverstyles.h"
#include "ui/discover/lhbdetailview.h"
#include "ui/market/stockheaderview.h"
#include "widgets/calendarwidget.h"

#include <QDebug>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Viroz {

namespace {

const QString kDateList = QStringLiteral("getLHBHistoryDateList");
const QString kStockList = QStringLiteral("getLHBStockListExt");
const QString kStockDetail = QStringLiteral("getLHBStockDetailExt");

// Column ids of the list; the column index is the id plus one.
const std::vector<int> kFieldIds { -1, 0, 1, 2, 3, 4, 5, 6, 7 };
constexpr int kDefaultSortField = 3; // 涨跌幅
// The detail panel's share of the page's width; it never gets less than its figures need.
constexpr double kDetailWidthShare = 0.325;

QStringList titles()
{
    return { QString(), QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("类型"),
        QStringLiteral("涨跌幅"), QStringLiteral("现价"), QStringLiteral("成交额"),
        QStringLiteral("净买入额"), QStringLiteral("净买入额占成交比") };
}

using Less = bool (*)(const LHBStockListItem &, const LHBStockListItem &);

bool sortByCodeAsc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.sDtSecCode.mid(4) < b.sDtSecCode.mid(4);
}
bool sortByCodeDesc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.sDtSecCode.mid(4) > b.sDtSecCode.mid(4);
}
bool sortByNameAsc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return ChineseNameOrder::compare(a.sSecName, b.sSecName) < 0;
}
bool sortByNameDesc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return ChineseNameOrder::compare(a.sSecName, b.sSecName) > 0;
}
bool sortByZhangdiefuAsc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dZhangdiefu < b.dZhangdiefu;
}
bool sortByZhangdiefuDesc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dZhangdiefu > b.dZhangdiefu;
}
bool sortByNowAsc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.fNow < b.fNow;
}
bool sortByNowDesc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.fNow > b.fNow;
}
bool sortByAmountAsc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dAmount < b.dAmount;
}
bool sortByAmountDesc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dAmount > b.dAmount;
}
bool sortByNetBuyAmountAsc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dNetBuyAmount < b.dNetBuyAmount;
}
bool sortByNetBuyAmountDesc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dNetBuyAmount > b.dNetBuyAmount;
}
bool sortByNetBuyRatioAsc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dNetBuyRatio < b.dNetBuyRatio;
}
bool sortByNetBuyRatioDesc(const LHBStockListItem &a, const LHBStockListItem &b)
{
    return a.dNetBuyRatio > b.dNetBuyRatio;
}

// The ascending and descending order of a field; none for the row number and the type.
struct Order
{
    Less ascending = nullptr;
    Less descending = nullptr;
};

Order orderOf(int field)
{
    switch (field) {
    case 0:
        return { sortByCodeAsc, sortByCodeDesc };
    case 1:
        return { sortByNameAsc, sortByNameDesc };
    case 3:
        return { sortByZhangdiefuAsc, sortByZhangdiefuDesc };
    case 4:
        return { sortByNowAsc, sortByNowDesc };
    case 5:
        return { sortByAmountAsc, sortByAmountDesc };
    case 6:
        return { sortByNetBuyAmountAsc, sortByNetBuyAmountDesc };
    case 7:
        return { sortByNetBuyRatioAsc, sortByNetBuyRatioDesc };
    default:
        return {};
    }
}

} // namespace

LHBView::LHBView(QWidget *parent)
    : QWidget(parent)
{
    initDiscoverResources();
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QString::number(makeRandomViewId()));
    _initStockList();
    _initRightPanel();

    m_selectedDate = MarketClock::today().toString(DiscoverStyles::kDateFormat);
    m_dateButton = new QPushButton(this);
    m_dateButton->setFixedSize(120, 25);
    m_dateButton->setText(m_selectedDate);
    m_dateButton->setLayoutDirection(Qt::RightToLeft);
    m_dateButton->setIcon(QIcon(QStringLiteral(":/window/images/calendar@2x.png")));
    m_dateButton->setStyleSheet(QStringLiteral("color:#E6E6E6;font-family:") + FONT_FAMILY_DIGITS
        + QStringLiteral(";font-size: 13px;background-color:#000000;border: 1px solid "
                         "#191e25;border-radius:4px;"));
    connect(m_dateButton, &QPushButton::clicked, this, &LHBView::showCalender);

    m_calendar = new CalendarWidget(this);
    m_calendar->adjustSize();
    m_calendar->hide();
    m_calendar->maxDate = MarketClock::today();
    connect(m_calendar, &CalendarWidget::clicked, this, &LHBView::on_calendar_clicked);

    _initDateListTimer();

    SourceManager *source = SourceManager::instance();
    connect(source, &SourceManager::onSourceReceiveData, this, &LHBView::getSourceData);
    connect(source, &SourceManager::sourceConnected, this, &LHBView::sourceNetworkConnected);
    connect(source, &SourceManager::sourceDisconnected, this, &LHBView::sourceNetworkDisconnected);
}

LHBView::~LHBView()
{
    // The table signals while it is taken down; this page is half gone by then.
    disconnect(m_list, nullptr, this, nullptr);
    qCDebug(lcTrace) << "LHBView release";
}

void LHBView::_initStockList()
{
    m_list = new StockListView(this, true);
    m_list->fieldIds = kFieldIds;
    m_list->setObjectName(QString::number(makeRandomViewId()));
    m_list->setAttribute(Qt::WA_StyledBackground);
    m_list->setAttribute(Qt::WA_MouseTracking);
    connect(m_list, &StockListView::rowDoubleClicked, this, &LHBView::doubleClickedStockList);
    m_list->sortDirection = 0;
    m_list->sortField = kDefaultSortField;

    m_header = new StockHeaderView(Qt::Horizontal, m_list);
    m_header->fieldIds = kFieldIds;
    m_list->setHorizontalHeader(m_header);
    m_header->sortDirection = 0;
    m_header->sortField = kDefaultSortField;
    connect(m_header, &QHeaderView::sectionClicked, this, &LHBView::clickSection);
    m_list->initHeader();
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_list->setHeaders(titles());
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &LHBView::rowChanged);
}

void LHBView::_initRightPanel()
{
    m_detail = new LHBDetailView(this);
    connect(m_detail, &LHBDetailView::rowClick, this, &LHBView::clickRow);
}

void LHBView::_initDateListTimer()
{
    if (m_dateListTimer)
        return;
    m_dateListTimer = new QTimer(this);
    connect(m_dateListTimer, &QTimer::timeout, this, &LHBView::onDateListTimerOut);
    // Started when the page is shown: a page never shown asks for nothing.
}

void LHBView::_initRequestTimer()
{
    if (!m_requestTimer) {
        m_requestTimer = new QTimer(this);
        m_requestTimer->setSingleShot(true);
        connect(m_requestTimer, &QTimer::timeout, this, &LHBView::timerFired);
    }
    m_requestTimer->stop();
    m_requestTimer->start(kRequestDelayMs);
}

ulong LHBView::windowId() const
{
    return objectName().toULong();
}

void LHBView::getLHBDate()
{
    SourceManager::instance()->getLHBHistoryDate(kDateListFirstYear, kDateListLastYear, windowId());
}

void LHBView::getLHBList()
{
    SourceManager::instance()->getLHBStockList(m_selectedDate, windowId());
}

void LHBView::getLHBDetail(const QString &code)
{
    m_detailCode = code;
    SourceManager::instance()->getLHBStockDetail(code, m_selectedDate, windowId());
}

void LHBView::hideCalendar()
{
    m_calendar->hide();
}

void LHBView::clickRow()
{
    hideCalendar();
}

void LHBView::reloadStyle()
{
    m_list->reloadStyle();
    m_detail->reloadStyle();
}

LHBStockListItem LHBView::getSelectedStock() const
{
    const int row = m_list->selectionModel() ? m_list->selectionModel()->currentIndex().row() : -1;
    if (row < 0 || row >= m_rows.size())
        return LHBStockListItem();
    return m_rows.at(row);
}

void LHBView::onDateListTimerOut()
{
    const QDateTime now = MarketClock::now();
    if (now.time().hour() == kRefreshHour && now.time().minute() == 0)
        getLHBDate();
}

void LHBView::getSourceData(ulong winId, QString result)
{
    SourceManager *source = SourceManager::instance();
    if (result == kDateList) {
        if (winId != windowId())
            return;
        const std::unique_ptr<LHBHistoryDateRsp> reply(
            source->getLHBHistoryDateResult(winId, result));
        if (!reply || reply->vDate.isEmpty())
            return;
        const QString newest = reply->vDate.first();
        const QDate newestDate = QDate::fromString(newest, DiscoverStyles::kDateFormat);
        if (newestDate.isValid())
            m_calendar->maxDate = newestDate;
        m_calendar->setDays(reply->vDate);
        if (m_newestDate && newestDate.isValid()) {
            m_newestDate = false;
            m_selectedDate = newest;
            m_dateButton->setText(newest);
            m_calendar->currentDate = newestDate;
            getLHBList();
        }
    } else if (result == kStockList) {
        if (winId != windowId())
            return;
        const std::unique_ptr<LHBStockListRsp> reply(source->getLHBStockListResult(winId, result));
        if (!reply || reply->iRet == -1)
            return;
        m_rows = reply->vStockList;
        m_list->clear();
        // A new list keeps the order the user chose for the last one.
        sortRows(m_list->sortField, m_list->sortDirection);
        reloadData();
    } else if (result == kStockDetail) {
        if (winId != windowId())
            return;
        const std::unique_ptr<LHBStockDetailExtRsp> reply(
            source->getLHBStockDetailResult(winId, result));
        if (!reply)
            return;
        // The departments of a row the user has since left would show under the new row.
        if (!reply->sExtra0.isEmpty() && reply->sExtra0 != m_detailCode)
            return;
        m_detail->setDepartmentInfo(reply->mDepartmentTransInfo);
    }
}

void LHBView::sortRows(int field, int direction)
{
    const Order order = orderOf(field);
    if (!order.ascending || (direction != 0 && direction != 1))
        return;
    // Stable: the listings of one stock share code, name, change and price, and keep the
    // server's order however often the list is sorted; the first row's reason is the one shown.
    boundedStableSort(
        m_rows.begin(), m_rows.end(), direction == 1 ? order.ascending : order.descending);
}

void LHBView::clickSection(int logicIndex)
{
    const int field = logicIndex - 1;
    if (logicIndex < 1 || logicIndex >= int(kFieldIds.size()) || !orderOf(field).ascending) {
        reloadData();
        return;
    }
    // A second click on the sorted column turns its order round; another column starts with
    // the largest values first.
    int direction = 0;
    if (field == m_list->sortField)
        direction = m_list->sortDirection == 0 ? 1 : 0;
    sortRows(field, direction);
    m_list->setSort(direction);
    m_list->sortField = field;
    m_header->sortField = field;
    reloadData();
}

void LHBView::reloadData()
{
    m_list->clearData();
    if (auto *model = qobject_cast<QStandardItemModel *>(m_list->model()))
        model->clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == 0)
            showDetailOf(0);
        m_list->addLHBItem(m_rows.at(i));
        m_list->setRowHeight(i, kRowHeight);
    }
    sizeColumns();
    m_list->scrollToTop();
    m_list->selectRow(0);
}

void LHBView::showDetailOf(int row)
{
    const LHBStockListItem &item = m_rows.at(row);
    m_detail->setReasonType(item.eReasonType);
    getLHBDetail(item.sDtSecCode);
    m_detail->setStockDetailItem(item);
}

void LHBView::sizeColumns()
{
    QHeaderView *header = m_list->horizontalHeader();
    const int columns = m_list->model() ? m_list->model()->columnCount() : 0;
    if (columns * 100 - 40 < m_list->width()) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        for (int section : { 0, 1, 2, 8 })
            header->setSectionResizeMode(section, QHeaderView::Fixed);
    } else if (header->count() > 3 && header->sectionResizeMode(3) == QHeaderView::Stretch) {
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    m_list->draw();
    m_list->setColumnWidth(3, 60);
    m_list->setColumnWidth(4, 80);
    m_list->setColumnWidth(6, 90);
    m_list->setColumnWidth(7, 140);
    m_list->setColumnWidth(8, 140);
}

void LHBView::rowChanged(const QModelIndex &current, const QModelIndex &)
{
    hideCalendar();
    const int row = current.row();
    if (row >= 0 && row < m_rows.size() && row != m_rememberedRow) {
        m_rememberedRow = row;
        _initRequestTimer();
    }
}

void LHBView::timerFired()
{
    if (m_rememberedRow >= 0 && m_rememberedRow < m_rows.size())
        showDetailOf(m_rememberedRow);
}

void LHBView::showCalender()
{
    if (m_calendar->isHidden()) {
        // It opens on the month of the date shown, which need not be this month.
        m_calendar->showMonthOf(m_calendar->currentDate);
        m_calendar->show();
        m_calendar->raise();
        m_calendar->setFocusPolicy(Qt::WheelFocus);
    } else {
        m_calendar->hide();
    }
}

void LHBView::on_calendar_clicked(QDate date)
{
    m_selectedDate = date.toString(DiscoverStyles::kDateFormat);
    m_dateButton->setText(m_selectedDate);
    hideCalendar();
    getLHBList();
}

void LHBView::doubleClickedStockList(int row)
{
    hideCalendar();
    if (row < 0 || row >= m_rows.size())
        return;
    emit gotoQuotePanelByStockcode(m_rows.at(row).sDtSecCode);
}

void LHBView::sourceNetworkConnected()
{
    // Hidden, the page asks for nothing: showing it asks for the dates, and through them the
    // list, however many connections came meanwhile.
    if (!isVisible())
        return;
    getLHBList();
    getLHBDate();
}

void LHBView::sourceNetworkDisconnected() { }

void LHBView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int detailWidth = detailWidthFor(w, m_detail->minimumSizeHint().width());
    m_dateButton->move(20, 2);
    m_calendar->setGeometry(20, 28, 300, 300);
    const int listWidth = w - detailWidth - 1;
    m_list->setGeometry(0, 28, listWidth, h - 28);
    m_list->setShowCount(h - 28);
    m_detail->setGeometry(listWidth, 28, detailWidth, h - 28);
    if (m_list->model() && m_list->model()->columnCount() > 0)
        sizeColumns();
}

int LHBView::detailWidthFor(int pageWidth, int leastWidth)
{
    return std::max(leastWidth, int(kDetailWidthShare * pageWidth));
}

void LHBView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_newestDate = true;
    getLHBDate();
    if (!m_dateListTimer->isActive())
        m_dateListTimer->start(kDateListIntervalMs);
}

void LHBView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_dateListTimer->isActive())
        m_dateListTimer->stop();
}

} // namespace Viroz

#include "moc_lhbview.cpp"
