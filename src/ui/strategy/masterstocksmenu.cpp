// The row menu of the strategy page's stock tables: the watch list and its groups.

#include "ui/strategy/masterstockspanel.h"

#include "cache/cachemanager.h"
#include "model/masterstrategymodel.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/tssmodel.h"
#include "model/tsszzmodel.h"
#include "widgets/mystockedit.h"
#include "widgets/simplestocktable.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace Viroz {

namespace {

const QString kRemove = QStringLiteral("del");
const QString kAdd = QStringLiteral("add");

// Serves models whose rows carry sDtSecCode and sSecName. On a wrong model type or a row outside
// the list it returns false and leaves both outputs untouched, so calls for several types can be
// chained.
template<typename Model>
bool identityOf(const QAbstractItemModel *model, int row, QString *code, QString *name)
{
    auto *typed = qobject_cast<const Model *>(model);
    if (!typed || row < 0 || row >= typed->rows.size())
        return false;
    *code = typed->rows.at(row).sDtSecCode;
    *name = typed->rows.at(row).sSecName;
    return true;
}

} // namespace

// Tries the concrete model types in turn, since each keeps the code and name under its own fields.
// For the first two types a row past the end stops the search at once, as no other cast could
// match that model.
bool MasterStocksPanel::rowIdentity(
    const QAbstractItemModel *model, int row, QString *code, QString *name) const
{
    if (row < 0 || !model)
        return false;
    if (auto *stocks = qobject_cast<const RDQuotePlateSortModel *>(model)) {
        if (row >= stocks->rows.size())
            return false;
        *code = stocks->rows.at(row).dtSecCode;
        *name = stocks->rows.at(row).name;
        return true;
    }
    if (auto *pool = qobject_cast<const MasterStrategyModel *>(model)) {
        if (row >= pool->m_stockList.size())
            return false;
        *code = pool->m_stockList.at(row).dtSecCode;
        *name = pool->m_stockList.at(row).name;
        return true;
    }
    // The second type is tried when the first call fails; both outputs are still unwritten at that
    // point.
    return identityOf<TSSZZModel>(model, row, code, name)
        || identityOf<TSSModel>(model, row, code, name);
}

void MasterStocksPanel::onMenuRequest(const QModelIndex &index)
{
    // The table comes from sender(), so this has to run as a slot of the table's signal; a direct
    // call finds no table and returns.
    auto *table = qobject_cast<SimpleStockTable *>(sender());
    if (!table || index.row() < 0 || index.column() < 0 || !index.model())
        return;
    QString code;
    QString name;
    // A row without a code gets no menu, because both kinds of entry act on the code.
    if (!rowIdentity(table->model(), index.row(), &code, &name) || code.isEmpty())
        return;
    QMenu *menu = table->m_menu;
    // The entries and the submenu of the last opening belong to the menu and go now.
    menu->clear();
    // A submenu's action belongs to the submenu itself, so clear() removes the entry but leaves
    // the QMenu object as a child. Without this loop one more would pile up at each opening.
    for (QMenu *old : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    for (QAction *old : menu->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();

    CacheManager *cache = CacheManager::instance();
    // The state is read once per opening and fixes both the label and the command word stored in
    // the entry, so the two agree when it is clicked.
    const bool held = cache->isStockIn(code);
    auto *entry
        = new QAction(held ? QStringLiteral("删除自选股") : QStringLiteral("添加自选股"), menu);
    // Fields as a list: a colon in a code or a name stays data.
    entry->setData(QStringList { held ? kRemove : kAdd, code, name });
    connect(entry, &QAction::triggered, this, &MasterStocksPanel::onModifyMyStock);
    menu->addAction(entry);

    const ProSecInfoList watchList = cache->getMyStockInfo();
    if (!watchList.vGroupInfo.isEmpty()) {
        auto *groups = new QMenu(QStringLiteral("添加自选股分组"), menu);
        groups->setStyleSheet(QStringLiteral("QMenu{background-color:") + cache->menuBackgroundColor
            + QStringLiteral(
                ";color:#000;border-radius:4px;}      QMenu::item{color:#000;padding:5px "
                "25px 5px 15px;}      QMenu::item:selected{color:#fff; "
                "background-color:")
            + cache->menuHighlightColor + QStringLiteral(";}"));
        for (const GroupInfo &group : watchList.vGroupInfo) {
            // Groups marked as deleted are still in the cached list and are passed over here.
            if (group.bIsDel)
                continue;
            QAction *target = groups->addAction(QString::fromStdString(group.sGroupName));
            // The order here is code, group id, name, unlike the first entry's command, code,
            // name. onGroupsTriggered() reads these positions, so change both together.
            target->setData(QStringList { code, group.sGroupId, name });
        }
        if (!groups->actions().isEmpty())
            menu->addSeparator();
        menu->addMenu(groups);
        connect(groups, &QMenu::triggered, this, &MasterStocksPanel::onGroupsTriggered);
    }
    // exec() returns when the menu closes; the slots of a chosen entry run from inside this call.
    menu->exec(QCursor::pos());
}

void MasterStocksPanel::onModifyMyStock()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QStringList fields = action->data().toStringList();
    // The entry was stored as command, code, name; any other length is not one of these entries.
    if (fields.size() != 3)
        return;
    if (fields.at(0) == kRemove)
        MyStockEdit::removeStock(QString(), fields.at(1));
    else
        MyStockEdit::addStock(this, QString(), fields.at(1), fields.at(2));
}

void MasterStocksPanel::onGroupsTriggered(QAction *action)
{
    if (!action)
        return;
    const QStringList fields = action->data().toStringList();
    if (fields.size() != 3)
        return;
    // Group id, code and name are taken from positions 1, 0 and 2, matching the order stored in
    // onMenuRequest().
    MyStockEdit::addStock(this, fields.at(1), fields.at(0), fields.at(2));
}

} // namespace Viroz
