/*
 * Shows one security beside the chart and keeps its panes, requests and refresh timer in step with
 * the security's kind. setStockBaseData is the entry point: it clears what belonged to the
 * previous security, stores the row, asks for the trades and then sets up the plate, index or
 * stock widgets. The view filters its own events, which is where the wheel, hovering and the
 * program's change notices are handled. resizeEvent derives the row layout that scrolling,
 * hovering and partial repaints share. The object name holds the number under which the managers
 * know the panel, and the destructor releases it there.
 */
#include "ui/sidepanel/stockbaseview.h"

#include "cache/cachemanager.h"
#include "core/eventmanager.h"
#include "core/optionalstockevent.h"
#include "core/stockutil.h"
#include "core/uplimitevent.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/uplimitrequest.h"
#include "network/utils.h"
#include "ui/charts/trendstyles.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/sidepanelformat.h"
#include "ui/sidepanel/sidepanelimages.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestocklistview.h"

#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace Viroz {

namespace {

constexpr int kRefreshIntervalMs = 60000;

} // namespace

StockBaseView::StockBaseView(QWidget *parent)
    : QWidget(parent)
{
    // windowId() reads this number back from the object name, so the name must stay a plain number
    // and must not change while requests are running.
    setObjectName(QString::number(makeRandomViewId()));

    m_watchListButton = new QPushButton(this);
    m_watchListButton->setIcon(sidePanelIcon(SidePanelIcon::AddStock));
    m_watchListButton->setIconSize(QSize(58, 18));
    m_watchListButton->setAttribute(Qt::WA_StyledBackground);
    m_watchListButton->setStyleSheet(QStringLiteral("border: none;color:#ffffff"));
    connect(m_watchListButton, &QPushButton::clicked, this, &StockBaseView::addOrDelStock);

    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);

    m_pankouButton = new QPushButtonText(this);
    m_pankouButton->setText(QStringLiteral("盘口"));
    m_pankouButton->setStyleSheet(TrendStyles::selectedButton());
    connect(m_pankouButton, &QPushButton::clicked, this, &StockBaseView::priceClick);
    m_choumaButton = new QPushButtonText(this);
    m_choumaButton->setText(QStringLiteral("筹码"));
    m_choumaButton->setStyleSheet(TrendStyles::plainButton());
    connect(m_choumaButton, &QPushButton::clicked, this, &StockBaseView::priceClick);

    m_limitCheckBox = new QCheckBox(this);
    m_limitCheckBox->setFont(SidePanelStyle::font(CacheManager::instance()->textFont.family(), 13));
    m_limitCheckBox->setAttribute(Qt::WA_StyledBackground);
    m_limitCheckBox->setText(QStringLiteral("突出涨跌停"));
    // The width here is only the one before layout; resizeEvent places the box again.
    m_limitCheckBox->setGeometry(width() - 100, 54, 90, 20);
    m_limitCheckBox->setStyleSheet(SidePanelStyle::limitCheckBox());
    connect(m_limitCheckBox, &QCheckBox::stateChanged, this, &StockBaseView::onUplimit);

    // Without this attribute Qt sends no HoverEnter, HoverMove or HoverLeave, and the row
    // highlight in eventFilter would never move.
    setAttribute(Qt::WA_Hover);
    EventManager::instance()->regist(this, Event::UplimitChanged);
    EventManager::instance()->regist(this, Event::OptionalStockChanged);
    // The view is its own filter, so eventFilter sees each event before the normal handlers do;
    // returning true there ends its processing.
    installEventFilter(this);
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &StockBaseView::getSourceData);

    // Showing the stored setting is not a change of it: nothing is stored or posted.
    m_limitHighlight
        = CacheManager::instance()->getUserSettingFromCache(QuoteUplimitSetting).paramValue
        == QLatin1String("1");
    {
        // setChecked would otherwise emit stateChanged and run onUplimit.
        const QSignalBlocker blocker(m_limitCheckBox);
        m_limitCheckBox->setChecked(m_limitHighlight);
    }
    m_limitCheckBox->hide();
}

