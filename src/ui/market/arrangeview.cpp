#include "ui/market/arrangeview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "domain/quotesort.h"
#include "model/rdquotesortdescadapter.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/charts/trendstyles.h"
#include "ui/market/marketstyles.h"
#include "ui/market/stockheaderview.h"
#include "ui/market/stocklistview.h"
#include "widgets/qpushbuttontext.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>

namespace Viroz {

namespace {

struct Board
{
    const char16_t *text;
    const QString &objectName;
    int set;
};

const Board kBoards[] = {
    { u"沪深A股", STOCK_ZHUBAN_BUTTON, 1 },
    { u"沪深B股", STOCK_ZHUBAN_B_BUTTON, 8 },
    { u"沪A", STOCK_HU_A_BUTTON, 2 },
    { u"沪B", STOCK_HU_B_BUTTON, 9 },
    { u"深A", STOCK_SHEN_A_BUTTON, 3 },
    { u"深B", STOCK_SHEN_B_BUTTON, 10 },
    { u"中小板", STOCK_ZXB_BUTTON, 5 },
    { u"创业板", STOCK_CYB_BUTTON, 4 },
    { u"科创板", STOCK_KCB_BUTTON, 6 },
};

struct Ranking
{
    const char16_t *title;
    int field;
    int direction;
};

// Each rise table stands above its fall counterpart.
const Ranking kRankings[] = {
    { u"今日涨幅排名", 14, 0 },
    { u"5分钟涨速排名", 9, 0 },
    { u"即时委比前几名", 15, 0 },
    { u"今日跌幅排名", 14, 1 },
    { u"5分钟跌速排名", 9, 1 },
    { u"即时委比后几名", 15, 1 },
    { u"今日振幅排名", 13, 0 },
    { u"今日量比排名", 12, 0 },
    { u"今日成交额排名", 22, 0 },
};

int setOfBoard(const QString &objectName, int fallback)
{
    for (const Board &board : kBoards) {
        if (board.objectName == objectName)
            return board.set;
    }
    return fallback;
}

} // namespace

ArrangeView::ArrangeView(QWidget *parent)
    : QWidget(parent)
{
    selectedButtonIndex = 0;
    buttonBar = new QWidget(this);
    selectedBoardName = STOCK_ZHUBAN_BUTTON;
    tableArea = new QWidget(this);
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &ArrangeView::getSourceData);
    _initButtons();
    _initStockList();
    applyStyles();
    // The owner chooses the board next, which asks for the nine rankings.
}

QList<StockListView *> ArrangeView::tables() const
{
    return tableArea->findChildren<StockListView *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QLabel *> ArrangeView::labels() const
{
    return tableArea->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

void ArrangeView::_initButtons()
{
    for (int i = 0; i < int(std::size(kBoards)); ++i) {
        auto *button = new QPushButtonText(buttonBar);
        button->setText(QString::fromUtf16(kBoards[i].text));
        button->setObjectName(kBoards[i].objectName);
        button->setGeometry(4 + 84 * i, 3, 80, 18);
        connect(button, &QPushButton::clicked, this, &ArrangeView::stockButtonClicked);
    }
}

void ArrangeView::_initStockList()
{
    for (int i = 0; i < int(std::size(kRankings)); ++i) {
        auto *table = new StockListView(tableArea, true);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(
            table, &StockListView::rowDoubleClicked, this, &ArrangeView::doubleClickedStockList);
        connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, i](const QModelIndex &current) {
                chosenTable = i;
                chosenRow = current.row();
            });
        table->setObjectName(QString::number(makeRandomViewId()));
        // A block is the first ten of its ranking, always: it has one page.
        table->pageSize = 10;
        table->pageLimit = 1;
        table->startOffset = 0;
        if (selectedBoardName == STOCK_ZHUBAN_BUTTON)
            table->boardSet = 1;
        auto *header = new StockHeaderView(Qt::Horizontal, table);
        table->setHorizontalHeader(header);
        header->hide();

        auto *label = new QLabel(tableArea);
        label->setFont(CacheManager::instance()->textFont);
        label->setAlignment(Qt::AlignCenter);
        label->show();

        const Ranking &ranking = kRankings[i];
        table->sortDirection = ranking.direction;
        table->sortField = ranking.field;
        table->fieldIds = { 0, 1, 5, ranking.field };
        header->fieldIds = table->fieldIds;
        label->setText(QString::fromUtf16(ranking.title));
        header->setSectionResizeMode(QHeaderView::Fixed);
        table->setHeaders({ QString(), QString(), QString(), QString() });
        // The four columns exist before the first rows, so that the layout can size them.
        table->itemModel()->setColumnCount(4);
    }
}

