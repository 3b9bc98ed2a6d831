// The information panel's plates page: the plates of the shown stock and the members of the
// current plate, both ranked by the server, updated by pushes and refreshed on a timer.

#include "ui/detail/infoview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "domain/baseinfo.h"
#include "domain/quotesort.h"
#include "domain/secinfo.h"
#include "domain/stockplate.h"
#include "model/rdquotedata.h"
#include "model/rdquotesortdescadapter.h"
#include "model/standardpaint.h"
#include "model/stockfield.h"
#include "network/sourcemanager.h"
#include "ui/detail/detailcodes.h"
#include "ui/detail/detaillayout.h"
#include "ui/detail/detailstyles.h"
#include "ui/detail/infolistview.h"
#include "widgets/frozentable.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Viroz {

namespace {

constexpr int kRowHeight = 30;
constexpr int kHeaderPixels = 13;

// The names under which SourceManager reports a reply. getSourceData picks its branch by them and
// hands the same name back to fetch the reply, so they must match exactly.
const QString kStockPlateDetail = QStringLiteral("getStockPlateDetail");
const QString kPortfili = QStringLiteral("getPCQuotePortfiliSort");
const QString kPlateStockList = QStringLiteral("getPCQuotePlateStockListSort");
const QString kSecBaseInfo = QStringLiteral("getSecBaseInfo");

// One table column. An entry's place in its array is its section number, so the offsets, widths
// and sort marks that are set by number depend on the order of the entries.
struct Column
{
    const char *title;
    int field;
};

const Column kPlateColumns[] = {
    { "板块名称", StockFieldName },
    { "涨跌幅", StockFieldChange },
    { "涨速", StockFieldSpeed2 },
    { "涨停家数", StockFieldLimitUpCount },
};

// Sections 0 to 24; buildPlateStockTable repeats the count of 25. The first two are its frozen
// columns, section 2 is the one first marked as sorted, and sections 4 and 5 are centred.
const Column kPlateStockColumns[] = {
    { "股票名称", StockFieldName },
    { "股票代码", StockFieldCode },
    { "涨跌幅", StockFieldChange },
    { "现价", StockFieldNow },
    { "短线", StockFieldShortTrend },
    { "中长线", StockFieldLongTrend },
    { "涨跌值", StockFieldChangeValue },
    { "涨速", StockFieldSpeed2 },
    { "主力净额", StockFieldNetMoney },
    { "换手率", StockFieldTurnover },
    { "换手Z", StockFieldTurnoverZ },
    { "量比", StockFieldVolumeRatio },
    { "振幅", StockFieldAmplitude },
    { "封单额", StockFieldSealAmount },
    { "封成比", StockFieldSealVolumeRatio },
    { "封单比", StockFieldSealRatio },
    { "5日涨幅", StockFieldDay5Change },
    { "10日涨幅", StockFieldDay10Change },
    { "20日涨幅", StockFieldDay20Change },
    { "成交量", StockFieldVolume },
    { "成交额", StockFieldAmount },
    { "流通市值", StockFieldCircValue },
    { "流通市值Z", StockFieldCircValueZ },
    { "总市值", StockFieldTotalValue },
    { "成交额占流通值比", StockFieldAmountRatio },
};

// Titles come out in section order. fieldsOf walks the same array, which keeps title n and field n
// on the same column.
template<std::size_t N>
QStringList titlesOf(const Column (&columns)[N])
{
    QStringList titles;
    for (const Column &column : columns)
        titles << QString::fromUtf8(column.title);
    return titles;
}

template<std::size_t N>
QList<int> fieldsOf(const Column (&columns)[N])
{
    QList<int> fields;
    for (const Column &column : columns)
        fields << column.field;
    return fields;
}

QFont headerFont()
{
    QFont font;
    font.setPixelSize(kHeaderPixels);
    return font;
}

// Null while the table is not built, or when it carries another kind of model. Callers that can
// run before the page is opened have to test the result.
RDQuoteData *quoteModel(const SimpleStockTable *table)
{
    return table ? qobject_cast<RDQuoteData *>(table->model()) : nullptr;
}

} // namespace

// --- Requests ------------------------------------------------------------------------------

void InfoView::setStockCode(const QString &code)
{
    // Kept because the header clicks and the timer ask again with it. The answer comes in steps
    // through getSourceData: the plates of the security, then their ranked quotes, then, once a
    // plate row becomes current, the members of that plate.
    plateCodeInPlate = code;
    SourceManager::instance()->getStockPlateDetail({ code }, windowId());
}