StockBaseView::~StockBaseView()
{
    EventManager::instance()->unregist(this, Event::OptionalStockChanged);
    EventManager::instance()->unregist(this, Event::UplimitChanged);
    if (m_refreshTimer)
        m_refreshTimer->stop();
    // A limit-up request still running ends before its child object goes; unconnected, it
    // frees its reply itself, also one already announced but not yet handed over.
    for (RealTimeUplimitDataThread *thread : findChildren<RealTimeUplimitDataThread *>()) {
        // The connection is cut before the wait, so that no result of the thread is delivered to a
        // view that is being destroyed.
        disconnect(thread, nullptr, this, nullptr);
        thread->cancelAndWait();
    }
    // Replies still on their way for this panel would otherwise wait with the managers forever.
    QuoteManager::instance()->releaseWindow(windowId());
    SourceManager::instance()->releaseWindow(windowId());
    // Each table of the index pane has a window number of its own in its object name, apart from
    // the panel's. Entries can be null when a table was not created.
    for (SimpleStockListView *table : m_indexTables) {
        if (table)
            SourceManager::instance()->releaseWindow(table->objectName().toULong());
    }
    if (m_fundPane)
        SourceManager::instance()->releaseWindow(m_fundPane->objectName().toULong());
}

ulong StockBaseView::windowId() const
{
    return objectName().toULong();
}

bool StockBaseView::refreshTimerActive() const
{
    return m_refreshTimer && m_refreshTimer->isActive();
}

const StockPaneTexts &StockBaseView::stockTexts() const
{
    return texts();
}

// The order matters: figures and scroll position of the old security are cleared first, then the
// row is stored, and only then do the requests and the layout by kind follow. The row is taken by
// value and moved, so after that only m_row may be read.
void StockBaseView::setStockBaseData(RDQuoteSortDescModel row)
{
    m_limitThemeText.clear();
    // Another security's turnover at its limit is no figure of this one.
    m_limitBoardTurnover.clear();
    m_limitDataRequested = false;
    m_tickOffset = 0;
    // The cursor price belonged to the previous security's chart data.
    m_hasCursorPrice = false;

    m_row = std::move(row);
    m_secCode = StockUtil::getSecCodeFromDtSecCode(m_row.dtSecCode);
    const int type = kind();
    m_inWatchList = CacheManager::instance()->isStockIn(m_row.dtSecCode);
    updateWatchListIcon();

    requestTick(m_row.dtSecCode);

    if (type == 20) {
        // The 盘口 and 筹码 buttons are hidden for a plate, so a 筹码 choice left from a stock could not
        // be undone by the user; the mode is set back here.
        m_tickType = StockBaseTickPankou;
        styleSwitchButtons();
        _initPlateStockInfo(m_row);
        requestPlateCodeList(m_row.dtSecCode);
        requestOwnRow();
        hideIndexWidgets();
        _initRefreshTimer();
    } else {
        hidePlateWidgets();
        if (type == 5) {
            // An index hides the two switch buttons as well, so it is returned to the 盘口 mode like
            // a plate.
            m_tickType = StockBaseTickPankou;
            styleSwitchButtons();
            _initIndexPane();
            requestOwnRow();
            (m_selectedIndexPane == 1 ? m_indexFundButton : m_indexPankouButton)->click();
            // Started after the pane has been asked for, so the first refresh comes a full
            // interval later.
            _initRefreshTimer();
        } else {
            // Kinds other than index and plate have no periodic refresh; a timer left from the
            // previous security must not go on firing.
            stopTimer();
            hideIndexWidgets();
        }
    }

    if (type == 2 || type == 5 || type == 20) {
        m_pankouButton->hide();
        m_choumaButton->hide();
    } else {
        m_pankouButton->show();
    }

    // The flag was cleared above for the new security and is set with the request, so that the
    // request is not repeated for the same security while it stays at its limit.
    if (!m_limitDataRequested && SidePanelFormat::atLimitUp(type, m_row.now, m_row.limitUp)) {
        _getRealTimeUplimitData(m_row.dtSecCode);
        m_limitDataRequested = true;
    }
    updateCheckBox();
    markTextsDirty();
    update();
}

void StockBaseView::showTickView()
{
    emit tickviewShow(m_quote, m_row.preClose);
}

void StockBaseView::stopTimer()
{
    if (m_refreshTimer && m_refreshTimer->isActive())
        m_refreshTimer->stop();
}

bool StockBaseView::refreshesPanes() const
{
    return kind() == 5 || kind() == 20;
}

void StockBaseView::_initRefreshTimer()
{
    // The timer is created once, on first need, and connected once. Later calls only restart it:
    // start() on a running timer begins the interval anew, so a refresh 40 seconds in is put off
    // to 60 seconds from now.
    if (!m_refreshTimer) {
        m_refreshTimer = new QTimer(this);
        connect(m_refreshTimer, &QTimer::timeout, this, &StockBaseView::timerFired,
            Qt::DirectConnection);
    }
    // A minute from the panes' last asking, for the security shown now; a panel out of sight
    // asks for nothing, and its showing starts the refresh.
    if (isVisible())
        m_refreshTimer->start(kRefreshIntervalMs);
}

