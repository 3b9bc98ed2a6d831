/*
 * Switches between the four pages along one path: a tab's clicked signal reaches listClicked,
 * which restyles the tabs, hides the dragon-tiger calendar and calls the matching init method, and
 * that has _ensurePage build the page if needed before the stack brings it forward.
 * setSelectedFinderType joins the same path by emitting a button's clicked signal. Page pointers
 * stay null until their first use, so the code here that touches them outside the init methods
 * checks them first.
 */
#include "ui/discover/finderpanel.h"

#include "cache/cachemanager.h"
#include "ui/discover/discoverstyles.h"
#include "ui/discover/hedgingview.h"
#include "ui/discover/lgtview.h"
#include "ui/discover/lhbview.h"
#include "ui/discover/newstockview.h"
#include "widgets/deferredrestyle.h"
#include "widgets/qpushbuttontext.h"

#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace Viroz {

namespace {

// These texts are both the button labels and the keys by which listClicked picks a page, so a
// button's text must not be changed on its own.
const QString kNewStock = QStringLiteral("新股日历");
const QString kLGT = QStringLiteral("陆股通");
const QString kLHB = QStringLiteral("龙虎榜");
const QString kHedging = QStringLiteral("融资融券");
const int kMinimumBarWidth = 320;

QString pageStyle(bool rounded)
{
    return QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor
        + (rounded ? QStringLiteral(";border-radius: 5px;") : QStringLiteral(";"));
}

QString buttonBarStyle()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("border:1px solid ") + cache->borderColor
        + QStringLiteral(";background-color:") + cache->backgroundColor
        + QStringLiteral(";border-radius: 5px;");
}

} // namespace

FinderPanel::FinderPanel(QWidget *parent)
    : QWidget(parent)
{
    m_buttonBar = new QWidget(this);
    m_restyle = new DeferredRestyle(this);
    m_stack = new QStackedWidget(this);
    m_selectedIndex = 0;
    // Wide enough for its four buttons whatever size the parent has before its first layout.
    const int barWidth = (parent ? parent->width() : width()) - 60;
    // The last button ends at 236 + 80 = 316, so the 320 minimum just holds the row: a parent 300
    // wide gives 240, which is raised to 320. resizeEvent leaves the bar's width alone.
    m_buttonBar->setGeometry(0, 0, std::max(barWidth, kMinimumBarWidth), 25);
    m_buttonBar->setStyleSheet(buttonBarStyle());

    struct Entry
    {
        QString text;
        bool kitButton;
        QRect geometry;
    };
    // The order has to follow FinderTyp, because each entry's position becomes its button's object
    // name, which setSelectedFinderType compares with the type.
    const Entry entries[] = {
        { kNewStock, true, QRect(4, 3, 80, 18) },
        { kLGT, false, QRect(88, 3, 80, 18) },
        { kLHB, true, QRect(172, 3, 60, 18) },
        { kHedging, true, QRect(236, 3, 80, 18) },
    };
    int number = 0;
    for (const Entry &entry : entries) {
        QPushButton *button
            = entry.kitButton ? new QPushButtonText(m_buttonBar) : new QPushButton(m_buttonBar);
        button->setText(entry.text);
        button->setObjectName(QString::number(number));
        button->setGeometry(entry.geometry);
        DiscoverStyles::styleTab(button, number == 0);
        connect(button, &QPushButton::clicked, this, &FinderPanel::listClicked);
        ++number;
    }
    _initNewStockPage();
}

void FinderPanel::reloadStyle()
{
    m_buttonBar->setStyleSheet(buttonBarStyle());
    // Every tab of the pages made so far, the connect page's own included.
    DiscoverStyles::restyleTabs(this);
    // The page in view at once, the others as they next show.
    const auto restyle = [this](auto *page, bool rounded) {
        if (page) {
            m_restyle->restyle(page, [page, rounded] {
                page->setStyleSheet(pageStyle(rounded));
                page->reloadStyle();
            });
        }
    };
    // The rounded flags have to match those the init methods pass, or a page would change its
    // corners on a skin switch.
    restyle(m_newStockView, true);
    restyle(m_lgtView, false);
    restyle(m_lhbView, true);
    restyle(m_hedgingView, false);
}