// Asks for the members in the order last chosen for their table. The sort runs on the server, so a
// header click changes the two sort members and asks again instead of reordering the rows on hand.
void InfoView::requestPlateCodeList(const QString &code)
{
    SourceManager::instance()->getPlateStockList(
        code, plateStockSortField, plateStockSortAscending, 0, 0, windowId());
}

// Asks for the quotes of the given codes, ranked by the server. The reply replaces the plate
// table's rows, whichever of the callers collected the codes.
void InfoView::getQuoteportfili(const QList<QString> &codes, int sortField, int direction)
{
    RDQuoteportfiliReq request;
    request.vSecCode = codes;
    request.eSortField = sortField;
    request.eSortDir = direction;
    SourceManager::instance()->sendQuotePortfili(request, QString(), windowId());
}

void InfoView::getPlateInfoRequest()
{
    if (!expanded)
        return;
    getIndustryNewsView(true);
    getInfoRequest(IndustryNews);
    getInfoRequest(IndustryReports);
}

// --- Replies -------------------------------------------------------------------------------

void InfoView::getSourceData(ulong winId, QString function)
{
    // SourceManager is shared, so its signal also announces replies meant for other windows; the
    // id sorts those out. A panel that is closing takes none.
    if (winId != windowId() || m_closing)
        return;
    SourceManager *source = SourceManager::instance();
    if (function == kStockPlateDetail) {
        const std::unique_ptr<StockPlateDetailRsp> reply(
            source->getStockPlateDetailResult(winId, function));
        if (!reply || reply->vStockPlateDetail.isEmpty())
            return;
        QList<QString> codes;
        for (const PlateData &plate : reply->vStockPlateDetail.first().vPlateData)
            codes.append(plate.sDtSecCode);
        getQuoteportfili(codes, plateSortField, plateSortAscending);
    } else if (function == kPortfili) {
        const std::unique_ptr<RDQuoteportfiliRsp> reply(
            source->getQuoteportfiliResult(winId, function));
        RDQuoteData *model = quoteModel(plateTable);
        if (!reply || !model)
            return;
        model->replaceRows(
            RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc));
        // With no current row, as after a click on a plate header, the first plate is selected.
        // onRowChanged then records its code and asks for its members.
        if (!plateTable->selectionModel()->currentIndex().isValid())
            plateTable->selectRow(0);
        const int row = model->getRowByCode(currentPlateCode);
        // A plate that is still listed is followed to its new row: one that moves from row 2 to
        // row 5 is selected at 5. The flag keeps onRowChanged from asking for its members again
        // merely because the row number changed, and must be set back at once or later choices
        // would load nothing.
        if (row >= 0) {
            requestPlateStocks = false;
            plateTable->selectRow(row);
            requestPlateStocks = true;
        } else {
            plateTable->selectRow(0);
        }
    } else if (function == kPlateStockList) {
        const std::unique_ptr<RDQuotePlateStockListRsp> reply(
            source->getQuotePlateStockListResult(winId, function));
        RDQuoteData *model = quoteModel(plateStockTable);
        if (!reply || !model)
            return;
        model->replaceRows(
            RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc));
    } else if (function == kSecBaseInfo) {
        const std::unique_ptr<SecBaseInfoRsp> reply(source->getSecBaseInfoResult(winId, function));
        if (!reply || reply->vSecInfo.empty())
            return;
        const SecInfo &info = reply->vSecInfo.front();
        QList<QString> codes { info.stPlateInfo.sDtSecCode };
        for (const PlateInfo &plate : info.vPlateInfo)
            codes.append(plate.sDtSecCode);
        getQuoteportfili(codes, -1, 0);
    }
}

// Keeps currentPlateCode in step with the plate table's current row. The code, unlike the row
// number, still identifies the plate after a new ranking, so the reply handler searches by it. An
// invalid index, such as the one onSectionClicked sets, clears it, which also stops the timer from
// asking for members.
void InfoView::onRowChanged(const QModelIndex &current, const QModelIndex &)
{
    RDQuoteData *model = quoteModel(plateTable);
    if (current.row() < 0 || !model || current.row() >= model->rows.size()) {
        currentPlateCode.clear();
        return;
    }
    currentPlateCode = model->rows.at(current.row()).dtSecCode;
    if (requestPlateStocks)
        requestPlateCodeList(currentPlateCode);
}

