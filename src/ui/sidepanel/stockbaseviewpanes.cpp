// The panes of an index (盘口 with four small tables, 资金 with five small views) and of a plate
// (capital flow and stock table) below the side panel's quote grid.

#include "ui/sidepanel/stockbaseview.h"

#include "network/utils.h"
#include "ui/charts/trendstyles.h"
#include "ui/sidepanel/changestatview.h"
#include "ui/sidepanel/earneffectview.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/platechangestatview.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestocklistview.h"
#include "widgets/simplestocklistviewwithoutwheelevent.h"

#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace Viroz {

namespace {

// Where the plate's panes start: under the quote grid of the plate's header.
constexpr int kPlateFlowTop = 200;
// Equals kPlateFlowTop plus the flow view's height, 200 + 170, so the table starts where that view
// ends. The 170 is written out in _initPlateStockInfo and layoutPanes; changing it means changing
// this too.
constexpr int kPlateTableTop = 370;
// The index lists ask for five rows, and setUpTable makes a row 30 high: 150 for the rows leaves
// 35 for the header. It is also the scroll unit of the 盘口 pane.
constexpr int kIndexTableHeight = 185;
// The index panes fill the panel from under the index's quote grid (盘口) or under its buttons
// (资金) down to its bottom.
constexpr int kPankouTop = 225;
// The buttons stand at 50 and are 25 high, so the 资金 pane begins right under them.
constexpr int kFundTop = 75;
// The five views stacked by placeFundPane end at 530 + 130 = 660; the remaining 20 are left free
// below the last one.
constexpr int kFundContentHeight = 680;

// The 盘口 pane moves by whole lists, so that none stands cut at its edges: a step, a wheel's
// turn or a click beside the handle moves one list (a page: the lists shown), a drag stops at
// the nearest.
void stepByWholeLists(QScrollBar *bar, int action)
{
    if (action == QAbstractSlider::SliderNoAction)
        return;
    // While actionTriggered is delivered, value() is still the old place and sliderPosition() the
    // proposed one. Their difference tells which way the user went, and by how much is ignored
    // outside a drag.
    const int value = bar->value();
    const int position = bar->sliderPosition();
    int target = value;
    if (action == QAbstractSlider::SliderMove && bar->isSliderDown()) {
        // Rounds to the nearest list: a drag to 250 gives (250 + 92) / 185 = 1, so 185, and one to
        // 300 gives 392 / 185 = 2, so 370. A wheel's turn also arrives as SliderMove, but with the
        // slider not held down, and so takes the other branch.
        target = (position + kIndexTableHeight / 2) / kIndexTableHeight * kIndexTableHeight;
    } else if (position != value) {
        const bool page = action == QAbstractSlider::SliderPageStepAdd
            || action == QAbstractSlider::SliderPageStepSub;
        // A page step of 370 moves two lists; the lower bound keeps a page step under 185 from
        // moving none.
        const int lists = page ? std::max(1, bar->pageStep() / kIndexTableHeight) : 1;
        target = value + (position > value ? lists : -lists) * kIndexTableHeight;
    }
    // Near the ends the sum or the rounding can pass the bar's range, which need not be a multiple
    // of the list height.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    // Correcting the slider position is enough: the bar takes it over as its value once this
    // signal has been handled.
    if (target != position)
        bar->setSliderPosition(target);
}

} // namespace

// Gives null both for a number outside the index lists and for a list not built yet, so callers
// have a single check to make.
SimpleStockListView *StockBaseView::indexTable(int which) const
{
    return which >= 0 && which < IndexTableCount ? m_indexTables[which] : nullptr;
}

// Puts the plate's table and the index lists under one numbering, which lets rebuildTable,
// fillTable and restylePanes treat them alike. The result may be null.
SimpleStockListView *StockBaseView::paneTable(int which) const
{
    return which == PlateStocks ? m_plateStockTable : indexTable(which);
}

