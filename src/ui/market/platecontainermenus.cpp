// Row menus of the market lists: the watch list and its groups for the board list, and the
// limit highlighting of the lists for the board and hot-spot member lists.

#include "ui/market/platecontainer.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "ui/market/marketstyles.h"
#include "ui/market/stocklistview.h"
#include "widgets/mystockedit.h"

#include <QMenu>

namespace Viroz {

namespace {

// The limit menu's texts are also its state: onUplimit reads the choice back from the action's
// text, so the entries must be built from these same constants.
const QString kShow = QStringLiteral("显示");
const QString kHide = QStringLiteral("不显示");
const QString kTick = QStringLiteral("   √");

} // namespace

// The tick marks the setting as cached when the menu is built; a value other than "1" counts as
// off and ticks the second entry. The menu belongs to owner and goes with it.
QMenu *PlateContainer::limitMenu(QMenu *owner)
{
    auto *menu = new QMenu(QStringLiteral("突出涨跌停"), owner);
    menu->setStyleSheet(MarketStyles::limitMenu());
    const bool on = CacheManager::instance()->getUserSettingFromCache(ListUplimitSetting).paramValue
        == QLatin1String("1");
    menu->addAction(on ? kShow + kTick : kShow);
    menu->addAction(on ? kHide : kHide + kTick);
    connect(menu, &QMenu::triggered, this, &PlateContainer::onUplimit);
    return menu;
}

void PlateContainer::onMenuLoaded(QModelIndex &index)
{
    menuRow = index.row();
    // Cleared before the range check, so a row out of range leaves an empty menu instead of the
    // last stock's entries.
    boardList->clearMenu();
    if (menuRow < 0 || menuRow >= shownRows.size()) {
        // A row the list no longer holds: no entries that could act on another stock.
        menuCode.clear();
        menuName.clear();
        return;
    }
    const RDQuoteSortDescModel row = shownRows.at(menuRow);
    // Code and name are copied, so the slots still act on this stock if shownRows changes while
    // the menu is open.
    menuCode = row.dtSecCode;
    menuName = row.name;
    CacheManager *cache = CacheManager::instance();
    QMenu *menu = boardList->contextMenu();

    auto *change = new QAction(cache->isStockIn(row.dtSecCode) ? QStringLiteral("删除自选股")
                                                               : QStringLiteral("添加自选股"),
        menu);
    connect(change, &QAction::triggered, this, &PlateContainer::modifyMyStock);
    boardList->addSubAction(change);

    const ProSecInfoList watchList = cache->getMyStockInfo();
    if (!watchList.vGroupInfo.isEmpty()) {
        auto *groups = new QMenu(QStringLiteral("添加自选股分组"), menu);
        groups->setStyleSheet(MarketStyles::groupMenu());
        for (const GroupInfo &group : watchList.vGroupInfo) {
            if (group.bIsDel)
                continue;
            QAction *entry = groups->addAction(QString::fromStdString(group.sGroupName));
            // The id travels with the action, and onGroupsTriggered reads it back as a string; the
            // group is never looked up by its displayed name.
            entry->setData(group.sGroupId);
        }
        connect(groups, &QMenu::triggered, this, &PlateContainer::onGroupsTriggered);
        boardList->addSubMenu(groups);
    }
    boardList->addSubMenu(limitMenu(menu));
}

void PlateContainer::onHotMuneLoaded(QModelIndex &index)
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    hotStockList->clearMenu();
    hotStockList->addSubMenu(limitMenu(hotStockList->contextMenu()));
}

void PlateContainer::addToWatchList(
    const QString &code, const QString &name, const QString &groupId)
{
    MyStockEdit::addStock(this, groupId, code, name);
}

void PlateContainer::removeFromWatchList(const QString &code)
{
    if (!CacheManager::instance()->isStockIn(code))
        return;
    MyStockEdit::removeStock(QString(), code);
}

// Asks the cache again at the click instead of relying on the entry's label, so the choice between
// adding and removing follows the state at that moment.
void PlateContainer::modifyMyStock()
{
    if (menuCode.isEmpty())
        return;
    if (CacheManager::instance()->isStockIn(menuCode))
        removeFromWatchList(menuCode);
    else
        addToWatchList(menuCode, menuName, QString());
}

void PlateContainer::onGroupsTriggered(QAction *action)
{
    if (menuCode.isEmpty() || !action)
        return;
    const QString groupId = action->data().toString();
    // A stock already in the chosen group is not added to it a second time.
    if (CacheManager::instance()->isExist(groupId, menuCode))
        return;
    addToWatchList(menuCode, menuName, groupId);
}

void PlateContainer::onUplimit(QAction *action)
{
    // The ticked entry is the value already in force, so choosing it stores nothing.
    if (!action || action->text().endsWith(kTick))
        return;
    CacheManager *cache = CacheManager::instance();
    e_UserSettings setting;
    setting.uid = cache->account ? cache->account->iAccountId : 0;
    setting.settingType = ListUplimitSetting;
    setting.lineType = 0;
    setting.paramName = QStringLiteral("列表涨跌停");
    // Ticked texts have returned above, so the bare text is compared whole. It must be an exact
    // match: "不显示" ends with "显示", yet has to store "0".
    setting.paramValue = action->text() == kShow ? QStringLiteral("1") : QStringLiteral("0");
    setting.defaultValue = QStringLiteral("1");
    cache->setUserSetting(setting);
}

} // namespace Viroz
