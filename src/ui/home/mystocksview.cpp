// The watch-list view: construction, layout, events, loading, refresh, sorting, selection and
// pushed quotes. Groups are in mystocksviewgroups.cpp, the row menu in mystocksviewmenu.cpp.

#include "ui/home/mystocksview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/event.h"
#include "core/eventmanager.h"
#include "core/optionalstockevent.h"
#include "core/uplimitevent.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "model/rdquotedata.h"
#include "model/rdquotesortdescadapter.h"
#include "model/sortprosecinfo.h"
#include "model/standardpaint.h"
#include "model/stockfield.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/home/homestyles.h"
#include "widgets/customscrollarea.h"
#include "widgets/frozentable.h"
#include "widgets/mystockedit.h"
#include "widgets/simplestockheaderview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

void initWidgetResources();

namespace Viroz {

namespace {

const QColor kRiseFlash(QStringLiteral("#31191D"));
const QColor kFallFlash(QStringLiteral("#122a1e"));
constexpr int kPriceColumn = 2;
constexpr int kChangeColumn = 3;

// The figures of each listed security as last known, whichever watch list (the home page's or
// the watch-list page's) received them: a list shown while the server is out of reach shows
// them rather than empty cells. Kept for the codes the lists asked for only, and, past a few
// full watch lists' worth, for those of the list writing only.
constexpr int kKnownRowsLimit = 1000;

QHash<QString, RDQuoteSortDescModel> &lastKnownRows()
{
    static QHash<QString, RDQuoteSortDescModel> rows;
    return rows;
}

void rememberRow(const RDQuoteSortDescModel &row, const QSet<QString> &asked)
{
    QHash<QString, RDQuoteSortDescModel> &known = lastKnownRows();
    known.insert(row.dtSecCode, row);
    if (known.size() <= kKnownRowsLimit)
        return;
    for (auto it = known.begin(); it != known.end();) {
        if (asked.contains(it.key()))
            ++it;
        else
            it = known.erase(it);
    }
}

struct Column
{
    const char *title;
    int field;
    int width; // 0: the header's default
};

const Column kColumns[MyStocksView::kColumnCount] = {
    { "代码", StockFieldCode, 70 },
    { "股票名称", StockFieldName, 0 },
    { "现价", StockFieldNow, 70 },
    { "涨跌幅", StockFieldChange, 70 },
    { "短线", StockFieldShortTrend, 70 },
    { "中长线", StockFieldLongTrend, 70 },
    { "涨跌值", StockFieldChangeValue, 70 },
    { "现量", StockFieldCurVolume, 70 },
    { "涨速", StockFieldSpeed2, 70 },
    { "主力净额", StockFieldNetMoney, 0 },
    { "换手率", StockFieldTurnover, 70 },
    { "换手Z", StockFieldTurnoverZ, 70 },
    { "量比", StockFieldVolumeRatio, 70 },
    { "振幅", StockFieldAmplitude, 70 },
    { "封单额", StockFieldSealAmount, 70 },
    { "封成比", StockFieldSealVolumeRatio, 70 },
    { "封单比", StockFieldSealRatio, 70 },
    { "5日涨幅", StockFieldDay5Change, 70 },
    { "10日涨幅", StockFieldDay10Change, 70 },
    { "20日涨幅", StockFieldDay20Change, 70 },
    { "成交量", StockFieldVolume, 0 },
    { "成交额", StockFieldAmount, 0 },
    { "流通市值", StockFieldCircValue, 0 },
    { "流通市值Z", StockFieldCircValueZ, 0 },
    { "总市值", StockFieldTotalValue, 0 },
    { "成交额占流通值比", StockFieldAmountRatio, 140 },
};

// Prices are shown to the cent: a move that leaves the shown cent unchanged is no move.
qint64 cents(float price)
{
    return qRound64(double(price) * 100.0);
}

} // namespace

MyStocksView::MyStocksView(QWidget *parent)
    : QWidget(parent)
{
    initWidgetResources();
    CacheManager *cache = CacheManager::instance();

    m_pContainer = new QWidget(this);
    m_pContainer->setObjectName(QStringLiteral("MyStocksContainer"));
    m_pContainer->setAttribute(Qt::WA_StyledBackground);

    m_pTable = new FrozenTable(m_pContainer);
    m_pTable->setShowGrid(false);
    auto *model = new RDQuoteData(m_pTable);
    model->highlightLimit
        = cache->getUserSettingFromCache(ListUplimitSetting).paramValue.toInt() != 0;

    QStringList titles;
    QList<int> fields;
    for (const Column &column : kColumns) {
        titles.append(QString::fromUtf8(column.title));
        fields.append(column.field);
    }
    model->setColumnCount(kColumnCount);
    m_pTable->setModel(model);
    m_pTable->setObjectName(QString::number(makeRandomViewId()));
    m_pTable->setItemDelegate(new StandardPaint(m_pTable));
    m_pTable->setAttribute(Qt::WA_StyledBackground);

    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    header->setTitle(titles);
    header->setFontColor(QColor(COLOR_TEXT));
    _setHeadOffset();
    model->bindFields(fields);
    for (int column = 0; column < kColumnCount; ++column) {
        if (kColumns[column].width > 0)
            m_pTable->setColumnWidth(column, kColumns[column].width);
    }

    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->setVerticalSectionHeight(kRowHeight);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->frozenColumns(2);
    styleTable();

    connect(m_pTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &MyStocksView::onRowChanged);
    connect(m_pTable, &QAbstractItemView::doubleClicked, this, &MyStocksView::onDoubleClicked);
    connect(m_pTable, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const RDQuoteData *model = quoteModel();
        if (model && index.row() >= 0 && index.row() < model->rows.size())
            emit stockClicked(model->rows.at(index.row()));
    });
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &MyStocksView::getSourceData);
    connect(header, &QHeaderView::sectionClicked, this, &MyStocksView::onSectionClicked);

    m_pTable->openCustonMenu();
    connect(m_pTable, &SimpleStockTable::muneRequest, this, &MyStocksView::onMenuLoaded);

    m_pResetSortButton = m_pTable->getCornerButton();
    if (m_pResetSortButton) {
        m_pResetSortButton->setMaximumSize(40, 25);
        m_pResetSortButton->setText(QStringLiteral("恢复"));
        m_pResetSortButton->installEventFilter(this);
        connect(m_pResetSortButton, &QAbstractButton::clicked, this, &MyStocksView::onResetSort);
    }

    m_descImage = QImage(QStringLiteral(":/window/images/down_triangle.png"));
    m_ascImage = QImage(QStringLiteral(":/window/images/up_triangle.png"));

    installEventFilter(this);
    EventManager::instance()->regist(this, Event::OptionalStockChanged);
    EventManager::instance()->regist(this, Event::UplimitChanged);
    m_pTable->installEventFilter(this);
    m_pTable->viewport()->installEventFilter(this);
    // The view's keyboard is its table's.
    setFocusProxy(m_pTable);
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
}

