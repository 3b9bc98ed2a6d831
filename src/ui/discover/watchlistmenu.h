#pragma once

// The right-click menu of the connect tables: add the row's stock to the watch list or take it
// out, or add it to one watch-list group, within the 200-stock limit. The pages own the slots;
// building the entries and carrying out a choice live here once.

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QString>

class QWidget;

namespace Viroz {
namespace WatchListMenu {

struct Entries
{
    QAction *main = nullptr; // "添加自选股" or "删除自选股"
    QMenu *groups = nullptr; // "添加自选股分组"; null without groups
};

// Empties menu, with everything a previous request put there, and fills it for the row. Each
// entry carries the fields its choice needs as a list, so names may hold any character.
Entries fill(QMenu *menu, const QString &code, const QString &name);

// Fills menu for the row, wires its entries to the page's onModifyMyStock and
// onGroupsTriggered, and runs it at the pointer.
template<typename Page>
void popUp(Page *page, QMenu *menu, const QString &code, const QString &name)
{
    const Entries entries = fill(menu, code, name);
    QObject::connect(entries.main, &QAction::triggered, page, &Page::onModifyMyStock);
    if (entries.groups)
        QObject::connect(entries.groups, &QMenu::triggered, page, &Page::onGroupsTriggered);
    menu->exec(QCursor::pos());
}

// The main entry chosen: removes the stock from the whole watch list, or adds it unless the
// list is full (then the limit notice shows over parent).
void modifyMyStock(QAction *main, QWidget *parent);
// A group entry chosen: adds the stock to that group unless the group is full.
void addToGroup(QAction *entry, QWidget *parent);

} // namespace WatchListMenu
} // namespace Viroz