void StockBaseView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // However the panel comes on screen (its page shown by any path, the panel unfolded, the
    // window restored), an index's or a plate's panes refresh again.
    if (refreshesPanes())
        _initRefreshTimer();
}

void StockBaseView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Whoever hides it (another page, a folded panel, a minimised window), it stops asking.
    stopTimer();
}

void StockBaseView::timerFired()
{
    // Clicking the chosen pane's button runs the same path as a user's click, so a refresh and a
    // manual choice load the pane alike. The button is tested because it may not exist yet.
    if (kind() == 5) {
        QPushButtonText *button
            = m_selectedIndexPane == 1 ? m_indexFundButton : m_indexPankouButton;
        if (button)
            button->click();
    } else if (kind() == 20) {
        requestPlateCodeList(m_row.dtSecCode);
        requestOwnRow();
    }
}

void StockBaseView::reloadStyle()
{
    // Style sheets already set are plain strings with the old skin's colours in them, so each one
    // has to be built and set again. The menu is restyled only if it has been created.
    styleSwitchButtons();
    m_limitCheckBox->setStyleSheet(SidePanelStyle::limitCheckBox());
    if (m_tickMenu)
        m_tickMenu->setStyleSheet(SidePanelStyle::tickMenu());
    restylePanes();
    markTextsDirty();
    update();
}

void StockBaseView::styleSwitchButtons()
{
    if (m_tickType == StockBaseTickChouma) {
        m_pankouButton->setStyleSheet(TrendStyles::plainButton());
        m_choumaButton->setStyleSheet(TrendStyles::selectedButton());
    } else if (m_tickType == StockBaseTickPankou) {
        // A tick type other than these two leaves both buttons as they are.
        m_pankouButton->setStyleSheet(TrendStyles::selectedButton());
        m_choumaButton->setStyleSheet(TrendStyles::plainButton());
    }
}

void StockBaseView::setNeedsDisplay()
{
    update();
}

void StockBaseView::setNeedsDisplay(const QRect &rect)
{
    update(rect);
}

void StockBaseView::updateWatchListIcon()
{
    m_watchListButton->setIcon(
        sidePanelIcon(m_inWatchList ? SidePanelIcon::DeleteStock : SidePanelIcon::AddStock));
}

// The limit box belongs to the order book of the stocks that have limits, and shows only with it.
void StockBaseView::updateCheckBox()
{
    const bool shown = (kind() == 1 || kind() == 7) && m_tickType == StockBaseTickPankou;
    m_limitCheckBox->setVisible(shown);
}

bool StockBaseView::stockPaneShown() const
{
    const int type = kind();
    // The row arithmetic of the order book and the trades holds only while this is true; the wheel
    // handler and the partial repaints check it first.
    return m_tickType == StockBaseTickPankou && (type == 1 || type == 3 || type == 7);
}

void StockBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_watchListButton->setGeometry(w - 63, 5, 57, 18);
    m_limitCheckBox->setGeometry(w - 100, 54, 90, 20);
    m_pankouButton->setGeometry(1, h - 25, 40, 25);
    m_choumaButton->setGeometry(40, h - 25, 40, 25);
    layoutPanes();
    // The row height and the number of visible trades come from the same height and must be
    // renewed together, before the offset is clamped to them.
    m_rows = SidePanelFormat::stockPaneRows(h);
    m_visibleTickRows = SidePanelFormat::visibleTickRows(h);
    // Called only for its clamping of m_tickOffset; the returned rows are dropped. With 100
    // trades, an offset of 96 suits 4 rows, but when the panel grows to 10 rows it has to fall to
    // 90 to keep them filled.
    SidePanelFormat::visibleTrades(m_ticks.size(), m_visibleTickRows, m_tickOffset);
    // The chip labels stand from the panel's bottom, which has moved.
    m_chouma.setDrawHeight(m_candleHeight, h);
    markTextsDirty();
}

void StockBaseView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && m_tickType == StockBaseTickPankou && kind() == 1)
        _showMenu();
    // Ignoring the press lets it travel on to the parent widget.
    event->ignore();
}

void StockBaseView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The hovered row stands for the row under the mouse, so a double click outside the filled
    // trade rows opens nothing.
    if (m_tickHoverRow >= 0)
        emit tickviewShow(m_quote, m_row.preClose);
    QWidget::mouseDoubleClickEvent(event);
}

