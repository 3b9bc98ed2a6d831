/*
 * Builds the style sheet strings and fonts of the home page and the watch list by joining fixed
 * rule text with colours read from the CacheManager singleton. Nothing is stored between calls: a
 * widget keeps the string it was given, so after a skin switch its owner has to ask for the sheet
 * and set it again, as MyStocksView::reloadStyle and MyStocksPanel::reloadStyle do. Some sheets
 * select by class or object name, others are bare declarations, which Qt also applies to the
 * widget's children. Within a rule a later declaration overrides an earlier one, so the order of
 * the border parts matters.
 */
#include "ui/home/homestyles.h"

#include "cache/cachemanager.h"

namespace Viroz {
namespace HomeStyles {

namespace {

// Looked up on each call rather than kept, and read through a const reference, so building a sheet
// cannot alter the skin.
const CacheManager &skin()
{
    return *CacheManager::instance();
}

// Spaces between two rules. The style sheet parser skips them, so the count changes the string but
// not the look; zero gives an empty string.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The grid colour of the watch-list page's frames: the skin's frame colour, the same in both
// skins.
QString gridColor()
{
    return skin().listBorderColor;
}

} // namespace

QFont font(int points, const QString &family)
{
    QFont result;
    // An empty family is not passed on, so the application's default family stays in force.
    if (!family.isEmpty())
        result.setFamily(family);
    // Pixels in spite of the parameter's name: font(12) asks for 12 pixels whatever the screen's
    // dpi. Qt refuses a size of zero or less.
    result.setPixelSize(points);
    return result;
}

// The bottom edge is left open and the top corners are round, while chart(), newsList() and
// unusualList() leave the top edge open and round the bottom, so a bar set above such a body reads
// as one frame. border-bottom:none has to follow the border shorthand, which would otherwise draw
// that side again.
QString titleBar()
{
    return QStringLiteral("#indexBar{border:1px solid ") + skin().borderColor
        + QStringLiteral(
            ";border-top-left-radius:5px;border-top-right-radius:5px;background-color:")
        + skin().backgroundColor + QStringLiteral(";border-bottom:none;}");
}

// The hover rule repeats the resting colours, so a selected button does not react to the pointer.
// The menu-indicator rule removes the arrow Qt draws on a button that has a menu.
QString selectedButton()
{
    const QString s = skin().selectedButtonColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + s
        + QStringLiteral(";background-color: ") + s
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid ")
        + s + QStringLiteral(";background-color: ") + s
        + QStringLiteral(
            ";color:white;border-radius:2px;}QPushButton::menu-indicator{image:none;}");
}

// Hovering changes the colours alone; border width and radius stay equal in both rules, so the
// button does not shift under the pointer.
QString normalButton()
{
    const QString b = skin().buttonColor;
    const QString hover = skin().hoverButtonColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + b
        + QStringLiteral(";background-color: ") + b
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid ")
        + hover + QStringLiteral(";background-color: ") + hover
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton::menu-indicator{image:none}");
}

// Qt selectors write the :: of a C++ namespace as --, so this matches Viroz::TrendView and classes
// derived from it. Renaming or moving that class without changing this text would drop the style
// without an error.
QString chart()
{
    return QStringLiteral("Viroz--TrendView{border-radius:5px;border:1px solid ")
        + skin().borderColor + QStringLiteral(";background-color:") + skin().backgroundColor
        + QStringLiteral(
            ";border-top:0px;border-top-left-radius:0px;border-top-right-radius:0px;}");
}

// Set on the table, the sheet also reaches its header, a child widget that the second rule picks
// out by class.
QString rankingTable()
{
    // The header too: where the columns end short of the list, the header's own face shows.
    return QStringLiteral("QTableView {background-color: ") + skin().backgroundColor
        + QStringLiteral("; border: 1px solid ") + skin().borderColor
        + QStringLiteral("; selection-background-color: ") + skin().selectionColor
        + QStringLiteral(";} QHeaderView {background-color: ") + skin().backgroundColor
        + QStringLiteral(";}");
}

// Light text on the title bar's face, and the same in the drop-down list, whose chosen entry
// takes the skin's drop-down accent.
QString rankingCombo()
{
    // Used for the entries and again as the selection colour, so the chosen entry differs by its
    // background alone.
    const QString text = skin().plainTextColor;
    const QString face = skin().backgroundColor;
    const QString frame = skin().borderColor;
    return QStringLiteral("QComboBox{color:") + text + QStringLiteral(";background-color:") + face
        + QStringLiteral(";border:1px solid ") + frame
        + QStringLiteral(";border-radius:2px;padding-left:4px;}")
        + QStringLiteral("QComboBox::drop-down{border:none;width:16px;}")
        // A styled drop-down draws no arrow of its own: without one the box did not look like a
        // choice.
        + QStringLiteral("QComboBox::down-arrow{image:url(:/window/images/down_triangle.png);}")
        + QStringLiteral("QComboBox QAbstractItemView{color:") + text
        + QStringLiteral(";background-color:") + face + QStringLiteral(";border:1px solid ") + frame
        + QStringLiteral(";selection-color:") + text
        + QStringLiteral(";selection-background-color:") + skin().comboAccentColor
        + QStringLiteral(";outline:none;}");
}

// The section frames take upColor, not the borderColor of the ranking table. The corner button is
// listed with the sections so that it gets the same frame.
QString plateHeader()
{
    return QStringLiteral("QHeaderView::section, QTableCornerButton::section{border:1px solid ")
        + skin().upColor + QStringLiteral("}") + QStringLiteral("QHeaderView{background-color: ")
        + skin().backgroundColor + QStringLiteral(";border:none;}");
}

QString noticeBar()
{
    return QStringLiteral("background-color:") + skin().backgroundColor
        + QStringLiteral(";border:1px solid ") + skin().borderColor
        + QStringLiteral(";border-top:none;");
}

// The radius is set for all four corners first and then zeroed for the top two; in the other order
// the top would be round again.
QString newsList()
{
    const QString background = skin().backgroundColor;
    return QStringLiteral("background-color:") + background
        + QStringLiteral(";border-radius:5px;border:1px solid ") + skin().borderColor
        + QStringLiteral(";background-color:") + background
        + QStringLiteral(";border-top:0px;border-top-left-radius:0px;border-top-right-radius:0px;");
}

QString unusualList()
{
    return QStringLiteral("background-color:") + skin().backgroundColor
        + QStringLiteral(";border:none;border:1px solid ") + skin().borderColor
        + QStringLiteral(
            ";border-top:none;border-bottom-left-radius:5px;border-bottom-right-radius:5px;");
}

// The colours are fixed, so this string is the same in every skin. The minimum height keeps the
// handle large enough to grab in a long list, where its proportional size would shrink to a few
// pixels.
QString listScrollBar()
{
    return QStringLiteral("QScrollBar:vertical{width:6px;border:none;}")
        + QStringLiteral("QScrollBar::handle:vertical{background:#23282c;border:1px solid "
                         "#23282c;border-radius:3px;min-height:40px}")
        + QStringLiteral(
            "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background-color:none;}");
}

// MyStocksView gives its frame this object name; the two must stay equal. Selecting by name keeps
// the border off the table inside the frame.
QString watchListContainer()
{
    return QStringLiteral("#MyStocksContainer{background-color:") + skin().backgroundColor
        + QStringLiteral(";border: 1px solid ") + skin().listBorderColor
        + QStringLiteral(";border-radius:5px}");
}

// The line under each row number uses the same colour as the one under the corner button in
// watchListTable().
QString watchListVerticalHeader()
{
    const QString background = skin().backgroundColor;
    return QStringLiteral("QHeaderView::section{background-color:") + background
        + QStringLiteral(";border:none;border-bottom:1px solid ") + skin().borderColor
        + QStringLiteral("}") + QStringLiteral("QHeaderView{background-color:") + background
        + QStringLiteral("}");
}

// The selection colour goes both to the table and to its ::item:selected rule; change them
// together, or selected cells and the table's own selection will differ.
QString watchListTable()
{
    const QString background = skin().backgroundColor;
    const QString border = skin().borderColor;
    const QString selection = skin().selectionColor;
    return QStringLiteral("QTableView{border-radius:5px;border:1px solid ") + border
        + QStringLiteral(";background-color: ") + background
        + QStringLiteral("; selection-background-color: ") + selection + QStringLiteral(";}")
        + blanks(32) + QStringLiteral("QTableView::item:selected{border: none;background-color:")
        + selection + QStringLiteral(";}") + blanks(32)
        + QStringLiteral("QTableCornerButton::section{margin:0px;padding:0px;background-color:")
        + background + QStringLiteral(";color:white;border:none;border-bottom:1px solid ") + border
        + QStringLiteral("}");
}

// Unlike listScrollBar(), the bar itself takes the skin's background, so it has to be set again
// after a skin switch.
QString watchListVerticalScrollBar()
{
    return QStringLiteral("QScrollBar:vertical{width:6px;border:none;background-color:")
        + skin().backgroundColor
        + QStringLiteral("}    QScrollBar::handle:vertical{background:#23282c;border:none;"
                         "border-radius:3px;min-height:40px;}    "
                         "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
                         "background-color:none;}");
}

// The vertical bar turned on its side, except that this handle has no minimum length.
QString watchListHorizontalScrollBar()
{
    return QStringLiteral("QScrollBar:horizontal{height:6px;border:none;background-color:")
        + skin().backgroundColor
        + QStringLiteral("}    QScrollBar::handle:horizontal{background:#23282c;border:none;"
                         "border-radius:3px}    "
                         "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{"
                         "background-color:none;}");
}

QString groupBar()
{
    return QStringLiteral("background-color: ") + skin().backgroundColor
        + QStringLiteral(";border-radius:5px;");
}

QString groupScrollArea()
{
    return QStringLiteral("background-color:") + skin().backgroundColor
        + QStringLiteral(";border:0px;");
}

// One sheet serves both states through :checked, so the button must be checkable, and choosing
// another group needs no new sheet. selectedButton() and normalButton() instead are two sheets to
// swap.
QString groupButton()
{
    const QString g = skin().buttonColor;
    const QString checked = skin().selectedButtonColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + g
        + QStringLiteral(";background-color: ") + g
        + QStringLiteral(";color:white;border-radius:2px;}") + blanks(5)
        + QStringLiteral("QPushButton:checked{border:0.5px solid ") + checked
        + QStringLiteral(";background-color: ") + checked
        + QStringLiteral(";color:white;border-radius:2px;}");
}

QString addGroupButton()
{
    // The same colours and rules as a tile's unselected button.
    return normalButton();
}

// The entry under the pointer takes the same accent as the chosen entry of rankingCombo().
QString groupMenu()
{
    return QStringLiteral("QMenu:item{color:#ffffff}") + blanks(25)
        + QStringLiteral("QMenu::item:selected{background-color:") + skin().comboAccentColor
        + QStringLiteral(";}");
}

// Set on the dialog, the class rules reach the label, field and buttons inside it. The label is
// transparent to show the dialog's face, while the field has its own background to stand apart
// from it.
QString groupNameDialog()
{
    const QString frame = skin().indexBarColor;
    return QStringLiteral("QInputDialog{background-color:") + skin().panelHeaderColor
        + QStringLiteral(";}QLabel{color:#ffffff;background:transparent;}")
        + QStringLiteral("QLineEdit{color:#ffffff;background-color:") + skin().backgroundColor
        + QStringLiteral(";border:1px solid ") + frame
        + QStringLiteral(";border-radius:2px;padding:3px 5px;selection-background-color:")
        + skin().menuHighlightColor
        + QStringLiteral(";}QPushButton{color:#ffffff;background-color:") + skin().buttonColor
        + QStringLiteral(";border:1px solid ") + frame
        + QStringLiteral(";border-radius:2px;padding:4px 18px;}QPushButton:hover{background-color:")
        + skin().hoverButtonColor + QStringLiteral(";}");
}

// gap is only the number of spaces between the rules: rowSubmenu(4) and rowSubmenu(8) look the
// same. Text is black at rest and white when selected, so each menu colour has to contrast with
// its own text colour.
QString rowSubmenu(int gap)
{
    return QStringLiteral("QMenu{background-color:") + skin().menuBackgroundColor
        + QStringLiteral("; border-radius:4px;}") + blanks(gap)
        + QStringLiteral("QMenu::item{color:#000; padding:5px 15px 5px 15px;}") + blanks(gap)
        + QStringLiteral("QMenu::item:selected{color:#fff;background-color:")
        + skin().menuHighlightColor + QStringLiteral(";}");
}

// Must match the object name MyStocksPanel gives its right-hand frame, including the final s.
QString rightContainer()
{
    return QStringLiteral("#rightContainers{background-color:") + skin().backgroundColor
        + QStringLiteral(";border: 1px solid ") + gridColor()
        + QStringLiteral(";border-radius:5px}");
}

// The name is copied into the selector, so it must be set before the call: "42" gives a rule
// starting QWidget#42. With roundedBottom the lower corners match the 5px radius of
// rightContainer(); without it all corners stay square.
QString chartBox(const QString &objectName, bool roundedBottom)
{
    return QStringLiteral("QWidget#") + objectName + QStringLiteral("{background-color:")
        + skin().backgroundColor + QStringLiteral(";border: 1px solid ") + gridColor()
        + (roundedBottom
                ? QStringLiteral(";border-bottom-left-radius:5px;border-bottom-right-radius:5px}")
                : QStringLiteral(";}"));
}

} // namespace HomeStyles
} // namespace Viroz
