// The chart tabs of the detail page: intraday, the K-line periods and the analysis modes of the
// Marvok tab, the price-adjustment drop-down and the chip distribution's cursor feed.

#include "ui/detail/quotepanel.h"

#include "cache/cachemanager.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "ui/detail/detailcodes.h"
#include "ui/detail/detailstyles.h"
#include "widgets/hoverbutton.h"
#include "widgets/qpushbuttontext.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace Viroz {

namespace {

// A label's position is the fuquanType value it stands for, so the order here is tied to the 0 to
// 2 range checks in fuquanSelected() and fuquanCurrentSelect().
const QStringList kAdjustments
    = { QStringLiteral("不复权"), QStringLiteral("前复权"), QStringLiteral("后复权") };

} // namespace

void QuotePanel::showChart(bool kline)
{
    // The two charts have different classes, so one operand of each conditional is cast to the
    // shared base; the other then converts by itself.
    QWidget *shown = kline ? static_cast<QWidget *>(klineView) : trendView;
    QWidget *hidden = kline ? static_cast<QWidget *>(trendView) : klineView;
    // The chart on screen holds the keyboard. It is shown and takes the focus before the other
    // one goes: hiding the focused chart first would hand the focus to a neighbour.
    shown->show();
    // With the proxy set, focus later given to the panel itself lands on the visible chart.
    setFocusProxy(shown);
    shown->setFocus(Qt::OtherFocusReason);
    hidden->hide();
}

void QuotePanel::trendClick()
{
    if (masterPageButton)
        masterPageButton->hide();
    infoView->setStockListType(InfoViewStockListNone);
    if (fuquanButton)
        fuquanButton->hide();
    trendView->setFocus(Qt::OtherFocusReason);
    stockBaseView->setTickType(StockBaseTickPankou);
    stockBaseView->setChoumaViewVisible(false);
    klineView->resetAdvanceInducator();
    // On the masterTabIndex tab, selectStock() reads these two flags to choose which lines to
    // fetch, so leaving that tab turns them off.
    klineView->setShowBullBearMasterSignal(false);
    klineView->setShowBullBearLongBullSignal(false);
    showChart(false);
    klineView->setMasterButtonSelect(-1);
    // Saved before tabIndex is overwritten, because keyPressedF5() uses it to return to the
    // analysis mode. If the intraday tab is clicked while already current, both values become
    // TrendTab, and styling it off and then on still leaves it lit.
    lastTabIndex = tabIndex;
    tabIndex = TrendTab;
    styleTab(lastTabIndex, false);
    styleTab(TrendTab, true);
    getTrendData(currentCode);
    if (trendView->showAutionTick())
        getAutionTick(currentCode);
    layOut();
}

// One handler serves the period tabs and learns which was pressed from the sender's object name.
// Code that wants to switch period therefore emits the button's clicked() instead of calling this
// directly.
void QuotePanel::klineClick()
{
    if (masterPageButton)
        masterPageButton->hide();
    infoView->setStockListType(InfoViewStockListNone);
    klineView->setFocus(Qt::OtherFocusReason);
    if (isStockShown() && fuquanButton)
        fuquanButton->show();
    klineView->setButtonStatus(0);
    layOut();
    stockBaseView->setChoumaViewVisible(true);
    klineView->resetAdvanceInducator();
    klineView->setShowBullBearMasterSignal(false);
    klineView->setShowBullBearLongBullSignal(false);
    showChart(true);
    klineView->setMasterButtonSelect(-1);
    styleTab(tabIndex, false);
    styleTab(masterTabIndex, false);
    lastTabIndex = tabIndex;

    const QString name = sender() ? sender()->objectName() : QString();
    for (int tab = DayTab; tab < MasterTab; ++tab) {
        if (name != tabButtons.at(tab)->objectName())
            continue;
        // Bars are requested only when the tab changes; pressing the current period again keeps
        // those already loaded.
        if (tab != tabIndex) {
            tabIndex = tab;
            klineView->getData(currentCode, 0, periodOfTab(tab));
            if (tab == DayTab)
                klineView->clearBullBearData();
        }
        break;
    }
    klineView->resetSignal();
    klineView->widthButtonRefresh();
    // Lit after the loop, when tabIndex is final. If no name matched, this relights the tab that
    // was switched off above.
    styleTab(tabIndex, true);
    layOut();
}

void QuotePanel::masterClicked()
{
    // Bonds and funds are turned away before any tab state changes, so the current tab and chart
    // stay.
    if (secCodeModel.type == kSecurityBond || secCodeModel.type == kSecurityFund) {
        klineView->clearBullBearData();
        return;
    }
    if (isStockShown() && fuquanButton)
        fuquanButton->show();
    styleTab(tabIndex, false);
    lastTabIndex = tabIndex;
    tabIndex = masterTabIndex;
    infoView->setStockListType(InfoViewStockListMaster);
    styleTab(TrendTab, false);
    styleTab(masterTabIndex, true);
    showChart(true);
    // The analysis handlers pass their clickMasterRecevied() mode plus one here and the mode
    // itself to setMasterButtonSelect(): mode 0 gives 1 and 0, mode 2 gives 3 and 2. klineClick()
    // passes 0 and -1.
    klineView->setButtonStatus(1);
    klineView->getData(currentCode, 0, kDayPeriod);
    klineView->getMasterLine(true);
    klineView->setMasterButtonSelect(0);
    klineView->requestWidthLineData();
    layOut();
    // Created and connected once, on first entry; trendClick() and klineClick() only hide it.
    if (!masterPageButton) {
        masterPageButton = new HoverButton(this);
        connect(masterPageButton, &HoverButton::openWebPage, this, &QuotePanel::openMasterWebPage);
    }
    masterPageButton->raise();
    masterPageButton->show();
    // Run again because the button may have been created and shown since the pass above.
    layOut();
}

