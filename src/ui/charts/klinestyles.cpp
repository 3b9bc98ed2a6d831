/*
 * Builds button style sheets as plain strings, partly from TrendStyles and partly from the skin
 * colours in CacheManager. The colours are read at each call, so after a skin change an older
 * sheet no longer equals the text built here, and buttons have to be restyled before their state
 * is compared.
 */
#include "ui/charts/klinestyles.h"

#include "cache/cachemanager.h"
#include "ui/charts/trendstyles.h"

namespace Viroz {
namespace KlineStyles {

QString checkedIndicator()
{
    return TrendStyles::selectedButton();
}

QString uncheckedIndicator()
{
    return TrendStyles::plainButton();
}

QString checkedSignal()
{
    // Only the border follows the skin; the hover rule repeats the normal look, so a checked
    // button does not change under the pointer.
    const QString line = CacheManager::instance()->borderColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + line
        + QStringLiteral(";background-color: #0096ff;color:white;border-radius:2px;}"
                         "QPushButton:hover{border:0.5px solid ")
        + line
        + QStringLiteral(";background-color: #0096ff;color:white;border-radius:2px;}"
                         "QPushButton::menu-indicator{image:none}");
}

QString hiddenIndicator()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("QPushButton {background-color: ") + cache->buttonColor
        + QStringLiteral(";color:white;}QPushButton:hover{background-color: ")
        + cache->selectedButtonColor + QStringLiteral(";color:white;}");
}

QString selectedMode()
{
    // Fixed colours: this text is the same in every skin.
    return QStringLiteral(
        "QPushButton{border-radius:2px;border:none;background-color:#FA2933;color:#fff}");
}

QString unselectedMode()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("QPushButton{border-radius:2px;border:none;background-color:")
        + cache->buttonColor + QStringLiteral(";color:") + cache->modeButtonColor
        + QStringLiteral("}") + QString(36, QLatin1Char(' '))
        + QStringLiteral("QPushButton:hover{border-radius:2px;border:none;"
                         "background-color:#da5057;color:#fff}");
}

} // namespace KlineStyles
} // namespace Viroz
