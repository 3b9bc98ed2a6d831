#include "ui/charts/historytrendcontainer.h"

#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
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

void HistoryTrendContainer::hideEvent(QHideEvent *event)
{
    // Closed while it held the keyboard, the window hands it back to the chart that opened it.
    // Qt lets go of the active window as the window hides; the system's focus follows later.
    const bool heldKeyboard
        = isActiveWindow() || (windowHandle() && QGuiApplication::focusWindow() == windowHandle());
    QDialog::hideEvent(event);
    QWidget *opener = parentWidget();
    if (!heldKeyboard || !opener || !opener->isVisible())
        return;
    opener->activateWindow();
    opener->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace Viroz

#include "moc_historytrendcontainer.cpp"
