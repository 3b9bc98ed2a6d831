#pragma once

#include "network/infobriefrequest.h"
#include "ui/market/stocklistview.h"
#include "ui/discover/restthreadkeeper.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;

namespace Viroz {

class NewStockLuckyWidget;

// The IPO calendar page (新股日历): new share issues of a board, a page of rows at a time from
// the information service, sorted there by the clicked column and paged by scrolling. The
// lottery result of a share opens over the list from its 中签号 cell.
class NewStockView : public QWidget
{
    Q_OBJECT

public:
    enum Board { AllBoards, MainBoards, SmeBoard, ChiNextBoard, StarBoard };
    static constexpr int kRowHeight = 26;
    static constexpr int kLotteryColumn = 13;
    static constexpr int kDefaultSortField = 10; // 申购日期

    explicit NewStockView(QWidget *parent = nullptr);
    ~NewStockView() override;

    // Asks for the current board, order and page.
    void requestData();
    void reloadStyle();
    // The current row's record (owned by the page); null without one.
    const InfoBriefModel *getSelectedStock() const;

    StockListView *listView() const { return m_list; }
    NewStockLuckyWidget *luckyWidget() const { return m_lucky; }
    QWidget *buttonBar() const { return m_buttonBar; }
    QList<QPushButton *> boardButtons() const;
    int selectedBoard() const { return m_selectedBoard; }
    const QList<InfoBriefModel *> &rows() const { return m_rows; }
    int type() const { return m_type; }
    int pageNo() const { return m_pageNo; }
    int trademarketType() const { return m_trademarketType; }
    QString orderKey() const { return m_orderKey; }
    int requestsInFlight() const { return m_threads.running(); }

    // The board code the service knows a board button by.
    static int boardCode(int board);

signals:
    void gotoQuotePanelByStockcode(QString code);

public slots:
    void stockButtonClicked();
    void reloadStockList();
    void doubleClickedStockList(int row);
    void rowSelected(const QModelIndex &index);
    // Shows a reply: a first page replaces the rows, a later one is appended.
    void queryInfoBriefSuccess(Viroz::InfoBriefRsp *rsp);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _initButtons();
    void _initStockList();
    void _setFieldList(int code);
    void applyColumnWidths();
    void applyStretch();
    void selectBoard(int board);
    void clearRows();

    StockListView *m_list = nullptr;
    QWidget *m_buttonBar = nullptr;
    NewStockLuckyWidget *m_lucky = nullptr;
    int m_type = 2;
    int m_pageNo = 1;
    int m_pageSize = 100;
    int m_pageCount = 0;
    int m_trademarketType = 0;
    QString m_orderKey = QStringLiteral("purchasedate");
    int m_selectedBoard = AllBoards;
    QList<InfoBriefModel *> m_rows;
    std::vector<int> m_standardIds;
    std::vector<int> m_starIds;
    QStringList m_standardTitles;
    QStringList m_starTitles;
    StockHeaderView *m_header = nullptr;
    // Only the reply of the latest request is shown; earlier ones answer a board, order or page
    // the user has left.
    quint64 m_latestRequest = 0;
    RestThreadKeeper m_threads { this };
};

} // namespace Viroz
