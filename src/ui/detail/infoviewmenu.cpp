// The watch-list menu of the information panel's plate tables.

#include "ui/detail/infoview.h"

#include "cache/cachemanager.h"
#include "model/rdquotedata.h"
#include "ui/detail/detailstyles.h"
#include "widgets/mystockedit.h"
#include "widgets/simplestocktable.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace Viroz {

namespace {

// onModifyMyStock compares the clicked entry's text with kRemove, so these captions also decide
// which action runs.
const QString kRemove = QStringLiteral("删除自选股");
const QString kAdd = QStringLiteral("添加自选股");

} // namespace

void InfoView::onMenuLoaded(const QModelIndex &index)
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    // The sender is the table that was clicked, and its own menu is refilled from its own model; a
    // row past the end of the model's list is ignored.
    auto *table = qobject_cast<SimpleStockTable *>(sender());
    auto *model = table ? qobject_cast<RDQuoteData *>(table->model()) : nullptr;
    if (!model || index.row() >= model->rows.size())
        return;
    QMenu *menu = table->m_menu;
    // The menu owns the entries of its last build, which go with clear(); the group submenu is
    // only its child, and goes by itself.
    qDeleteAll(menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    menu->clear();
    const QString code = model->rows.at(index.row()).dtSecCode;
    const QString name = model->rows.at(index.row()).name;
    CacheManager *cache = CacheManager::instance();

    QAction *entry = menu->addAction(cache->isStockIn(code) ? kRemove : kAdd);
    // The entry carries its own copy of the code and name, read back by position, so a change of
    // rows while the menu is open cannot redirect the click.
    entry->setData(QStringList { code, name });
    connect(entry, &QAction::triggered, this, &InfoView::onModifyMyStock);

    const ProSecInfoList watchList = cache->getMyStockInfo();
    if (!watchList.vGroupInfo.isEmpty()) {
        auto *groups = new QMenu(QStringLiteral("添加自选股分组"), menu);
        groups->setStyleSheet(DetailStyle::groupMenu());
        for (const GroupInfo &group : watchList.vGroupInfo) {
            // Groups marked deleted are still in the list.
            if (group.bIsDel)
                continue;
            QAction *target = groups->addAction(QString::fromUtf8(group.sGroupName.c_str()));
            // Here the group id comes first, so the code is at 1 and the name at 2, one place
            // later than in the entry above.
            target->setData(QStringList { group.sGroupId, code, name });
        }
        // One connection on the submenu covers its entries; the chosen action arrives as the
        // argument.
        connect(groups, &QMenu::triggered, this, &InfoView::onGroupsTriggered);
        menu->addMenu(groups);
    }
    // Blocks until the menu closes; the slots connected above run before it returns.
    menu->exec(QCursor::pos());
}

void InfoView::onModifyMyStock()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QStringList target = action->data().toStringList();
    if (target.size() < 2)
        return;
    const QString &code = target.at(0);
    if (action->text() == kRemove) {
        MyStockEdit::removeStock(QString(), code);
        return;
    }
    MyStockEdit::addStock(this, QString(), code, target.at(1));
}

void InfoView::onGroupsTriggered(QAction *action)
{
    if (!action)
        return;
    const QStringList target = action->data().toStringList();
    if (target.size() < 3)
        return;
    MyStockEdit::addStock(this, target.at(0), target.at(1), target.at(2));
}

} // namespace Viroz