void ArrangeView::applyStyles()
{
    // The whole page takes the active skin, so that after a switch it equals a page built in it.
    setStyleSheet(MarketStyles::page());
    buttonBar->setStyleSheet(MarketStyles::buttonBar());
    for (StockListView *table : tables()) {
        table->setCustomStyleSheet(MarketStyles::rankingTable());
        table->setHeaderStyleSheet(MarketStyles::rankingHeader());
    }
    for (QLabel *label : labels())
        label->setStyleSheet(MarketStyles::rankingLabel());
    const QList<QPushButton *> buttons
        = buttonBar->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setStyleSheet(
            i == selectedButtonIndex ? TrendStyles::selectedButton() : TrendStyles::plainButton());
    }
}

void ArrangeView::reloadStyle()
{
    applyStyles();
    // Cells keep the colours they were written in; write them again in the new ones.
    for (StockListView *table : tables()) {
        const QList<RDQuoteSortDescModel> rows = table->storedRows();
        table->clearData();
        for (const RDQuoteSortDescModel &row : rows)
            table->addRankingItem(row);
    }
}

void ArrangeView::requestPlateCodeList(int index)
{
    const QList<StockListView *> all = tables();
    // Out of sight the view asks for nothing: the market centre asks for all nine as it shows
    // them.
    if (index < 0 || index >= all.size() || !isVisible())
        return;
    StockListView *table = all.at(index);
    SourceManager::instance()->getRankingList(table->sortField, table->sortDirection,
        table->boardSet, table->startOffset, table->pageSize, table->objectName().toULongLong());
}

void ArrangeView::refresh()
{
    for (int i = 0; i < tables().size(); ++i)
        requestPlateCodeList(i);
}

void ArrangeView::selectPlateButton(int set)
{
    const QList<QPushButton *> buttons
        = buttonBar->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < int(std::size(kBoards)) && i < buttons.size(); ++i) {
        if (kBoards[i].set == set) {
            emit buttons.at(i)->clicked(false);
            return;
        }
    }
}

void ArrangeView::stockButtonClicked()
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    if (!clicked)
        return;
    const QList<QPushButton *> buttons
        = buttonBar->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i) == clicked)
            selectedButtonIndex = i;
        else
            buttons.at(i)->setStyleSheet(TrendStyles::plainButton());
    }
    clicked->setStyleSheet(TrendStyles::selectedButton());
    if (clicked->objectName() == selectedBoardName)
        return;
    selectedBoardName = clicked->objectName();
    const QList<StockListView *> all = tables();
    for (int i = 0; i < all.size(); ++i) {
        all.at(i)->boardSet = setOfBoard(selectedBoardName, all.at(i)->boardSet);
        if (i == 0)
            emit selectRankingType(all.at(i)->boardSet);
        requestPlateCodeList(i);
    }
}

void ArrangeView::getSourceData(ulong winId, QString result)
{
    if (result != RDQuoteSortReq::kFunction)
        return;
    bool ours = false;
    for (StockListView *table : tables())
        ours = ours || table->objectName().toULongLong() == winId;
    if (!ours)
        return;
    std::unique_ptr<RDQuoteSortRsp> reply(SourceManager::instance()->getQuoteSort(winId, result));
    if (!reply)
        return;
    const QList<RDQuoteSortDescModel> rows
        = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc);
    SourceManager::instance()->keepQuoteSort(winId, std::move(reply));
    setQuoteSortDesc(rows, winId);
}