MyStocksView::~MyStocksView()
{
    EventManager::instance()->unregist(this, Event::OptionalStockChanged);
    EventManager::instance()->unregist(this, Event::UplimitChanged);
    SourceManager::instance()->releaseWindow(windowId());
}

void MyStocksView::styleTable()
{
    m_pContainer->setStyleSheet(HomeStyles::watchListContainer());
    m_pTable->horizontalHeader()->setBorderColor(QColor(CacheManager::instance()->borderColor));
    m_pTable->verticalHeader()->setStyleSheet(HomeStyles::watchListVerticalHeader());
    m_pTable->setStyleSheet(HomeStyles::watchListTable());
    m_pTable->verticalScrollBar()->setStyleSheet(HomeStyles::watchListVerticalScrollBar());
    m_pTable->horizontalScrollBar()->setStyleSheet(HomeStyles::watchListHorizontalScrollBar());
}

void MyStocksView::reloadStyle()
{
    styleTable();
    if (m_pGroupBar) {
        m_pGroupBar->setStyleSheet(HomeStyles::groupBar());
        m_pGroupScrollArea->setStyleSheet(HomeStyles::groupScrollArea());
        const QString style = HomeStyles::groupButton();
        for (QAbstractButton *button : m_pGroupButtons->buttons())
            button->setStyleSheet(style);
    }
    if (m_pAddGroupButton)
        m_pAddGroupButton->setStyleSheet(HomeStyles::addGroupButton());
    m_pTable->viewport()->update();
    m_pTable->frozenView()->viewport()->update();
}

ulong MyStocksView::windowId() const
{
    return m_pTable->objectName().toULong(nullptr, 10);
}

RDQuoteData *MyStocksView::quoteModel() const
{
    return qobject_cast<RDQuoteData *>(m_pTable->model());
}