// Call it once per table, right after creation: a second call would connect the row signals twice.
// The pointer must already be stored in its member, since the style depends on comparing it with
// the SlowStocks entry.
void StockBaseView::setUpTable(SimpleStockListView *table, bool indexTable)
{
    table->setAttribute(Qt::WA_StyledBackground);
    table->setAttribute(Qt::WA_MouseTracking);
    table->setMouseTracking(true);
    table->setStyleSheet(SidePanelStyle::table(table == m_indexTables[SlowStocks]));
    table->verticalHeader()->setDefaultSectionSize(30);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This policy is more than looks: placeColumns reads it to decide whether the last column is
    // stretched to the table's edge.
    if (indexTable)
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(table, &SimpleStockListView::rowChanged, this, &StockBaseView::clickRow);
    // The tables share this slot, which finds out by sender() whose row was meant.
    connect(table, &SimpleStockListView::rowDoubleClicked, this, &StockBaseView::doubleClicked);
}

// Builds the two plate widgets on the first call and reuses them afterwards; a later call just
// hands the flow view the new row and shows both. Later size changes are handled by layoutPanes,
// and the table's rows come with the reply to requestPlateCodeList.
void StockBaseView::_initPlateStockInfo(const RDQuoteSortDescModel &row)
{
    const int w = width();
    const int h = height();
    if (!m_plateFlowView) {
        m_plateFlowView = new MoneyFlow(this);
        m_plateFlowView->setGeometry(0, kPlateFlowTop, w - 1, 170);
    }
    m_plateFlowView->setStockBaseData(row);
    m_plateFlowView->setStyleSheet(SidePanelStyle::plateFlowView());
    m_plateFlowView->show();
    if (!m_plateStockTable) {
        m_plateStockTable = new SimpleStockListView(this);
        setUpTable(m_plateStockTable, false);
        m_plateStockTable->setGeometry(0, kPlateTableTop, w, h - kPlateTableTop);
    }
    m_plateStockTable->show();
}

// Creates what does not exist yet and shows the buttons and the 盘口 pane. The 资金 pane is left to
// the first click on its button, so other code has to expect m_fundPane to be null.
void StockBaseView::_initIndexPane()
{
    const int w = width();
    if (!m_indexPankouButton) {
        m_indexPankouButton = new QPushButtonText(this);
        m_indexPankouButton->setStyleSheet(TrendStyles::selectedButton());
        m_indexPankouButton->setText(QStringLiteral("盘口"));
        m_indexPankouButton->setGeometry(0, 50, w / 2, 25);
        connect(m_indexPankouButton, &QPushButton::clicked, this, &StockBaseView::selectIndexPanel);
    }
    m_indexPankouButton->show();
    if (!m_indexFundButton) {
        m_indexFundButton = new QPushButtonText(this);
        m_indexFundButton->setStyleSheet(TrendStyles::plainButton());
        m_indexFundButton->setText(QStringLiteral("资金"));
        m_indexFundButton->setGeometry(w / 2, 50, w / 2, 25);
        connect(m_indexFundButton, &QPushButton::clicked, this, &StockBaseView::selectIndexPanel);
    }
    m_indexFundButton->show();
    if (!m_pankouPane) {
        m_pankouPane = new QScrollArea(this);
        m_pankouPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pankouPane->setStyleSheet(SidePanelStyle::quotePane());
        QScrollBar *bar = m_pankouPane->verticalScrollBar();
        bar->setStyleSheet(SidePanelStyle::scrollBar());
        // Wheel, arrows, trough and drag all pass through this one signal. The captured bar
        // belongs to the pane, and the connection ends with the bar.
        connect(bar, &QAbstractSlider::actionTriggered, this,
            [bar](int action) { stepByWholeLists(bar, action); });
    }
    m_pankouPane->show();
    if (!m_pankouContent) {
        // Made without a parent because setWidget hands it to the scroll area, which owns it from
        // then on.
        m_pankouContent = new QWidget;
        m_pankouContent->setAttribute(Qt::WA_StyledBackground);
        m_pankouContent->setStyleSheet(SidePanelStyle::fundPaneContent());
        m_pankouPane->setWidget(m_pankouContent);
    }
    for (int i = 0; i < IndexTableCount; ++i) {
        // A reference to the array's slot, so that the new table is already stored there when
        // setUpTable compares it with the SlowStocks entry.
        SimpleStockListView *&table = m_indexTables[i];
        if (!table) {
            table = new SimpleStockListViewWithoutWheelEvent(m_pankouContent);
            // The object name carries the list's request id as decimal text. Requests send it
            // along and getSourceData finds the list again by it, so the name must not be put to
            // another use.
            table->setObjectName(QString::number(makeRandomViewId()));
            setUpTable(table, true);
        }
        table->show();
    }
    // Comes last because it needs the pane, its content and the lists to exist.
    placePankouPane();
}

