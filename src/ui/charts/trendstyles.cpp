/*
 * Joins fixed Qt style sheet text with colours read at the moment of the call, and keeps no state
 * of its own. A returned string does not follow later colour changes, so a widget keeps its old
 * look until its caller applies a fresh one.
 */
#include "ui/charts/trendstyles.h"

#include "cache/cachemanager.h"
#include "core/constants.h"

namespace Viroz {
namespace TrendStyles {

// Qt style sheets write the namespace separator of a class name as two hyphens, so the selector
// must change if the class or its namespace is renamed.
QString popupChart()
{
    // Only the chart itself is framed; a bare rule would frame every pane, button and label in
    // it.
    return QStringLiteral("Viroz--TrendView{border: 1px solid #4a515b; background-color: ")
        + CacheManager::instance()->backgroundColor + QStringLiteral("}");
}

// The hover rule repeats the normal colour, so a selected button does not react to the pointer.
QString selectedButton()
{
    const QString c = CacheManager::instance()->selectedButtonColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + c
        + QStringLiteral(";background-color: ") + c
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid ")
        + c + QStringLiteral(";background-color: ") + c
        + QStringLiteral(
            ";color:white;border-radius:2px;}QPushButton::menu-indicator{image:none;}");
}

QString plainButton()
{
    const CacheManager *cache = CacheManager::instance();
    const QString u = cache->buttonColor;
    const QString h = cache->hoverButtonColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + u
        + QStringLiteral(";background-color: ") + u
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid ")
        + h + QStringLiteral(";background-color: ") + h
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton::menu-indicator{image:none}");
}

// The blanks fall between rules, where they do not affect parsing. The padding goes in verbatim
// and gets its semicolon here: "4px 8px" becomes "padding:4px 8px;".
QString menu(int spaces, const char *padding)
{
    const CacheManager *cache = CacheManager::instance();
    const QString gap(spaces, QLatin1Char(' '));
    return QStringLiteral("QMenu{background-color:") + cache->menuBackgroundColor
        + QStringLiteral(";color:#000;border-radius:4px;}") + gap
        + QStringLiteral("QMenu::item{color:#000;padding:") + QLatin1String(padding)
        + QStringLiteral(";}") + gap
        + QStringLiteral("QMenu::item:selected{color:#fff; background-color:")
        + cache->menuHighlightColor + QStringLiteral(";}");
}

// Takes neither colour from CacheManager, unlike the other sheets.
QString cursorLabel()
{
    return QStringLiteral("QLabel {background-color: ") + COLOR_CURSOR_LABEL
        + QStringLiteral(";color: ") + COLOR_TEXT + QStringLiteral("}");
}

} // namespace TrendStyles
} // namespace Viroz
