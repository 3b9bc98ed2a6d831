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

QString dialogButtonSheet(bool isDefault)
{
    const bool classic = CacheManager::instance()->skinId == 2;
    if (isDefault) {
        return classic
            ? QStringLiteral("QPushButton{background-color:#b00000;color:#fafafa;border:none;"
                             "border-radius:3px;}QPushButton:hover{background-color:#d01010;}")
            : QStringLiteral("QPushButton{background-color:#0096ff;color:#ffffff;border:none;"
                             "border-radius:3px;}QPushButton:hover{background-color:#188be6;}");
    }
    return classic ? QStringLiteral("QPushButton{background-color:#0c0c0c;color:#d3d8df;"
                                    "border:1px solid #b00000;border-radius:3px;}"
                                    "QPushButton:hover{background-color:#2a0808;}")
                   : QStringLiteral("QPushButton{background-color:#2c3137;color:#d3d8df;"
                                    "border:none;border-radius:3px;}"
                                    "QPushButton:hover{background-color:#3a4048;}");
}

} // namespace Viroz::WidgetSkin
