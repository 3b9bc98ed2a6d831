#include "ui/strategy/stockoplistview.h"

#include "domain/secquote.h"
#include "ui/strategy/stockopdata.h"

#include <QResizeEvent>
#include <QStandardItemModel>

namespace Viroz {

StockOpListView::StockOpListView(QWidget *parent)
    : QListView(parent)
{ }

void StockOpListView::quotePushed(const SecQuote &quote)
{
    auto *items = qobject_cast<QStandardItemModel *>(model());
    if (!items)
        return;
    for (int row = 0; row < items->rowCount(); ++row) {
        QStandardItem *item = items->item(row, 0);
        if (!item)
            continue;
        StockOpData data = item->data(StockOpData::Role).value<StockOpData>();
        bool changed = false;
        for (StockOpPick &pick : data.picks) {
            if (pick.code != quote.sDtSecCode)
                continue;
            pick.applyQuote(quote);
            changed = true;
        }
        if (changed)
            item->setData(QVariant::fromValue(data), StockOpData::Role);
    }
}

void StockOpListView::resizeEvent(QResizeEvent *event)
{
    // The cards have fixed heights: a new height leaves them as they are. They are as wide as the
    // list, though, and a list made narrower (a smaller window) would otherwise keep cards cut
    // at its edge.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

} // namespace Viroz

#include "moc_stockoplistview.cpp"