bool StockBaseView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QObject::eventFilter(watched, event);
    // The switch runs on int because the program's own event types are not enumerators of
    // QEvent::Type.
    switch (int(event->type())) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint at = wheel->position().toPoint();
        const int top = m_rows.tickTop();
        // Only the trade rows scroll, between their top and the 25 px button strip. Elsewhere the
        // wheel event is passed on unhandled.
        if (!stockPaneShown() || at.x() <= 0 || at.y() <= top + 2 || at.y() >= height() - 25)
            return false;
        const int delta = wheel->angleDelta().y();
        // A wheel event moves three trades whatever the size of its delta. Turning up raises the
        // offset, which counts the newest trades skipped, and so shows older ones; the call below
        // keeps it within range.
        m_tickOffset += delta > 0 ? 3 : delta < 0 ? -3 : 0;
        SidePanelFormat::visibleTrades(m_ticks.size(), m_visibleTickRows, m_tickOffset);
        update(0, top, width(), height() - top);
        return true;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        // The old rows are invalidated before their numbers are set to -1, since afterwards it
        // would be unknown what to repaint.
        invalidateBookRow(m_bookHoverRow);
        invalidateTickRow(m_tickHoverRow);
        m_bookHoverRow = -1;
        m_tickHoverRow = -1;
        return false;
    case QEvent::HoverMove:
        hoverMoved(static_cast<QHoverEvent *>(event)->pos().y());
        return false;
    case Event::OptionalStockChanged: {
        const auto *change = static_cast<OptionalStockEvent *>(event);
        // A change that names a group does not affect the button's icon; only one without a group
        // id re-reads the watch list.
        if (change->groupId.isEmpty()) {
            m_inWatchList = CacheManager::instance()->isStockIn(m_row.dtSecCode);
            updateWatchListIcon();
        }
        return true;
    }
    case Event::UplimitChanged: {
        const auto *change = static_cast<UplimitEvent *>(event);
        // The same event type carries other settings too, and those are left to the normal
        // handling.
        if (change->settingType != QuoteUplimitSetting)
            return false;
        m_limitHighlight = change->enabled;
        {
            // The box only follows a change already made; with its signal unblocked, onUplimit
            // would treat this as a new change by the user.
            const QSignalBlocker blocker(m_limitCheckBox);
            m_limitCheckBox->setChecked(m_limitHighlight);
        }
        requestLimitLadder();
        markTextsDirty();
        update();
        return true;
    }
    default:
        return false;
    }
}

void StockBaseView::hoverMoved(int y)
{
    using namespace SidePanelFormat;
    // A limit of 0 means there is none, so it cannot seal a side. With the highlight switched off
    // neither side counts as sealed, and all ten levels react to the mouse.
    const bool sealedUp
        = m_limitHighlight && m_quote.fLimitUp != 0 && m_quote.fHigh >= m_quote.fLimitUp;
    const bool sealedDown
        = m_limitHighlight && m_quote.fLimitDown != 0 && m_quote.fLow <= m_quote.fLimitDown;
    const int book = orderBookRow(y, sealedUp, sealedDown, m_rows);
    const int tick = tickRow(y, m_visibleTickRows, m_ticks.size(), m_rows);
    // Most mouse moves stay within a row; leaving here avoids a repaint for each of them.
    if (book == m_bookHoverRow && tick == m_tickHoverRow)
        return;
    // Only the rows whose highlight comes or goes are painted again.
    if (book != m_bookHoverRow) {
        // Either row may be -1, when the mouse enters or leaves the book; invalidateBookRow
        // ignores it.
        invalidateBookRow(m_bookHoverRow);
        invalidateBookRow(book);
    }
    if (tick != m_tickHoverRow) {
        invalidateTickRow(m_tickHoverRow);
        invalidateTickRow(tick);
    }
    m_bookHoverRow = book;
    m_tickHoverRow = tick;
}

void StockBaseView::invalidateBookRow(int row)
{
    // The area is one pixel taller than the row, to include the edge line shared with the row
    // below. In usual rows, row 3 repaints y 175 to 200.
    if (row >= 0 && stockPaneShown())
        update(0, SidePanelFormat::kOrderBookTop + m_rows.row * row, width(), m_rows.row + 1);
}

void StockBaseView::invalidateTickRow(int row)
{
    // The 2 px below tickTop() match the first row's top in SidePanelFormat::tickRow; if the two
    // differed, a strip of the old highlight would remain.
    if (row >= 0 && stockPaneShown())
        update(0, m_rows.tickTop() + 2 + m_rows.row * row, width(), m_rows.row + 1);
}

} // namespace Viroz

#include "moc_stockbaseview.cpp"
