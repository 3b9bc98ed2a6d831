#include "widgets/mystockedit.h"

#include "cache/cachemanager.h"
#include "core/optionalstockevent.h"
#include "widgets/popinfodialog.h"

namespace Viroz {
namespace MyStockEdit {

const QString kWholeList = QStringLiteral("自选");
const QString kLimitNotice
    = QStringLiteral("你添加的股票已超过自选股200只上限，请删除部分股票后再添加！");

bool addStock(
    QWidget *noticeParent, const QString &groupId, const QString &code, const QString &name)
{
    CacheManager *cache = CacheManager::instance();
    if (cache->isBeyondMax(groupId.isEmpty() ? kWholeList : groupId, { code })) {
        showLimitNotice(noticeParent);
        return false;
    }
    auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
    event->groupId = groupId;
    event->secCode = code;
    event->secName = name;
    return cache->operateSelfStock(event);
}

bool removeStock(const QString &groupId, const QString &code, const QString &groupName)
{
    auto *event = new OptionalStockEvent(OptionalStockEvent::DeleteStock);
    event->groupId = groupId;
    event->groupName = groupName;
    event->secCode = code;
    return CacheManager::instance()->operateSelfStock(event);
}

void showLimitNotice(QWidget *parent)
{
    PopInfoDialog dialog(parent);
    dialog.pop(PopInfoDialog::Error, QStringLiteral("提示"), kLimitNotice, QStringLiteral("确认"));
}

} // namespace MyStockEdit
} // namespace Viroz