// Clearing first leaves one marked section in the table. This only draws: callers have to pass the
// direction they ask the server for, zero being descending.
void InfoView::markSort(SimpleStockTable *table, int section, int ascending)
{
    SimpleStockHeaderView *header = table->horizontalHeader();
    header->clearImage();
    header->addImage(
        section, ascending ? upTriangle : downTriangle, 3, 9, SimpleStockHeaderView::OFFSET_RIGHT);
    header->viewport()->update();
}

// Works out the next sort from a click and writes it through the two pointers, so plates and
// members each keep their own choice. A new field starts descending and a further click on it
// flips the direction: three clicks on a fresh column give 0, 1, 0.
void InfoView::sortClicked(SimpleStockTable *table, int section, int *field, int *ascending)
{
    const int column = quoteModel(table)->getColumnField(section);
    // This column does not sort. The callers test for it as well, because they would otherwise
    // still send a request and move the mark.
    if (column == StockFieldVolumeRatio)
        return;
    const int sortField = getPcSortFieldByStockField(column);
    if (sortField == *field) {
        *ascending = *ascending ? 0 : 1;
    } else {
        *field = sortField;
        *ascending = 0;
    }
}

void InfoView::onSectionClicked(int section)
{
    QObject *header = sender();
    if (plateTable && header == plateTable->horizontalHeader()) {
        const int field = quoteModel(plateTable)->getColumnField(section);
        if (field == StockFieldVolumeRatio)
            return;
        sortClicked(plateTable, section, &plateSortField, &plateSortAscending);
        // No plate is current until the list comes back in the new order; then its first
        // plate is.
        plateTable->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        // Goes back to the start of the chain, the plate detail, rather than to the quotes alone;
        // its reply then asks for the ranking with the sort just set.
        setStockCode(plateCodeInPlate);
        markSort(plateTable, section, plateSortAscending);
        return;
    }
    // The frozen columns have a view with a header of its own, so a click can come from either
    // header.
    const bool stockHeader = plateStockTable
        && (header == plateStockTable->horizontalHeader()
            || header == plateStockTable->frozenView()->horizontalHeader());
    if (!stockHeader)
        return;
    RDQuoteData *plates = quoteModel(plateTable);
    // Members are listed for one plate, so without a valid selected plate row there is nothing to
    // ask for and the sort stays unchanged.
    const int selected = plateTable ? plateTable->selectedRow() : -1;
    if (selected == -1 || !plates || plates->rows.isEmpty() || selected >= plates->rows.size())
        return;
    const int field = quoteModel(plateStockTable)->getColumnField(section);
    if (field == StockFieldVolumeRatio)
        return;
    sortClicked(plateStockTable, section, &plateStockSortField, &plateStockSortAscending);
    requestPlateCodeList(plates->rows.at(selected).dtSecCode);
    markSort(plateStockTable, section, plateStockSortAscending);
}

void InfoView::onDoubleClicked(const QModelIndex &index)
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    auto *table = qobject_cast<SimpleStockTable *>(sender());
    if (plateStockTable && table == plateStockTable->frozenView())
        table = plateStockTable;
    if (!table || (table != plateTable && table != plateStockTable))
        return;
    RDQuoteData *model = quoteModel(table);
    if (!model || index.row() >= model->rows.size())
        return;
    // The receiver gets a pointer into the model's own rows. It holds only until the rows are
    // replaced, so it is for use during the signal and not for keeping.
    emit gotoQuotePanel(&model->rows[index.row()]);
}

void InfoView::quotePushed(const SecQuote &quote)
{
    for (SimpleStockTable *table :
        { plateTable, static_cast<SimpleStockTable *>(plateStockTable) }) {
        // The tables are searched separately, since a code may be in either. One out of sight is
        // left as it is.
        if (!table || !table->isVisible())
            continue;
        RDQuoteData *model = quoteModel(table);
        const int row = model ? model->getRowByCode(quote.sDtSecCode) : -1;
        if (row < 0 || row >= model->rows.size())
            continue;
        // The copy must be taken before the adapter writes the quote into the row in place, since
        // rowUpdated is given the old values to set against the new ones.
        const RDQuoteSortDescModel before = model->rows.at(row);
        RDQuoteSortDescAdapter().getRDQuoteSortDescModel(model->rows[row], quote);
        model->rowUpdated(row, before);
    }
}

