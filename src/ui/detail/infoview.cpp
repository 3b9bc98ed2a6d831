/*
 * Builds the panel's tab bar for the kind of security shown, opens and folds the panel, and places
 * its pages and lists. setType rebuilds the tabs; a tab's click opens the panel, brings its page
 * to the front, asks for the data and ends in setNeedsLayout, which emits the wanted size. The
 * fold button opens the panel by replaying the click of the tab last chosen. A news or report page
 * must be in front before its lists are requested, because getInfoRequest refuses a list whose
 * page is not visible.
 */
#include "ui/detail/infoview.h"

#include "network/newsrequest.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/detail/detailcodes.h"
#include "ui/detail/detaillayout.h"
#include "ui/detail/detailstyles.h"
#include "ui/detail/infolistview.h"
#include "widgets/frozentable.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestocktable.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

void initWidgetResources();

namespace Viroz {

namespace {

// Object names that tell the tabs apart: stockClick compares the sender's name and tabNamed
// searches by it. Index and plate tabs share the industry name.
const QString kPlatesTab = QStringLiteral("stockBlongs");
const QString kNewsTab = QStringLiteral("stockNews");
const QString kReportsTab = QStringLiteral("stocksStudy");
const QString kIndustryTab = QStringLiteral("industryNews");

QIcon arrowIcon(bool open)
{
    return QIcon(QPixmap(open ? QStringLiteral(":/window/images/down@2x.png")
                              : QStringLiteral(":/window/images/up@2x.png")));
}

} // namespace

InfoView::InfoView(QWidget *parent)
    : QWidget(parent)
{
    initWidgetResources();
    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &InfoView::timerFired);
    stackedWidget = new QStackedWidget(this);
    // The object name doubles as the window id: windowId() parses it back, requests are sent with
    // it and the destructor releases it. Renaming the widget would break that link.
    setObjectName(QString::number(makeRandomViewId()));

    tabBar = new QWidget(this);
    tabBar->setObjectName(QStringLiteral("bottomButtonForInfoView"));
    tabBar->setStyleSheet(DetailStyle::infoTabBar());

    foldButton = new QPushButton(tabBar);
    foldButton->setIcon(arrowIcon(false));
    foldButton->setStyleSheet(QStringLiteral("QPushButton{border: none;}"));
    connect(foldButton, &QPushButton::clicked, this, &InfoView::showBottomPanel);
    expanded = false;

    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &InfoView::getSourceData);
    downTriangle = QImage(QStringLiteral(":/window/images/down_triangle.png"));
    upTriangle = QImage(QStringLiteral(":/window/images/up_triangle.png"));
}

ulong InfoView::windowId() const
{
    return objectName().toULong();
}

// --- Tabs by kind --------------------------------------------------------------------------

void InfoView::setType(int kind)
{
    for (QWidget *p : { plateView, stockNewsView, stockStudyView, industryNewsView }) {
        if (p)
            p->hide();
    }
    // Set before the tabs are built, since the highlight and the layout called from there read it.
    type = kind;
    switch (kind) {
    case kSecurityStock:
    case kSecurityStar:
        _initStockInfoView();
        break;
    case kSecurityFund:
        _initFundInfoView();
        break;
    case kSecurityIndex:
        _initIndexInfoView();
        break;
    case kSecurityPlate:
        _initPlateInfoView();
        break;
    default:
        break;
    }
    setNeedsLayout(size());
}

int InfoView::tabsRight() const
{
    int right = 0;
    for (const QPushButton *button : tabBar->findChildren<QPushButton *>()) {
        // bottomRight() is the last pixel inside a rectangle, hence the + 1: a tab at x 241, 80
        // wide, ends at 320 and yields 321, plus the bar's offset in the panel. Without a visible
        // tab the result is 0.
        if (button != foldButton && button->isVisibleTo(tabBar))
            right = std::max(right, tabBar->mapTo(this, button->geometry().bottomRight()).x() + 1);
    }
    return right;
}

void InfoView::removeTabs()
{
    const QList<QPushButton *> buttons = tabBar->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // Deleted at once, not with deleteLater(), so that tabNamed cannot find an old tab beside
        // a new one of the same name. This must therefore not run from a tab's own click, which
        // would delete the sender.
        if (button != foldButton && button != stockListButton)
            delete button;
    }
}