void QuotePanel::masterLBClicked()
{
    // A bond or fund cannot enter the mode: the tab stays as it is.
    if (secCodeModel.type == kSecurityBond || secCodeModel.type == kSecurityFund) {
        klineView->clearBullBearData();
        return;
    }
    styleTab(tabIndex, false);
    if (isStockShown() && fuquanButton)
        fuquanButton->show();
    klineView->setButtonStatus(2);
    tabIndex = masterTabIndex;
    infoView->setStockListType(InfoViewStockListMaster);
    styleTab(TrendTab, false);
    styleTab(masterTabIndex, true);
    showChart(true);
    klineView->getData(currentCode, 0, kDayPeriod);
    klineView->getMasterZZLineTrendSig(true);
    klineView->setMasterButtonSelect(1);
    klineView->requestWidthLineData();
    layOut();
}

void QuotePanel::widthTrendClick()
{
    // Indices only; anything else keeps its tab as it is.
    if (secCodeModel.type != kSecurityIndex)
        return;
    // The old tab must be unlit while tabIndex still names it; two lines on, tabIndex already
    // means the analysis tab.
    styleTab(tabIndex, false);
    klineView->setButtonStatus(3);
    lastTabIndex = tabIndex;
    tabIndex = masterTabIndex;
    styleTab(TrendTab, false);
    styleTab(masterTabIndex, true);
    showChart(true);
    klineView->getData(currentCode, 0, kDayPeriod);
    klineView->getWidthLine(true);
    klineView->setMasterButtonSelect(2);
    layOut();
}

void QuotePanel::clickMasterRecevied(int mode)
{
    // Kept so that keyPressedF5() can replay the mode. A value other than 0 to 2 is stored too,
    // but starts nothing.
    masterRequestType = mode;
    switch (mode) {
    case 0:
        masterClicked();
        break;
    case 1:
        masterLBClicked();
        break;
    case 2:
        widthTrendClick();
        break;
    default:
        break;
    }
}

void QuotePanel::fuquanSelected()
{
    // One drop-down for the page's life, preset and opened on every click.
    if (!fuquanCombo) {
        // As a child of the button, the combo is destroyed with it and takes its geometry in the
        // button's own coordinates.
        fuquanCombo = new QComboBox(fuquanButton);
        fuquanCombo->addItems(kAdjustments);
        if (auto *items = qobject_cast<QStandardItemModel *>(fuquanCombo->model())) {
            for (int row = 0; row < items->rowCount(); ++row)
                items->item(row)->setForeground(QBrush(QColor(QStringLiteral("#ffffff"))));
        }
    }
    fuquanCombo->setStyleSheet(DetailStyle::adjustmentCombo());
    // The combo itself is never shown: its sheet, which makes its pop-up a list dropping from
    // the button, holds only once it is polished.
    fuquanCombo->ensurePolished();
    fuquanCombo->setGeometry(fuquanButton->rect());
    // Presetting the index emits currentIndexChanged when the value differs, which would make the
    // chart handle a choice the user never made. With fuquanType 2, a new combo moves from 0 to 2
    // here unheard. Disconnecting first also keeps repeated clicks from stacking connections.
    disconnect(fuquanCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &QuotePanel::fuquanCurrentSelect);
    if (fuquanType >= 0 && fuquanType <= 2)
        fuquanCombo->setCurrentIndex(fuquanType);
    connect(fuquanCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &QuotePanel::fuquanCurrentSelect);
    fuquanCombo->showPopup();
}

void QuotePanel::fuquanCurrentSelect(int index)
{
    if (index >= 0 && index <= 2)
        fuquanType = index;
    // The chart gets the index as it came, even outside 0 to 2, while fuquanType keeps its last
    // valid value. An index of -1 after a choice of 2 leaves the button showing entry 2; entry 1
    // is the fallback when fuquanType itself is out of range.
    klineView->fuquanCurrentSelect(index);
    if (fuquanButton)
        fuquanButton->setText(kAdjustments.at(fuquanType >= 0 && fuquanType <= 2 ? fuquanType : 1));
}

void QuotePanel::selectKlineType(int period)
{
    const int tab = tabOfPeriod(period);
    // Goes through the button's signal so that klineClick() finds the tab by its sender. A result
    // of zero or less is ignored.
    if (tab > 0)
        emit tabButtons.at(tab)->clicked();
}

void QuotePanel::klineCandleIndexChanged(int32_t index)
{
    // The price limits and row geometry are read afresh at each cursor move, so the index travels
    // with the scale the candles have at that moment.
    const KlineCandleView *candle = klineView->candleView;
    stockBaseView->setSelectedKlineIndex(
        index, candle->topPrice, candle->bottomPrice, candle->gridRows, candle->rowHeight);
}

void QuotePanel::cursorPriceDidChanged(float price)
{
    stockBaseView->setCursorPrice(price);
}

void QuotePanel::klineViewHeightDidChange(float height)
{
    // Height has its own path, so a resize reaches the side view without waiting for the cursor to
    // move.
    stockBaseView->setCandleViewHeight(height);
}

} // namespace Viroz
