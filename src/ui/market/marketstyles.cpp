/*
 * Builds the style sheet strings of the market pages from the colours that CacheManager holds at
 * the moment of the call. A widget keeps the string it was given, so a skin change shows only
 * after the function is called and its result set again, as PlateContainer::reloadStyle() does.
 * The table sheets are put together from shared helpers for header sections and selected rows, so
 * a change in a helper reaches the lists and the rankings alike.
 */
#include "ui/market/marketstyles.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/charts/trendstyles.h"

namespace Viroz {
namespace MarketStyles {

namespace {

const CacheManager *skin()
{
    return CacheManager::instance();
}

// The blanks only separate one rule from the next; a style sheet gives them no meaning.
QString gap(int blanks)
{
    return QString(blanks, QLatin1Char(' '));
}

// With margin set, the header also keeps 5 pixels free at its right; rankingHeader() alone asks
// for that.
QString sectionRules(bool margin)
{
    return QStringLiteral("QHeaderView::section, QTableCornerButton::section{border:1px solid ")
        + skin()->upColor + QStringLiteral("}") + gap(36)
        + QStringLiteral("QHeaderView{background-color: ") + skin()->backgroundColor
        + (margin ? QStringLiteral(";margin-right:5px") : QString())
        + QStringLiteral(";border-right: 0.5px solid ") + skin()->listBorderColor
        + QStringLiteral("}");
}

QString selectedItemRule()
{
    return QStringLiteral("QTableView::item:selected{border: none;background-color:")
        + skin()->selectionColor + QStringLiteral(";}");
}

} // namespace

// Bare declarations without a selector: Qt applies them to the widget they are set on and to its
// children as well.
QString page()
{
    const QString frame = skin()->listBorderColor;
    return QStringLiteral("border-right: 1px solid ") + frame
        + QStringLiteral(";border-left: 1px solid ") + frame
        + QStringLiteral(";border-bottom: 1px solid ") + frame
        + QStringLiteral(";border-bottom-right-radius:5px;border-bottom-left-radius:5px;");
}

QString page(const QString &objectName)
{
    // For "hotspot" the result is #hotspot{...}, which matches nothing unless the widget carries
    // exactly that object name.
    return QLatin1Char('#') + objectName + QLatin1Char('{') + page() + QLatin1Char('}');
}

QString list()
{
    return QStringLiteral("QTableView {border:none;background-color: ") + skin()->backgroundColor
        + QStringLiteral("; selection-background-color: ") + skin()->selectionColor
        + QStringLiteral(";}") + gap(36) + selectedItemRule() + gap(36) + sectionRules(false);
}

QString header()
{
    return sectionRules(false);
}

QString buttonBar()
{
    // The order counts: border:none after border-top would take the top line away again.
    return QStringLiteral("border:none;border-top:1px solid ") + skin()->borderColor
        + QStringLiteral(";background-color:") + skin()->backgroundColor + QLatin1Char(';');
}

QString tabBar()
{
    return QStringLiteral("border:1px solid ") + skin()->borderColor
        + QStringLiteral(";background-color:") + skin()->backgroundColor
        + QStringLiteral(";border-top-left-radius:5px;border-top-right-radius:5px;");
}

QString chartBox()
{
    // The selector is tied to the object name that PlateContainer gives its chart box.
    return QStringLiteral("#rightContainers{background-color:") + skin()->backgroundColor
        + QStringLiteral(";border: 1px solid ") + skin()->listBorderColor
        + QStringLiteral(";border-radius:5px}");
}

QString rankingTable()
{
    return QStringLiteral("QTableView {border:1px solid ") + skin()->borderColor
        + QStringLiteral(";background-color: ") + skin()->backgroundColor
        + QStringLiteral("; selection-background-color: ") + skin()->selectionColor
        + QStringLiteral(";border-top:none;}") + gap(36) + selectedItemRule() + gap(36)
        + sectionRules(false);
}

QString rankingHeader()
{
    return sectionRules(true);
}

QString rankingLabel()
{
    return QStringLiteral("color:#fff;background-color:") + skin()->backgroundColor
        + QStringLiteral(";border:1px solid ") + skin()->listBorderColor
        + QStringLiteral(";border-radius:0px;border-top-left-radius:5px;"
                         "border-top-right-radius:5px;");
}

QString groupMenu()
{
    return TrendStyles::menu(29, "5px 25px 5px 15px");
}

QString limitMenu()
{
    return QStringLiteral("QMenu{background-color:") + skin()->menuBackgroundColor
        + QStringLiteral("; border-radius:4px;}") + gap(32)
        + QStringLiteral("QMenu::item{color:#000; padding:5px 15px 5px 15px;}") + gap(32)
        + QStringLiteral("QMenu::item:selected{color:#fff;background-color:")
        + skin()->menuHighlightColor + QStringLiteral(";}");
}

QString highlightOrGrey(double x)
{
    // The comparison is exact, so -0.01 stands out as well as 5.
    return x != 0 ? skin()->orangeTextColor : COLOR_TEXT;
}

} // namespace MarketStyles
} // namespace Viroz