RDQuoteSortDescModel MyStocksView::indexRow()
{
    RDQuoteSortDescModel row;
    row.dtSecCode = SH_INDEX_000001;
    row.name = QStringLiteral("上证指数");
    return row;
}

void MyStocksView::_setHeadOffset()
{
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    header->setOffset(0, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(1, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(2, 10, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    header->setOffset(3, 10, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    header->setOffset(4, Qt::AlignHCenter | Qt::AlignVCenter);
    header->setOffset(5, Qt::AlignHCenter | Qt::AlignVCenter);
    const RDQuoteData *model = quoteModel();
    const int columns = model ? model->columnCount() : kColumnCount;
    for (int column = 6; column < columns; ++column)
        header->setOffset(column, 10, 3, SimpleStockHeaderView::OFFSET_RIGHT);
}

void MyStocksView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_pContainer->setGeometry(0, 0, w, h);
    // Before the first load there is no group bar: the table takes the whole frame.
    int barHeight = 0;
    if (m_pGroupScrollArea && m_pAddGroupButton) {
        const int addWidth = m_pAddGroupButton->width();
        barHeight = m_pGroupScrollArea->height();
        m_pGroupScrollArea->setGeometry(1, 1, w - addWidth - 3, barHeight);
        m_pAddGroupButton->move(w - addWidth - 1, 2);
    }
    m_pTable->setGeometry(1, barHeight + 1, w - 2, h - barHeight - 2);
}

void MyStocksView::fitColumns()
{
    // A list too narrow for code, name, price and change side by side (the home page's tile in
    // the smallest window) leaves the code out, as the ranking tiles do, rather than cut the
    // change at its edge: the columns after the change scroll in.
    const QHeaderView *header = m_pTable->horizontalHeader();
    int needed = kColumns[0].width;
    for (int column = 1; column <= kChangeColumn; ++column)
        needed += header->sectionSize(column);
    const bool narrow = m_pTable->viewport()->width() < needed;
    if (m_pTable->isColumnHidden(0) != narrow)
        m_pTable->setColumnHidden(0, narrow);
}

// --- Events --------------------------------------------------------------------------------

bool MyStocksView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport narrows as the row numbers widen, without the view being resized.
    if (watched == m_pTable->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (event->type() > QEvent::Type(1000)) {
        handleWatchListEvent(event);
        return true;
    }
    // The corner above the row numbers is painted here in the skin's colours, "恢复" on it only
    // while the list is sorted: the style's own header face is light whatever the skin.
    if (watched == m_pResetSortButton && event->type() == QEvent::Paint) {
        paintResetButton();
        return true;
    }
    // The table shows its corner whatever the sort: unsorted, it is a plain corner with nothing
    // to restore.
    if (watched == m_pResetSortButton && m_nSortColumn == -1
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick))
        return true;
    // Given the keyboard, the table has a selected row for the arrows and Return to start from:
    // the one it follows, else the first. A click picks its own.
    if (watched == m_pTable && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
        const RDQuoteData *model = quoteModel();
        const QModelIndex current = m_pTable->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        if (model && row < model->rows.size()
            && !m_pTable->selectionModel()->isRowSelected(row, QModelIndex()))
            m_pTable->selectRow(row);
    }
    if (watched == m_pTable && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        openKeyboardMenu();
        return true;
    }
    if (watched == m_pTable && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const RDQuoteData *model = quoteModel();
        const int row = m_pTable->selectedRow();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && model && row >= 0
            && row < model->rows.size())
            emit doubleStock(model->rows, row);
        if (tableKey(key, model, row))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool MyStocksView::tableKey(int key, const RDQuoteData *model, int row)
{
    if (!model || model->rows.isEmpty())
        return false;
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
        // The first and the last row, as on the market lists; the table alone would move to the
        // row's first or last column.
        m_pTable->setCurrentIndex(
            model->index(key == Qt::Key_Home ? 0 : int(model->rows.size()) - 1, 0));
        return true;
    case Qt::Key_Insert:
    case Qt::Key_Delete: {
        if (row < 0 || row >= model->rows.size())
            return true;
        // The stock of the current row joins or leaves the watch list, as its menu's first entry
        // has it.
        const RDQuoteSortDescModel &stock = model->rows.at(row);
        const bool in = CacheManager::instance()->isStockIn(stock.dtSecCode);
        if (key == Qt::Key_Delete && in)
            MyStockEdit::removeStock(QString(), stock.dtSecCode);
        else if (key == Qt::Key_Insert && !in)
            MyStockEdit::addStock(this, QString(), stock.dtSecCode, stock.name);
        return true;
    }
    default:
        return false;
    }
}

void MyStocksView::handleWatchListEvent(QEvent *event)
{
    if (event->type() == QEvent::Type(Event::UplimitChanged)) {
        const auto *changed = dynamic_cast<const UplimitEvent *>(event);
        RDQuoteData *model = quoteModel();
        if (changed && model && changed->settingType == ListUplimitSetting) {
            model->highlightLimit = changed->enabled;
            m_pTable->viewport()->update();
            m_pTable->frozenView()->viewport()->update();
        }
        return;
    }
    if (event->type() != QEvent::Type(Event::OptionalStockChanged))
        return;
    const auto *changed = dynamic_cast<const OptionalStockEvent *>(event);
    if (!changed || !m_pGroupButtons)
        return;
    switch (changed->kind) {
    case OptionalStockEvent::Reloaded:
        m_bKeepRows = true;
        _resetStockInfo(CacheManager::instance()->getMyStockInfo());
        break;
    case OptionalStockEvent::RenameGroup:
        for (QAbstractButton *button : m_pGroupButtons->buttons()) {
            if (button->objectName() == changed->groupId) {
                _renameStockGroup(qobject_cast<QPushButton *>(button), changed->groupName);
                break;
            }
        }
        break;
    case OptionalStockEvent::AddGroup: {
        auto *button = new QPushButton(changed->groupName, m_pGroupBar);
        button->setObjectName(changed->groupId);
        _addStockBtn(button, true);
        if (RDQuoteData *model = quoteModel())
            model->clear();
        break;
    }
    default:
        break;
    }
}

void MyStocksView::paintResetButton()
{
    QPainter painter(m_pResetSortButton);
    const CacheManager *cache = CacheManager::instance();
    const QRect r = m_pResetSortButton->rect();
    painter.fillRect(r, QColor(cache->backgroundColor));
    painter.setPen(QColor(cache->borderColor));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (m_nSortColumn == -1)
        return;
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    painter.setFont(header->font());
    painter.setPen(header->fontColor(0).isValid() ? header->fontColor(0) : QColor(COLOR_TEXT));
    painter.drawText(r, Qt::AlignCenter, m_pResetSortButton->text());
}

// --- Loading and replies -------------------------------------------------------------------

QStringList MyStocksView::codesOfGroup(const QString &groupId, bool newestFirst) const
{
    const ProSecInfoList list = CacheManager::instance()->getMyStockInfo();
    QStringList codes;
    if (groupId.isEmpty()) {
        QList<ProSecInfo> entries = list.vProSecInfo;
        if (newestFirst)
            std::stable_sort(entries.begin(), entries.end(), sort_ProSecInfo::sortByUpdateTime);
        for (const ProSecInfo &entry : qAsConst(entries)) {
            if (!entry.bIsDel)
                codes.append(entry.sDtSecCode);
        }
        return codes;
    }
    for (const GroupInfo &group : list.vGroupInfo) {
        if (group.sGroupId != groupId)
            continue;
        for (const GroupSecInfo &member : group.vGroupSecInfo)
            codes.append(member.sDtSecCode);
        break;
    }
    return codes;
}

void MyStocksView::initSelfStock()
{
    const ProSecInfoList list = CacheManager::instance()->getMyStockInfo();
    const QStringList codes = codesOfGroup(QString(), true);
    _initSelfSockBtn(list.vGroupInfo);
    ensureRefreshTimer();
    // While the list comes down from the server (at sign-in), the stored one shows as it was,
    // with its pushes: the download's reload asks for the rows, which asked for now as well
    // would be asked twice. Its first row is chosen as the reply comes, on a page in view,
    // whose linked chart then takes the subscription's snapshot rather than asking for one.
    if (CacheManager::instance()->watchListDownloadPending) {
        showLocalRows(codes, true, false);
        m_pushCodes = codes;
        subscribeShown();
        return;
    }
    askRows(codes, -1, 0);
}

void MyStocksView::askRows(const QStringList &codes, int sortField, int sortDirection)
{
    // Without a connection the reply waits for it, and a list on a page out of view asks
    // nothing until it is shown again (an edit reloads both watch lists; only the one in view
    // needs the server now): the stored list shows at once, each row with the figures it had,
    // and the reply's rows replace them when it comes.
    const bool shown = isVisibleTo(window());
    if ((!SourceManager::instance()->isConnected() || !shown) && codes != shownCodes())
        showLocalRows(codes, sortField == -1);
    m_pushCodes = codes;
    subscribeShown();
    m_hiddenAsk.reset();
    if (!shown) {
        m_hiddenAsk = qMakePair(sortField, sortDirection);
        return;
    }
    emit getQuoteportfili(codes, sortField, sortDirection, windowId());
}

void MyStocksView::subscribeShown()
{
    // A hidden list takes no pushes; shown again, the snapshots its subscription asks for
    // bring its rows up to date before the next refresh.
    SubscribeManager::instance()->setCodes(this, isVisible() ? m_pushCodes : QStringList());
}

void MyStocksView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    subscribeShown();
    // Shown again, however it came on screen, the list asks once for its rows in its order: the
    // pushes it missed leave its figures stale, and its signals and current volumes come only
    // with the rows. What was asked for while hidden goes now as well, unless the page asks for
    // its rows itself as it shows them.
    RDQuoteData *model = quoteModel();
    if (std::exchange(m_hiddenSinceShown, false) && !m_hiddenAsk && model && !m_pushCodes.isEmpty())
        m_hiddenAsk = qMakePair(model->getDescSortField(m_nSortColumn), m_nSortOrder);
    // The refresh runs while the list is on screen, whether the page came back through the main
    // window's page events or from a page laid over it (the grid, the trades).
    if (m_pRefreshTimer && !m_pRefreshTimer->isActive())
        m_pRefreshTimer->start(kRefreshMs);
    if (m_hiddenAsk) {
        QTimer::singleShot(0, this, [this] {
            const std::optional<QPair<int, int>> asked = std::exchange(m_hiddenAsk, std::nullopt);
            if (!asked || !isVisibleTo(window()))
                return;
            // Asked now: a refresh of the page is a refresh from here on.
            m_bSkipRefresh = false;
            emit getQuoteportfili(m_pushCodes, asked->first, asked->second, windowId());
        });
    }
}

void MyStocksView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_hiddenSinceShown = true;
    if (m_pRefreshTimer)
        m_pRefreshTimer->stop();
    subscribeShown();
}

