// The 综合全景 tab of the strategy page: the market analysis and a day chart above the
// strongest plates and the stocks of the chosen plate.

#include "ui/strategy/masterstockspanel.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "domain/marketanalysis.h"
#include "domain/platechance.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/rdquotesortdescadapter.h"
#include "model/rdquotesortdescmodel.h"
#include "model/standardpaint.h"
#include "model/tssmodel.h"
#include "model/tsszzmodel.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/strategy/masteradvisorwindow.h"
#include "ui/strategy/strategypage.h"
#include "ui/strategy/strategystyles.h"
#include "widgets/frozentable.h"
#include "widgets/hoverbutton.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Viroz {

using namespace StrategyPage;

namespace {

constexpr int kPlateCount = 20;
// The server's sort field of change %, asked while the plate stocks have no sort column.
constexpr int kChangeSortField = 14;
// The plates' opportunity strength, by which the service orders them.
constexpr int kStrengthField = 1019;

struct Column
{
    const char *title;
    int field;
};

// The plate-stock columns of the full layout; their positions give the server sort fields.
const QList<Column> &plateStockColumns()
{
    static const QList<Column> columns = { { "名称", 1002 }, { "代码", 1003 }, { "涨跌幅", 1006 },
        { "现价", 1007 }, { "短线", 1017 }, { "中长线", 1018 }, { "涨跌值", 1024 },
        { "涨速", 1020 }, { "主力净额", 1005 }, { "换手率", 1022 }, { "换手Z", 1025 },
        { "量比", 1026 }, { "振幅", 1027 }, { "封单额", 1029 }, { "封成比", 1030 },
        { "封单比", 1031 }, { "5日涨幅", 1008 }, { "10日涨幅", 1009 }, { "20日涨幅", 1010 },
        { "成交量", 1011 }, { "成交额", 1013 }, { "流通市值", 1014 }, { "流通市值Z", 1028 },
        { "总市值", 1015 }, { "成交额占流通市值比", 1016 } };
    return columns;
}

const QList<Column> &plateColumns()
{
    static const QList<Column> columns
        = { { "名称", 1002 }, { "代码", 1003 }, { "涨跌幅", 1006 }, { "短线", 1017 },
              { "中长线", 1018 }, { "机会强度", 1019 }, { "涨停家数", 1021 }, { "大单净量", 1004 },
              { "主力净额", 1005 }, { "涨速", 1020 }, { "换手率", 1022 }, { "5日涨幅", 1008 },
              { "10日涨幅", 1009 }, { "20日涨幅", 1010 }, { "成交量", 1011 }, { "成交额", 1013 },
              { "流通市值", 1014 }, { "总市值", 1015 }, { "成交额占总流通市值", 1016 } };
    return columns;
}

// The layout of the pro plate data has one name-and-code column in front.
QList<Column> proPlateColumns()
{
    return QList<Column> { { "名称代码", 1001 } } + plateColumns().mid(2);
}

QList<Column> proPlateStockColumns()
{
    return QList<Column> { { "名称代码", 1001 }, { "涨跌幅", 1006 }, { "现价", 1007 },
        { "操盘信号", 1023 } }
    + plateStockColumns().mid(6);
}

void bindColumns(FrozenTable *table, SimpleStockModel *model, const QList<Column> &columns)
{
    QStringList titles;
    for (const Column &column : columns)
        titles.append(QString::fromUtf8(column.title));
    table->horizontalHeader()->setTitle(titles);
    model->setColumnCount(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        model->bindField(i, columns.at(i).field);
        table->horizontalHeader()->headerModel()->setHeaderData(
            i, Qt::Horizontal, columns.at(i).field, kFieldRole);
    }
}

// Where a header text stands: x from the left or the right edge, or centred (x < 0).
struct TextOffset
{
    int x;
    SimpleStockHeaderView::OFFSET_DIRECTION side;
};

TextOffset plateOffset(int section)
{
    if (section <= 1)
        return { 11, SimpleStockHeaderView::OFFSET_LEFT };
    if (section == 3)
        return { 20, SimpleStockHeaderView::OFFSET_LEFT };
    if (section == 4)
        return { -1, SimpleStockHeaderView::OFFSET_LEFT };
    return { 10, SimpleStockHeaderView::OFFSET_RIGHT };
}

TextOffset plateStockOffset(int section)
{
    if (section <= 1)
        return { 11, SimpleStockHeaderView::OFFSET_LEFT };
    if (section == 4 || section == 5)
        return { 20, SimpleStockHeaderView::OFFSET_LEFT };
    return { 10, SimpleStockHeaderView::OFFSET_RIGHT };
}

void styleHeader(SimpleStockHeaderView *header, int columns, TextOffset (*offset)(int))
{
    const CacheManager *cache = CacheManager::instance();
    header->setMinimumSize(90, 25);
    QFont font;
    font.setPointSize(13);
    font.setFamily(FONT_FAMILY_REGULAR);
    header->setFont(font);
    header->setBorderColor(cache->borderColor);
    header->setFontColor(QColor(COLOR_TEXT));
    header->showBorder(true);
    header->setBackgroundColor(QColor(cache->backgroundColor));
    for (int section = 0; section < columns; ++section) {
        const TextOffset at = offset(section);
        if (at.x < 0)
            header->setOffset(section, Qt::AlignHCenter | Qt::AlignVCenter);
        else
            header->setOffset(section, at.x, 3, at.side);
    }
}

// Refreshes a plate model from a plate-list reply; pro rows announce the layout change first.
template<typename Model, typename Item>
void refreshPlates(Model *model, const QList<Item> &items, bool announceFirst)
{
    if (announceFirst)
        emit model->layoutAboutToBeChanged();
    overwriteRows(model->rows, items);
    if (!announceFirst)
        emit model->layoutAboutToBeChanged();
    emit model->layoutChanged();
    if (model->sortColumn() >= 0)
        model->sort(model->sortColumn(), Qt::SortOrder(model->sortOrder()));
}

// The row of the plate model holding code: one of the two plate record kinds. A push that moves
// the plate past its neighbours in the sorted column moves its row, so the table stays in the
// order of its arrow between refreshes.
template<typename Model>
bool plateRowPushed(SimpleStockModel *plates, const SecQuote &quote)
{
    auto *model = qobject_cast<Model *>(plates);
    if (!model)
        return false;
    const int row = model->findStockByCode(quote.sDtSecCode, -1);
    if (row < 0)
        return true;
    model->rows[row] = quote;
    model->rowChanged(model->keepSorted(row));
    return true;
}

QString scrollBarStyle(bool longHandle)
{
    const QString background = CacheManager::instance()->backgroundColor;
    return QStringLiteral("QScrollBar:horizontal{height:6px;border:none;background-color:")
        + background
        + QStringLiteral("}QScrollBar:vertical{width:6px;border:none;background-color:")
        + background
        + QStringLiteral("}QScrollBar::handle{background:#23282c;border:none;border-radius:3px}")
        + (longHandle ? QStringLiteral("QScrollBar::handle:vertical{min-height:40px}") : QString())
        + QStringLiteral("QScrollBar::add-page,QScrollBar::sub-page{background:none;}");
}

} // namespace

