#include "ui/strategy/marketanalysispanel.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/event.h"
#include "domain/marketanalysis.h"
#include "domain/secquote.h"
#include "model/marketanalysisothermodel.h"
#include "model/marketanalysispaint.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

const QString kFunction = QStringLiteral("getMarketAnalysisOtherEx");
constexpr int kColumns = 11;
constexpr int kChangeSection = 3;
// The room a title leaves at its column's other edge than the one it hangs from.
constexpr int kTitleRoom = 9;
// The server's sort field of each section: the tag of the row field the column shows.
constexpr int kSortFields[kColumns] = { 0, 1, 2, 3, 9, 10, 4, 5, 6, 7, 8 };

int sortFieldOf(int section, int fallback)
{
    return section >= 0 && section < kColumns ? kSortFields[section] : fallback;
}

bool measuredFromRight(int section)
{
    return section == 2 || section == 3 || section >= 6;
}

} // namespace

MarketAnalysisPanel::MarketAnalysisPanel(QWidget *parent)
    : QWidget(parent)
    , m_pTimer(new QTimer(this))
{
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
    connect(m_pTimer, &QTimer::timeout, this, &MarketAnalysisPanel::onTimeOut);
    setObjectName(QString::number(makeRandomViewId()));
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &MarketAnalysisPanel::getSourceData);
    // The third index twice, as the server has always been asked for.
    m_subscribeCodes = QStringList { SH_INDEX_000001, SZ_INDEX_399001, SZ_INDEX_399005,
        SZ_INDEX_399006, SH_INDEX_000016, SZ_INDEX_399300, SH_INDEX_000905, SZ_INDEX_399005 };
    _initMarketAnalysis();
    request(kSortFields[kChangeSection], 1);
    m_imgUp = QImage(QStringLiteral(":/window/images/up_triangle.png"));
    m_imgDown = QImage(QStringLiteral(":/window/images/down_triangle.png"));
    installEventFilter(this);
}

MarketAnalysisPanel::~MarketAnalysisPanel()
{
    SubscribeManager::instance()->setCodes(this, {});
    delete m_pModel;
    delete m_pPaint;
}

ulong MarketAnalysisPanel::windowId() const
{
    return objectName().toULong();
}

void MarketAnalysisPanel::_initMarketAnalysis()
{
    m_pTable = new SimpleStockTable(this);
    m_pModel = new MarketAnalysisOtherModel;
    m_pPaint = new MarketAnalysisPaint;
    const QStringList titles = { QStringLiteral("股票名称"), QStringLiteral("股票代码"),
        QStringLiteral("现价"), QStringLiteral("涨跌幅"), QStringLiteral("短线趋势"),
        QStringLiteral("中长线趋势"), QStringLiteral("5日涨幅"), QStringLiteral("10日涨幅"),
        QStringLiteral("20日涨幅"), QStringLiteral("成交量"), QStringLiteral("成交额") };
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    header->setTitle(titles);
    QFont font;
    font.setPointSize(13);
    header->setFont(font);
    m_pTable->setModel(m_pModel);
    m_pModel->setColumnCount(titles.size());
    _setHeaderStyle();
    m_pTable->setItemDelegate(m_pPaint);
    m_pTable->setFocusPolicy(Qt::StrongFocus);
    m_pTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setDragEnabled(false);
    m_pTable->setShowGrid(false);
    applySkin();
    m_pTable->verticalHeader()->setMinimumWidth(20);
    // The columns share the page's width, each with the room its title needs (fitColumns):
    // shared out evenly, the longer titles were cut in a small window.
    header->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->viewport()->installEventFilter(this);
    if (!m_pTimer->isActive())
        m_pTimer->start(kRefreshMs);
    connect(header, &QHeaderView::sectionClicked, this,
        &MarketAnalysisPanel::onMarketAnalysisSectionClicked);
    connect(
        m_pTable, &QAbstractItemView::doubleClicked, this, &MarketAnalysisPanel::onDoubleClicked);
    connect(m_pTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &MarketAnalysisPanel::onRowChanged);
}

void MarketAnalysisPanel::applySkin()
{
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    const CacheManager *cache = CacheManager::instance();
    const QString &page = cache->backgroundColor;
    const QString headerStyle = QStringLiteral("QHeaderView::section{background-color: ") + page
        + QStringLiteral(";border-right: 0.5px solid ") + cache->listBorderColor
        + QStringLiteral("}QHeaderView{background-color:") + page + QStringLiteral("}");
    header->setStyleSheet(headerStyle);
    m_pTable->verticalHeader()->setStyleSheet(headerStyle);
    m_pTable->horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal{height:6px;border:none;background-color:") + page
        + QStringLiteral("}    QScrollBar::handle:horizontal{background:#23282c;border:none;"
                         "border-radius:3px}    QScrollBar::add-page:horizontal,"
                         "QScrollBar::sub-page:horizontal{background-color:none;}"));
    m_pTable->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:6px;border:none;background-color:") + page
        + QStringLiteral("}    QScrollBar::handle:vertical{background:#23282c;border:none;"
                         "border-radius:3px;min-height:40px;}    QScrollBar::add-page:vertical,"
                         "QScrollBar::sub-page:vertical{background-color:none;}"));
    m_pTable->setStyleSheet(QStringLiteral("QTableView{border:1px solid ") + cache->borderColor
        + QStringLiteral(";selection-background-color:") + cache->selectionColor
        + QStringLiteral(";                                         background-color:") + page
        + QStringLiteral("}QTableCornerButton::section{background-color:") + page
        + QStringLiteral("}"));
}