void MyStocksView::getSourceData(ulong winId, QString result)
{
    if (winId != windowId() || result != RDQuoteportfiliReq::kFunction)
        return;
    const std::unique_ptr<RDQuoteportfiliRsp> reply(
        SourceManager::instance()->getQuoteportfiliResult(winId, result));
    if (!reply || !quoteModel())
        return;
    const QList<RDQuoteSortDescModel> rows
        = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc);
    const QSet<QString> asked(m_pushCodes.cbegin(), m_pushCodes.cend());
    for (const RDQuoteSortDescModel &row : rows) {
        if (asked.contains(row.dtSecCode))
            rememberRow(row, asked);
    }
    applyRows(rows);
}

void MyStocksView::showLocalRows(const QStringList &codes, bool inOrder, bool chooseRow)
{
    const RDQuoteData *model = quoteModel();
    if (!model)
        return;
    QHash<QString, RDQuoteSortDescModel> shown;
    for (const RDQuoteSortDescModel &row : model->rows)
        shown.insert(row.dtSecCode, row);
    QHash<QString, QString> names;
    for (const ProSecInfo &entry : CacheManager::instance()->getMyStockInfo().vProSecInfo)
        names.insert(entry.sDtSecCode, entry.sName);
    // A row keeps the figures it shows; one not shown takes those last known of its security,
    // and one never known its code and name alone (its figures read "--").
    const QHash<QString, RDQuoteSortDescModel> &known = lastKnownRows();
    const auto rowOf = [&](const QString &code) {
        RDQuoteSortDescModel row = shown.value(code);
        if (row.dtSecCode.isEmpty())
            row = known.value(code);
        if (row.dtSecCode.isEmpty())
            row.dtSecCode = code;
        if (row.name.isEmpty())
            row.name = names.value(code);
        return row;
    };
    QList<RDQuoteSortDescModel> rows;
    rows.reserve(codes.size());
    if (inOrder) {
        for (const QString &code : codes)
            rows.append(rowOf(code));
    } else {
        const QSet<QString> wanted(codes.cbegin(), codes.cend());
        for (const RDQuoteSortDescModel &row : model->rows) {
            if (wanted.contains(row.dtSecCode))
                rows.append(row);
        }
        for (const QString &code : codes) {
            if (!shown.contains(code))
                rows.append(rowOf(code));
        }
    }
    applyRows(rows, chooseRow);
}