QPushButtonText *InfoView::addTab(
    const QString &caption, const QString &name, const QRect &rect, void (InfoView::*slot)())
{
    auto *tab = new QPushButtonText(tabBar);
    tab->setText(caption);
    tab->setObjectName(name);
    tab->setGeometry(rect);
    tab->show();
    connect(tab, &QPushButton::clicked, this, slot);
    return tab;
}

void InfoView::_initStockInfoView()
{
    foldButton->setEnabled(true);
    removeTabs();
    tabBar->show();
    addTab(QStringLiteral("所属板块"), kPlatesTab, QRect(1, 1, 80, 24), &InfoView::stockClick);
    addTab(QStringLiteral("新闻公告"), kNewsTab, QRect(81, 1, 80, 24), &InfoView::stockClick);
    addTab(QStringLiteral("个股研报"), kReportsTab, QRect(161, 1, 80, 24), &InfoView::stockClick);
    addTab(QStringLiteral("行业资讯"), kIndustryTab, QRect(241, 1, 80, 24), &InfoView::stockClick);
    // stockTabIndex outlives the switch to another stock, so the tab chosen there is highlighted
    // here; setType's closing layout takes the highlight off again when the panel is 25 high.
    resetButtonState();
    highlightButtonState();
}

void InfoView::_initFundInfoView()
{
    foldButton->setEnabled(false);
    // A fund has no tabs and its fold button is disabled, so an open panel must be folded here;
    // the user could not do it.
    if (expanded) {
        foldButton->setIcon(arrowIcon(false));
        setNeedsLayout(QSize(width(), kClosedHeight));
        expanded = false;
    }
    removeTabs();
    tabBar->show();
}

void InfoView::_initIndexInfoView()
{
    foldButton->setEnabled(true);
    removeTabs();
    tabBar->show();
    addTab(QStringLiteral("大盘资讯"), kIndustryTab, QRect(0, 0, 80, 25), &InfoView::indexClick)
        ->setStyleSheet(DetailStyle::infoTab(false));
}

void InfoView::_initPlateInfoView()
{
    foldButton->setEnabled(true);
    singleTabIndex = -1;
    removeTabs();
    tabBar->show();
    addTab(QStringLiteral("板块资讯"), kIndustryTab, QRect(0, 0, 80, 25), &InfoView::plateClick)
        ->setStyleSheet(DetailStyle::infoTab(false));
}

QPushButton *InfoView::tabNamed(const QString &name) const
{
    const QList<QPushButton *> buttons = tabBar->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // stockListButton is no tab; its object name is what masterSignal sends. foldButton gets
        // no name in the constructor, so an empty name would match it; callers rule that out
        // first.
        if (button != stockListButton && button->objectName() == name)
            return button;
    }
    return nullptr;
}

QString InfoView::selectedTabName() const
{
    if (isStockType(type)) {
        switch (stockTabIndex) {
        case -1:
        case 0:
            return kPlatesTab;
        case 1:
            return kNewsTab;
        case 2:
            return kReportsTab;
        case 3:
            return kIndustryTab;
        default:
            return QString();
        }
    }
    if ((type == kSecurityIndex || type == kSecurityPlate)
        && (singleTabIndex == -1 || singleTabIndex == 0))
        return kIndustryTab;
    return QString();
}

void InfoView::resetButtonState()
{
    const QList<QPushButton *> buttons = tabBar->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button != foldButton && button != stockListButton)
            button->setStyleSheet(DetailStyle::infoTab(false));
    }
}

// Only adds the highlight, so a caller that changes the selection clears the old one with
// resetButtonState first.
void InfoView::highlightButtonState()
{
    const QString name = selectedTabName();
    if (name.isEmpty())
        return;
    if (QPushButton *tab = tabNamed(name))
        tab->setStyleSheet(DetailStyle::infoTab(true));
}

void InfoView::openPanel()
{
    foldButton->setIcon(arrowIcon(true));
    expanded = true;
}

