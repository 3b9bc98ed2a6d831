/*
 * Splices the colours CacheManager holds at the moment of the call into fixed style sheet text, so
 * a sheet already set on a widget keeps its old colours until it is built and set again. For tabs,
 * styleTab leaves the selected state on the button as a dynamic property, and restyleTabs later
 * finds the buttons by that property and rebuilds their sheets. The table sheets leave no such
 * mark, so their users have to ask for them again after a skin switch.
 */
#include "ui/discover/discoverstyles.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/discover/discoverresources.h"

#include <QIcon>
#include <QPushButton>

namespace Viroz {
namespace DiscoverStyles {

QString tabButton(bool selected)
{
    const CacheManager *cache = CacheManager::instance();
    const QString normal = selected ? cache->selectedButtonColor : cache->buttonColor;
    // A selected tab hovers in its own colour, so only the unselected ones react to the mouse.
    const QString hovered = selected ? cache->selectedButtonColor : cache->hoverButtonColor;
    return QStringLiteral("QPushButton {border:0.5px solid ") + normal
        + QStringLiteral(";background-color: ") + normal
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid ")
        + hovered + QStringLiteral(";background-color: ") + hovered
        + QStringLiteral(";color:white;border-radius:2px;}QPushButton::menu-indicator{image:none")
        + (selected ? QStringLiteral(";}") : QStringLiteral("}"));
}

namespace {

const char kTabSelected[] = "discoverTabSelected";

} // namespace

void styleTab(QPushButton *button, bool selected)
{
    button->setProperty(kTabSelected, selected);
    button->setStyleSheet(tabButton(selected));
}

void restyleTabs(QWidget *root)
{
    // The search is recursive, so tabs nested deep inside pages are reached, but root itself is
    // not among the results.
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        const QVariant selected = button->property(kTabSelected);
        // A button that never went through styleTab yields an invalid variant and keeps its sheet;
        // a stored false is still valid, so unselected tabs are restyled too.
        if (selected.isValid())
            button->setStyleSheet(tabButton(selected.toBool()));
    }
}

// Only the colours read from the cache follow the skin; the scroll bar handles are fixed at
// #23282c.
QString connectTable()
{
    const CacheManager *cache = CacheManager::instance();
    const QString page = cache->backgroundColor;
    const QString frame = cache->borderColor;
    const QString selection = cache->selectionColor;
    return QStringLiteral("QTableView{border-radius:5px;border:1px solid ") + frame
        + QStringLiteral(";background-color:") + page
        + QStringLiteral(";selection-background-color:") + selection
        + QStringLiteral(";}QTableView::item:selected{border:none;background-color:") + selection
        + QStringLiteral(";}QTableCornerButton::section{padding:1px;background-color:") + page
        + QStringLiteral(";color:white;border:none;border-bottom:1px solid ") + frame
        + QStringLiteral(";}QScrollBar:vertical{width:6px;border:none;background-color:") + page
        + QStringLiteral(";}QScrollBar::handle:vertical{background:#23282c;border:none;"
                         "border-radius:3px;min-height:40px;}QScrollBar::add-page:vertical,"
                         "QScrollBar::sub-page:vertical{background:none;}"
                         "QScrollBar:horizontal{height:6px;border:none;background-color:")
        + page
        + QStringLiteral(";}QScrollBar::handle:horizontal{background:#23282c;border:none;"
                         "border-radius:3px;}QScrollBar::add-page:horizontal,"
                         "QScrollBar::sub-page:horizontal{background:none;}");
}

QString connectRowHeader()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("QHeaderView::section{padding:1px;background-color:")
        + cache->backgroundColor + QStringLiteral(";border:none;border-bottom:1px solid ")
        + cache->borderColor + QLatin1Char('}');
}

QPushButton *calendarButton(QWidget *parent, const QString &date)
{
    // Comes before the icon is made, because Qt looks its ":/" path up among the resources
    // registered by then.
    initDiscoverResources();
    auto *button = new QPushButton(date, parent);
    button->setFixedSize(120, 25);
    // Right to left puts the icon after the date instead of before it.
    button->setLayoutDirection(Qt::RightToLeft);
    button->setIcon(QIcon(QStringLiteral(":/window/images/calendar@2x.png")));
    button->setStyleSheet(QStringLiteral("color:#E6E6E6;font-family:") + FONT_FAMILY_DIGITS
        + QStringLiteral(";font-size: 13px;background-color:#000000;"));
    return button;
}

} // namespace DiscoverStyles
} // namespace Viroz
