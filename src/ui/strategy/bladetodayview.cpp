/*
 * Fills a stock table through two chained requests: getBladeResult asks for signal items,
 * onSignalList keeps them and asks for the quotes of their codes, and onQuotes turns that reply
 * into rows and draws them. Replies arrive through SourceManager's shared signal, where
 * getSourceData picks out this page's by window id and function name. m_items supplies the net
 * volume and m_rows the other sorted figures, joined by stock code. Table row n stands for
 * m_rows.at(n), so a sort reorders m_rows and then refills the table, and a double click finds its
 * stock by row number.
 */
#include "ui/strategy/bladetodayview.h"

#include "cache/cachemanager.h"
#include "core/marketclock.h"
#include "domain/quotesort.h"
#include "model/rdquotesortdescadapter.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/market/marketstyles.h"
#include "ui/market/sortfields.h"
#include "ui/market/stockheaderview.h"
#include "ui/market/stocklistview.h"
#include "ui/strategy/strategycalendar.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Viroz {

namespace {

const QString kSignalList = QStringLiteral("getBullBearTrendList");
const QString kQuotes = QStringLiteral("getPCQuotePortfiliSort");
const QString kDateFormat = QStringLiteral("yyyyMMdd");
// The place of SortFieldNetVolume in columnFields(), counted from 0; it must move with that list.
constexpr int kNetVolumeColumn = 7;
constexpr int kTopBarHeight = 30;

// A field's position here is its section number. The list view, the header and the bounds check in
// clickSection share this order, and the titles in _initStockList must follow it.
const std::vector<int> &columnFields()
{
    static const std::vector<int> fields
        = { SortFieldNone, SortFieldCode, SortFieldName, SortFieldPrice, SortFieldChangePercent,
              SortFieldTurnover, SortFieldSpeed, SortFieldNetVolume, SortFieldNetAmount,
              SortFieldVolumeRatio, SortFieldAmplitude, SortFieldCircValue, SortFieldTotalValue };
    return fields;
}

// The signal item's figure of a code: the first item of that code counts.
const BullBearTrendListItem *itemOf(const QList<BullBearTrendListItem> &items, const QString &code)
{
    // The result points into the list itself, so it holds only until that list is next changed or
    // assigned.
    for (const BullBearTrendListItem &item : items) {
        if (item.sDtSecCode == code)
            return &item;
    }
    return nullptr;
}

// A stock with no previous close (0) gets 0 instead of an infinity or NaN.
double ratio(double part, double whole)
{
    return whole == 0 ? 0 : part / whole;
}

// What a column sorts by, locally; the list is a snapshot the server is not asked to re-sort.
double sortValue(const RDQuoteSortDescModel &row, int field, double netVolume)
{
    switch (field) {
    case SortFieldPrice:
        return row.now;
    case SortFieldChangePercent:
        // As a fraction, not a percentage: now 11 against a previous close of 10 gives 0.1. The
        // cast makes the subtraction run in double.
        return ratio(double(row.now) - row.preClose, row.preClose);
    case SortFieldTurnover:
        return row.turnoverRate;
    case SortFieldSpeed:
        return row.speed;
    case SortFieldNetVolume:
        return netVolume;
    case SortFieldNetAmount:
        return double(row.mainInflow1) + row.mainInflow2 - row.mainOutflow1 - row.mainOutflow2;
    case SortFieldVolumeRatio:
        return row.volumeRatio;
    case SortFieldAmplitude:
        return ratio(double(row.high) - row.low, row.preClose);
    case SortFieldCircValue:
        return row.circValue;
    case SortFieldTotalValue:
        return row.totalValue;
    default:
        // Equal values for all rows, so a stable sort leaves their order alone. Code and name
        // never get here: sortRowsLocally compares them as text.
        return 0;
    }
}

} // namespace

