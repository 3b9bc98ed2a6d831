#pragma once

// What the connect tables (top-ten deals and holdings ranking) share: their set-up and the sort
// arrow in their headers.

#include <QList>
#include <QStringList>

class QAbstractItemDelegate;
class QImage;

namespace Viroz {

class FrozenTable;
class SimpleStockHeaderView;
class SimpleStockModel;

namespace ConnectTables {

constexpr int kRowHeight = 28;

// Gives table its model, cell painter, header, columns, row height, single-row selection, the
// first two columns frozen and the skin's table style. The page connects the signals.
void setUp(FrozenTable *table, SimpleStockModel *model, QAbstractItemDelegate *painter,
    const QStringList &titles, const QList<int> &fields, const QList<int> &widths);
// Gives table the style of the skin now in force: frame, grid, row header, and the header's
// ground and lines.
void restyle(FrozenTable *table);

// Puts the arrow at the right end of the section and keeps a title measured from the right
// clear of it.
void putSortArrow(SimpleStockHeaderView *header, int section, const QImage &arrow);

} // namespace ConnectTables
} // namespace Viroz
