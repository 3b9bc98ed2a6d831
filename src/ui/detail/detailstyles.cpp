/*
 * Builds style sheets by joining fixed Qt style sheet text with colours read from the shared
 * CacheManager at the moment of the call. The functions keep nothing and touch no widget: they
 * return text, and it takes effect only once a caller applies it. Buttons and scroll bars that
 * share their rules and differ in colour or direction go through tabStyle, strategyStyle and
 * scrollBar, while the other sheets are assembled in place. Some sheets select by class or object
 * name and so depend on names set elsewhere; others are bare declarations without a selector.
 */
#include "ui/detail/detailstyles.h"

#include "cache/cachemanager.h"

#include <QWidget>

namespace Viroz {
namespace DetailStyle {

namespace {

// Hands out the singleton itself, not a copy of its colours, so each sheet sees the values in
// force when it is built.
const CacheManager &skin()
{
    return *CacheManager::instance();
}

// The selector of a widget's own class: its namespace and class name joined by two hyphens.
QString classSelector(const QWidget *widget)
{
    // A colon starts a pseudo-state in a Qt selector, so Viroz::DetailSidePanel has to be written
    // Viroz--DetailSidePanel. The name comes from the meta-object: a subclass without Q_OBJECT
    // would yield its parent's name.
    return QString::fromLatin1(widget->metaObject()->className())
        .replace(QLatin1String("::"), QLatin1String("--"));
}

// The border takes the ground's colour in both states, so it does not stand out as a line. The
// tail is appended as it is and must be a complete rule of its own.
QString tabStyle(const QString &ground, const QString &hoverGround, const char *tail)
{
    return QStringLiteral("QPushButton {border:0.5px solid ") + ground
        + QStringLiteral(";background-color: ") + ground
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid ")
        + hoverGround + QStringLiteral(";background-color: ") + hoverGround
        + QStringLiteral(";color:white;border-radius:2px;}") + QLatin1String(tail);
}

// Unlike the tabs, the border keeps the chart line colour in both states; under the pointer only
// the ground changes, to the up colour.
QString strategyStyle(const QString &ground)
{
    const QString border = skin().chartLineColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + border
        + QStringLiteral(";background-color: ") + ground
        + QStringLiteral(";color:white;border-radius:5px;}QPushButton:hover{border:0.5px solid ")
        + border + QStringLiteral(";background-color: ") + skin().upColor
        + QStringLiteral(";color:white;border-radius:5px;}");
}

QString scrollBar(const char *orientation, const char *extent, bool minimumLength)
{
    // A bar's length runs across its extent: a vertical bar's height, a horizontal one's width.
    const QLatin1String length(qstrcmp(extent, "width") == 0 ? "height" : "width");
    // For "vertical", "width" and true this gives QScrollBar:vertical{width:6px;...} and a handle
    // ending in min-height:40px, which stops long content from shrinking the handle further. The
    // pieces join without separators, so each literal must bring its own braces and semicolons.
    return QStringLiteral("QScrollBar:") + QLatin1String(orientation) + QLatin1Char('{')
        + QLatin1String(extent) + QStringLiteral(":6px;border:none;background-color:")
        + skin().backgroundColor + QStringLiteral("}    QScrollBar::handle:")
        + QLatin1String(orientation)
        + QStringLiteral("{background:#23282c;border:none;border-radius:3px")
        + (minimumLength ? QStringLiteral(";min-") + length + QStringLiteral(":40px") : QString())
        + QStringLiteral("}    QScrollBar::add-page:") + QLatin1String(orientation)
        + QStringLiteral(",QScrollBar::sub-page:") + QLatin1String(orientation)
        + QStringLiteral("{background-color:none;}");
}

} // namespace

QString normalTab()
{
    // The menu-indicator rule hides the arrow Qt draws on a button that has a menu.
    return tabStyle(
        skin().buttonColor, skin().hoverButtonColor, "QPushButton::menu-indicator{image:none}");
}

QString selectedTab()
{
    // The same colour goes in for both states, so a selected tab does not react to the pointer.
    return tabStyle(skin().selectedButtonColor, skin().selectedButtonColor,
        "QPushButton::menu-indicator{image:none;}");
}

QString normalStrategy()
{
    return strategyStyle(skin().buttonColor);
}

QString selectedStrategy()
{
    // This ground is also the hover ground in strategyStyle, so a selected button stays unchanged
    // under the pointer, and an unselected one takes its look while hovered.
    return strategyStyle(skin().upColor);
}

QString topBar()
{
    // Without a selector, Qt applies these declarations to the widget and its descendants alike,
    // so a child that should look different needs a sheet of its own.
    return QStringLiteral(
               "border-top-left-radius:5px;border-top-right-radius:5px;border:1px solid ")
        + skin().borderColor + QStringLiteral(";background-color:") + skin().backgroundColor;
}

QString arrowButton()
{
    return QStringLiteral("border:none;");
}

QString tabScrollArea()
{
    return QStringLiteral("background-color:transparent;border:0px;");
}

QString sidePanelFrame(const QWidget *sidePanel)
{
    // Selecting by the panel's class keeps the border and rounded corners off its child widgets of
    // other classes.
    return classSelector(sidePanel) + QStringLiteral("{border-radius:5px;background-color: ")
        + skin().backgroundColor + QStringLiteral(";border:1px solid ") + skin().borderColor
        + QLatin1Char('}');
}

QString klineFrame()
{
    // The class name is spelled out here, as in trendFrame and infoFrame, so renaming the class or
    // its namespace means changing the text too; a selector that matches nothing fails silently.
    return QStringLiteral("Viroz--KlineView{border-radius:5px;background-color:")
        + skin().backgroundColor + QLatin1Char('}');
}

QString trendFrame()
{
    return QStringLiteral("Viroz--TrendView{border-radius:5px;background-color:")
        + skin().backgroundColor + QLatin1Char('}');
}

QString infoFrame()
{
    return QStringLiteral("Viroz--InfoView{border-radius:5px;background-color: ")
        + skin().backgroundColor + QLatin1Char('}');
}

QString leftTable()
{
    const CacheManager &s = skin();
    // The selection colour is given both to the view and to its selected items, whose own rule
    // also removes their border.
    return QStringLiteral("QTableView{border-radius:5px;border:none;background-color:")
        + s.backgroundColor + QStringLiteral(";selection-background-color:") + s.selectionColor
        + QStringLiteral(";}    QTableView::item:selected{border:none;background-color:")
        + s.selectionColor
        + QStringLiteral(";}    QHeaderView::section,QTableCornerButton::section{border:1px solid ")
        + s.borderColor + QStringLiteral(";}    QHeaderView{background-color:") + s.backgroundColor
        + QStringLiteral(";border-right:0.5px solid ") + s.listBorderColor + QStringLiteral(";}");
}

QString leftTableHorizontalScrollBar()
{
    return scrollBar("horizontal", "height", false);
}

QString leftTableVerticalScrollBar()
{
    return scrollBar("vertical", "width", true);
}

QString leftTableHeader()
{
    const QString header = skin().tableHeaderColor;
    return QStringLiteral("QHeaderView{background:") + header
        + QStringLiteral(";border:none;}    QHeaderView::section{background:") + header
        + QStringLiteral(";border:none;}");
}

QString adjustmentCombo()
{
    // A list that drops from the button, not the style's menu laid over it with the choice in
    // force on the button: near the top of the screen that menu pushed the choices above it out
    // of view.
    return QStringLiteral("QComboBox{color:#ffffff;combobox-popup:0}")
        + QString(28, QLatin1Char(' '))
        + QStringLiteral("QComboBox::item:selected{background-color:") + skin().comboAccentColor
        + QStringLiteral(";}");
}

QString infoTabBar()
{
    // Matches by object name, so the bar must carry exactly this one. Only the top corners are
    // rounded; infoPage rounds the bottom ones, and together they look like a single frame.
    return QStringLiteral("#bottomButtonForInfoView{border-top-left-radius:5px;border-top-right-"
                          "radius:5px;background-color:")
        + skin().backgroundColor + QStringLiteral(";border:1px solid ") + skin().borderColor
        + QLatin1Char('}');
}

QString infoTab(bool highlighted)
{
    const CacheManager &s = skin();
    // Highlighting changes the text colour alone. Hovering gives any tab the accent colour, so a
    // highlighted one keeps its look.
    return QStringLiteral("QPushButton {border:0.5px solid ") + s.borderColor
        + QStringLiteral(";background-color: ") + s.backgroundColor + QStringLiteral(";color:")
        + (highlighted ? s.accentColor : s.plainTextColor)
        + QStringLiteral(";}QPushButton:hover{border:0.5px solid ") + s.borderColor
        + QStringLiteral(";color:") + s.accentColor
        + QStringLiteral(";}QPushButton::menu-indicator{image:none}");
}

QString infoPage(const QString &objectName)
{
    // The name goes into the selector unescaped and must equal the page's object name.
    // border-top:none has to follow the border shorthand, because the later declaration wins; the
    // other way round, a line would return along the top.
    return QLatin1Char('#') + objectName
        + QStringLiteral("{border-bottom-left-radius:5px;border-bottom-right-radius:5px;border:1px "
                         "solid ")
        + skin().borderColor + QStringLiteral(";border-top:none;background-color: ")
        + skin().backgroundColor + QLatin1Char('}');
}

QString infoList()
{
    return QStringLiteral("QListView{background-color: ") + skin().backgroundColor
        + QStringLiteral("; border: none; selection-background-color: ") + skin().selectionColor
        + QStringLiteral(";}");
}

QString infoListScrollBar()
{
    // The same rules as scrollBar gives for a vertical bar without a minimum handle length.
    return QStringLiteral("QScrollBar:vertical{width:6px;border:none;background-color:")
        + skin().backgroundColor
        + QStringLiteral("}  QScrollBar::handle:vertical{background:#23282c;border:none;border-"
                         "radius:3px}  QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
                         "background-color:none;}");
}

QString emptyNotice()
{
    // Both values are fixed, so this text looks the same under each skin.
    return QStringLiteral("color:#d3d8df;background-color:transparent;");
}

QString strategyListButton()
{
    return QStringLiteral(
        "QPushButton{border-radius:2px;border:none;background-color:#FA2933;color:#fff}");
}

QString plateView()
{
    // Draws the border only and sets no ground, unlike infoPage.
    return QStringLiteral("#stockBlongsView{border-bottom-left-radius:5px;border-bottom-right-"
                          "radius:5px;border:1px solid ")
        + skin().borderColor + QStringLiteral(";border-top:none;}");
}

QString plateTable()
{
    const CacheManager &s = skin();
    // At zero width the border is not drawn, whatever its colour.
    return QStringLiteral("QTableView{background-color:") + s.backgroundColor
        + QStringLiteral(";border:0px solid ") + s.borderColor
        + QStringLiteral(";selection-background-color:") + s.selectionColor + QStringLiteral(";}");
}

QString plateTableScrollBar()
{
    return scrollBar("vertical", "width", true);
}

QString plateStockTable()
{
    const CacheManager &s = skin();
    // The corner button is styled through its table and keeps only a bottom line, in the colour
    // plateStockVerticalHeader uses under each row number.
    return QStringLiteral("QTableView{border-radius:5px;border:1px solid ") + s.borderColor
        + QStringLiteral(";background-color:") + s.backgroundColor
        + QStringLiteral(";selection-background-color:") + s.selectionColor
        + QStringLiteral(";}    QTableView::item:selected{border:none;background-color:")
        + s.selectionColor
        + QStringLiteral(";}    QTableView QTableCornerButton::section{margin:0px;padding:0px;"
                         "background-color:")
        + s.backgroundColor + QStringLiteral(";color:white;border:none;border-bottom:1px solid ")
        + s.borderColor + QStringLiteral(";}");
}

// Both directions come in one string because a second setStyleSheet call on the same widget would
// replace the first.
QString plateStockScrollBars()
{
    // The sideways handle keeps a length to take hold of, however many columns there are.
    return scrollBar("vertical", "width", true) + QStringLiteral("    ")
        + scrollBar("horizontal", "height", true);
}

QString plateStockVerticalHeader()
{
    const CacheManager &s = skin();
    return QStringLiteral("QHeaderView::section{background-color:") + s.backgroundColor
        + QStringLiteral(";border:none;border-bottom:1px solid ") + s.borderColor
        + QStringLiteral(";}    QHeaderView{background-color:") + s.backgroundColor
        + QStringLiteral(";}");
}

QString groupMenu()
{
    const CacheManager &s = skin();
    // Item text is fixed at black, and white when selected, so the skin's two menu colours must
    // leave those readable.
    return QStringLiteral("QMenu{background-color:") + s.menuBackgroundColor
        + QStringLiteral(";border-radius:4px;}QMenu::item{color:black;padding:5px 15px 5px "
                         "15px;}QMenu::item:selected{color:white;background-color:")
        + s.menuHighlightColor + QStringLiteral(";}");
}

} // namespace DetailStyle
} // namespace Viroz
