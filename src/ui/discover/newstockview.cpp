#include "ui/discover/newstockview.h"

namespace Viroz {

NewStockView::NewStockView(QWidget *parent)
    : QWidget(parent)
{ }

void NewStockView::requestData()
{
    ++requestDataCalls;
}

} // namespace Viroz