void InfoView::timerFired()
{
    // The open tables follow the market between pushes: their rows' quotes and the current
    // plate's members are asked for again.
    if (!expanded || !plateView || !plateView->isVisible() || !marketHours.tickAsks())
        return;
    RDQuoteData *plates = quoteModel(plateTable);
    // Rows on hand are asked for by their own codes, which skips the plate detail step. Only an
    // empty table goes back to setStockCode and the whole chain.
    if (plates && !plates->rows.isEmpty()) {
        QList<QString> codes;
        codes.reserve(plates->rows.size());
        for (const RDQuoteSortDescModel &row : qAsConst(plates->rows))
            codes.append(row.dtSecCode);
        getQuoteportfili(codes, plateSortField, plateSortAscending);
    } else if (!plateCodeInPlate.isEmpty()) {
        setStockCode(plateCodeInPlate);
    }
    if (!currentPlateCode.isEmpty())
        requestPlateCodeList(currentPlateCode);
}

void InfoView::setDefaultPlate(const RDQuoteSortDescModel &row)
{
    // Only a different security resets the page: the refresh interval starts afresh, the old plate
    // is no longer looked for in the next ranking, and the lists are emptied so that old items do
    // not stay under the new security.
    if (row.dtSecCode != plateCodeInPlate) {
        marketHours.asked();
        refreshTimer->start(kRefreshIntervalMs);
        currentPlateCode.clear();
        requestPlateStocks = true;
        for (int i = 0; i < ListTypeCount; ++i) {
            InfoListView *view = list(i);
            if (auto *items = view ? qobject_cast<QStandardItemModel *>(view->model()) : nullptr)
                items->clear();
        }
    }
    // Every list starts again at its first page before the tab below asks for it: a list paged
    // on would otherwise ask the new security for the page after the last one shown.
    clearData();
    defaultPlate = row;
    plateCodeInPlate = row.dtSecCode;
    if (!expanded)
        return;
    QString name;
    switch (stockTabIndex) {
    case -1:
    case 0:
        name = QStringLiteral("stockBlongs");
        break;
    case 1:
        name = QStringLiteral("stockNews");
        break;
    case 2:
        name = QStringLiteral("stocksStudy");
        break;
    case 3:
        name = QStringLiteral("industryNews");
        break;
    default:
        return;
    }
    const QList<QPushButton *> buttons = tabBar->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // Sending the button's own clicked signal runs the slots a real click would, so the tab
        // asks for the new security by its usual path.
        if (button->objectName() == name)
            emit button->clicked(false);
    }
}

void InfoView::setStockListType(InfoViewStockListType listType)
{
    stockListType = listType;
    const int x = (type == kSecurityStock || type == kSecurityStar) ? 319
        : (type == kSecurityIndex || type == kSecurityPlate)        ? 79
                                                                    : -1;
    if (listType == InfoViewStockListNone) {
        if (stockListButton)
            stockListButton->hide();
        return;
    }
    if (listType != InfoViewStockListMaster && listType != InfoViewStockListBull)
        return;
    if (!stockListButton) {
        stockListButton = new QPushButtonText(tabBar);
        connect(stockListButton, &QPushButton::clicked, this, &InfoView::masterListViewClick);
    }
    const bool master = listType == InfoViewStockListMaster;
    stockListButton->setText(master ? QStringLiteral("操盘选股") : QStringLiteral("智投选股"));
    stockListButton->setObjectName(
        master ? QStringLiteral("masterStockList") : QStringLiteral("bullStockList"));
    stockListButton->setGeometry(x, 0, 80, 25);
    stockListButton->show();
    stockListButton->setStyleSheet(DetailStyle::strategyListButton());
}

// --- Building the page ---------------------------------------------------------------------

void InfoView::_initPlate()
{
    // The page is built on its first opening only. plateView comes first as the parent of both
    // tables, and the member table comes second because building it ends by styling both.
    if (!plateView) {
        plateView = new QWidget(this);
        plateView->setObjectName(QStringLiteral("stockBlongsView"));
        plateView->setStyleSheet(DetailStyle::plateView());
        stackedWidget->addWidget(plateView);
        buildPlateTable();
        buildPlateStockTable();
    }
    stackedWidget->setCurrentWidget(plateView);
    plateTable->show();
    plateStockTable->show();
    marketHours.asked();
    refreshTimer->start(kRefreshIntervalMs);
}

