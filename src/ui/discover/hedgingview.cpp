#include "ui/discover/hedgingview.h"

namespace Viroz {

HedgingView::HedgingView(QWidget *parent)
    : QWidget(parent)
{ }

void HedgingView::loadMarginData()
{
    ++loadMarginDataCalls;
}

void HedgingView::loadMarketTopData(int type)
{
    loadMarketTopDataTypes.append(type);
}

} // namespace Viroz
