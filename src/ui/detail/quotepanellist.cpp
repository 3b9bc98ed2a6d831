// The detail page's list at the left, its keys and the pushed quotes.

#include "ui/detail/quotepanel.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "core/stockutil.h"
#include "model/modelinternalrdquotesortdesc.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/rdquotesortdescadapter.h"
#include "model/standardpaint.h"
#include "model/stockfield.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "ui/detail/detailcodes.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QKeyEvent>
#include <QTimer>

namespace Viroz {

namespace {

constexpr int kTaviskMode = 3;
constexpr int kKlineEntries = 4;
constexpr int kChangeColumn = 2;
constexpr int kFlashMs = 1000;
constexpr float kFlashStep = 0.01f;

const QColor kRiseFlash(QStringLiteral("#31191D"));
const QColor kFallFlash(QStringLiteral("#122a1e"));

} // namespace

void QuotePanel::applyHeaderLook()
{
    SimpleStockHeaderView *header = leftTable->horizontalHeader();
    header->setBackgroundColor(QColor(CacheManager::instance()->tableHeaderColor));
    header->setFontColor(QColor(COLOR_TEXT));
    // The columns are sized for 13-pixel titles, whatever the screen's dots per inch.
    QFont font;
    font.setPixelSize(13);
    header->setFont(font);
}

void QuotePanel::setStockListData(const QList<RDQuoteSortDescModel> &list, int row)
{
    stockList = list;
    auto *model = new RDQuotePlateSortModel(leftTable);
    const QStringList titles
        = { QStringLiteral("名称代码"), QStringLiteral("现价"), QStringLiteral("涨幅") };
    model->setColumnCount(titles.size());

    SimpleStockHeaderView *header = leftTable->horizontalHeader();
    header->setTitle(titles);
    applyHeaderLook();
    header->setOffset(0, 6, 0, SimpleStockHeaderView::OFFSET_LEFT);
    header->setOffset(1, 10, 0, SimpleStockHeaderView::OFFSET_RIGHT);
    header->setOffset(2, 10, 0, SimpleStockHeaderView::OFFSET_RIGHT);
    header->showBorder(false);

    model->bindField(0, StockFieldNameAndCode);
    model->bindField(1, StockFieldNow);
    model->bindField(2, StockFieldChange);

    QAbstractItemModel *previous = leftTable->model();
    QItemSelectionModel *previousSelection = leftTable->selectionModel();
    if (previousSelection)
        disconnect(previousSelection, &QItemSelectionModel::currentRowChanged, this,
            &QuotePanel::rowChanged);

    // Filled before any view sees it: the whole list costs no per-row change signals.
    const RDQuoteSortDescAdapter adapter;
    model->rows.reserve(stockList.size());
    m_leftRows.clear();
    m_leftRows.reserve(stockList.size());
    for (const RDQuoteSortDescModel &entry : qAsConst(stockList)) {
        ModelInternal::RDQuoteSortDesc item;
        item = adapter.toRDQuoteSortDesc(entry);
        model->rows.append(item);
    }
    // The first row of a code answers its pushes.
    for (int i = model->rows.size() - 1; i >= 0; --i)
        m_leftRows.insert(model->rows.at(i).dtSecCode, i);

    leftTable->setModel(model);
    leftTable->setBorder(SimpleStockTable::NO_COLUMN_LINES);
    connect(leftTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &QuotePanel::rowChanged);
    leftTable->setItemDelegate(m_leftPainter);
    fitLeftColumns();
    leftTable->selectRow(row);
    // Only the newest list is shown; the table made the last one and lets it go here.
    if (previous && previous->parent() == leftTable && previous != model) {
        delete previousSelection;
        delete previous;
    }
    subscribeShown();
    // A stock opened by its code alone (the code search, a strategy's or a web page's link) came
    // without its industry; its row in the list names it.
    if (row >= 0 && row < stockList.size())
        infoView->takeIndustryOf(
            stockList.at(row).dtSecCode, stockList.at(row).plateInfo.plateText1);
}

void QuotePanel::fitLeftColumns()
{
    const int w = leftTable->width();
    leftTable->setColumnWidth(0, w / 3);
    leftTable->setColumnWidth(1, w / 3);
    leftTable->setColumnWidth(2, w / 3 - 1);
}

int QuotePanel::leftRowOf(const QString &code) const
{
    return m_leftRows.value(code, -1);
}

void QuotePanel::rowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (current.row() < 0 || previous.row() < 0 || current.row() >= stockList.size())
        return;
    currentRow = current.row();
    _initRequestTimer();
}