BladeTodayView::BladeTodayView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // The object name does two jobs: windowId() reads the number back to match replies, and the
    // style sheet below uses it as a selector that keeps the background off the child widgets.
    // Renaming the widget breaks both.
    setObjectName(QString::number(makeRandomViewId()));
    setStyleSheet(QStringLiteral("#") + objectName() + QStringLiteral("{background-color:")
        + CacheManager::instance()->backgroundColor + QStringLiteral(";}"));
    // Matches the three boxes, which start checked; statusChanged only adds to or removes from
    // this list.
    m_signalTypes = { 1, 2, 3 };
    // Goes out unchanged with each signal request; header clicks sort locally and do not touch it.
    m_sortAttr.iSortKey = 2;
    m_sortAttr.iSortOrder = 1;

    m_pTopBar = new QWidget(this);
    m_pBackButton = new QPushButton(QStringLiteral("返回"), m_pTopBar);
    // White text needs a dark face: the platform's light button face would hide it.
    m_pBackButton->setStyleSheet(QStringLiteral(
        "color:#ffffff;background-color:#525a65;border:none;border-radius:3px;padding:2px 10px;"));
    m_pBackButton->adjustSize();
    connect(m_pBackButton, &QPushButton::clicked, this, &BladeTodayView::back);
    // Connected before the first request goes out, so that its reply finds the slot in place.
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &BladeTodayView::getSourceData);
    // Must come before the request, since the reply handlers write to m_pStockList.
    _initStockList();
    // The first request asks for the service's own day.
    getBladeResult();

    const QStringList names = { QStringLiteral("蓝转红"), QStringLiteral("主力上穿散户"),
        QStringLiteral("主力开始控盘") };
    for (const QString &name : names) {
        auto *box = new QCheckBox(name, m_pTopBar);
        box->setStyleSheet(QStringLiteral("color:#fff"));
        // The longest name fits its 100-pixel place.
        QFont font = box->font();
        font.setPixelSize(12);
        box->setFont(font);
        box->setChecked(true);
        m_boxes.append(box);
    }
    // Connected only after the boxes are checked: setChecked(true) emits stateChanged, which would
    // append types already in m_signalTypes and send a request for each box.
    for (QCheckBox *box : qAsConst(m_boxes))
        connect(box, &QCheckBox::stateChanged, this, &BladeTodayView::statusChanged);

    const QDate today = MarketClock::today();
    // Set only after the first request. From here on a changed box sends this day explicitly.
    m_strDate = today.toString(kDateFormat);
    m_pDateButton = new QPushButton(m_strDate, m_pTopBar);
    m_pDateButton->setStyleSheet(
        QStringLiteral("color:#fff;background-color:#525a65;border:none;border-radius:3px;"));
    connect(m_pDateButton, &QPushButton::clicked, this, &BladeTodayView::showCalender);

    m_pCalendar = createStrategyCalendar(this, QDate(), today);
    connect(m_pCalendar, &QCalendarWidget::clicked, this, &BladeTodayView::on_calendar_clicked);
}

BladeTodayView::~BladeTodayView() = default;

ulong BladeTodayView::windowId() const
{
    return objectName().toULong();
}

void BladeTodayView::_initStockList()
{
    m_pStockList = new StockListView(this, false);
    m_pStockList->setNoneedReload(true);
    m_pStockList->fieldIds = columnFields();
    m_pStockList->setObjectName(QString::number(makeRandomViewId()));
    m_pStockList->setAttribute(Qt::WA_StyledBackground);
    m_pStockList->setAttribute(Qt::WA_MouseTracking);
    connect(m_pStockList, &StockListView::rowDoubleClicked, this,
        &BladeTodayView::doubleClickedStockList);
    auto *header = new StockHeaderView(Qt::Horizontal, m_pStockList);
    header->fieldIds = columnFields();
    m_pStockList->setHorizontalHeader(header);
    connect(header, &QHeaderView::sectionClicked, this, &BladeTodayView::clickSection);
    m_pStockList->initHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->sortField = m_pStockList->sortField;
    m_pStockList->setCustomStyleSheet(MarketStyles::list());
    m_pStockList->setHeaderStyleSheet(MarketStyles::header());
    m_pStockList->setHeaders(
        { QString(), QStringLiteral("股票代码"), QStringLiteral("股票名称"), QStringLiteral("现价"),
            QStringLiteral("涨跌幅"), QStringLiteral("换手率"), QStringLiteral("涨速"),
            QStringLiteral("主力净量"), QStringLiteral("主力净额"), QStringLiteral("量比"),
            QStringLiteral("振幅"), QStringLiteral("流通市值"), QStringLiteral("总市值") });
}

