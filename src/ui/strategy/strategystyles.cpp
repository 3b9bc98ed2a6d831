/*
 * Joins fixed Qt style rules with the colours that the CacheManager singleton holds at the moment
 * of the call. No string is kept here, so a widget changes colour only when its caller asks again
 * and sets the new sheet. Some results are full rules with a selector and others bare
 * declarations, so the two kinds can't simply be appended to each other.
 */
#include "ui/strategy/strategystyles.h"

#include "cache/cachemanager.h"

namespace Viroz {
namespace StrategyStyles {

QString frame(const QString &objectName)
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("#") + objectName + QStringLiteral("{background-color:")
        + cache->backgroundColor + QStringLiteral(";border:1px solid ") + cache->borderColor
        + QStringLiteral(";border-radius:5px;}");
}

// Without a selector, Qt applies the colour to the widget and to its children too.
QString background()
{
    return QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor;
}

QString tabBar()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("background-color:") + cache->backgroundColor
        + QStringLiteral(";border:0px;border-bottom:1px solid ") + cache->borderColor
        + QStringLiteral(";");
}

// The bottom edge is left out because landscapeTable gives the table its own top border.
QString plateTitle()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("border:1px solid ") + cache->borderColor
        + QStringLiteral(";border-bottom:none;color:") + cache->orangeTextColor;
}

QString landscapeTable()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("QTableView{border:1px solid ") + cache->borderColor
        + QStringLiteral(";selection-background-color:") + cache->selectionColor
        + QStringLiteral("}");
}

QString poolTable()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("QTableView{border:none;background-color:") + cache->backgroundColor
        + QStringLiteral(";selection-background-color:") + cache->selectionColor
        + QStringLiteral(";}");
}

QString rightContainer()
{
    return QStringLiteral("#rightContainers{border: 1px solid ")
        + CacheManager::instance()->borderColor + QStringLiteral(";border-radius:5px}");
}

} // namespace StrategyStyles
} // namespace Viroz
