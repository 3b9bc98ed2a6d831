/*
 * Takes a snapshot of what a widget's look depends on and compares two such snapshots; of() fills
 * the widget and theme part, and the caller sets the rest.
 */
#include "ui/charts/trendgridkey.h"

#include "cache/cachemanager.h"
#include "ui/charts/trendindicatorview.h"

#include <QWidget>

#include <tuple>

namespace Viroz {

TrendGridKey TrendGridKey::of(const QWidget *widget)
{
    const CacheManager *cache = CacheManager::instance();
    TrendGridKey key;
    key.size = widget->size();
    key.pixelRatio = widget->devicePixelRatioF();
    key.styleSheet = TrendIndicatorView::styleSheetChain(widget);
    key.lineColor = cache->chartLineColor;
    key.skinId = cache->skinId;
    return key;
}

bool TrendGridKey::operator==(const TrendGridKey &other) const
{
    // std::tie compares through references, copying no strings; a field left out here would let
    // keys that differ in it pass as equal.
    const auto fields = [](const TrendGridKey &k) {
        return std::tie(k.size, k.pixelRatio, k.opaque, k.styleSheet, k.lineColor, k.skinId, k.rows,
            k.rowHeight, k.top, k.left, k.right, k.auction, k.auctionWidth, k.historyDays,
            k.historyCell, k.todayCells, k.todayCell);
    };
    return fields(*this) == fields(other);
}

} // namespace Viroz