void BladeTodayView::getBladeResult()
{
    // An empty m_strDate, as in the constructor's call, converts to 0; later the eight digits of
    // yyyyMMdd go as one int.
    SourceManager::instance()->sendBullBearTrendList(
        m_signalTypes, 0, 0, m_sortAttr, 0, m_strDate.toInt(), 1, windowId());
}

void BladeTodayView::getQuoteList(const QList<QString> &codes)
{
    RDQuoteportfiliReq request;
    request.vSecCode = codes;
    SourceManager::instance()->sendQuotePortfili(request, QString(), windowId());
}

void BladeTodayView::getSourceData(ulong winId, QString function)
{
    // The signal reaches each connected view, so replies meant for other windows are dropped here.
    if (winId != windowId())
        return;
    if (function == kSignalList)
        onSignalList();
    else if (function == kQuotes)
        onQuotes();
}

void BladeTodayView::onSignalList()
{
    // The page owns the fetched reply and frees it on return; what it needs later is copied into
    // m_items.
    const std::unique_ptr<BullBearTrendListRsp> reply(
        SourceManager::instance()->getBullBearTrendListResult(windowId(), kSignalList));
    if (!reply)
        return;
    m_items = reply->vTrendListItem;
    QList<QString> codes;
    codes.reserve(m_items.size());
    // Codes keep the order of the signal items. An empty list is still sent on, leaving the table
    // cleared.
    for (const BullBearTrendListItem &item : qAsConst(m_items))
        codes.append(item.sDtSecCode);
    m_pStockList->clear();
    m_pStockList->clearData();
    getQuoteList(codes);
}

void BladeTodayView::onQuotes()
{
    const std::unique_ptr<RDQuoteportfiliRsp> reply(
        SourceManager::instance()->getQuoteportfiliResult(windowId(), kQuotes));
    if (!reply)
        return;
    m_rows = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc);
    // A column chosen earlier stays in force for the new rows; without one they keep the order of
    // the reply.
    if (m_pStockList->sortField != SortFieldNone)
        sortRowsLocally();
    fillList();
}

void BladeTodayView::fillList()
{
    const CacheManager *cache = CacheManager::instance();
    m_pStockList->clear();
    m_pStockList->clearData();
    for (int row = 0; row < m_rows.size(); ++row) {
        const RDQuoteSortDescModel &quote = m_rows.at(row);
        m_pStockList->addItem(quote);
        const BullBearTrendListItem *item = itemOf(m_items, quote.dtSecCode);
        // The row stays in the table, just without a net volume written here, so row numbers still
        // match m_rows.
        if (!item)
            continue;
        const double figure = item->dMainNetVolume;
        // Narrowing to float turns a figure too small for it, such as 1e-50, into 0 and so into
        // the neutral colour. NaN fails both comparisons and stays neutral too.
        const float sign = float(figure);
        QString colour = QStringLiteral("#d3d8df");
        if (sign > 0)
            colour = cache->upColor;
        else if (sign < 0)
            colour = cache->downColor;
        // A fraction shown times 100 with two decimals: 0.0123 becomes "1.23".
        m_pStockList->addValue(row, kNetVolumeColumn,
            std::isfinite(figure) ? QString::number(figure * 100, 'f', 2) : QStringLiteral("--"),
            colour);
    }
    m_pStockList->draw();
}

void BladeTodayView::clickSection(int section)
{
    // The negative test comes first because a cast of -1 to size_t would give a huge number.
    if (section < 0 || std::size_t(section) >= columnFields().size())
        return;
    // The list marks the column and direction; the rows are ordered here, not by the server.
    m_pStockList->clickSection(section);
    // Reads the sortField and sortDirection of the list, so the list has to handle the click
    // before this runs.
    sortRowsLocally();
    fillList();
}

