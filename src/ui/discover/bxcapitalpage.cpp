/*
 * Holds three child views in equal columns and hands each setter's data to the view or views that
 * draw it. Requests run the other way: a signal from the intraday chart is passed on with the
 * index code chosen there, while one from the history chart becomes a bar request sent from here.
 * Minute and working-day state go to all three views, so they must be set through this class to
 * stay in step.
 */
#include "ui/discover/bxcapitalpage.h"

#include "network/quotemanager.h"
#include "ui/discover/bxhistorytrendview.h"
#include "ui/discover/bxpreview.h"
#include "ui/discover/bxtrendview.h"

#include <cmath>

namespace Viroz {

BXCapitalPage::BXCapitalPage(QWidget *parent)
    : QWidget(parent)
{
    m_preview = new BXPreview(this);
    m_trend = new BXTrendView(this);
    connect(m_trend, &BXTrendView::updateTrendDesc, this, &BXCapitalPage::onUpdateTrendDesc);
    m_history = new BXHistoryTrendView(this);
    connect(
        m_history, &BXHistoryTrendView::updateKlineData, this, &BXCapitalPage::onUpdateKlineDesc);
}

void BXCapitalPage::reloadStyle()
{
    m_preview->reloadStyle();
    m_trend->reloadStyle();
    m_history->reloadStyle();
}

void BXCapitalPage::setCapitalValue(const HSHKCapitalFlowKline &day)
{
    // The whole record is kept for capitalValue(), because the preview copies just the date and
    // the two net inflows.
    m_day = day;
    m_preview->setCapitalValue(day);
}

void BXCapitalPage::setCapitalFlowData(QList<SHZHCapitalFlowTrendInfo> flows)
{
    m_trend->setCapitalFlowData(std::move(flows));
}

void BXCapitalPage::setTrendData(QList<TrendDesc> points)
{
    m_trend->setTrendData(std::move(points));
}

void BXCapitalPage::setTitleDate(const QDate &date)
{
    m_trend->showTitleDate(date);
}

void BXCapitalPage::setHisCapitalKlineValue(QList<HSHKCapitalFlowKline> days)
{
    m_history->setCapitalKlineValue(std::move(days));
}

void BXCapitalPage::setKlineData(QVector<KLineDesc> bars)
{
    m_history->setKlineData(std::move(bars));
}

void BXCapitalPage::setTodayIsWork(bool today)
{
    m_preview->setTodayIsWork(today);
    m_trend->setTodayIsWork(today);
    m_history->setTodayIsWork(today);
}

void BXCapitalPage::setServerMinute(int minute)
{
    // The views draw the market's state from the minute: a new one is shown at once, also when
    // no figures arrive with it (the close, the lunch break).
    if (m_preview->serverMinute != minute) {
        m_preview->serverMinute = minute;
        m_preview->update();
    }
    if (m_trend->serverMinute != minute) {
        m_trend->serverMinute = minute;
        m_trend->update();
    }
    if (m_history->serverMinute != minute) {
        m_history->serverMinute = minute;
        m_history->update();
    }
}

bool BXCapitalPage::todayIsWork() const
{
    // One view that disagrees makes this false.
    return m_preview->todayIsWork() && m_trend->todayIsWork() && m_history->todayIsWork();
}

QString BXCapitalPage::getStockCode() const
{
    return m_trend->getComboxCode();
}

QString BXCapitalPage::getHisStockCode() const
{
    return m_history->getStockCode();
}

void BXCapitalPage::onUpdateTrendDesc()
{
    emit updateTrendDesc(getStockCode());
}

void BXCapitalPage::onUpdateKlineDesc()
{
    KLineReq request;
    // The code is read when the request is built, so it follows the combo's present choice.
    request.sDtSecCode = getHisStockCode();
    request.eKLineType = 4;
    request.iStart = 0;
    request.iCount = 60;
    // The window id is the parent's object name read as a number; no parent, or a name that is not
    // a number, gives 0.
    const ulong winId = parentWidget() ? parentWidget()->objectName().toULong() : 0;
    QuoteManager::instance()->sendKlines(request, winId);
}

void BXCapitalPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect r = rect();
    // At a width of 548 the unit is 540 / 18 = 30, which makes columns 180 wide at x 2, 186 and
    // 370, with 4 pixels between them.
    const double unit = double(r.right() - r.left() - 7) / 18;
    const int column = int(6 * unit);
    const int h = height() - 2;
    m_preview->setGeometry(2, 2, column, h);
    m_trend->setGeometry(int(6 * unit + 6), 2, column, h);
    m_history->setGeometry(int(12 * unit + 10), 2, column, h);
}

} // namespace Viroz

#include "moc_bxcapitalpage.cpp"
