/*
 * Builds the entries of a stock's right-click menu and carries out the one chosen. Each action
 * holds its stock's fields in its data, so the functions share no state: fill() writes the lists,
 * and modifyMyStock() and addToGroup() read them back by position before calling MyStockEdit.
 */
#include "ui/discover/watchlistmenu.h"

#include "cache/cachemanager.h"
#include "domain/portfolio.h"
#include "widgets/mystockedit.h"

#include <QAction>
#include <QMenu>

namespace Viroz {
namespace WatchListMenu {

namespace {

const QString kAdd = QStringLiteral("添加自选股");
// Also the mark by which modifyMyStock() tells removal from adding, so the entry's text must stay
// exactly this constant.
const QString kRemove = QStringLiteral("删除自选股");

QString groupMenuStyle()
{
    const CacheManager *cache = CacheManager::instance();
    const QString gap(36, QLatin1Char(' '));
    return QStringLiteral("QMenu{background-color:") + cache->menuBackgroundColor
        + QStringLiteral("; border-radius:4px;}") + gap
        + QStringLiteral("QMenu::item{color:#000; padding:5px 15px 5px 15px;}") + gap
        + QStringLiteral("QMenu::item:selected{color:#fff;background-color:")
        + cache->menuHighlightColor + QStringLiteral(";}");
}

} // namespace

Entries fill(QMenu *menu, const QString &code, const QString &name)
{
    // Submenus are children of the menu and would outlive clear(); entries are owned by the
    // menu, which clear() deletes.
    for (QMenu *old : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    menu->clear();

    CacheManager *cache = CacheManager::instance();
    Entries entries;
    entries.main = new QAction(cache->isStockIn(code) ? kRemove : kAdd, menu);
    entries.main->setData(QStringList { code, name });
    menu->addAction(entries.main);

    const ProSecInfoList watchList = cache->getMyStockInfo();
    // Returning here leaves groups null, which popUp() tests before connecting the submenu.
    if (watchList.vGroupInfo.isEmpty())
        return entries;
    entries.groups = new QMenu(QStringLiteral("添加自选股分组"), menu);
    entries.groups->setStyleSheet(groupMenuStyle());
    for (const GroupInfo &group : watchList.vGroupInfo) {
        if (group.bIsDel)
            continue;
        auto *entry = new QAction(QString::fromStdString(group.sGroupName), entries.groups);
        // The group id comes first, so code and name sit at 1 and 2 here but at 0 and 1 in the
        // main entry; addToGroup() relies on this order.
        entry->setData(QStringList { group.sGroupId, code, name });
        entries.groups->addAction(entry);
    }
    menu->addMenu(entries.groups);
    return entries;
}

void modifyMyStock(QAction *main, QWidget *parent)
{
    if (!main)
        return;
    // value() yields an empty string for a missing field, where at() would need a valid index.
    const QStringList fields = main->data().toStringList();
    const QString code = fields.value(0);
    if (main->text() == kRemove) {
        MyStockEdit::removeStock(QString(), code);
        return;
    }
    // The empty argument stands where addToGroup() passes a group id.
    MyStockEdit::addStock(parent, QString(), code, fields.value(1));
}

void addToGroup(QAction *entry, QWidget *parent)
{
    if (!entry)
        return;
    const QStringList fields = entry->data().toStringList();
    MyStockEdit::addStock(parent, fields.value(0), fields.value(1), fields.value(2));
}

} // namespace WatchListMenu
} // namespace Viroz
