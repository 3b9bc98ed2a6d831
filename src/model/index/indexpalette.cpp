/*
 * Builds a palette by value from the colour settings that the shared CacheManager holds at the
 * moment of the call, so a caller keeps consistent colours through one paint and has to call again
 * to see a skin change.
 */
#include "model/index/indexpalette.h"

#include "cache/cachemanager.h"

namespace Viroz {

IndexPalette IndexPalette::current()
{
    const CacheManager *cache = CacheManager::instance();
    IndexPalette palette;
    palette.skinId = cache->skinId;
    palette.rise = QColor(cache->upColor);
    palette.fall = QColor(cache->downColor);
    palette.grid = QColor(cache->chartLineColor);
    palette.title = QColor(cache->indicatorLineColor);
    palette.fallingBar = QColor(cache->fallCandleColor);
    // Filling with the background colour is what makes a rising bar look hollow.
    palette.risingFill = QColor(cache->backgroundColor);
    palette.risingVolume = QColor(cache->modeButtonColor);
    palette.accent = QColor(cache->accentColor);
    palette.inflow = QColor(cache->inflowColor);
    palette.outflow = QColor(cache->outflowColor);
    palette.banker[0] = QColor(cache->bankerCandleColor1);
    palette.banker[1] = QColor(cache->bankerCandleColor2);
    palette.banker[2] = QColor(cache->bankerCandleColor3);
    palette.banker[3] = QColor(cache->bankerCandleColor4);
    palette.trendRed = QColor(cache->trendSignalRedColor);
    palette.trendBlue = QColor(cache->trendSignalBlueColor);
    return palette;
}

} // namespace Viroz