void InfoView::stockClick()
{
    resetButtonState();
    openPanel();
    // One slot serves the four stock tabs. Without a button as sender the name is empty, and no
    // page is made and nothing requested.
    auto *tab = qobject_cast<QPushButton *>(sender());
    const QString name = tab ? tab->objectName() : QString();
    if (name == kPlatesTab) {
        _initPlate();
        stockTabIndex = 0;
        SourceManager::instance()->getStockPlateDetail({ plateCodeInPlate }, windowId());
    } else if (name == kNewsTab) {
        stockTabIndex = 1;
        // Makes the page current before the requests, which are dropped while it is not visible.
        // The news page holds two lists, each with its own request.
        getStockNewsView(true);
        getInfoRequest(StockNews);
        getInfoRequest(StockNotices);
    } else if (name == kReportsTab) {
        stockTabIndex = 2;
        getStockStudyView(true);
        getInfoRequest(StockReports);
    } else if (name == kIndustryTab) {
        stockTabIndex = 3;
        getIndustryNewsView(true);
        getInfoRequest(IndustryNews);
        getInfoRequest(IndustryReports);
    } else {
        tab = nullptr;
    }
    if (tab)
        tab->setStyleSheet(DetailStyle::infoTab(true));
    // The index set above must be in place by now: any height but 25 makes the layout highlight
    // the tab that selectedTabName derives from it.
    setNeedsLayout(QSize(width(), kOpenHeight));
}

bool InfoView::showPlates()
{
    QPushButton *tab = isStockType(type) ? tabNamed(kPlatesTab) : nullptr;
    if (!tab)
        return false;
    // Emits the button's own signal instead of calling stockClick, which finds its tab through
    // sender().
    emit tab->clicked(false);
    return true;
}

void InfoView::indexClick()
{
    openPanel();
    singleTabIndex = 0;
    getIndustryNewsView(true);
    getInfoRequest(IndustryNews);
    if (auto *tab = qobject_cast<QPushButton *>(sender()))
        tab->setStyleSheet(DetailStyle::infoTab(true));
    setNeedsLayout(QSize(width(), kOpenHeight));
}

void InfoView::plateClick()
{
    openPanel();
    singleTabIndex = 0;
    getIndustryNewsView(true);
    getInfoRequest(IndustryNews);
    getInfoRequest(IndustryReports);
    if (auto *tab = qobject_cast<QPushButton *>(sender()))
        tab->setStyleSheet(DetailStyle::infoTab(true));
    setNeedsLayout(QSize(width(), kOpenHeight));
}

void InfoView::getIndexInfoRequest()
{
    if (!expanded)
        return;
    getIndustryNewsView(true);
    getInfoRequest(IndustryNews);
}

void InfoView::masterListViewClick()
{
    if (stockListButton)
        emit masterSignal(stockListButton->objectName());
}

void InfoView::showBottomPanel()
{
    if (expanded) {
        foldButton->setIcon(arrowIcon(false));
        setNeedsLayout(QSize(width(), kClosedHeight));
        expanded = false;
        return;
    }
    foldButton->setIcon(arrowIcon(true));
    setNeedsLayout(QSize(width(), kOpenHeight));
    expanded = true;
    // Replays the click of the tab last chosen, so its page is made if needed and its data
    // requested anew. For a stock, index 2 gives the reports tab and a request for StockReports;
    // -1 falls to the plates tab.
    QString name;
    if (isStockType(type)) {
        switch (stockTabIndex) {
        case 3:
            name = kIndustryTab;
            break;
        case 2:
            name = kReportsTab;
            break;
        case 1:
            name = kNewsTab;
            break;
        default:
            name = kPlatesTab;
            break;
        }
    } else if (type == kSecurityIndex || type == kSecurityPlate) {
        name = kIndustryTab;
    }
    if (QPushButton *tab = name.isEmpty() ? nullptr : tabNamed(name))
        emit tab->clicked(false);
}

// --- Layout --------------------------------------------------------------------------------

void InfoView::resizeEvent(QResizeEvent *event)
{
    setNeedsLayout(event->size());
}