void BladeTodayView::sortRowsLocally()
{
    const int field = m_pStockList->sortField;
    const bool descending = m_pStockList->sortDirection == 0;
    if (field == SortFieldNone)
        return;
    if (field == SortFieldCode || field == SortFieldName) {
        std::stable_sort(m_rows.begin(), m_rows.end(),
            [field, descending](const RDQuoteSortDescModel &a, const RDQuoteSortDescModel &b) {
                const QString &left = field == SortFieldCode ? a.dtSecCode : a.name;
                const QString &right = field == SortFieldCode ? b.dtSecCode : b.name;
                // Descending swaps the operands rather than negating the result: a negated "less"
                // is true for equal keys, which std::stable_sort forbids. Ties keep their present
                // order in both directions, so an earlier sort by another column still shows among
                // them.
                return descending ? right < left : left < right;
            });
        return;
    }
    // Runs twice per comparison and searches m_items each time, so the cost grows with both lists.
    // A stock without a signal item counts as net volume 0.
    const auto value = [this, field](const RDQuoteSortDescModel &row) {
        const BullBearTrendListItem *item = itemOf(m_items, row.dtSecCode);
        const double v = sortValue(row, field, item ? item->dMainNetVolume : 0);
        // NaN compares false with everything, which would break the consistent ordering the sort
        // requires; infinities become 0 as well.
        return std::isfinite(v) ? v : 0.0;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(),
        [&value, descending](const RDQuoteSortDescModel &a, const RDQuoteSortDescModel &b) {
            return descending ? value(b) < value(a) : value(a) < value(b);
        });
}

void BladeTodayView::back()
{
    emit closed();
}

void BladeTodayView::showCalender()
{
    toggleStrategyCalendar(m_pCalendar);
}

void BladeTodayView::on_calendar_clicked(const QDate &date)
{
    m_strDate = date.toString(kDateFormat);
    m_pDateButton->setText(m_strDate);
    m_pCalendar->hide();
    getBladeResult();
}

void BladeTodayView::statusChanged(int state)
{
    // Type 1 is what remains when the sender is neither the second nor the third box, so box order
    // in m_boxes fixes the type numbers.
    int type = 1;
    if (sender() == m_boxes.value(1))
        type = 2;
    else if (sender() == m_boxes.value(2))
        type = 3;
    // Re-checking a box appends its type at the end: from 1, 2, 3, switching 2 off and on gives 1,
    // 3, 2. With all boxes off, an empty list is sent.
    if (state == Qt::Unchecked)
        m_signalTypes.removeOne(type);
    else if (state == Qt::Checked)
        m_signalTypes.append(type);
    getBladeResult();
}

void BladeTodayView::doubleClickedStockList(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // A copy, so the pointer stays good during the signal even if a receiver causes m_rows to be
    // replaced, and changes made through it do not reach the table.
    RDQuoteSortDescModel shown = m_rows.at(row);
    emit gotoQuotePanelByStockcode(&shown);
    hide();
}

void BladeTodayView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The range covers digits, capital-letter key codes and much punctuation; Space lies just
    // below it and falls through. This test comes first, so typing is passed on even while the
    // calendar is open.
    if (key >= Qt::Key_Exclam && key <= Qt::Key_Z)
        emit keySend(event->text());
    else if (closeStrategyCalendarOnEscape(m_pCalendar, event))
        return; // the calendar was open: it closes, not the page
    else if (key == Qt::Key_Escape)
        emit closed();
    else
        event->ignore(); // the window's, not the list's
}

void BladeTodayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_pTopBar->setGeometry(0, 0, w, kTopBarHeight);
    m_pBackButton->move(0, 0);
    // One place per check box; a fourth box would read past the end of this array.
    const int boxX[] = { 100, 200, 350 };
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setGeometry(boxX[i], 0, 100, 25);
    m_pDateButton->setGeometry(w - 120, 2, 100, 21);
    m_pStockList->setGeometry(0, kTopBarHeight, w, h - kTopBarHeight);
    // Its right edge, w - 320 + 300, lines up with the date button's, w - 120 + 100: both end 20
    // pixels from the page's edge. From y 25 it reaches down over the list.
    m_pCalendar->setGeometry(w - 320, 25, 300, 300);
}

} // namespace Viroz

#include "moc_bladetodayview.cpp"