void MyStocksView::applyRows(const QList<RDQuoteSortDescModel> &rows, bool chooseRow)
{
    RDQuoteData *model = quoteModel();
    emit model->layoutAboutToBeChanged();
    model->rows = rows;
    emit model->layoutChanged();

    QItemSelectionModel *selection = m_pTable->selectionModel();
    const int current = selection->currentIndex().row();
    if (rows.isEmpty()) {
        // Nothing left to select: the old current row would point past the end.
        selection->clear();
        model->saveMapper();
        return;
    }
    const auto selectReported = [&](int row) {
        if (selection->currentIndex().row() == row)
            onRowChanged(model->index(row, 0), model->index(row, 0));
        else
            m_pTable->selectRow(row);
    };
    if (current < 0 && chooseRow)
        selectReported(0);
    model->saveMapper();
    // The row under the old current index may now hold another stock, or lie past the end.
    if (current != -1
        && (current >= rows.size() || rows.at(current).dtSecCode != m_strSelectedCode)) {
        const int row = model->getRowByCode(m_strSelectedCode);
        if (row < 0) {
            selectReported(0);
        } else {
            m_bApplyingReply = true;
            m_pTable->selectRow(row);
            m_bApplyingReply = false;
        }
    }
}

// --- Refresh -------------------------------------------------------------------------------