void StockBaseView::placePankouPane()
{
    // Where the panel holds the four lists, the pane reaches its bottom in the skin's ground;
    // where it does not, it shows as many whole lists as stand, and scrolls by whole lists.
    const int room = height() - kPankouTop;
    // A panel 700 high leaves 475 below the quote grid, and 475 / 185 gives two lists. From 965 on
    // there is room for the four (740). A panel too low for even one list still counts one.
    const int shown = std::clamp(room / kIndexTableHeight, 1, int(IndexTableCount));
    const bool scrolls = shown < IndexTableCount;
    // The bar is forced on or off rather than left to appear as needed, so its width is known when
    // the content's width is worked out below.
    m_pankouPane->setVerticalScrollBarPolicy(
        scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int paneWidth = width() - 2;
    m_pankouPane->setGeometry(1, kPankouTop, paneWidth, scrolls ? shown * kIndexTableHeight : room);
    // As wide as the pane shows it, so that the lists' right edges stand inside.
    const int contentWidth
        = paneWidth - (scrolls ? m_pankouPane->verticalScrollBar()->sizeHint().width() : 0);
    // The scroll area does not resize its content by itself, so the size is set here. With room
    // for 800 the content is 800 high and the lists take the upper 740; when scrolling it is
    // exactly 740, which keeps the last list flush with the end.
    m_pankouContent->setGeometry(
        0, 0, contentWidth, std::max(IndexTableCount * kIndexTableHeight, scrolls ? 0 : room));
    for (int i = 0; i < IndexTableCount; ++i) {
        if (SimpleStockListView *table = m_indexTables[i]) {
            // The geometry has to come before placeColumns, which measures the table to size its
            // last column.
            table->setGeometry(0, kIndexTableHeight * i, contentWidth, kIndexTableHeight);
            placeColumns(table, i == RisingPlates || i == FallingPlates);
        }
    }
}

// Requires the pane, its content and the five views, which it uses without checking.
// selectIndexPanel calls it after making them, and layoutPanes first tests for m_connectFlowView,
// the last one made.
void StockBaseView::placeFundPane()
{
    // Where the panel holds the five views, the pane shows them all; where it does not, it
    // scrolls with its bar in plain sight, and the views keep left of the bar, so that their
    // right-hand figures stand whole.
    const int paneHeight = height() - kFundTop;
    // The bar appears when the panel is lower than 75 + 680 = 755; at exactly 755 the content
    // still fits.
    const bool scrolls = paneHeight < kFundContentHeight;
    m_fundPane->setVerticalScrollBarPolicy(
        scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_fundPane->setGeometry(0, kFundTop, width(), paneHeight);
    const int w = width() - (scrolls ? m_fundPane->verticalScrollBar()->sizeHint().width() : 0);
    m_fundContent->setGeometry(0, 0, w, kFundContentHeight);
    // The views are stacked without gaps, each top being the previous top plus the previous height
    // (120 + 110 = 230, and so on). A changed height therefore moves every view below it, and
    // perhaps kFundContentHeight.
    m_earnEffectView->setGeometry(0, 0, w, 120);
    m_riseFallView->setGeometry(0, 120, w, 110);
    m_limitCompareView->setGeometry(0, 230, w, 130);
    m_fundFlowView->setGeometry(0, 360, w, 170);
    m_connectFlowView->setGeometry(0, 530, w, 130);
}

void StockBaseView::placeColumns(SimpleStockListView *table, bool plates) const
{
    const int w = width();
    // Widths come from the panel, not the table. For a panel 300 wide a plate ranking gets 114 and
    // 84, giving the names more space, while a stock list gets 99 and 99.
    const int first = plates ? w / 3 + 14 : w / 3 - 1;
    const int second = plates ? w / 3 - 16 : w / 3 - 1;
    table->setColumnWidth(0, first);
    table->setColumnWidth(1, second);
    // An index list, which never scrolls, ends its last column at its right edge: no bare end
    // of its header is left in the style's own colour.
    const bool fills = table->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    // For a plate ranking 298 wide without a frame this leaves 298 - 114 - 84 = 100. The plate's
    // own table may show a scroll bar and keeps a fixed third instead.
    table->setColumnWidth(
        2, fills ? table->width() - 2 * table->frameWidth() - first - second : w / 3 - 1);
}

// Serves both buttons and tells them apart by sender(), so calling it directly does nothing. Every
// click asks for the chosen pane's data again, even if that pane is already showing.
void StockBaseView::selectIndexPanel()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || (button != m_indexPankouButton && button != m_indexFundButton))
        return;
    if (button == m_indexPankouButton) {
        // 0 stands for 盘口 and 1 for 资金; restylePanes relies on this to give the right button its
        // selected look.
        m_selectedIndexPane = 0;
        m_indexPankouButton->setStyleSheet(TrendStyles::selectedButton());
        m_indexFundButton->setStyleSheet(TrendStyles::plainButton());
        m_pankouPane->show();
        if (m_fundPane)
            m_fundPane->hide();
        // Each request carries the id of the list it is for, since the reply to both directions
        // has the same function name. Fields 14 and 9 are the ones fillTable later tests for
        // differing figures.
        requestRankingList(14, 0, 101, 5, m_indexTables[RisingPlates]->objectName().toULong());
        requestRankingList(14, 1, 101, 5, m_indexTables[FallingPlates]->objectName().toULong());
        requestQuoteIndexStockList(9, 0, m_indexTables[FastStocks]->objectName().toULong());
        requestQuoteIndexStockList(9, 1, m_indexTables[SlowStocks]->objectName().toULong());
        return;
    }

    m_selectedIndexPane = 1;
    m_indexFundButton->setStyleSheet(TrendStyles::selectedButton());
    m_indexPankouButton->setStyleSheet(TrendStyles::plainButton());
    if (m_pankouPane)
        m_pankouPane->hide();
    if (!m_fundPane) {
        m_fundPane = new QScrollArea(this);
        // This id goes out with requestPlateQR below, which lets getSourceData tell that reply
        // from one addressed to the panel itself.
        m_fundPane->setObjectName(QString::number(makeRandomViewId()));
        m_fundPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fundPane->setStyleSheet(SidePanelStyle::fundPane());
        m_fundPane->verticalScrollBar()->setStyleSheet(SidePanelStyle::scrollBar());
    }
    m_fundPane->show();
    if (!m_fundContent) {
        m_fundContent = new QWidget;
        m_fundContent->setAttribute(Qt::WA_StyledBackground);
        m_fundContent->setStyleSheet(SidePanelStyle::fundPaneContent());
        m_fundPane->setWidget(m_fundContent);
    }

    // Without WA_StyledBackground a custom widget may not paint the background its style sheet
    // gives it.
    const auto make = [](QWidget *view, const QString &style) {
        view->setAttribute(Qt::WA_StyledBackground);
        view->setStyleSheet(style);
    };
    if (!m_earnEffectView) {
        m_earnEffectView = new EarnEffectView(m_fundContent);
        // Qt style sheets write the :: of a namespaced class as --. If a class is renamed, this
        // string and its twin in restylePanes must follow.
        make(m_earnEffectView, SidePanelStyle::smallView("Viroz--EarnEffectView"));
    }
    m_earnEffectView->show();
    if (!m_fundFlowView) {
        m_fundFlowView = new MoneyFlow(m_fundContent);
        make(m_fundFlowView, SidePanelStyle::smallView("Viroz--MoneyFlow"));
    }
    // Runs on every click, so a view built for an earlier security shows the current row. The
    // other views are filled by the replies to the requests below.
    m_fundFlowView->setStockBaseData(m_row);
    m_fundFlowView->show();
    if (!m_riseFallView) {
        m_riseFallView = new PlateChangeStatView(m_fundContent);
        make(m_riseFallView, SidePanelStyle::smallView("Viroz--PlateChangeStatView"));
    }
    m_riseFallView->show();
    if (!m_limitCompareView) {
        m_limitCompareView = new ChangeStatView(m_fundContent);
        // The same class serves two views; the view type makes this one the limit comparison and
        // the later one the connect flow.
        m_limitCompareView->setViewType(LimitCompareView);
        make(m_limitCompareView, SidePanelStyle::smallView("Viroz--ChangeStatView"));
    }
    m_limitCompareView->show();
    if (!m_connectFlowView) {
        m_connectFlowView = new ChangeStatView(m_fundContent);
        m_connectFlowView->setViewType(ConnectFlowView);
        make(m_connectFlowView, SidePanelStyle::smallView("Viroz--ChangeStatView", true));
    }
    m_connectFlowView->show();
    placeFundPane();

    // The first reply goes to the earnings view by the pane's id. The other two come back under
    // the panel's own id: the capital flow for m_connectFlowView, the limit info for both
    // m_limitCompareView and m_riseFallView.
    requestPlateQR(m_row.dtSecCode, m_fundPane->objectName().toULong());
    requestSHZHCapitalFlow();
    requestIndexLimitInfo();
}

