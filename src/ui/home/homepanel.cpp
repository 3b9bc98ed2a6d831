#include "ui/home/homepanel.h"

#include "core/event.h"
#include "core/eventmanager.h"
#include "domain/secquote.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/home/homelayout.h"
#include "ui/home/mystocksview.h"

#include <QTimer>

#include <utility>

namespace Viroz {

HomePanel::HomePanel(QWidget *parent)
    : QWidget(parent)
{
    shanghaiPortlet = addPortlet(PortletShanghaiBar);
    shenzhenPortlet = addPortlet(PortletShenzhenBar);
    otherPortlet = addPortlet(PortletOther);
    platePortlet = addPortlet(PortletPlate);
    index1Portlet = addPortlet(PortletIndex1List);
    index2Portlet = addPortlet(PortletIndex2List);
    infoPortlet = addPortlet(PortletInfoList);
    _initSelfStock();
    _initRefreshTimer();
    EventManager::instance()->regist(this, Event::OptionalStockChanged);
    installEventFilter(this);
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool pushed) { chartQuoteArrived(quote, pushed); });
}

HomePanel::~HomePanel()
{
    EventManager::instance()->unregist(this, Event::OptionalStockChanged);
    delete refreshTimer;
    refreshTimer = nullptr;
}

PortletContainer *HomePanel::addPortlet(PortletPanelType kind)
{
    auto *portlet = new PortletContainer(this);
    portlet->setTrendPanelType(kind);
    switch (kind) {
    case PortletShanghaiBar:
    case PortletShenzhenBar:
    case PortletOther:
        connect(portlet,
            QOverload<RDQuoteSortDescModel *>::of(&PortletContainer::stockRowDoubleClicked), this,
            QOverload<RDQuoteSortDescModel *>::of(&HomePanel::doubleClickToStockDetail));
        break;
    case PortletPlate:
    case PortletIndex1List:
    case PortletIndex2List:
        connect(portlet, &PortletContainer::stockRowSelected, this, &HomePanel::getStockFromRow);
        connect(portlet,
            QOverload<QList<RDQuoteSortDescModel>, int>::of(
                &PortletContainer::stockRowDoubleClicked),
            this,
            QOverload<QList<RDQuoteSortDescModel>, int>::of(&HomePanel::doubleClickToStockDetail));
        break;
    case PortletInfoList:
        connect(portlet, &PortletContainer::receiveCode, this, &HomePanel::selectStock);
        break;
    }
    return portlet;
}

void HomePanel::_initSelfStock()
{
    selfStockView = new MyStocksView(this);
    // Shown, the home page gives the keyboard to its watch-list tile.
    setFocusProxy(selfStockView);
    connect(selfStockView,
        QOverload<QList<RDQuoteSortDescModel>, int>::of(&MyStocksView::doubleStock), this,
        &HomePanel::onDoubleMyStock);
    connect(selfStockView, &MyStocksView::selectStock, this, &HomePanel::onSelectMyStock);
    // Clicked again after another tile's pick, the watch-list tile's row is shown again.
    connect(selfStockView, &MyStocksView::stockClicked, this, &HomePanel::onSelectMyStock);
}

void HomePanel::_initRefreshTimer()
{
    refreshTimer = new QTimer;
    // With the connection down a beat's requests would wait for it, and every beat's would go
    // out as it comes back, besides those the reconnection asks for the page in view.
    connect(
        refreshTimer, &QTimer::timeout, this,
        [this] {
            if (SourceManager::instance()->isConnected())
                timerFired();
        },
        Qt::DirectConnection);
    refreshTimer->start(kRefreshMs);
}

PortletContainer *HomePanel::portlet(PortletPanelType kind) const
{
    switch (kind) {
    case PortletShanghaiBar:
        return shanghaiPortlet;
    case PortletShenzhenBar:
        return shenzhenPortlet;
    case PortletOther:
        return otherPortlet;
    case PortletPlate:
        return platePortlet;
    case PortletIndex1List:
        return index1Portlet;
    case PortletIndex2List:
        return index2Portlet;
    case PortletInfoList:
        return infoPortlet;
    }
    return nullptr;
}

void HomePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const HomeLayout::HomeRects rects = HomeLayout::homePanel(size());
    for (int kind = PortletShanghaiBar; kind <= PortletInfoList; ++kind)
        portlet(PortletPanelType(kind))->setGeometry(rects.tiles[kind]);
    selfStockView->setGeometry(rects.watchList);
}

void HomePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (refreshTimer)
        refreshTimer->start(kRefreshMs);
    // Back on the page: what it showed when it was left is asked for again at once, the timed
    // tiles included, rather than at their next beat. The first show needs none, the tiles asked
    // as they were built.
    if (std::exchange(hiddenSinceShown, false))
        refreshData();
    else if (linkedUnasked)
        otherPortlet->refreshTrendData();
    linkedUnasked = false;
    subscribeShown();
    infoPortlet->setPanelVisibileState(true);
}

void HomePanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    hiddenSinceShown = true;
    subscribeShown();
    infoPortlet->setPanelVisibileState(false);
    if (!refreshTimer || !refreshTimer->isActive())
        return;
    refreshTimer->stop();
    for (PortletContainer *tile : { platePortlet, index1Portlet, index2Portlet, infoPortlet })
        tile->replaceRollNews = true;
}