QList<QPushButton *> FinderPanel::buttons() const
{
    return m_buttonBar->findChildren<QPushButton *>();
}

template<typename Page>
bool FinderPanel::_ensurePage(Page *&page, const QString &style)
{
    if (page)
        return false;
    page = new Page(this);
    m_stack->addWidget(page);
    // Without this attribute a plain QWidget subclass would not paint the background its style
    // sheet gives it.
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(style);
    page->setGeometry(0, 25, width(), height() - 25);
    // Reached only when the page is new, so a page is not connected twice and each request is
    // passed on once.
    connect(page, &Page::gotoQuotePanelByStockcode, this, &FinderPanel::enterQuotePanelByStockcode);
    return true;
}

void FinderPanel::_initNewStockPage()
{
    _ensurePage(m_newStockView, pageStyle(true));
    // A calendar that comes into view asks for its first page as it shows; one in view already
    // asks here.
    const bool shown = m_newStockView->isVisible();
    // Visibility is read before this call, which can itself show the calendar; read afterwards, a
    // page just brought forward would ask for its data twice.
    m_stack->setCurrentWidget(m_newStockView);
    if (shown)
        m_newStockView->requestData();
}

void FinderPanel::_initLGTPage()
{
    // The connect-flow page starts its own requests and timers.
    _ensurePage(m_lgtView, pageStyle(false));
    m_stack->setCurrentWidget(m_lgtView);
}

void FinderPanel::_initLHBPage()
{
    // The page asks for its day list each time it is shown.
    _ensurePage(m_lhbView, pageStyle(true));
    m_stack->setCurrentWidget(m_lhbView);
}

void FinderPanel::_initHedgingPage()
{
    // A new page asks for its figures as it is built; one built before asks again.
    if (!_ensurePage(m_hedgingView, pageStyle(false))) {
        m_hedgingView->loadMarginData();
        m_hedgingView->loadMarketTopData(1);
    }
    m_stack->setCurrentWidget(m_hedgingView);
}

void FinderPanel::listClicked()
{
    // Null when the slot is called directly rather than through a button's signal; nothing changes
    // then.
    auto *sender = qobject_cast<QPushButton *>(this->sender());
    if (!sender)
        return;
    const QList<QPushButton *> all = buttons();
    for (int i = 0; i < all.size(); ++i) {
        const bool selected = all.at(i) == sender;
        DiscoverStyles::styleTab(all.at(i), selected);
        if (selected)
            m_selectedIndex = i;
    }
    hideLHBControl();
    const QString text = sender->text();
    if (text == kNewStock) {
        m_selectedIndex = FinderNewStock;
        _initNewStockPage();
    } else if (text == kLGT) {
        m_selectedIndex = FinderLGT;
        _initLGTPage();
    } else if (text == kLHB) {
        m_selectedIndex = FinderLHB;
        _initLHBPage();
    } else if (text == kHedging) {
        m_selectedIndex = FinderHedging;
        _initHedgingPage();
    }
}

void FinderPanel::setSelectedFinderType(int type)
{
    for (QPushButton *button : buttons()) {
        if (button->objectName() == QString::number(type)) {
            // Emitting the signal, rather than calling listClicked, is what gives that slot a
            // sender. A type such as 7 matches no name and is ignored.
            emit button->clicked(false);
            return;
        }
    }
}

void FinderPanel::hideLHBControl()
{
    if (m_lhbView)
        m_lhbView->hideCalendar();
}

void FinderPanel::enterQuotePanelByStockcode(QString stockcode)
{
    emit gotoQuotePanelByStockcode(stockcode);
}

void FinderPanel::mousePressEvent(QMouseEvent *event)
{
    hideLHBControl();
    QWidget::mousePressEvent(event);
}

void FinderPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The stack starts under the 25 pixel bar and stops 5 short of the bottom: at a height of 800
    // it spans 25 to 795.
    m_stack->setGeometry(0, 25, w, h - 30);
    if (m_newStockView)
        m_newStockView->setGeometry(0, 0, w, h - 29);
    if (m_lhbView)
        m_lhbView->setGeometry(0, 0, w, h - 29);
}

} // namespace Viroz

#include "moc_finderpanel.cpp"
