/*
 * Ties a badge on the page to a web dialog that is built on the first click and kept afterwards.
 * The page owns the badge, the web host and the dialog, while events reach this object by two
 * routes: the page's resizes through an event filter, and token refreshes through EventManager.
 */
#include "ui/strategy/masteradvisorwindow.h"

#include "cache/cachemanager.h"
#include "core/event.h"
#include "core/eventmanager.h"
#include "ui/detail/weblinks.h"
#include "ui/strategy/advisorwebhost.h"
#include "widgets/hoverbutton.h"
#include "widgets/webcontent.h"
#include "widgets/windowfit.h"

#include <QDialog>
#include <QResizeEvent>
#include <QWidget>

namespace Viroz {

MasterAdvisorWindow::MasterAdvisorWindow(QWidget *page)
    : QObject(page)
    , m_page(page)
    , m_pLiveButton(new HoverButton(page))
    , m_pHost(new AdvisorWebHost(page, QStringLiteral("MasterStocksPanel")))
{
    // A link that names a security both opens it and opens its window.
    m_pHost->setCodesFromWindowAddresses(true);
    connect(m_pHost, &AdvisorWebHost::receiveCode, this, &MasterAdvisorWindow::receiveCode);
    connect(
        m_pLiveButton, &HoverButton::openWebPage, this, &MasterAdvisorWindow::openMasterWebPage);
    page->installEventFilter(this);
    EventManager::instance()->regist(this, Event::TokenRefreshed);
}

MasterAdvisorWindow::~MasterAdvisorWindow()
{
    // Pairs with the constructor's regist, so the manager keeps no entry for a destroyed receiver.
    EventManager::instance()->unregist(this, Event::TokenRefreshed);
}

void MasterAdvisorWindow::openMasterWebPage()
{
    // Closing a QDialog only hides it by default, so the raw pointer stays valid and later clicks
    // reuse the dialog.
    if (!m_pAdvisorDialog) {
        m_pAdvisorDialog = new QDialog(m_page);
        m_pAdvisorDialog->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
        WindowFit::fitToScreen(m_pAdvisorDialog, m_page, QSize(kWidth, kHeight), true);
    }
    // One view for the window's life; each click loads the page afresh.
    if (!m_pAdvisorWebView) {
        m_pAdvisorWebView = WebContent::create(m_pAdvisorDialog);
        m_pHost->attach(m_pAdvisorWebView, false);
    }
    // Without a view the dialog still opens, and the next click tries again to create one.
    if (m_pAdvisorWebView) {
        m_pAdvisorWebView->resize(m_pAdvisorDialog->size());
        m_pAdvisorWebView->loadRequest(
            WebLinks::advisorAddress(CacheManager::instance()->webBaseUrl));
        m_pAdvisorWebView->show();
    }
    m_pAdvisorDialog->show();
    // show() does nothing for a dialog already open behind other windows; this brings it forward.
    m_pAdvisorDialog->raise();
}

bool MasterAdvisorWindow::event(QEvent *event)
{
    if (int(event->type()) == Event::TokenRefreshed) {
        m_pHost->broadcastToken(m_pAdvisorWebView);
        return true;
    }
    return QObject::event(event);
}

bool MasterAdvisorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Placed on every resize, so that a smaller window keeps it on the page; once dragged it stays
    // where the user put it.
    if (watched == m_page && event->type() == QEvent::Resize)
        placeLiveBadge(QRect(QPoint(0, 0), static_cast<QResizeEvent *>(event)->size()));
    // The base returns false, so the page still gets its own resize event and can then move the
    // badge into a row.
    return QObject::eventFilter(watched, event);
}

void MasterAdvisorWindow::placeLiveBadge(const QRect &area)
{
    m_pLiveButton->placeInCorner(area);
    // Child widgets created after the badge stack above it and would cover it.
    m_pLiveButton->raise();
}

void MasterAdvisorWindow::placeLiveBadgeInRow(const QRect &row)
{
    m_pLiveButton->placeInRow(row);
    m_pLiveButton->raise();
}

} // namespace Viroz

#include "moc_masteradvisorwindow.cpp"