bool MasterStocksPanel::landscapeCurrent() const
{
    return m_pLandscapePage && m_pStackWidget->currentWidget() == m_pLandscapePage;
}

void MasterStocksPanel::_initLandscapeView()
{
    QFont font;
    font.setPointSize(14);
    font.setFamily(FONT_FAMILY_REGULAR);
    if (!m_pLandscapePage) {
        m_pLandscapePage = new QWidget(m_pStackWidget);
        m_pStackWidget->addWidget(m_pLandscapePage);
        m_pPlateTitleLabel = new QLabel(QStringLiteral("板块分析"), m_pLandscapePage);
        m_pPlateTitleLabel->setFrameShape(QFrame::Box);
        m_pPlateTitleLabel->setFont(font);
        m_pPlateTitleLabel->setStyleSheet(StrategyStyles::plateTitle());
        _initLandList();
        _initStockList();
    }
    m_pStackWidget->setCurrentWidget(m_pLandscapePage);
    if (!m_pIndexAnalystView) {
        m_pIndexAnalystView = new IndexAnalystView(m_pLandscapePage);
        m_pIndexAnalystView->requestMarketAnalysis();
    }
    if (!m_pChartView) {
        m_pChartView = new ChartView(ChartViewDay, m_pLandscapePage);
        m_pChartView->setStyleSheet(StrategyStyles::background());
        m_pChartView->getSimpleMasterZZLine(1);
        connect(m_pChartView, &ChartView::gotoQuote, this, &MasterStocksPanel::gotoQuotePanel);
    }
    if (!m_pLandscapeTimer) {
        m_pLandscapeTimer = new QTimer(this);
        connect(m_pLandscapeTimer, &QTimer::timeout, this, &MasterStocksPanel::onTimeout);
        m_pLandscapeTimer->start(kTimerMs);
    }
    layoutLandscapePage();
}