QStringList MyStocksView::shownCodes() const
{
    QStringList codes;
    const RDQuoteData *model = quoteModel();
    if (!model)
        return codes;
    for (int row = 0; row < model->rowCount(); ++row)
        codes.append(model->data(model->index(row, 0), Qt::DisplayRole).toString());
    return codes;
}

void MyStocksView::ensureRefreshTimer()
{
    if (m_pRefreshTimer)
        return;
    m_pRefreshTimer = new QTimer(this);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &MyStocksView::onRefreshStock);
}

void MyStocksView::onRefreshStock()
{
    // With the connection down the beat's request would wait for it, and every beat's would go
    // out as it comes back, besides the one the reconnection asks for the page in view.
    const QStringList codes = shownCodes();
    RDQuoteData *model = quoteModel();
    if (codes.isEmpty() || !model || !SourceManager::instance()->isConnected())
        return;
    askRows(codes, model->getDescSortField(m_nSortColumn), m_nSortOrder);
}

void MyStocksView::startTimer()
{
    ensureRefreshTimer();
    m_pRefreshTimer->start(kRefreshMs);
}

void MyStocksView::stopTimer()
{
    ensureRefreshTimer();
    m_pRefreshTimer->stop();
}

bool MyStocksView::followPageEvent(const QEvent *event, int passedUpTo)
{
    const int type = event->type();
    if (type <= passedUpTo)
        return false;
    if (type == Event::PageDidShow)
        startTimer();
    else if (type == Event::PageWillHide)
        stopTimer();
    return true;
}

void MyStocksView::refreshData()
{
    if (m_bSkipRefresh) {
        m_bSkipRefresh = false;
        return;
    }
    const RDQuoteData *model = quoteModel();
    const int current = m_pTable->selectionModel()->currentIndex().row();
    if (model && current >= 0 && current < model->rows.size())
        emit selectStock(model->rows.at(current));
    else
        emit selectStock(indexRow());
    refreshRows();
}

void MyStocksView::refreshRows()
{
    m_bSkipRefresh = false;
    // Asked now: the next refresh a whole period later, not a beat that happens to come next.
    if (m_pRefreshTimer && m_pRefreshTimer->isActive())
        m_pRefreshTimer->start(kRefreshMs);
    _sortStock(m_nSortColumn, m_nSortOrder);
}

// --- Sorting -------------------------------------------------------------------------------

void MyStocksView::_sortStock(int column, int order)
{
    RDQuoteData *model = quoteModel();
    const int field = model ? model->getDescSortField(column) : -1;
    m_nSortColumn = column;
    m_nSortOrder = order;
    const QStringList codes = shownCodes();
    if (!codes.isEmpty())
        askRows(codes, field, order);
}

