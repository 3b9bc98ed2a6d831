/*
 * Puts a bar of four tab buttons over one PlateContainer and turns clicks and function codes into
 * list requests on it. Both ways end in openTab, which lights the button, records the tab here and
 * in the container, and starts that tab's list. A function code first passes through
 * functionTarget, which gives a tab and an index, and getStockInfo then turns the index into a set
 * number. A tab's number is both its PlateType value and its button's place in the bar, so the two
 * orders must agree.
 */
#include "ui/market/platepanel.h"

#include "ui/charts/trendstyles.h"
#include "ui/market/marketstyles.h"
#include "ui/market/platecontainer.h"
#include "widgets/qpushbuttontext.h"

#include <QPushButton>
#include <QResizeEvent>

namespace Viroz {

namespace {

// Board sets by index: the board list's buttons and the ranking view's.
const int kBoardSets[] = { 1, 2, 9, 3, 10, 5, 4, 6 };
// The extra 8 in second place shifts what follows, so an index means different sets in the two
// tables: index 2 is set 9 for boards but set 2 for rankings.
const int kRankingSets[] = { 1, 8, 2, 9, 3, 10, 5, 4, 6 };

// For boards and rankings, index is a position in kBoardSets or kRankingSets, not a set number;
// for the hot spots no set is used.
struct FunctionCode
{
    const char *code;
    const char16_t *name;
    PlateType type;
    int index;
};

// Each index must follow the order of its set table. Code "63" has index 3, and kBoardSets[3] is
// set 3; code "83" also has index 3, but kRankingSets[3] is set 9.
const FunctionCode kFunctionCodes[] = {
    { "60", u"沪深主板", PlateTypeBoards, 0 },
    { "61", u"沪A", PlateTypeBoards, 1 },
    { "62", u"沪B", PlateTypeBoards, 2 },
    { "63", u"深A", PlateTypeBoards, 3 },
    { "64", u"深B", PlateTypeBoards, 4 },
    { "65", u"中小板", PlateTypeBoards, 5 },
    { "66", u"创业板", PlateTypeBoards, 6 },
    { "67", u"科创板", PlateTypeBoards, 7 },
    { "69", u"热点板块", PlateTypeHotSpots, 0 },
    { "80", u"沪深A股综合排名", PlateTypeRankings, 0 },
    { "81", u"沪深B股综合排名", PlateTypeRankings, 1 },
    { "82", u"沪A综合排名", PlateTypeRankings, 2 },
    { "83", u"沪B综合排名", PlateTypeRankings, 3 },
    { "84", u"深A综合排名", PlateTypeRankings, 4 },
    { "85", u"深B综合排名", PlateTypeRankings, 5 },
    { "86", u"中小板综合排名", PlateTypeRankings, 6 },
    { "87", u"创业板综合排名", PlateTypeRankings, 7 },
    { "88", u"科创板综合排名", PlateTypeRankings, 8 },
};

constexpr int kFunctionSecurityType = 99;

} // namespace

PlatePanel::PlatePanel(QWidget *parent)
    : QWidget(parent)
{
    tabBar = new QWidget(this);
    selectedTabIndex = 0;
    currentPlateType = 0;
    // Without a parent the panel's own width serves; resizeEvent later sets the real geometry of
    // both the bar and the container.
    tabBar->setGeometry(0, 0, parent ? parent->width() : width(), kTabBarHeight);
    tabBar->setStyleSheet(MarketStyles::tabBar());
    struct Tab
    {
        const char16_t *text;
        int x;
        int width;
    };
    const Tab tabs[] = { { u"沪深", 4, 60 }, { u"板块", 68, 60 }, { u"热点", 132, 60 },
        { u"综合排名", 196, 90 } };
    // The buttons are created in PlateType order, because tabButtons returns them in the order
    // they were added to the bar.
    for (int i = 0; i < int(std::size(tabs)); ++i) {
        auto *button = new QPushButtonText(tabBar);
        button->setText(QString::fromUtf16(tabs[i].text));
        button->setGeometry(tabs[i].x, 3, tabs[i].width, 18);
        button->setStyleSheet(i == 0 ? TrendStyles::selectedButton() : TrendStyles::plainButton());
        connect(button, &QPushButton::clicked, this, &PlatePanel::listClicked);
    }
    plateContainer = new PlateContainer(this);
    // The page's keyboard is its shown list's.
    setFocusProxy(plateContainer);
}

// The position in this list is the tab number. The search takes in every push button below the
// bar, so another one placed there would count as a tab.
QList<QPushButton *> PlatePanel::tabButtons() const
{
    return tabBar->findChildren<QPushButton *>();
}

void PlatePanel::listClicked()
{
    // Called other than by a button's signal, the lookup gives -1 and no tab opens. A click on a
    // tab starts from set 1.
    const int tab = int(tabButtons().indexOf(qobject_cast<QPushButton *>(sender())));
    if (tab >= 0)
        openTab(tab, 1);
}

// Here set is a set number, already looked up, not an index into the tables. Only the board and
// ranking tabs use it.
void PlatePanel::openTab(int tab, int set)
{
    const QList<QPushButton *> buttons = tabButtons();
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(
            i == tab ? TrendStyles::selectedButton() : TrendStyles::plainButton());
    selectedTabIndex = tab;
    currentPlateType = tab;
    // Set before the calls below, so the container already holds the new tab when its list is
    // started.
    plateContainer->tabIndex = tab;
    switch (tab) {
    case PlateTypePlates:
        plateContainer->initPlateList();
        break;
    case PlateTypeHotSpots:
        plateContainer->initHotSpotList();
        break;
    case PlateTypeRankings:
        plateContainer->initRankingList(set);
        break;
    default:
        plateContainer->initStockList(set);
        break;
    }
}

void PlatePanel::getStockInfo(PlateType type, int index)
{
    // A type outside 1 to 3 falls back to the boards tab, and below an index outside its table
    // falls back to set 1.
    const int tab = type >= 1 && type <= 3 ? int(type) : 0;
    // The board the code names is asked for alone, not the tab's first on the way.
    if (tab == PlateTypeRankings)
        openTab(tab, index >= 0 && index < int(std::size(kRankingSets)) ? kRankingSets[index] : 1);
    else
        openTab(tab, index >= 0 && index < int(std::size(kBoardSets)) ? kBoardSets[index] : 1);
}

void PlatePanel::getStockInfo()
{
    plateContainer->reloadStockList();
}

void PlatePanel::refresh()
{
    plateContainer->refreshShownMode();
}

void PlatePanel::getPlateInfo()
{
    plateContainer->initStockList(2);
}

RDQuoteSortDescModel PlatePanel::getSelectedStock() const
{
    return plateContainer->getSelectedStock();
}

void PlatePanel::pageUp()
{
    plateContainer->pageUp();
}

void PlatePanel::pageDown()
{
    plateContainer->pageDown();
}

void PlatePanel::keyPressed(QKeyEvent *event)
{
    plateContainer->keyPressed(event);
}

// The lit button is chosen from selectedTabIndex, so a skin change keeps the open tab.
void PlatePanel::reloadStyle()
{
    const QList<QPushButton *> buttons = tabButtons();
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(
            i == selectedTabIndex ? TrendStyles::selectedButton() : TrendStyles::plainButton());
    plateContainer->reloadStyle();
    tabBar->setStyleSheet(MarketStyles::tabBar());
}

void PlatePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    tabBar->setGeometry(0, 0, w, kTabBarHeight);
    plateContainer->setGeometry(0, kTabBarHeight, w, h - kTabBarHeight);
}

QList<SecCodeModel> PlatePanel::functionEntries()
{
    QList<SecCodeModel> entries;
    for (const FunctionCode &function : kFunctionCodes) {
        SecCodeModel entry;
        entry.code = QLatin1String(function.code);
        entry.type = kFunctionSecurityType;
        entry.displayName = QString::fromUtf16(function.name);
        entries.append(entry);
    }
    return entries;
}

// The code must match a table entry in full. The outputs are written only on a match, so after
// false the caller must not read them; both pointers must be valid.
bool PlatePanel::functionTarget(const QString &code, PlateType *type, int *index)
{
    for (const FunctionCode &function : kFunctionCodes) {
        if (code == QLatin1String(function.code)) {
            *type = function.type;
            *index = function.index;
            return true;
        }
    }
    return false;
}

} // namespace Viroz

#include "moc_platepanel.cpp"