void StockBaseView::clickRow(int) { }

void StockBaseView::doubleClicked(int row)
{
    if (row < 0)
        return;
    const auto *table = qobject_cast<SimpleStockListView *>(sender());
    const QList<RDQuoteSortDescModel> *rows = nullptr;
    if (table && table == m_plateStockTable)
        rows = &m_plateStockRows;
    // The row number can index the kept rows directly because fillTable adds them to the model in
    // the same order.
    for (int i = 0; i < IndexTableCount; ++i) {
        if (table && table == m_indexTables[i])
            rows = &m_indexRows[i];
    }
    // A double click below the last row opens nothing.
    if (!rows || row >= rows->size())
        return;
    // The signal passes a pointer, so it gets a local copy that stays intact even if a receiver
    // causes the list to be rebuilt. The pointer is valid just while the signal is delivered; a
    // receiver must copy what it wants to keep.
    RDQuoteSortDescModel record = rows->at(row);
    emit gotoQuotePanel(&record);
}

// Places whatever has been built, hidden or not, so that a pane shown later already has the right
// size.
void StockBaseView::layoutPanes()
{
    const int w = width();
    const int h = height();
    if (m_plateFlowView)
        m_plateFlowView->setGeometry(0, kPlateFlowTop, w - 1, 170);
    if (m_plateStockTable) {
        m_plateStockTable->setGeometry(0, kPlateTableTop, w, h - kPlateTableTop);
        // Follows setGeometry for the same reason as in placePankouPane; the widths are derived
        // from the panel's new width.
        placeColumns(m_plateStockTable, false);
    }
    if (m_indexPankouButton)
        m_indexPankouButton->setGeometry(0, 50, w / 2, 25);
    if (m_indexFundButton)
        m_indexFundButton->setGeometry(w / 2, 50, w / 2, 25);
    if (m_pankouPane && m_pankouContent)
        placePankouPane();
    // The pane and its views are made together.
    if (m_fundPane && m_connectFlowView)
        placeFundPane();
}