// The size may be the present one, from resizeEvent, or one only wished for, from a click or a
// fold. The children are placed for it straight away, then layout() announces it; a resize made in
// answer leads back here through resizeEvent.
void InfoView::setNeedsLayout(const QSize &size)
{
    // fitPlateTable runs first: it fits the columns to this width and returns the plate table's
    // width, which the layout needs.
    const InfoViewGeometry g = layoutInfoView(size, type, fitPlateTable(size.width()));
    stackedWidget->setGeometry(g.stack);
    QWidget *current = stackedWidget->currentWidget();
    if (current
        && (current == plateView || current == stockNewsView || current == stockStudyView
            || current == industryNewsView)) {
        // setType and clearViews hide pages without changing the stack's current one, so it is
        // shown again here.
        current->show();
        current->setGeometry(g.page);
    }
    if (plateView == current && plateView) {
        if (plateTable)
            plateTable->setGeometry(g.plateTable);
        if (plateStockTable)
            plateStockTable->setGeometry(g.plateStockTable);
    }
    // isVisibleTo() skips a child that was itself hidden but still places one whose panel is not
    // on screen.
    const auto place = [](QWidget *child, const QRect &rect) {
        if (child && child->isVisibleTo(child->parentWidget()))
            child->setGeometry(rect);
    };
    if (stockNewsView == current && stockNewsView) {
        place(newsList, g.newsList);
        place(noticeList, g.noticeList);
    }
    if (stockStudyView == current && stockStudyView) {
        place(studyList, g.studyList);
        place(studyEmptyLabel, g.studyEmptyLabel);
    }
    if (industryNewsView == current && industryNewsView) {
        if (!g.industryReportShown) {
            // The casts give the braces one element type, without which this loop would not
            // compile. The layout does not show these widgets again; queryNewsSuccess does when a
            // reply calls for them.
            for (QWidget *hidden : { static_cast<QWidget *>(industryReportEmptyLabel),
                     static_cast<QWidget *>(industryNewsEmptyLabel),
                     static_cast<QWidget *>(industryReportList) }) {
                if (hidden)
                    hidden->hide();
            }
            place(industryNewsList, g.industryNewsList);
        } else {
            place(industryNewsList, g.industryNewsList);
            place(industryReportList, g.industryReportList);
            place(industryReportEmptyLabel, g.industryReportEmptyLabel);
            place(industryNewsEmptyLabel, g.industryNewsEmptyLabel);
        }
    }
    tabBar->setGeometry(g.tabBar);
    foldButton->setGeometry(g.foldButton);
    // A height of exactly 25 means folded, and then no tab is highlighted. expanded is not
    // consulted, since callers such as showBottomPanel change it only afterwards.
    if (size.height() == kClosedHeight)
        resetButtonState();
    else
        highlightButtonState();
    emit layout(size.width(), size.height());
}

// Hides the pages but keeps them and their lists; the next setNeedsLayout shows the current one
// again.
void InfoView::clearViews()
{
    for (QWidget *p : { plateView, stockNewsView, stockStudyView, industryNewsView }) {
        if (p)
            p->hide();
    }
}

void InfoView::clearData()
{
    for (int i = 0; i < ListTypeCount; ++i) {
        if (InfoListView *view = list(i))
            view->clearData();
    }
}

// --- Skin ----------------------------------------------------------------------------------

void InfoView::reloadStyle()
{
    // The same sheets as at construction, so that a panel restyled after a skin switch looks
    // like one built in that skin.
    tabBar->setStyleSheet(DetailStyle::infoTabBar());
    resetButtonState();
    if (height() != kClosedHeight)
        highlightButtonState();
    for (int i = 0; i < ListTypeCount; ++i) {
        if (InfoListView *view = list(i)) {
            view->setStyleSheet(DetailStyle::infoList());
            view->verticalScrollBar()->setStyleSheet(DetailStyle::infoListScrollBar());
        }
    }
    // The sheet is built from the page's object name, which must stay the one given when the page
    // was made.
    for (QWidget *p : { stockNewsView, stockStudyView, industryNewsView }) {
        if (p)
            p->setStyleSheet(DetailStyle::infoPage(p->objectName()));
    }
    applyTableStyles();
}

} // namespace Viroz

#include "moc_infoview.cpp"
