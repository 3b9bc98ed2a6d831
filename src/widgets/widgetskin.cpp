#include "widgets/widgetskin.h"

#include "cache/cachemanager.h"

namespace Viroz::WidgetSkin {

QString riseColor()
{
    return CacheManager::instance()->upColor;
}

QString fallColor()
{
    return CacheManager::instance()->downColor;
}

QString baseBackgroundColor()
{
    return CacheManager::instance()->backgroundColor;
}

QString selectionColor()
{
    return CacheManager::instance()->selectionColor;
}

QString nameColor()
{
    return CacheManager::instance()->orangeTextColor;
}

QString secondaryTextColor()
{
    return CacheManager::instance()->plainTextColor;
}

// The cache manager keeps the blue of menu highlights under its combo-box accent field and the
// accent blue, the same in both skins, under its menu-highlight field.
QString menuHighlightColor()
{
    return CacheManager::instance()->comboAccentColor;
}

QString menuBackgroundColor()
{
    return CacheManager::instance()->menuBackgroundColor;
}

QString accentColor()
{
    return CacheManager::instance()->menuHighlightColor;
}

QString largeTradeColor()
{
    return CacheManager::instance()->magentaTextColor;
}

QString smallTradeColor()
{
    return CacheManager::instance()->fallCandleColor;
}

QString frameBorderColor()
{
    return CacheManager::instance()->borderColor;
}

} // namespace Viroz::WidgetSkin