void MasterStocksPanel::styleScrollBars(FrozenTable *table, bool longHandle)
{
    const QString bars = scrollBarStyle(longHandle);
    table->horizontalScrollBar()->setStyleSheet(bars);
    table->verticalScrollBar()->setStyleSheet(bars);
}

void MasterStocksPanel::styleLandscapeTable(FrozenTable *table, bool longHandle)
{
    table->frozenColumns(2);
    table->openCustonMenu();
    // The last title (成交额占总流通市值) reads whole: it ends 10 pixels from the column's edge,
    // 9 more beside a sort arrow, and keeps a gap from the column before.
    const int last = table->model()->columnCount() - 1;
    const int title = table->horizontalHeader()->titleWidth(last);
    table->setColumnWidth(last, std::max(150, title + 10 + 9 + 12));
    table->verticalHeader()->hide();
    table->setItemDelegate(new StandardPaint(table));
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setDragEnabled(false);
    table->setVerticalSectionHeight(28);
    styleScrollBars(table, longHandle);
    table->setStyleSheet(StrategyStyles::landscapeTable());
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &MasterStocksPanel::headerSectionClicked);
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &MasterStocksPanel::onRowChanged);
    connect(table, &QAbstractItemView::doubleClicked, this,
        &MasterStocksPanel::onPlateStockDoubleClicked);
    connect(table, &SimpleStockTable::muneRequest, this, &MasterStocksPanel::onMenuRequest);
}

void MasterStocksPanel::_initLandList()
{
    if (m_pPlateTable)
        return;
    m_pPlateTable = new FrozenTable(m_pLandscapePage);
    SubscribeManager::instance()->setReceiver(
        m_pPlateTable, [this](const SecQuote &quote, bool) { _plateQuotePushed(quote); });
    if (m_nPanelType == 0)
        m_pPlateModel = new TSSModel(m_pPlateTable);
    else
        m_pPlateModel = new TSSZZModel(m_pPlateTable);
    bindColumns(
        m_pPlateTable, m_pPlateModel, m_nPanelType == 0 ? proPlateColumns() : plateColumns());
    _setPlateHeaderStyle();
    m_pPlateTable->setModel(m_pPlateModel);
    styleLandscapeTable(m_pPlateTable, true);
    // The service sends the plates strongest first; the header says so from the start.
    const QList<Column> columns = m_nPanelType == 0 ? proPlateColumns() : plateColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).field == kStrengthField)
            showPlateSortArrow(i, Qt::DescendingOrder);
    }
    requestPlates();
}

