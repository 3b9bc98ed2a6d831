// The main window's side of the strategy pages: the market-analysis ranking, today's bull/bear
// signal page and the advisor page.

#include "mainwindow.h"

#include "ui/charts/indexanalystview.h"
#include "ui/strategy/advisorpanel.h"
#include "ui/strategy/bladetodayview.h"
#include "ui/strategy/marketanalysispanel.h"
#include "ui/strategy/masteradvisorwindow.h"
#include "ui/strategy/masterstockspanel.h"

#include <QStackedWidget>

using namespace Viroz;

// Looks up the boxes and the advisor among the page's children as they are now, so widgets added
// later stay unconnected until this runs again. Running it again for the same page is harmless:
// Qt::UniqueConnection drops an identical connection, so one signal does not run its slot twice.
void MainWindow::connectStrategyPage(MasterStocksPanel *page)
{
    const QList<IndexAnalystView *> boxes = page->findChildren<IndexAnalystView *>();
    for (IndexAnalystView *box : boxes) {
        connect(box, &IndexAnalystView::openMorePage, this, &MainWindow::openIndexAnaylstMorePage,
            Qt::UniqueConnection);
    }
    if (auto *advisor = page->findChild<MasterAdvisorWindow *>()) {
        connect(advisor, &MasterAdvisorWindow::receiveCode, this, &MainWindow::getCodeFromAdvisor,
            Qt::UniqueConnection);
    }
}

void MainWindow::openIndexAnaylstMorePage()
{
    // Built on first use and then kept. The connect belongs inside this guard, or each visit would
    // add another connection.
    if (!m_marketAnalysisPage) {
        m_marketAnalysisPage = new MarketAnalysisPanel(m_pageStack);
        m_pageStack->addWidget(m_marketAnalysisPage);
        connect(m_marketAnalysisPage, &MarketAnalysisPanel::gotoQuotePanelByStockcode, this,
            &MainWindow::enterQuotePanelByStockcode);
    }
    switchTo(m_marketAnalysisPage);
}

void MainWindow::showBladeView()
{
    if (!m_bladeView) {
        m_bladeView = new BladeTodayView(m_pageStack);
        connect(m_bladeView, &BladeTodayView::closed, this, &MainWindow::closeBladeView);
        connect(m_bladeView, &BladeTodayView::gotoQuotePanelByStockcode, this,
            QOverload<RDQuoteSortDescModel *>::of(&MainWindow::enterQuotePanel),
            Qt::DirectConnection);
    }
    // Showing the view while it is already current must not record it as its own predecessor, or
    // closing would lead back to it.
    QWidget *current = m_pageStack->currentWidget();
    if (current != m_bladeView)
        m_pageBeforeBlade = current;
    // closeBladeView takes the view out of the stack but keeps the object, so a later showing has
    // to add it again.
    if (m_pageStack->indexOf(m_bladeView) < 0)
        m_pageStack->addWidget(m_bladeView);
    switchTo(m_bladeView);
    m_bladeView->setFocus();
}

void MainWindow::closeBladeView()
{
    if (!m_bladeView || m_pageStack->indexOf(m_bladeView) < 0)
        return;
    // Switch away before the removal, so that the stack does not pick the next page itself. With
    // no remembered page left, the strategy page is shown.
    if (m_pageStack->currentWidget() == m_bladeView)
        switchTo(m_pageBeforeBlade ? m_pageBeforeBlade.data() : pageAt(StrategyPage));
    // removeWidget only takes the view out of the stack and does not delete it, so m_bladeView
    // stays usable.
    m_pageStack->removeWidget(m_bladeView);
}

void MainWindow::enterQuotePanelByStockcode(const QString &code)
{
    getCodeFromAdvisor(code);
}

void MainWindow::_initAdvisorPage()
{
    if (m_advisorPage)
        return;
    m_advisorPage = new AdvisorPanel(m_pageStack);
    m_advisorPage->reloadStyle();
    connect(m_advisorPage, &AdvisorPanel::receiveCode, this, &MainWindow::getCodeFromAdvisor);
    installPage(AdvisorPage, m_advisorPage);
}