// A skin change restyles every pane as it would have been built in the new skin.
void StockBaseView::restylePanes()
{
    // The styles are chosen by the selected pane and not by what is visible, since the buttons may
    // be hidden while a plate or a stock is shown.
    if (m_indexPankouButton && m_indexFundButton) {
        const bool fund = m_selectedIndexPane == 1;
        m_indexPankouButton->setStyleSheet(
            fund ? TrendStyles::plainButton() : TrendStyles::selectedButton());
        m_indexFundButton->setStyleSheet(
            fund ? TrendStyles::selectedButton() : TrendStyles::plainButton());
    }
    if (m_pankouPane) {
        m_pankouPane->setStyleSheet(SidePanelStyle::quotePane());
        m_pankouPane->verticalScrollBar()->setStyleSheet(SidePanelStyle::scrollBar());
    }
    if (m_fundPane) {
        m_fundPane->setStyleSheet(SidePanelStyle::fundPane());
        m_fundPane->verticalScrollBar()->setStyleSheet(SidePanelStyle::scrollBar());
    }
    if (m_fundContent)
        m_fundContent->setStyleSheet(SidePanelStyle::fundPaneContent());
    if (m_earnEffectView) {
        // These calls repeat the arguments used when the views were made, including the extra flag
        // of the connect flow view. A style changed there has to be changed here as well.
        m_earnEffectView->setStyleSheet(SidePanelStyle::smallView("Viroz--EarnEffectView"));
        m_earnEffectView->reloadStyle();
    }
    if (m_fundFlowView) {
        m_fundFlowView->setStyleSheet(SidePanelStyle::smallView("Viroz--MoneyFlow"));
        m_fundFlowView->reloadStyle();
    }
    if (m_riseFallView)
        m_riseFallView->setStyleSheet(SidePanelStyle::smallView("Viroz--PlateChangeStatView"));
    if (m_limitCompareView)
        m_limitCompareView->setStyleSheet(SidePanelStyle::smallView("Viroz--ChangeStatView"));
    if (m_connectFlowView)
        m_connectFlowView->setStyleSheet(SidePanelStyle::smallView("Viroz--ChangeStatView", true));
    if (m_plateFlowView) {
        m_plateFlowView->setStyleSheet(SidePanelStyle::plateFlowView());
        m_plateFlowView->reloadStyle();
    }
    for (int which = RisingPlates; which <= PlateStocks; ++which) {
        if (SimpleStockListView *table = paneTable(which)) {
            table->setStyleSheet(SidePanelStyle::table(table == m_indexTables[SlowStocks]));
            // Header colours are set in fillTable, so a restyle fills the table again from the
            // kept rows, without a new request. A table still waiting for its first reply has no
            // model and is left alone.
            if (table->model())
                fillTable(which);
        }
    }
}

void StockBaseView::hideIndexWidgets()
{
    // The casts give the list one element type. Lists and small views need no mention, as they are
    // children of the two panes and vanish with them.
    for (QWidget *widget :
        { static_cast<QWidget *>(m_indexFundButton), static_cast<QWidget *>(m_indexPankouButton),
            static_cast<QWidget *>(m_pankouPane), static_cast<QWidget *>(m_fundPane) }) {
        if (widget)
            widget->hide();
    }
}

void StockBaseView::hidePlateWidgets()
{
    // isHidden() asks about the widget's own state, so this also works while the whole panel is
    // not on screen.
    if (m_plateStockTable && !m_plateStockTable->isHidden())
        m_plateStockTable->hide();
    if (m_plateFlowView && !m_plateFlowView->isHidden())
        m_plateFlowView->hide();
}

} // namespace Viroz