void MasterStocksPanel::_initStockList()
{
    if (m_pPlateStockTable)
        return;
    m_pPlateStockTable = new FrozenTable(m_pLandscapePage);
    SubscribeManager::instance()->setReceiver(
        m_pPlateStockTable, [this](const SecQuote &quote, bool) { _plateStockQuotePushed(quote); });
    m_pPlateStockModel = new RDQuotePlateSortModel(m_pPlateStockTable);
    bindColumns(m_pPlateStockTable, m_pPlateStockModel,
        m_nPanelType == 0 ? proPlateStockColumns() : plateStockColumns());
    _setPlateStockHeaderStyle();
    m_pPlateStockTable->setModel(m_pPlateStockModel);
    styleLandscapeTable(m_pPlateStockTable, false);
}

void MasterStocksPanel::_setPlateHeaderStyle()
{
    styleHeader(m_pPlateTable->horizontalHeader(), m_pPlateModel->columnCount(), plateOffset);
}

void MasterStocksPanel::_setPlateStockHeaderStyle()
{
    styleHeader(m_pPlateStockTable->horizontalHeader(), m_pPlateStockModel->columnCount(),
        plateStockOffset);
}

void MasterStocksPanel::layoutLandscapePage()
{
    if (!m_pLandscapePage)
        return;
    m_pLandscapePage->setGeometry(0, 0, m_pStackWidget->width(), m_pStackWidget->height());
    const int w = m_pLandscapePage->width();
    const int h = m_pLandscapePage->height();
    if (m_pIndexAnalystView)
        m_pIndexAnalystView->setGeometry(0, 0, 2 * w / 3, 2 * h / 3);
    if (m_pChartView)
        m_pChartView->setGeometry(2 * w / 3, 0, w / 3, 2 * h / 3);
    m_pPlateTitleLabel->setGeometry(0, 2 * h / 3 + 2, w - 1, 28);
    m_pPlateTable->setGeometry(0, 2 * h / 3 + 29, 11 * w / 20, h / 3 - 28);
    m_pPlateStockTable->setGeometry(11 * w / 20, 2 * h / 3 + 29, 9 * w / 20 - 1, h / 3 - 28);
}

void MasterStocksPanel::placeLiveBadge()
{
    if (!m_pAdvisorWindow)
        return;
    if (landscapeCurrent()) {
        // The plate tables fill the page's bottom edge with prices and the charts above them
        // reach down to the plate title row: the badge, in its one-line form, stands at the
        // right end of that row, which holds only its title at the left.
        m_pAdvisorWindow->placeLiveBadgeInRow(
            QRect(m_pPlateTitleLabel->mapTo(this, QPoint(0, 0)), m_pPlateTitleLabel->size()));
        return;
    }
    // On 个股机会 the corner suits a window wide enough for the charts to end left of it; where
    // the badge would cover a chart there, it takes its one-line form in the tab bar, which
    // holds only the two tabs at its left.
    if (m_pTabBar && m_pRightContainer) {
        const QRect charts(m_pRightContainer->mapTo(this, QPoint(0, 0)), m_pRightContainer->size());
        if (charts.intersects(HoverButton::cornerGeometry(rect()))) {
            m_pAdvisorWindow->placeLiveBadgeInRow(
                QRect(m_pTabBar->mapTo(this, QPoint(0, 0)), m_pTabBar->size()));
            return;
        }
    }
    m_pAdvisorWindow->placeLiveBadge(rect());
}

void MasterStocksPanel::landscapeClicked()
{
    const bool switched = !landscapeCurrent();
    _initLandscapeView();
    setTabStyles(true);
    placeLiveBadge();
    if (m_pStrategyTimer)
        m_pStrategyTimer->stop();
    _subscribeStrategyStock(false);
    if (!m_pLandscapeTimer->isActive())
        m_pLandscapeTimer->start(kTimerMs);
    _subscibePlate(true);
    _subscribePlateStock(true);
    // Back from the other tab: the figures of the last visit are asked again at once.
    if (switched && m_bShown && SourceManager::instance()->isConnected())
        refreshIndexTiles();
}

void MasterStocksPanel::refreshIndexTiles()
{
    // The tables' rows come up to date with the snapshots their subscriptions bring; the box's
    // indices stay subscribed for good and bring none, so the box asks for its figures.
    if (m_pIndexAnalystView)
        m_pIndexAnalystView->requestMarketAnalysis();
}