void InfoView::buildPlateTable()
{
    plateTable = new SimpleStockTable(plateView);
    plateTable->verticalHeader()->hide();
    plateTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    plateTable->setVerticalSectionHeight(kRowHeight);
    plateTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plateTable->setAttribute(Qt::WA_StyledBackground);
    plateTable->setMouseTracking(true);
    SimpleStockHeaderView *header = plateTable->horizontalHeader();
    header->setTitle(titlesOf(kPlateColumns));
    header->setFont(headerFont());
    header->setFontColor(QColor(COLOR_TEXT));
    header->showBorder(false);
    header->setOffset(0, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
    for (int section = 1; section < 4; ++section)
        header->setOffset(section, 14, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    plateTable->setItemDelegate(new StandardPaint(plateTable));
    plateTable->setShowGrid(false);
    auto *model = new RDQuoteData(plateTable);
    model->setColumnCount(4);
    model->bindFields(fieldsOf(kPlateColumns));
    plateTable->setModel(model);
    plateTable->setBorder(SimpleStockTable::NO_COLUMN_LINES);
    plateTable->setSelectionMode(QAbstractItemView::SingleSelection);
    plateTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The usual widths, until the page's width is known.
    const QVector<int> widths = platePageColumns({ kPlateTableWidth + 3, 0, 0, {} }).plate;
    for (int column = 0; column < widths.size(); ++column)
        plateTable->setColumnWidth(column, widths.at(column));
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(plateTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &InfoView::onRowChanged);
    connect(header, &QHeaderView::sectionClicked, this, &InfoView::onSectionClicked);
    connect(plateTable, &QAbstractItemView::doubleClicked, this, &InfoView::onDoubleClicked);
    plateTable->openCustonMenu();
    connect(plateTable, &SimpleStockTable::muneRequest, this, &InfoView::onMenuLoaded);
    // Draws the mark on section 1, the change, without asking for anything, so it has to agree
    // with the initial plateSortField and plateSortAscending.
    markSort(plateTable, 1, 0);
}

void InfoView::buildPlateStockTable()
{
    plateStockTable = new FrozenTable(plateView);
    auto *model = new RDQuoteData(plateStockTable);
    model->bindFields(fieldsOf(kPlateStockColumns));
    model->setColumnCount(25);
    plateStockTable->setModel(model);
    plateStockTable->setBorder(SimpleStockTable::NO_COLUMN_LINES);
    plateStockTable->setItemDelegate(new StandardPaint(plateStockTable));
    SimpleStockHeaderView *header = plateStockTable->horizontalHeader();
    header->setTitle(titlesOf(kPlateStockColumns));
    header->setFont(headerFont());
    header->showBorder(false);
    plateStockTable->setAttribute(Qt::WA_StyledBackground);
    plateStockTable->setSelectionMode(QAbstractItemView::SingleSelection);
    plateStockTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    plateStockTable->setMouseTracking(true);
    plateStockTable->setShowGrid(false);
    plateStockTable->setVerticalSectionHeight(kRowHeight);
    plateStockTable->frozenColumns(2);
    // The member table's room changes with its columns' widths (the style's default is known
    // once it is shown) and its viewport's (the row numbers widen as rows come): the page is
    // laid out again.
    connect(header, &QHeaderView::sectionResized, this, &InfoView::schedulePlateLayout);
    plateStockTable->viewport()->installEventFilter(this);
    connect(plateStockTable, &QAbstractItemView::doubleClicked, this, &InfoView::onDoubleClicked);
    plateStockTable->openCustonMenu();
    connect(plateStockTable, &SimpleStockTable::muneRequest, this, &InfoView::onMenuLoaded);
    connect(header, &QHeaderView::sectionClicked, this, &InfoView::onSectionClicked);
    connect(plateStockTable->frozenView()->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &InfoView::onSectionClicked);
    plateStockTable->setColumnWidth(24, 130);
    header->setOffset(0, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(1, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(2, 14, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    header->setOffset(3, 14, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    header->setOffset(4, Qt::AlignCenter);
    header->setOffset(5, Qt::AlignCenter);
    for (int section = 6; section < 25; ++section)
        header->setOffset(section, 14, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    markSort(plateStockTable, 2, 0);
    applyTableStyles();
}

void InfoView::schedulePlateLayout()
{
    // Once for a burst of changes, at the event loop's next turn.
    if (m_plateLayoutPending)
        return;
    m_plateLayoutPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the layout, so that a width changed by the layout itself can schedule
        // another turn. As this is the timer's context object, the call is dropped if the panel is
        // destroyed first.
        m_plateLayoutPending = false;
        if (plateView && plateView->isVisible())
            setNeedsLayout(size());
    });
}

bool InfoView::eventFilter(QObject *watched, QEvent *event)
{
    if (plateStockTable && watched == plateStockTable->viewport()
        && event->type() == QEvent::Resize)
        schedulePlateLayout();
    return QWidget::eventFilter(watched, event);
}

// Shares the page's width between the two tables: measures what the members need, lets
// platePageColumns decide and applies the result to both. Returns the plate table's width, or the
// usual one while the tables are not built.
int InfoView::fitPlateTable(int pageWidth)
{
    if (!plateTable || !plateStockTable)
        return kPlateTableWidth;
    const QHeaderView *header = plateStockTable->horizontalHeader();
    const int frozen = plateStockTable->frozenColumnCount();
    PlatePageInput in;
    in.pageWidth = pageWidth;
    for (int column = 0; column < header->count(); ++column) {
        // The frozen columns report their default size, not the present one, which this method may
        // itself have narrowed; measuring that would feed the narrow width back and keep it from
        // growing again. Of the scrolling columns only the widest counts: room for it is room for
        // the others.
        if (column < frozen)
            in.memberFrozen.append(header->defaultSectionSize());
        else if (!header->isSectionHidden(column))
            in.memberWidest = std::max(in.memberWidest, header->sectionSize(column));
    }
    // Its frame, row numbers and scroll bar. The bar counts also while hidden: it comes with
    // the rows, and the room would then fall short of it without the viewport changing width.
    const QHeaderView *numbers = plateStockTable->verticalHeader();
    // With a frame of 1, row numbers of 30 and a bar of 10 this gives 2 * 1 + 30 + 10 = 42. Row
    // numbers not on screen yet count by their size hint, since their width is not settled.
    in.memberChrome = 2 * plateStockTable->frameWidth()
        + (numbers->isVisible() ? numbers->width() : numbers->sizeHint().width())
        + plateStockTable->verticalScrollBar()->sizeHint().width();
    // A narrow page takes the plate table's columns in, then the member table's names and
    // codes, then leaves the plate table's last columns out, so that the members keep their
    // names with their changes beside them and every other column can be scrolled in whole.
    const PlatePageColumns columns = platePageColumns(in);
    // A width of 0 means the column is left out. It is shown or hidden before its width is read,
    // because Qt reports 0 for a hidden column.
    for (int column = 0; column < columns.plate.size(); ++column) {
        const int width = columns.plate.at(column);
        plateTable->setColumnHidden(column, width == 0);
        if (width > 0 && plateTable->columnWidth(column) != width)
            plateTable->setColumnWidth(column, width);
    }
    for (int column = 0; column < columns.memberFrozen.size(); ++column) {
        // A width already right is not set again: a resized section leads back to
        // schedulePlateLayout, and the rounds have to come to rest.
        if (plateStockTable->columnWidth(column) != columns.memberFrozen.at(column))
            plateStockTable->setColumnWidth(column, columns.memberFrozen.at(column));
    }
    return columns.plateWidth();
}

void InfoView::applyTableStyles()
{
    if (plateView)
        plateView->setStyleSheet(DetailStyle::plateView());
    const QColor background(CacheManager::instance()->backgroundColor);
    if (plateTable) {
        plateTable->horizontalHeader()->setBackgroundColor(background);
        plateTable->setStyleSheet(DetailStyle::plateTable());
        plateTable->verticalScrollBar()->setStyleSheet(DetailStyle::plateTableScrollBar());
    }
    if (plateStockTable) {
        plateStockTable->horizontalHeader()->setBackgroundColor(background);
        plateStockTable->setStyleSheet(DetailStyle::plateStockTable());
        plateStockTable->verticalScrollBar()->setStyleSheet(DetailStyle::plateStockScrollBars());
        plateStockTable->horizontalScrollBar()->setStyleSheet(DetailStyle::plateStockScrollBars());
        plateStockTable->verticalHeader()->setStyleSheet(DetailStyle::plateStockVerticalHeader());
    }
}

} // namespace Viroz
