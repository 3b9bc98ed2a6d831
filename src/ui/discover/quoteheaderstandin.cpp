#include "ui/discover/quoteheaderstandin.h"

namespace Viroz {

QuoteHeaderStandIn::QuoteHeaderStandIn(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
}

} // namespace Viroz