void MasterStocksPanel::setTabStyles(bool landscape)
{
    if (!m_pTabBar)
        return;
    const CacheManager *cache = CacheManager::instance();
    const QString selected = QStringLiteral("color:") + cache->accentColor
        + QStringLiteral(";border-bottom:1px solid ") + cache->accentColor
        + QStringLiteral(";border-right:1px solid ") + cache->borderColor + QStringLiteral(";");
    const QString plain = QStringLiteral("color:") + cache->plainTextColor
        + QStringLiteral(";border-bottom:1px solid ") + cache->borderColor
        + QStringLiteral(";border-right:1px solid ") + cache->borderColor + QStringLiteral(";");
    m_pLandscapeButton->setStyleSheet(landscape ? selected : plain);
    m_pStockOpButton->setStyleSheet(landscape ? plain : selected);
}

void MasterStocksPanel::requestPlates()
{
    if (m_nPanelType == 0)
        SourceManager::instance()->getProPlateChance(kPlateCount, windowId());
    else
        SourceManager::instance()->getPlateChanceDataEx(kPlateCount, windowId());
}

QString MasterStocksPanel::plateCode(int row) const
{
    if (row < 0)
        return QString();
    if (auto *zz = qobject_cast<TSSZZModel *>(m_pPlateModel))
        return row < zz->rows.size() ? zz->rows.at(row).sDtSecCode : QString();
    if (auto *pro = qobject_cast<TSSModel *>(m_pPlateModel))
        return row < pro->rows.size() ? pro->rows.at(row).sDtSecCode : QString();
    return QString();
}

int MasterStocksPanel::plateStockSortField() const
{
    const int column = m_pPlateStockModel->sortColumn();
    if (column < 0)
        return kChangeSortField;
    if (m_nPanelType != 0)
        return m_pPlateStockModel->getQuoteSortField(column);
    // The pro layout's columns stand for the same fields as the full layout's.
    int field = m_pPlateStockModel->getColumnField(column);
    if (field == 1001)
        field = 1002;
    for (int i = 0; i < plateStockColumns().size(); ++i) {
        if (plateStockColumns().at(i).field == field)
            return m_pPlateStockModel->getQuoteSortField(i);
    }
    return kChangeSortField;
}

int MasterStocksPanel::plateStockSortDirection() const
{
    if (m_pPlateStockModel->sortColumn() < 0)
        return 0;
    return m_pPlateStockModel->sortOrder() == Qt::AscendingOrder ? 1 : 0;
}

void MasterStocksPanel::requestPlateStocks(const QString &code)
{
    if (code.isEmpty())
        return;
    SourceManager::instance()->getPlateStockList(
        code, plateStockSortField(), plateStockSortDirection(), 0, 0, windowId());
}

void MasterStocksPanel::_getPlateStock()
{
    requestPlateStocks(plateCode(m_curPlateIndex.row()));
}

void MasterStocksPanel::onTimeout()
{
    if (!m_pPlateTable || !m_pPlateStockTable)
        return;
    _refreshPlateStockOnTimeout();
    if (m_nPanelType == 0 || m_nPanelType == 1)
        requestPlates();
    m_pIndexAnalystView->requestMarketAnalysis();
}

void MasterStocksPanel::_refreshPlateStockOnTimeout()
{
    if (!m_pPlateStockTable || m_pPlateStockModel->rows.isEmpty())
        return;
    RDQuoteportfiliReq request;
    request.vSecCode.reserve(m_pPlateStockModel->rows.size());
    for (const RDQuotePlateSortModel::Row &row : qAsConst(m_pPlateStockModel->rows))
        request.vSecCode.append(row.dtSecCode);
    request.eSortField = plateStockSortField();
    request.eSortDir = plateStockSortDirection();
    m_quoteTarget = QuoteTarget::PlateStocks;
    SourceManager::instance()->sendQuotePortfili(
        request, CacheManager::instance()->accessToken, windowId());
}