void QuotePanel::selectStock(RDQuoteSortDescModel row)
{
    // The Marvok tab drops the last security's bars and signals before the new one's identity
    // reaches the chart: dropped after it, they would take the new name off the title.
    if (tabIndex == masterTabIndex) {
        klineView->clearBullBearData();
        klineView->clearKlineData();
    }
    // The tab handlers below already work on the new security.
    currentCode = row.dtSecCode;
    setStockBaseData(row);
    secCodeModel = StockUtil::getSecCodeFromDtSecCode(row.dtSecCode);
    if (tabIndex == TrendTab) {
        getTrendData(row.dtSecCode);
        trendView->setStockNameAndCode(row.name, row.dtSecCode);
        if (trendView->showAutionTick())
            getAutionTick(row.dtSecCode);
        stockBaseView->setChoumaViewVisible(false);
    } else if (tabIndex == masterTabIndex) {
        infoView->setStockListType(InfoViewStockListMaster);
        if (!MAIN_INDEX_CODES.contains(row.dtSecCode)
            && klineView->getCurrentInducatorMode() == kTaviskMode) {
            klineView->setShowWidthSignal(false);
            emit dayButton->clicked();
        }
        klineView->getData(row.dtSecCode, 0, kDayPeriod);
        if (klineView->candleView->getShowBullBearMasterSignal()) {
            klineView->getMasterLine(false);
        } else if (klineView->candleView->getShowBullBearLongBullSignal()) {
            klineView->getDataForInducatorView(row.dtSecCode, 0, kWeekPeriod);
            klineView->getDataForInducatorView(row.dtSecCode, 0, kMonthPeriod);
            klineView->getMasterZZLineTrendSig(false);
        } else if (klineView->candleView->getShowWidthSignal()) {
            klineView->getWidthLine(false);
        }
        stockBaseView->setChoumaViewVisible(true);
        klineView->setSecCode(secCodeModel);
        klineView->widthButtonRefresh();
    } else {
        klineView->getData(row.dtSecCode, 0, klineView->klineType);
        stockBaseView->setChoumaViewVisible(true);
        klineView->setSecCode(secCodeModel);
        klineView->widthButtonRefresh();
        if (klineView->getCurrentInducatorMode() == kTaviskMode) {
            if (secCodeModel.type == kSecurityIndex) {
                styleTab(DayTab, false);
            } else {
                klineView->clearBullBearData();
                emit dayButton->clicked();
            }
        }
        styleTab(masterTabIndex, false);
    }
    currentCode = row.dtSecCode;
}

// --- Keys ----------------------------------------------------------------------------------

void QuotePanel::keyPressed(QKeyEvent *event)
{
    // An action key ends with its action: passed on, the chart would act on it again.
    switch (event->key()) {
    case Qt::Key_F1:
        keyboardReceived(QStringLiteral("Key_F1"));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F5:
        keyPressedF5();
        return;
    case Qt::Key_F8:
        keyPressedF8();
        return;
    case Qt::Key_Insert:
        stockBaseView->modifyMyStock(false);
        return;
    case Qt::Key_Delete:
        stockBaseView->modifyMyStock(true);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Space:
        if (!klineView->isHidden())
            klineView->keyPressedFromParent(event);
        return;
    default:
        break;
    }
    if (!klineView->isHidden() && klineView->hasFocus())
        klineView->keyPressedFromParent(event);
    if (!trendView->isHidden() && trendView->hasFocus())
        trendView->keyPressedFromParent(event);
}

void QuotePanel::keyPressedF5()
{
    if (lastTabIndex == masterTabIndex || tabIndex == masterTabIndex) {
        if (trendView->isHidden()) {
            emit trendButton->clicked();
            return;
        }
        // Back to the analysis mode used last.
        clickMasterRecevied(masterRequestType);
        return;
    }
    if (trendView->isHidden())
        emit trendButton->clicked();
    else
        emit dayButton->clicked();
}

void QuotePanel::keyPressedF8()
{
    const int next = tabIndex + 1 < tabButtons.size() ? tabIndex + 1 : 0;
    emit tabButtons.at(next)->clicked();
}

void QuotePanel::keyboardReceived(QString text)
{
    if (text != QLatin1String("Key_F1"))
        return;
    if (f1Armed)
        stockBaseView->showTickView();
    else
        tickViewPending = true;
    f1Armed = true;
}

void QuotePanel::setIndexFromKeyBoard(const SecCodeModel &entry)
{
    if (entry.entryGroup == kKlineEntries) {
        if (tabIndex == TrendTab)
            emit dayButton->clicked();
        klineView->setIndexFromKeyBoard(entry);
    } else {
        if (tabIndex != TrendTab)
            emit trendButton->clicked();
        trendView->setIndexFromKeyBoard(entry);
    }
}

void QuotePanel::receiveFromBladeView(RDQuoteSortDescModel *row)
{
    emit gotoQuotePanel(row);
}

// --- Pushes --------------------------------------------------------------------------------

void QuotePanel::quotePushed(SecQuote quote)
{
    _recentQuotePushed(quote);
    if (infoView)
        infoView->quotePushed(quote);
    if (quote.sDtSecCode != currentCode)
        return;
    stockBaseView->quotePushed(quote);
    if (!trendView->isHidden() && !m_minutesPending)
        trendView->quotePushed(quote);
    if (!klineView->isHidden())
        klineView->quotePushed(quote);
}

void QuotePanel::_recentQuotePushed(SecQuote &quote)
{
    // The table follows the market from the call auction on, read in exchange time, so that it
    // shows the indicative match the side panel beside it shows; the auction's moves do not flash,
    // as in the market lists.
    const QTime time = ChinaTime::fromSecsSinceEpoch(quote.iTime).time();
    if (time < SESSION_TIME_0915 || time > SESSION_TIME_1530)
        return;
    const bool flashes = time >= SESSION_TIME_0925;
    auto *model = leftTable ? qobject_cast<RDQuotePlateSortModel *>(leftTable->model()) : nullptr;
    if (!model)
        return;
    const int row = leftRowOf(quote.sDtSecCode);
    if (row < 0 || row >= model->rows.size())
        return;
    ModelInternal::RDQuoteSortDesc &item = model->rows[row];
    if (flashes && qAbs(item.now - quote.fNow) >= kFlashStep)
        leftTable->flushIndex(
            row, kChangeColumn, quote.fNow > item.now ? kRiseFlash : kFallFlash, kFlashMs);
    item = quote;
    model->rowChanged(row);
}

} // namespace Viroz