void MarketAnalysisPanel::reloadStyle()
{
    applySkin();
    // The titles keep their places beside the sort arrow; only their ground follows the skin.
    const CacheManager *cache = CacheManager::instance();
    m_pTable->horizontalHeader()->setBackgroundColor(QColor(cache->tableHeaderColor));
    // The rows keep the colours they were given: the chosen one takes the new selection colour,
    // those chosen before the new page ground.
    const int current = m_pTable->currentIndex().row();
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        if (row == current)
            m_pTable->setRowColor(row, cache->selectionColor);
        else if (m_pModel->index(row, 0).data(Qt::BackgroundRole).isValid())
            m_pTable->setRowColor(row, QColor(cache->backgroundColor));
    }
    update();
}

void MarketAnalysisPanel::_setHeaderStyle()
{
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    for (int section = 0; section < kColumns; ++section) {
        header->setOffset(section, 10, 1,
            measuredFromRight(section) ? SimpleStockHeaderView::OFFSET_RIGHT
                                       : SimpleStockHeaderView::OFFSET_LEFT);
    }
    header->setBackgroundColor(QColor(CacheManager::instance()->tableHeaderColor));
    header->setFontColor(QColor(QStringLiteral("#d3d8df")));
}

void MarketAnalysisPanel::request(int sortField, int direction)
{
    SourceManager::instance()->getMarketAnalysisOtherEx(sortField, direction, 0, 0, windowId());
}

void MarketAnalysisPanel::onMarketAnalysisSectionClicked(int section)
{
    showSort(section);
    m_pTable->selectRow(0);
    m_newOrderAsked = true;
    request(sortFieldOf(section, 0), m_nDirection);
}

void MarketAnalysisPanel::showSort(int section)
{
    if (section == m_nSortSection) {
        m_nDirection = m_nDirection == 0 ? 1 : 0;
    } else {
        m_nSortSection = section;
        m_nDirection = 1;
    }
    placeSortArrow();
}

void MarketAnalysisPanel::placeSortArrow()
{
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    header->clearImage();
    _setHeaderStyle();
    // The arrow tells of an order: while the rows have nothing in the sorted column to be ordered
    // by (before the open, no change), the server lists them in the codes' order, and the
    // header claims none.
    m_arrowShown = m_nSortSection >= 0 && m_pModel->ordersBy(m_nSortSection);
    if (m_arrowShown) {
        const QVector3D offset = header->offset(m_nSortSection);
        header->addImage(m_nSortSection, m_nDirection == 1 ? m_imgDown : m_imgUp, 9, 9,
            SimpleStockHeaderView::OFFSET_RIGHT);
        // A title measured from the right moves left to clear the triangle.
        if (int(offset.z()) == SimpleStockHeaderView::OFFSET_RIGHT)
            header->setOffset(m_nSortSection, int(offset.x()) + 10, int(offset.y()),
                SimpleStockHeaderView::OFFSET_RIGHT);
    }
    fitColumns();
}

QVector<int> MarketAnalysisPanel::columnWidths(const QVector<int> &needs, int width)
{
    int total = 0;
    for (int need : needs)
        total += need;
    QVector<int> widths = needs;
    const int n = int(needs.size());
    if (n == 0 || total >= width)
        return widths;
    const int room = width - total;
    for (int column = 0; column < n; ++column)
        widths[column] += room / n + (column >= n - room % n ? 1 : 0);
    return widths;
}

void MarketAnalysisPanel::fitColumns()
{
    SimpleStockHeaderView *header = m_pTable->horizontalHeader();
    // The titles are painted in the regular face at the header's size.
    QFont font = header->headerModel()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
    font.setFamily(FONT_FAMILY_REGULAR);
    const QFontMetrics metrics(font);
    const int arrow = std::max(m_imgDown.width(), m_imgUp.width());
    QVector<int> needs;
    for (int section = 0; section < kColumns; ++section) {
        const int title = metrics.horizontalAdvance(header->title().value(section));
        // The title's offset from its edge, and room at the other: with the next title's own
        // offset or room, 16 pixels or more between two titles, which ran together ("股票名称股票
        // 代码") with a few. The sorted column's arrow, 9 pixels from the right edge, keeps its
        // room too.
        int need = 10 + title + kTitleRoom;
        if (section == m_nSortSection && m_arrowShown)
            need = std::max(need, 20 + title + 2 + arrow + 9);
        // Wide enough for its widest figure too: a cut one runs into the next column's.
        needs.append(std::max(need, figuresWidth(section)));
    }
    const QVector<int> widths = columnWidths(needs, m_pTable->viewport()->width());
    for (int section = 0; section < kColumns; ++section) {
        if (header->sectionSize(section) != widths.at(section))
            header->resizeSection(section, widths.at(section));
    }
}