// Pushes follow the rows while this tab is in view on a shown page; otherwise the table holds
// none, so nothing stays subscribed for rows no one sees.
void MasterStocksPanel::_subscibePlate(bool subscribe)
{
    if (!m_pPlateTable)
        return;
    QStringList codes;
    if (subscribe && m_bShown && landscapeCurrent()) {
        for (int row = 0; row < m_pPlateModel->rowCount(); ++row)
            codes.append(plateCode(row));
    }
    m_platePushCodes = codes;
    SubscribeManager::instance()->setCodes(m_pPlateTable, codes);
}

void MasterStocksPanel::_subscribePlateStock(bool subscribe)
{
    if (!m_pPlateStockTable)
        return;
    QStringList codes;
    if (subscribe && m_bShown && landscapeCurrent()) {
        for (const RDQuotePlateSortModel::Row &row : qAsConst(m_pPlateStockModel->rows))
            codes.append(row.dtSecCode);
    }
    m_plateStockPushCodes = codes;
    SubscribeManager::instance()->setCodes(m_pPlateStockTable, codes);
}

// --- Replies -----------------------------------------------------------------------------------

void MasterStocksPanel::onPlateList(bool pro)
{
    SourceManager *source = SourceManager::instance();
    std::unique_ptr<ProPlateChanceRsp> proReply;
    std::unique_ptr<PlateChanceRsp> reply;
    if (pro)
        proReply.reset(
            source->getProPlateChanceResult(windowId(), QStringLiteral("getProPlateChance")));
    else
        reply.reset(
            source->getPlateChanceDataExResult(windowId(), QStringLiteral("getPlateChanceDataEx")));
    if ((!proReply && !reply) || !m_pPlateTable)
        return;
    // The codes kept subscribed change only where the plates shown do: a refresh of the same
    // plates neither cancels nor renews their pushes.
    int rows = 0;
    if (auto *model = qobject_cast<TSSModel *>(m_pPlateModel); model && proReply) {
        refreshPlates(model, proReply->vProPlateChanceItem, true);
        rows = proReply->vProPlateChanceItem.size();
    } else if (auto *model = qobject_cast<TSSZZModel *>(m_pPlateModel); model && reply) {
        refreshPlates(model, reply->vStPlateChance, false);
        rows = reply->vStPlateChance.size();
    } else {
        return;
    }
    if (m_pPlateTable->currentIndex().row() >= rows)
        m_pPlateTable->selectionModel()->clearCurrentIndex();
    bindSelectedPlate();
    _subscibePlate(true);
    if (rows > 0 && !m_pPlateTable->currentIndex().isValid())
        m_pPlateTable->selectRow(0);
    if (!pro)
        m_pPlateTable->resizeColumnToContents(0);
}

void MasterStocksPanel::onPlateStockList()
{
    std::unique_ptr<RDQuotePlateStockListRsp> reply(
        SourceManager::instance()->getQuotePlateStockListResult(
            windowId(), QStringLiteral("getPCQuotePlateStockListSort")));
    if (!reply || !m_pPlateStockTable)
        return;
    emit m_pPlateStockModel->layoutAboutToBeChanged();
    overwriteRows(m_pPlateStockModel->rows, reply->vRDQuoteSortDesc);
    emit m_pPlateStockModel->layoutChanged();
    if (m_pPlateStockTable->currentIndex().row() >= m_pPlateStockModel->rows.size())
        m_pPlateStockTable->selectionModel()->clearCurrentIndex();
    if (m_pPlateStockModel->sortColumn() == -1)
        _rightTableSort(2, Qt::DescendingOrder);
    else
        keepPlateStockOrder();
    _subscribePlateStock(true);
    m_pPlateStockTable->resizeColumnToContents(0);
}

void MasterStocksPanel::onMarketAnalysis()
{
    // The market-analysis box asks under its own id; a reply under the page's is only freed.
    delete SourceManager::instance()->getMarketAnalysisOtherExResult(
        windowId(), QStringLiteral("getMarketAnalysisOtherEx"));
}

