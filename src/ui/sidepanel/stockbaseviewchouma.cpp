// The 盘口/筹码 switch with the chip distribution fed from the K-line chart, the 突出涨跌停
// setting, and the watch-list button with its keyboard path.

#include "ui/sidepanel/stockbaseview.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/optionalstockevent.h"
#include "ui/charts/trendstyles.h"
#include "widgets/popinfodialog.h"
#include "widgets/qpushbuttontext.h"

#include <QCheckBox>

namespace Viroz {

namespace {

// The list name handed to isBeyondMax before a stock is added, so the limit is checked against
// this list.
const QString kWholeWatchList = QStringLiteral("自选");
const QString kNoCursorFigure = QStringLiteral("--");

} // namespace

// Takes over a new set of bars and selects the last one: 120 bars give index 119, an empty set
// gives -1. The bars must be stored before the selection, since that call may calculate from them
// at once.
void StockBaseView::setKlineDesc(QVector<KlineDescModel> bars, float topPrice, float bottomPrice,
    int gridRows, double gridRowHeight)
{
    m_bars = std::move(bars);
    setSelectedKlineIndex(int(m_bars.size()) - 1, topPrice, bottomPrice, gridRows, gridRowHeight);
}

void StockBaseView::setSelectedKlineIndex(
    int index, float topPrice, float bottomPrice, int gridRows, double gridRowHeight)
{
    // The selection and the candle pane's scale are kept even while the chips are hidden, because
    // priceClick calculates from these fields when the user switches over.
    m_selectedBar = index;
    m_candleTop = topPrice;
    m_candleBottom = bottomPrice;
    m_gridRows = gridRows;
    m_gridRowHeight = gridRowHeight;
    if (m_tickType != StockBaseTickChouma)
        return;
    // Cleared before the calculation, so that a value other than -1 afterwards comes from this run
    // and not from the bar selected before. calculateChouma tests for exactly that.
    m_chouma.selectedIndex = -1;
    calculateChouma();
    update();
}

// Feeds the stored bars, selection and price scale to the chip model, then puts the cursor figure
// on top. That order matters, as the cursor step works on the result of the calculation.
void StockBaseView::calculateChouma()
{
    m_chouma.calculate(m_bars, m_row.dtSecCode, m_selectedBar, m_candleTop, m_candleBottom,
        m_gridRows, m_gridRowHeight);
    // Until the chart reports a cursor price there is no cursor figure to show.
    if (m_hasCursorPrice)
        m_chouma.setCursorPrice(m_cursorPrice);
    else if (m_chouma.selectedIndex != -1)
        m_chouma.cursorProfitText = kNoCursorFigure;
}

void StockBaseView::setCursorPrice(float price)
{
    m_cursorPrice = price;
    // A flag and not a price of 0 tells whether the chart has reported a cursor, and
    // calculateChouma picks between the figure and the dashes by it.
    m_hasCursorPrice = true;
    if (m_tickType != StockBaseTickChouma)
        return;
    m_chouma.setCursorPrice(price);
    update();
}

void StockBaseView::setCandleViewHeight(float height)
{
    m_candleHeight = height;
    m_chouma.setDrawHeight(height, this->height());
}

// Showing the button also drops the model's selected index, while hiding it leaves the model as it
// is.
void StockBaseView::setChoumaViewVisible(bool visible)
{
    m_choumaButton->setVisible(visible);
    if (visible)
        m_chouma.selectedIndex = -1;
}

void StockBaseView::setTickType(StockBaseTickType type)
{
    m_tickType = type;
    // Both buttons go back to plain first, so that at most one ends up with the selected style.
    m_pankouButton->setStyleSheet(TrendStyles::plainButton());
    m_choumaButton->setStyleSheet(TrendStyles::plainButton());
    if (type == StockBaseTickChouma)
        m_choumaButton->setStyleSheet(TrendStyles::selectedButton());
    else if (type == StockBaseTickPankou)
        m_pankouButton->setStyleSheet(TrendStyles::selectedButton());
    updateCheckBox();
    // Has to come after m_tickType is set: trades missed while the list was hidden are asked for
    // once the order book is showing again.
    refreshStaleTicks();
    update();
}

void StockBaseView::priceClick()
{
    // Called directly and not through a signal, sender() is null, the cast gives null and the
    // check below returns without switching.
    auto *button = qobject_cast<QPushButtonText *>(sender());
    if (button != m_pankouButton && button != m_choumaButton)
        return;
    m_pankouButton->setStyleSheet(TrendStyles::plainButton());
    m_choumaButton->setStyleSheet(TrendStyles::plainButton());
    button->setStyleSheet(TrendStyles::selectedButton());
    // 盘口 leaves the chips for whatever the kind shows below its quote.
    if (button == m_pankouButton) {
        m_tickType = StockBaseTickPankou;
    } else {
        // While the order book was showing, setSelectedKlineIndex stored its values and returned
        // early, so the distribution is brought up to date here before the chips are painted.
        calculateChouma();
        m_tickType = StockBaseTickChouma;
    }
    updateCheckBox();
    refreshStaleTicks();
    update();
}

void StockBaseView::onUplimit(int state)
{
    e_UserSettings setting;
    const Account *account = CacheManager::instance()->account;
    // Without a logged-in account the setting is stored under user id 0.
    setting.uid = account ? account->iAccountId : 0;
    setting.settingType = QuoteUplimitSetting;
    setting.lineType = 0;
    setting.paramName = QStringLiteral("涨跌停");
    setting.defaultValue = QStringLiteral("1");
    if (state == Qt::Unchecked || state == Qt::Checked) {
        setting.paramValue = state == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        CacheManager::instance()->setUserSetting(setting);
    }
    // The flag follows the stored text: "1" turns the highlight on, "0" turns it off.
    m_limitHighlight = setting.paramValue.toInt() != 0;
    requestLimitLadder();
    // The highlight is one of the inputs of the pane texts, so update() alone would repaint the
    // old ones.
    markTextsDirty();
    update();
}

// --- Watch list -----------------------------------------------------------------------------

void StockBaseView::addOrDelStock()
{
    // The current state decides the direction: a listed stock is removed, an unlisted one is
    // added.
    changeWatchList(m_inWatchList);
}

void StockBaseView::modifyMyStock(bool remove)
{
    // The keys act only when they change something. Insert (false) on a listed stock and Delete
    // (true) on an unlisted one both stop here, where a toggle would do the opposite of the key.
    if (remove != m_inWatchList)
        return;
    changeWatchList(remove);
}

void StockBaseView::changeWatchList(bool remove)
{
    CacheManager *cache = CacheManager::instance();
    if (remove) {
        auto *event = new OptionalStockEvent(OptionalStockEvent::DeleteStock);
        event->secCode = m_row.dtSecCode;
        cache->operateSelfStock(event);
    } else {
        // The limit matters just for adding. Returning here skips the flip at the end, so the flag
        // and the icon still say that the stock is not listed.
        if (cache->isBeyondMax(kWholeWatchList, { m_row.dtSecCode })) {
            PopInfoDialog::popWatchListFull(this);
            return;
        }
        auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
        event->secCode = m_row.dtSecCode;
        // The row may come without a name, in which case the snapshot's name is used.
        event->secName = m_row.name.isEmpty() ? m_quote.sSecName : m_row.name;
        cache->operateSelfStock(event);
    }
    // Flipped as soon as the operation is handed over, without waiting for an answer, so that the
    // icon and the next click follow at once.
    m_inWatchList = !m_inWatchList;
    updateWatchListIcon();
}

} // namespace Viroz