int MarketAnalysisPanel::figuresWidth(int section) const
{
    QStyleOptionViewItem cell;
    cell.rect = QRect(0, 0, 0, kRowHeight);
    int widest = 0;
    for (int row = 0; row < m_pModel->rowCount(); ++row)
        widest = std::max(widest, m_pPaint->sizeHint(cell, m_pModel->index(row, section)).width());
    return widest;
}

bool MarketAnalysisPanel::figuresFit() const
{
    const QHeaderView *header = m_pTable->horizontalHeader();
    for (int section = 0; section < kColumns; ++section) {
        if (header->sectionSize(section) < figuresWidth(section))
            return false;
    }
    return true;
}

void MarketAnalysisPanel::onTimeOut()
{
    request(sortFieldOf(m_nSortSection, kSortFields[kChangeSection]), m_nDirection);
}

void MarketAnalysisPanel::getSourceData(ulong winId, QString function)
{
    if (winId != windowId() || function != kFunction)
        return;
    const std::unique_ptr<MarketAnalysisOtherRspEx> reply(
        SourceManager::instance()->getMarketAnalysisOtherExResult(winId, function));
    if (!reply)
        return;
    // The server decides the order; the rows are overwritten in place. On a refresh the stock
    // under the highlight stays highlighted wherever the new order puts it, and the highlight
    // stays in its place when the stock has left the list.
    const int current = m_pTable->currentIndex().row();
    const bool refresh = !std::exchange(m_newOrderAsked, false);
    const QString followed = refresh && current >= 0 && current < m_pModel->rows.size()
        ? m_pModel->rows.at(current).sDtSecCode
        : QString();
    emit m_pModel->layoutAboutToBeChanged();
    m_pModel->rows = reply->vMarketAnalysisOtherDescEx;
    m_pModel->update();
    // The columns move only for a figure they would cut: at every refresh they would shift by
    // a pixel or two and the whole table be painted again.
    if (!figuresFit())
        fitColumns();
    const int moved = followed.isEmpty() ? -1 : m_pModel->findStockByCode(followed, -1);
    if (moved >= 0 && moved != current)
        m_pTable->selectRow(moved);
    // The first rows came in the order the page opens with, falling change first: the header
    // shows it, with nothing asked again.
    if (m_nSortSection == -1) {
        showSort(kChangeSection);
        m_pTable->selectRow(0);
    } else if (m_pModel->ordersBy(m_nSortSection) != m_arrowShown) {
        placeSortArrow();
    }
}

void MarketAnalysisPanel::quotePushed(const SecQuote &quote)
{
    const int row = m_pModel->findStockByCode(quote.sDtSecCode, -1);
    if (row < 0)
        return;
    m_pModel->rows[row] = quote;
    m_pModel->rowChanged(row);
}

void MarketAnalysisPanel::onRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (current.row() < 0)
        return;
    const CacheManager *cache = CacheManager::instance();
    m_pTable->setRowColor(current.row(), cache->selectionColor);
    if (previous.row() >= 0)
        m_pTable->setRowColor(previous.row(), QColor(cache->backgroundColor));
}

void MarketAnalysisPanel::onDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString code = m_pModel->index(index.row(), MarketAnalysisOtherModel::CodeColumn)
                             .data(Qt::DisplayRole)
                             .toString();
    emit gotoQuotePanelByStockcode(code);
}

void MarketAnalysisPanel::doSubscribe()
{
    SubscribeManager::instance()->setCodes(this, m_subscribeCodes);
}

void MarketAnalysisPanel::undoSucscribe()
{
    SubscribeManager::instance()->setCodes(this, {});
}

void MarketAnalysisPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pTable->setGeometry(0, 0, width(), height());
}

void MarketAnalysisPanel::closeEvent(QCloseEvent *event)
{
    m_pTimer->stop();
    event->ignore();
}

bool MarketAnalysisPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The table's viewport, as its scroll bars come and go: the columns share its width.
    if (m_pTable && watched == m_pTable->viewport()) {
        if (event->type() == QEvent::Resize)
            fitColumns();
        return false;
    }
    if (watched == this) {
        switch (int(event->type())) {
        case Event::PageDidShow:
            doSubscribe();
            m_pTimer->start(kRefreshMs);
            // Built and shown in one step, the page has asked already; back on it, the rows of
            // the last visit are asked again now.
            if (std::exchange(m_shownBefore, true))
                onTimeOut();
            return true;
        case Event::PageWillHide:
            undoSucscribe();
            m_pTimer->stop();
            return true;
        case Event::PageWillShow:
        case Event::PageDidHide:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Viroz

#include "moc_marketanalysispanel.cpp"