void MasterStocksPanel::_updatePlateStock(const RDQuoteportfiliRsp &reply)
{
    emit m_pPlateStockModel->layoutAboutToBeChanged();
    overwriteRows(m_pPlateStockModel->rows, reply.vRDQuoteSortDesc);
    emit m_pPlateStockModel->layoutChanged();
    keepPlateStockOrder();
    if (m_pPlateStockTable->currentIndex().row() >= m_pPlateStockModel->rows.size())
        m_pPlateStockTable->selectionModel()->clearCurrentIndex();
}

// The service's order is the table's only where it sorts a column as the table does: it has no
// field for the signal column, and it ranks names and trend marks by its own rule. A stable sort
// by the arrow's column keeps the reply's order wherever the two agree and mends it elsewhere.
void MasterStocksPanel::keepPlateStockOrder()
{
    const int column = m_pPlateStockModel->sortColumn();
    if (column >= 0)
        m_pPlateStockModel->sort(column, Qt::SortOrder(m_pPlateStockModel->sortOrder()));
}

// --- Selection, sorting, double clicks
// ------------------------------------------------------------

void MasterStocksPanel::plateRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    m_curPlateIndex = current;
    m_strPlateCode = plateCode(current.row());
    if (current.row() != previous.row() && m_bRequestPlateStock)
        _getPlateStock();
    m_pPlateStockTable->selectionModel()->clearCurrentIndex();
    m_pPlateStockTable->scrollToTop();
    setChartView(current.row(), m_pPlateModel);
}

void MasterStocksPanel::plateStockRowChanged(const QModelIndex &current)
{
    if (current.row() >= m_pPlateStockModel->rows.size())
        return;
    m_strPlateStockCode = m_pPlateStockModel->rows.at(current.row()).dtSecCode;
    setChartView(current.row(), m_pPlateStockModel);
}

void MasterStocksPanel::setChartView(int row, const QAbstractItemModel *model)
{
    QString code;
    QString name;
    if (!rowIdentity(model, row, &code, &name) || code.isEmpty() || name.isEmpty() || !m_pChartView)
        return;
    // A row chosen again, or found again after a refresh moved it, is charted already.
    if (m_pChartView->code() == code)
        return;
    m_pChartView->setStockNameAndCode(name, code);
}

void MasterStocksPanel::bindSelectedPlate()
{
    const int row = m_pPlateTable->currentIndex().row();
    if (row < 0 || plateCode(row) == m_strPlateCode)
        return;
    const int found = m_pPlateModel->findStockByCode(m_strPlateCode, -1);
    if (found < 0) {
        // The plate left the list: the row now current is the chosen plate.
        plateRowChanged(m_pPlateTable->currentIndex(), QModelIndex());
        return;
    }
    const QString stock = m_strPlateStockCode;
    m_bRequestPlateStock = false;
    m_pPlateTable->selectRow(found);
    const int stockRow = m_pPlateStockModel->findStockByCode(stock, -1);
    if (stockRow >= 0)
        m_pPlateStockTable->selectRow(stockRow);
    m_bRequestPlateStock = true;
}

void MasterStocksPanel::bindSelectedPlateStock()
{
    const int row = m_pPlateStockTable->currentIndex().row();
    if (row < 0 || row >= m_pPlateStockModel->rows.size()
        || m_pPlateStockModel->rows.at(row).dtSecCode == m_strPlateStockCode)
        return;
    const int found = m_pPlateStockModel->findStockByCode(m_strPlateStockCode, -1);
    if (found >= 0)
        m_pPlateStockTable->selectRow(found);
}