void MyStocksView::onSectionClicked(int section)
{
    if (m_pResetSortButton)
        m_pResetSortButton->show();
    RDQuoteData *model = quoteModel();
    if (!model || model->getColumnField(section) == StockFieldCurVolume)
        return;
    const int order = section == m_nSortColumn && m_nSortOrder == 0 ? 1 : 0;
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    _setHeadOffset();
    header->clearImage(m_nSortColumn);
    const QImage &arrow = order == 1 ? m_ascImage : m_descImage;
    header->addImage(section, arrow, 5, 10, SimpleStockHeaderView::OFFSET_RIGHT);
    const QVector3D offset = header->offset(section);
    int x = int(offset.x());
    const auto side = SimpleStockHeaderView::OFFSET_DIRECTION(int(offset.z()));
    if (side == SimpleStockHeaderView::OFFSET_RIGHT && arrow.width() + 7 > x)
        x = arrow.width() + 7;
    if (side == SimpleStockHeaderView::OFFSET_RIGHT)
        header->setOffset(section, x, int(offset.y()), side);
    m_pTable->selectionModel()->clearCurrentIndex();
    _sortStock(section, order);
    if (m_pResetSortButton)
        m_pResetSortButton->update();
}

void MyStocksView::onResetSort()
{
    m_pTable->horizontalHeader()->clearImage(m_nSortColumn);
    _setHeadOffset();
    m_nSortColumn = -1;
    m_nSortOrder = 0;
    if (m_pResetSortButton)
        m_pResetSortButton->update();
    const QStringList codes = codesOfGroup(currentGroupId(), true);
    if (RDQuoteData *model = quoteModel())
        model->clear();
    m_pTable->selectionModel()->clearCurrentIndex();
    if (!codes.isEmpty())
        askRows(codes, -1, 0);
}

// --- Selection -----------------------------------------------------------------------------

void MyStocksView::onRowChanged(const QModelIndex &current, const QModelIndex &)
{
    const RDQuoteData *model = quoteModel();
    const int row = current.row();
    if (row < 0 || !model || row >= model->rows.size())
        return;
    const RDQuoteSortDescModel copy = model->rows.at(row);
    m_strSelectedCode = copy.dtSecCode;
    if (!m_bApplyingReply)
        emit selectStock(copy);
}

int MyStocksView::getSelectedRow() const
{
    const RDQuoteData *model = quoteModel();
    if (model && model->rows.isEmpty())
        return -1;
    return m_pTable->selectedRow();
}

RDQuoteSortDescModel MyStocksView::getSelectedStock() const
{
    const RDQuoteData *model = quoteModel();
    const int row = m_pTable->selectedRow();
    if (model && row >= 0 && row < model->rows.size())
        return model->rows.at(row);
    return indexRow();
}

void MyStocksView::onDoubleClicked(const QModelIndex &index)
{
    const RDQuoteData *model = quoteModel();
    if (!index.isValid() || !model || index.row() >= model->rows.size())
        return;
    emit doubleStock(model->rows, index.row());
}

void MyStocksView::showMultiStockView(MultiStocksType type)
{
    const RDQuoteData *model = quoteModel();
    if (!model || model->rows.isEmpty())
        return;
    emit multistockviewShow(type, model->rows, std::max(0, m_pTable->selectedRow()));
}

// --- Pushed quotes -------------------------------------------------------------------------

void MyStocksView::quotePushed(const SecQuote &quote)
{
    RDQuoteData *model = quoteModel();
    if (!model)
        return;
    const int row = model->getRowByCode(quote.sDtSecCode);
    if (row < 0 || row >= model->rows.size())
        return;
    RDQuoteSortDescModel &shown = model->rows[row];
    const RDQuoteSortDescModel before = shown;
    RDQuoteSortDescAdapter().getRDQuoteSortDescModel(shown, quote);
    model->rowUpdated(row, before);
    // The list holds only codes it asked for.
    if (lastKnownRows().contains(shown.dtSecCode) || lastKnownRows().size() < kKnownRowsLimit)
        lastKnownRows().insert(shown.dtSecCode, shown);
    if (cents(shown.now) != cents(before.now))
        m_pTable->flushIndex(
            row, kPriceColumn, shown.now > before.now ? kRiseFlash : kFallFlash, kFlashMs);
}

} // namespace Viroz

#include "moc_mystocksview.cpp"
