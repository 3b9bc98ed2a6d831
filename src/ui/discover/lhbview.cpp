#include "ui/discover/lhbview.h"

namespace Viroz {

LHBView::LHBView(QWidget *parent)
    : QWidget(parent)
{ }

void LHBView::getLHBDate()
{
    ++getLHBDateCalls;
}

void LHBView::hideCalendar()
{
    ++hideCalendarCalls;
}

} // namespace Viroz
