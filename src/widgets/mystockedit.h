#pragma once

#include <QString>

class QWidget;

namespace Viroz {

// The watch-list edits that every stock menu offers, in one place: adding checks the limit of
// 200 stocks (of the whole list or of one group) first and, past it, tells the user instead.
namespace MyStockEdit {

// The group key of the whole watch list.
extern const QString kWholeList;
// The notice shown when an addition would pass 200 stocks.
extern const QString kLimitNotice;

// Adds the stock to the watch list (groupId empty) or to the group with that id. Past the limit
// it shows the notice over noticeParent and sends nothing. True when the cache manager accepted
// the edit.
bool addStock(
    QWidget *noticeParent, const QString &groupId, const QString &code, const QString &name);
// Removes the stock from the watch list (groupId empty) or from the group.
bool removeStock(const QString &groupId, const QString &code, const QString &groupName = QString());
// The modal notice of the limit.
void showLimitNotice(QWidget *parent);

} // namespace MyStockEdit
} // namespace Viroz