void MasterStocksPanel::showPlateSortArrow(int column, Qt::SortOrder order)
{
    SimpleStockHeaderView *header = m_pPlateTable->horizontalHeader();
    header->clearImage();
    _setPlateHeaderStyle();
    header->addImage(column, order == Qt::DescendingOrder ? m_imgDown : m_imgUp, 9, 9,
        SimpleStockHeaderView::OFFSET_RIGHT);
    const auto at = plateOffset(column);
    if (at.x >= 0 && at.side == SimpleStockHeaderView::OFFSET_RIGHT)
        header->setOffset(column, at.x + 9, 3, at.side);
}

void MasterStocksPanel::_leftTableSort(int column, Qt::SortOrder order)
{
    showPlateSortArrow(column, order);
    m_pPlateModel->sort(column, order);
}

void MasterStocksPanel::_rightTableSort(int column, Qt::SortOrder order)
{
    SimpleStockHeaderView *header = m_pPlateStockTable->horizontalHeader();
    header->clearImage();
    _setPlateStockHeaderStyle();
    header->addImage(column, order == Qt::DescendingOrder ? m_imgDown : m_imgUp, 6, 8,
        SimpleStockHeaderView::OFFSET_RIGHT);
    const auto at = plateStockOffset(column);
    if (at.side == SimpleStockHeaderView::OFFSET_RIGHT)
        header->setOffset(column, at.x + 9, 3, at.side);
    m_pPlateStockModel->sort(column, order);
}

void MasterStocksPanel::plateHeaderClicked(int section)
{
    if (section < 0 || section >= m_pPlateModel->columnCount())
        return;
    const Qt::SortOrder order
        = section != m_pPlateModel->sortColumn() || m_pPlateModel->sortOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    _leftTableSort(section, order);
    requestPlateStocks(plateCode(0));
    // The first plate's stocks are asked above; selecting it must not ask again. The selection
    // shows the plate in the chart and empties the stock table's choice.
    m_bRequestPlateStock = false;
    m_pPlateTable->selectionModel()->clearCurrentIndex();
    m_pPlateTable->selectRow(0);
    m_bRequestPlateStock = true;
    m_pPlateTable->scrollToTop();
}

void MasterStocksPanel::plateStockHeaderClicked(int section)
{
    if (section < 0 || section >= m_pPlateStockModel->columnCount())
        return;
    const Qt::SortOrder order = section != m_pPlateStockModel->sortColumn()
            || m_pPlateStockModel->sortOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    _rightTableSort(section, order);
    // Selecting the first stock shows it in the chart.
    m_pPlateStockTable->selectionModel()->clearCurrentIndex();
    m_pPlateStockTable->selectRow(0);
    m_pPlateStockTable->scrollToTop();
}

void MasterStocksPanel::onPlateStockDoubleClicked(const QModelIndex &index)
{
    if (index.row() < 0)
        return;
    if (m_pPlateTable && sender() == m_pPlateTable) {
        const QString code = plateCode(index.row());
        if (!code.isEmpty())
            emit gotoQuotePanelByStockcode(code);
        return;
    }
    if (!m_pPlateStockTable || sender() != m_pPlateStockTable
        || index.row() >= m_pPlateStockModel->rows.size())
        return;
    RDQuoteSortDescModel row = RDQuoteSortDescAdapter().getRDQuoteSortDescModel(
        m_pPlateStockModel->rows.at(index.row()).toJce());
    emit gotoQuotePanel(&row);
}

// --- Pushed quotes
// ---------------------------------------------------------------------------------

void MasterStocksPanel::_plateQuotePushed(const SecQuote &quote)
{
    if (!m_pPlateModel || (m_nPanelType != 0 && m_nPanelType != 1))
        return;
    if (!plateRowPushed<TSSZZModel>(m_pPlateModel, quote))
        plateRowPushed<TSSModel>(m_pPlateModel, quote);
}

void MasterStocksPanel::_plateStockQuotePushed(const SecQuote &quote)
{
    if (!m_pPlateStockModel)
        return;
    const int row = m_pPlateStockModel->findStockByCode(quote.sDtSecCode, -1);
    if (row < 0)
        return;
    m_pPlateStockModel->rows[row] = quote;
    m_pPlateStockModel->rowChanged(row);
}

} // namespace Viroz
