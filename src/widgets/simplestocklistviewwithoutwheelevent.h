#pragma once

#include "widgets/simplestocklistview.h"

namespace Viroz {

// The simple list with the mouse wheel switched off, for lists inside a scrolling panel: a
// wheel turned over it scrolls neither the list nor the panel.
class SimpleStockListViewWithoutWheelEvent : public SimpleStockListView
{
    Q_OBJECT

public:
    using SimpleStockListView::SimpleStockListView;

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace Viroz
