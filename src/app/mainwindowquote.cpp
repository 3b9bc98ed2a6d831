// The main window's side of the stock detail page: making it, opening securities on it, and
// the hotkeys, pushes and settings it takes.

#include "mainwindow.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/stockutil.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "ui/detail/quotepanel.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/market/platepanel.h"
#include "widgets/inputcontrol.h"

#include "domain/quotesort.h"
#include "model/rdquotedata.h"
#include "network/sourcemanager.h"

#include <QHash>
#include <QKeyEvent>

#include <QStackedWidget>
#include <algorithm>
#include <utility>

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
    if (m_quotePanel->klineView)
        connect(
            m_quotePanel->klineView, &KlineView::bladeviewShow, this, &MainWindow::showBladeView);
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
    // The row may live in the sender's model, which the calls below can change.
    const RDQuoteSortDescModel shown = *row;
    // Opened from one row, the page lists the securities visited last beside the chart. It takes
    // their codes at once, the rows it listed already keeping their figures until the recent
    // rows come: coming on screen, it subscribes the list it is going to show once, with the
    // security, where the list it showed before would be subscribed only to be let go when the
    // recent rows come, and those rows subscribed after them. A page on screen already holds its
    // list, and takes the new one after the security, whose snapshot the subscription brings.
    CacheManager::instance()->updateRecentStockList(shown.dtSecCode);
    m_recentCodes = CacheManager::instance()->getRecentStockList();
    QuotePanel *page = _getQuotePage();
    QList<RDQuoteSortDescModel> rows;
    if (!m_recentCodes.isEmpty()) {
        QHash<QString, RDQuoteSortDescModel> known;
        for (const RDQuoteSortDescModel &listed : qAsConst(page->stockList))
            known.insert(listed.dtSecCode, listed);
        known.insert(shown.dtSecCode, shown);
        rows.reserve(m_recentCodes.size());
        for (const QString &code : qAsConst(m_recentCodes)) {
            RDQuoteSortDescModel listed = known.value(code);
            listed.dtSecCode = code;
            rows.append(listed);
        }
    }
    const int shownRow = int(m_recentCodes.indexOf(shown.dtSecCode));
    const bool onScreen = isQuotePageCurrent() && page->isVisible();
    if (!rows.isEmpty() && !onScreen)
        page->setStockListData(rows, shownRow);
    openQuotePage(shown);
    if (!rows.isEmpty() && onScreen)
        page->setStockListData(rows, shownRow);
    requestRecentStocks();
}

void MainWindow::enterQuotePanel(QList<RDQuoteSortDescModel> list, int row)
{
    if (row < 0 || row >= list.size())
        return;
    CacheManager::instance()->updateRecentStockList(list.at(row).dtSecCode);
    _getQuotePage()->setStockListData(list, row);
    // The list the page was opened with stays; a recent-stock reply still on its way does not
    // replace it.
    m_recentCodes.clear();
    openQuotePage(list.at(row));
}

void MainWindow::openQuotePage(const RDQuoteSortDescModel &shown)
{
    QuotePanel *page = _getQuotePage();
    showQuotePage();
    page->getData(shown.dtSecCode, shown.name);
    page->setStockBaseData(shown);
    page->getInfoRequest();
    // The chart answers the arrow keys at once, without a click on it first.
    QWidget *chart = page->trendView->isHidden() ? static_cast<QWidget *>(page->klineView)
                                                 : static_cast<QWidget *>(page->trendView);
    chart->setFocus(Qt::OtherFocusReason);
}

void MainWindow::requestRecentStocks()
{
    if (m_recentCodes.isEmpty())
        return;
    RDQuoteportfiliReq request;
    request.vSecCode = m_recentCodes;
    request.eSortField = -1; // newest visit first, as asked
    SourceManager::instance()->sendQuotePortfili(request, QString(), m_windowId);
}

void MainWindow::showRecentStocks(const QList<RDQuoteSortDescModel> &rows)
{
    const QStringList codes = std::exchange(m_recentCodes, {});
    if (!m_quotePanel || codes.isEmpty())
        return;
    // Newest visit first, whatever order the rows came in; a reply for a security the page
    // has since left is dropped.
    QHash<QString, int> rowOf;
    for (int i = 0; i < rows.size(); ++i)
        rowOf.insert(rows.at(i).dtSecCode, i);
    QList<RDQuoteSortDescModel> ordered;
    ordered.reserve(rows.size());
    for (const QString &code : codes) {
        const auto found = rowOf.constFind(code);
        if (found != rowOf.cend())
            ordered.append(rows.at(*found));
    }
    const auto shown = std::find_if(ordered.cbegin(), ordered.cend(),
        [this](const RDQuoteSortDescModel &r) { return r.dtSecCode == m_quotePanel->currentCode; });
    if (shown == ordered.cend())
        return;
    m_quotePanel->setStockListData(ordered, int(shown - ordered.cbegin()));
}

void MainWindow::openNamedCode(const QString &code, const QString &name)
{
    SecCodeModel entry
        = code.size() > 6 ? StockUtil::getSecCodeFromDtSecCode(code) : SecCodeModel();
    if (code.size() <= 6)
        entry.code = code;
    entry.displayName = name;
    searchComplete(entry);
}

void MainWindow::enterQuotePanelFromF1(QList<RDQuoteSortDescModel> list, int row)
{
    enterQuotePanel(list, row);
    if (m_quotePanel)
        m_quotePanel->keyboardReceived(QStringLiteral("Key_F1"));
}

void MainWindow::_quotePageKlineAction(int period)
{
    if (m_quotePanel)
        m_quotePanel->selectKlineType(period);
}

bool MainWindow::watchListPageKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F1:
    case Qt::Key_F5:
    case Qt::Key_F8:
        break;
    default:
        return false;
    }
    if (!m_myStockPage || m_pageStack->currentWidget() != m_myStockPage || m_searchBox->hasFocus()
        || CacheManager::instance()->textInputFocused)
        return false;
    // The stock the list has selected opens on the detail page, which then takes the key as if
    // it had been pressed there: F5 shows that stock's day bars, F1 its trades.
    const MyStocksView *list = m_myStockPage->myStocksView();
    const RDQuoteData *model = list->quoteModel();
    const int row = list->getSelectedRow();
    if (!model || row < 0 || row >= model->rows.size())
        return false;
    enterQuotePanel(model->rows, row);
    return quotePageKey(event);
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

bool MainWindow::openFunctionPage(int key)
{
    const auto openIndex = [this](const QString &code, const QString &name) {
        RDQuoteSortDescModel row;
        row.dtSecCode = code;
        row.name = name;
        enterQuotePanel(&row);
        return true;
    };
    switch (key) {
    case Qt::Key_F3:
        return openIndex(SH_INDEX_000001, QStringLiteral("上证指数"));
    case Qt::Key_F4:
        return openIndex(SZ_INDEX_399001, QStringLiteral("深证成指"));
    case Qt::Key_F6:
        showPage(MyStockPage);
        return true;
    default:
        return false;
    }
}

bool MainWindow::showPlatesOfShownStock()
{
    return isQuotePageCurrent() && m_quotePanel->infoView->showPlates();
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
