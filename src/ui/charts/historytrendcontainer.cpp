#include "ui/charts/historytrendcontainer.h"

#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace Viroz {

HistoryTrendContainer::HistoryTrendContainer(QWidget *parent)
    : QDialog(parent)
{
    trendView = new TrendView(this);
    trendView->hideShowBtn();
    trendView->setAttribute(Qt::WA_StyledBackground);
    trendView->setStyleSheet(TrendStyles::popupChart());
}

HistoryTrendContainer::~HistoryTrendContainer() = default;

void HistoryTrendContainer::resizeEvent(QResizeEvent *event)
{
    trendView->setGeometry(0, 0, event->size().width(), event->size().height());
}

void HistoryTrendContainer::closeEvent(QCloseEvent *event)
{
    event->accept();
}

} // namespace Viroz

#include "moc_historytrendcontainer.cpp"
