#pragma once

// Today's bull/bear signal page: the stocks that gave one or more of three trend signals on a
// chosen day, with their quotes. The signal kinds are chosen with three check boxes, the day with
// a calendar; each change asks the trend service for the stocks and then the quote service for
// their rows. A snapshot: no refresh and no pushed quotes.

#include "domain/bullbeartrend.h"
#include "model/rdquotesortdescmodel.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QCalendarWidget;
class QCheckBox;
class QPushButton;

namespace Viroz {

class StockListView;

class BladeTodayView : public QWidget
{
    Q_OBJECT

public:
    explicit BladeTodayView(QWidget *parent = nullptr);
    ~BladeTodayView() override;

    ulong windowId() const;
    // Asks for the signals of the chosen day again.
    void getBladeResult();

    // --- Read-only state, for tests ------------------------------------------------------------
    StockListView *stockList() const { return m_pStockList; }
    QList<QCheckBox *> signalBoxes() const { return m_boxes; }
    QPushButton *dateButton() const { return m_pDateButton; }
    QPushButton *backButton() const { return m_pBackButton; }
    QCalendarWidget *calendar() const { return m_pCalendar; }
    QList<int> signalTypes() const { return m_signalTypes; }
    QString date() const { return m_strDate; }
    const QList<RDQuoteSortDescModel> &quoteRows() const { return m_rows; }

signals:
    void keySend(QString text);
    // The row lives only while the signal is delivered: receivers copy it.
    void gotoQuotePanelByStockcode(Viroz::RDQuoteSortDescModel *row);
    void closed();

public slots:
    void back();
    void clickSection(int section);
    void showCalender();
    void doubleClickedStockList(int row);
    void statusChanged(int state);
    void getSourceData(ulong winId, QString function);
    void on_calendar_clicked(const QDate &date);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _initStockList();
    void getQuoteList(const QList<QString> &codes);
    void onSignalList();
    void onQuotes();
    // Fills the list from the rows in their present order.
    void fillList();
    void sortRowsLocally();

    QWidget *m_pTopBar = nullptr;
    QPushButton *m_pBackButton = nullptr;
    QList<QCheckBox *> m_boxes;
    QPushButton *m_pDateButton = nullptr;
    QCalendarWidget *m_pCalendar = nullptr;
    StockListView *m_pStockList = nullptr;
    QList<int> m_signalTypes;
    BullBearTrendSortAttr m_sortAttr;
    QString m_strDate;
    QList<BullBearTrendListItem> m_items;
    QList<RDQuoteSortDescModel> m_rows;
};

} // namespace Viroz