void ArrangeView::setQuoteSortDesc(const QList<RDQuoteSortDescModel> &list, ulong winId)
{
    for (StockListView *table : tables()) {
        if (table->objectName().toULongLong() != winId)
            continue;
        // The highlight stays on its stock, wherever the new ranking puts it, and goes with it
        // when the stock has left the block.
        const int current = table->currentIndex().isValid() ? table->currentIndex().row() : -1;
        const QString followed = current >= 0 ? table->dataAtItem(current).dtSecCode : QString();
        // Written over the rows shown: a figure that did not change repaints nothing.
        table->clearData();
        // The server sends what was asked for; more would only hide below the cell. A block
        // shows each stock once, and nothing while its rows have no figure to be ordered by
        // (before the call auction, a speed before the trades): the codes' order is no ranking.
        int kept = -1;
        QSet<QString> listed;
        const int shown = somethingToRank(list, table->sortField) ? int(list.size()) : 0;
        for (int i = 0; i < shown && table->storedRows().size() < table->pageSize; ++i) {
            const RDQuoteSortDescModel &row = list.at(i);
            if (listed.contains(row.dtSecCode))
                continue;
            listed.insert(row.dtSecCode);
            if (!followed.isEmpty() && row.dtSecCode == followed)
                kept = int(table->storedRows().size());
            table->addRankingItem(row);
        }
        table->removeRowsPastStored();
        table->selectRowInPlace(kept);
        // A block is read from its first rank: a refilled one shows rank 1 at the top again,
        // whatever was scrolled into view before.
        table->scrollToTop();
        if (table->hasFocus() && followed.isEmpty())
            table->takeKeyboardRow();
        const int quarter = table->width() / 4;
        table->setColumnWidth(0, quarter);
        table->setColumnWidth(1, quarter);
        table->setColumnWidth(2, quarter);
        table->setColumnWidth(3, table->width() - 3 * quarter);
        return;
    }
}

void ArrangeView::doubleClickedStockList(int row)
{
    auto *table = qobject_cast<StockListView *>(sender());
    if (!table)
        return;
    RDQuoteSortDescModel copy = table->dataAtItem(row);
    emit gotoQuotePanel(&copy);
}

RDQuoteSortDescModel ArrangeView::selectedRow() const
{
    const QList<StockListView *> all = tables();
    if (chosenTable < 0 || chosenTable >= all.size())
        return RDQuoteSortDescModel();
    return all.at(chosenTable)->dataAtItem(chosenRow);
}

void ArrangeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int W = width();
    const int H = height();
    buttonBar->setGeometry(1, H - 26, W - 2, 25);
    tableArea->setGeometry(0, 0, W, H - 26);
    const int a = (W - 12) / 3;
    const int b = (H - 37) / 3;
    const int c = (W - 12) / 12;
    const QList<StockListView *> all = tables();
    const QList<QLabel *> titles = labels();
    for (int i = 0; i < all.size(); ++i) {
        const int x0 = (i % 3) * (a + 3);
        const int y0 = (i / 3) * (b + 3);
        StockListView *table = all.at(i);
        // Whole rows: the block ends under its last full row rather than with a cut one. The
        // frame's lines above and below the rows, as the table's style draws them.
        table->ensurePolished();
        const int frame = table->height() - table->contentsRect().height();
        const int rows = std::max(1, (b - 25 - frame) / StockListView::kRowHeight);
        table->setGeometry(
            x0 + 3, y0 + 28, a, std::min(b - 25, rows * StockListView::kRowHeight + frame));
        table->setColumnWidth(0, c);
        table->setColumnWidth(1, c);
        table->setColumnWidth(2, c);
        table->setColumnWidth(3, a - 3 * c);
        if (i < titles.size())
            titles.at(i)->setGeometry(x0 + 3, y0 + 3, a, 24);
    }
}

} // namespace Viroz

#include "moc_arrangeview.cpp"
