// The main window's side of the stock detail page: making it, opening securities on it, and
// the hotkeys, pushes and settings it takes.

#include "mainwindow.h"

#include "cache/cachemanager.h"
#include "core/logmanager.h"
#include "ui/charts/klineview.h"
#include "ui/detail/quotepanel.h"
#include "ui/market/platepanel.h"
#include "widgets/inputcontrol.h"

#include <QKeyEvent>
#include <QStackedWidget>

using namespace Viroz;

QuotePanel *MainWindow::_getQuotePage()
{
    if (m_quotePanel)
        return m_quotePanel;
    m_quotePanel = new QuotePanel(m_pageStack);
    m_pageStack->addWidget(m_quotePanel);
    // The stack, at (48, 0) with the window's width less 48 and height less 26, sizes it.
    m_quotePanel->setAttribute(Qt::WA_StyledBackground);
    connect(m_quotePanel, &QuotePanel::gotoQuotePanel, this,
        QOverload<RDQuoteSortDescModel *>::of(&MainWindow::enterQuotePanel));
    connect(m_quotePanel, &QuotePanel::receiveCode, this, &MainWindow::getCodeFromAdvisor);
    connect(
        m_quotePanel->stockBaseView, &StockBaseView::tickviewShow, this, &MainWindow::showTickView);
    connect(m_quotePanel->stockBaseView, &StockBaseView::gotoQuotePanel, this,
        QOverload<RDQuoteSortDescModel *>::of(&MainWindow::enterQuotePanel));
    connect(m_quotePanel->infoView, &InfoView::receiveCode, this, &MainWindow::getCodeFromAdvisor);
    connect(m_quotePanel->infoView, &InfoView::gotoQuotePanel, this,
        QOverload<RDQuoteSortDescModel *>::of(&MainWindow::enterQuotePanel));
    connect(
        m_quotePanel->infoView, &InfoView::masterSignal, this, &MainWindow::showMasterStockList);
    applyGapSetting();
    return m_quotePanel;
}

bool MainWindow::isQuotePageCurrent() const
{
    return m_quotePanel && m_pageStack->currentWidget() == m_quotePanel;
}

void MainWindow::showQuotePage()
{
    switchTo(_getQuotePage());
}

void MainWindow::enterQuotePanel(RDQuoteSortDescModel *row)
{
    if (!row || row->dtSecCode.isEmpty())
        return;
    if (m_platePage)
        m_platePage->stopTimer();
    // The row may live in the sender's model, which the calls below can change.
    const RDQuoteSortDescModel shown = *row;
    QuotePanel *page = _getQuotePage();
    showQuotePage();
    CacheManager::instance()->updateRecentStockList(shown.dtSecCode);
    page->getData(shown.dtSecCode, shown.name);
    page->setStockBaseData(shown);
    page->getInfoRequest();
}

void MainWindow::enterQuotePanel(QList<RDQuoteSortDescModel> list, int row)
{
    if (row < 0 || row >= list.size())
        return;
    _getQuotePage()->setStockListData(list, row);
    RDQuoteSortDescModel shown = list.at(row);
    enterQuotePanel(&shown);
}

void MainWindow::enterQuotePanelFromF1(QList<RDQuoteSortDescModel> list, int row)
{
    enterQuotePanel(list, row);
    if (m_quotePanel)
        m_quotePanel->keyboardReceived(QStringLiteral("Key_F1"));
}

void MainWindow::showMasterStockList(QString name)
{
    // The strategy stock pages open here once they exist.
    logmanager::instance()->logInfo(QStringLiteral("策略股票池: ") + name);
}

void MainWindow::_quotePageKlineAction(int period)
{
    if (m_quotePanel)
        m_quotePanel->selectKlineType(period);
}

bool MainWindow::quotePageKey(QKeyEvent *event)
{
    // Keys typed into the search box are the box's.
    if (!isQuotePageCurrent() || m_searchBox->hasFocus()
        || CacheManager::instance()->textInputFocused)
        return false;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F1:
    case Qt::Key_F5:
    case Qt::Key_F8:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        m_quotePanel->keyPressed(event);
        return true;
    case Qt::Key_PageUp:
        m_quotePanel->keyUp();
        return true;
    case Qt::Key_PageDown:
        m_quotePanel->keyDown();
        return true;
    default:
        return false;
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F1:
        if (isQuotePageCurrent()) {
            m_quotePanel->keyPressed(event);
            return;
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::applyGapSetting()
{
    if (!m_quotePanel)
        return;
    const QList<userSettingParamModel> settings = CacheManager::instance()->getUserSettingParams();
    for (const userSettingParamModel &setting : settings) {
        if (setting.settingType == KlineGapSetting) {
            m_quotePanel->klineView->setGapType(setting.paramValue.toInt());
            return;
        }
    }
}
