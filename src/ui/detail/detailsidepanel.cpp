/*
 * Each call is recorded in public fields, with nothing painted or timed here. Only showTickView
 * and modifyMyStock reach further, one by a signal and the other through the shared cache, and
 * they use the quote and row set before them.
 */
#include "ui/detail/detailsidepanel.h"

#include "cache/cachemanager.h"
#include "core/optionalstockevent.h"

namespace Viroz {

DetailSidePanel::DetailSidePanel(QWidget *parent)
    : QWidget(parent)
{ }

void DetailSidePanel::setStockBaseData(const RDQuoteSortDescModel &value)
{
    row = value;
}

void DetailSidePanel::setQuote(const SecQuote &value)
{
    quote = value;
}

void DetailSidePanel::setTickType(int type)
{
    tickType = type;
}

void DetailSidePanel::setChoumaViewVisible(bool visible)
{
    chipsVisible = visible;
}

void DetailSidePanel::setKlineDesc(const QList<KlineDescModel> &bars, float, float, int, double)
{
    barCount = bars.size();
    // Selects the last bar: five bars give index 4, an empty list -1, the field's initial value.
    selectedBar = barCount - 1;
}

void DetailSidePanel::setSelectedKlineIndex(int index, float, float, int, double)
{
    selectedBar = index;
}

void DetailSidePanel::setCursorPrice(float price)
{
    cursorPrice = price;
}

void DetailSidePanel::setCandleViewHeight(float height)
{
    candleHeight = height;
}

void DetailSidePanel::showTickView()
{
    emit showTickViewRequested(quote);
}

void DetailSidePanel::modifyMyStock(bool remove)
{
    watchListChanges.append(remove);
    CacheManager *cache = CacheManager::instance();
    // Goes on only where the list would change: a removal needs the stock in it, an addition needs
    // it absent. The request is recorded above either way.
    if (row.dtSecCode.isEmpty() || cache->isStockIn(row.dtSecCode) != remove)
        return;
    auto *event = new OptionalStockEvent(
        remove ? OptionalStockEvent::DeleteStock : OptionalStockEvent::AddStock);
    event->secCode = row.dtSecCode;
    event->secName = row.name;
    cache->operateSelfStock(event);
}

void DetailSidePanel::quotePushed(const SecQuote &)
{
    ++pushCount;
}

void DetailSidePanel::stopTimer() { }

void DetailSidePanel::reloadStyle() { }

} // namespace Viroz
