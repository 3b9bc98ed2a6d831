#pragma once

#include "domain/lhb.h"
#include "ui/market/stocklistview.h"

#include <QDate>
#include <QList>
#include <QModelIndex>
#include <QWidget>

class CalendarWidget;
class QPushButton;
class QTimer;

namespace Viroz {

class LHBDetailView;

// The dragon-tiger list page (龙虎榜): the securities of one day's list, sorted here by any
// column, a calendar of the days with a list, and the departments behind the chosen row in the
// detail panel. It asks the source connection under its own window id.
class LHBView : public QWidget
{
    Q_OBJECT

public:
    // The years the date-list request names; the server lists its latest dates whatever they are.
    static constexpr int kDateListFirstYear = 1990;
    static constexpr int kDateListLastYear = 2020;
    static constexpr int kRowHeight = 26;
    static constexpr int kRequestDelayMs = 300;
    static constexpr int kDateListIntervalMs = 8000;
    // The list is published after the close; the date list is asked again during this minute.
    static constexpr int kRefreshHour = 17;

    explicit LHBView(QWidget *parent = nullptr);
    ~LHBView() override;

    void getLHBDate();
    void hideCalendar();
    void reloadStyle();
    // The current row's record; an empty record without one.
    LHBStockListItem getSelectedStock() const;

    StockListView *listView() const { return m_list; }
    LHBDetailView *detailView() const { return m_detail; }
    CalendarWidget *calendar() const { return m_calendar; }
    QPushButton *dateButton() const { return m_dateButton; }
    QString selectedDate() const { return m_selectedDate; }
    const QList<LHBStockListItem> &rows() const { return m_rows; }
    // The detail panel's width on a page pageWidth wide: its share of the page, and never less
    // than leastWidth, the width its figures need.
    static int detailWidthFor(int pageWidth, int leastWidth);

signals:
    void gotoQuotePanelByStockcode(QString code);

public slots:
    void showCalender();
    void clickSection(int logicIndex);
    void doubleClickedStockList(int row);
    void getSourceData(ulong winId, QString result);
    void rowChanged(const QModelIndex &current, const QModelIndex &previous);
    void on_calendar_clicked(QDate date);
    void clickRow();
    void timerFired();
    void sourceNetworkConnected();
    void sourceNetworkDisconnected();
    void onDateListTimerOut();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _initStockList();
    void _initRightPanel();
    void _initDateListTimer();
    void _initRequestTimer();
    void getLHBList();
    void getLHBDetail(const QString &code);
    void reloadData();
    void sortRows(int field, int direction);
    void sizeColumns();
    void showDetailOf(int row);
    ulong windowId() const;

    StockListView *m_list = nullptr;
    StockHeaderView *m_header = nullptr;
    LHBDetailView *m_detail = nullptr;
    int m_rememberedRow = 0;
    CalendarWidget *m_calendar = nullptr;
    QPushButton *m_dateButton = nullptr;
    QString m_selectedDate;
    bool m_newestDate = true;
    QTimer *m_requestTimer = nullptr;
    QTimer *m_dateListTimer = nullptr;
    QList<LHBStockListItem> m_rows;
    // The security of the last detail request: a reply naming another one is not shown.
    QString m_detailCode;
};

} // namespace Viroz