bool HomePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The watch list follows its own changes; every other page event ends here.
    if (watched == this && selfStockView->followPageEvent(event, 1000))
        return true;
    return QWidget::eventFilter(watched, event);
}

QList<QString> HomePanel::getPushedStockList() const
{
    QList<QString> codes { shanghaiPortlet->getStockCode(), shenzhenPortlet->getStockCode() };
    if (!otherPortlet->getStockCode().isEmpty())
        codes.append(otherPortlet->getStockCode());
    return codes;
}

void HomePanel::getStockFromRow(RDQuoteSortDescModel row)
{
    showLinked(row);
}

void HomePanel::onSelectMyStock(RDQuoteSortDescModel row)
{
    showLinked(row);
}

void HomePanel::showLinked(const RDQuoteSortDescModel &row)
{
    // A pick both selects and clicks its row: the code the window charts already is left as it
    // is, with nothing asked again.
    if (!row.dtSecCode.isEmpty() && row.dtSecCode == otherPortlet->getStockCode())
        return;
    selectedCode = row.dtSecCode;
    // Subscribed first: a snapshot the subscription asks for serves the window too.
    QStringList codes { shanghaiPortlet->getStockCode(), shenzhenPortlet->getStockCode() };
    if (!row.dtSecCode.isEmpty())
        codes.append(row.dtSecCode);
    if (!isVisible()) {
        // Out of sight the page asks for nothing: the window charts the row as it stands and
        // asks once the page is shown.
        SubscribeManager::instance()->setCodes(this, QStringList());
        otherPortlet->holdStockInfo(row);
        linkedUnasked = !row.dtSecCode.isEmpty();
        return;
    }
    linkedUnasked = false;
    const QStringList snapshots = SubscribeManager::instance()->setCodes(this, codes);
    otherPortlet->setStockInfo(row, !row.dtSecCode.isEmpty() && snapshots.contains(row.dtSecCode));
}

void HomePanel::subscribeShown()
{
    // The snapshots the subscription brings (at sign-in those of the indices too) serve the
    // charts' figures: none asks for its own.
    const QStringList snapshots = SubscribeManager::instance()->setCodes(
        this, isVisible() ? QStringList(getPushedStockList()) : QStringList());
    for (PortletContainer *chart : { shanghaiPortlet, shenzhenPortlet, otherPortlet }) {
        if (snapshots.contains(chart->getStockCode()))
            chart->expectSnapshot(chart->getStockCode());
    }
}

void HomePanel::doubleClickToStockDetail(RDQuoteSortDescModel *desc)
{
    emit gotoQuotePanel(desc);
}

void HomePanel::doubleClickToStockDetail(QList<RDQuoteSortDescModel> list, int row)
{
    emit gotoQuotePanel(list, row);
}

void HomePanel::onDoubleMyStock(QList<RDQuoteSortDescModel> list, int row)
{
    if (list.isEmpty())
        return;
    emit gotoQuotePanel(list, row);
}

void HomePanel::selectStock(QString code)
{
    emit receiveCode(code);
}

void HomePanel::reloadStyle()
{
    for (int kind = PortletShanghaiBar; kind <= PortletInfoList; ++kind)
        portlet(PortletPanelType(kind))->reloadStyle();
    selfStockView->reloadStyle();
}

void HomePanel::refreshData()
{
    for (PortletContainer *chart : { shanghaiPortlet, shenzhenPortlet, otherPortlet })
        chart->refreshTrendData();
    // The timed tiles ask now: their next refresh a whole period later, not at a beat that
    // happens to come next.
    if (refreshTimer && refreshTimer->isActive())
        refreshTimer->start(kRefreshMs);
    timerFired();
    selfStockView->refreshRows();
}

void HomePanel::quotePushed(const SecQuote &quote)
{
    chartQuoteArrived(quote, true);
}

void HomePanel::chartQuoteArrived(const SecQuote &quote, bool pushed)
{
    for (PortletContainer *chart : { shanghaiPortlet, shenzhenPortlet, otherPortlet })
        chart->quotePushed(quote, pushed);
}

void HomePanel::timerFired()
{
    for (PortletContainer *tile : { platePortlet, index1Portlet, index2Portlet, infoPortlet })
        tile->timerFired();
}

void HomePanel::setQuoteSortDesc(const QList<RDQuoteSortDescModel> &list)
{
    quoteSortDescList = list;
}

int HomePanel::storedRow(int row) const
{
    if (quoteSortDescList.isEmpty() || row < 0)
        return -1;
    return qMin(row, quoteSortDescList.size() - 1);
}

void HomePanel::selectMyStock(int row)
{
    const int stored = storedRow(row);
    if (stored < 0)
        return;
    showLinked(quoteSortDescList.at(stored));
}

void HomePanel::doubleClickedMyStock(int row)
{
    const int stored = storedRow(row);
    if (stored >= 0)
        emit gotoQuotePanel(quoteSortDescList, stored);
}

void HomePanel::keyboardReceived(int row, int)
{
    const int stored = storedRow(row);
    if (stored >= 0)
        emit gotoQuotePanelFromF1(quoteSortDescList, stored);
}

} // namespace Viroz

#include "moc_homepanel.cpp"
