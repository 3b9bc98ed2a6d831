#pragma once

#include "domain/capitalflow.h"
#include "domain/secquote.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

class CalendarWidget;
class QPushButton;
class QTimer;

namespace Viroz {

class BXCapitalPage;
class QuoteManager;
class SourceManager;
class TenDealPage;

// The 陆股通 page of the discover panel: the northbound strip above, the top-ten deals and the
// holdings ranking below, a calendar of the days with flow data. It keeps the server date and
// minute, decides whether the day shown is today's trading day, asks for every reply of both
// halves under its own window id, hands each reply to the view that shows it and refreshes on
// its timers while it is shown.
class LGTView : public QWidget
{
    Q_OBJECT

public:
    explicit LGTView(QWidget *parent = nullptr);
    ~LGTView() override;

    // Both halves' sheets from the skin now in force.
    void reloadStyle();
    // Reads the server clock into the date and minute; returns the minute.
    int getServerDateTime();
    // The day shown is the server's date and the flow data already hold it.
    bool _todayIsWorkDay() const;
    void packageDate();
    void _createGgtDate();
    void _initThisPage();

    ulong windowId() const;
    BXCapitalPage *capitalPage() const { return m_bxCapitalPage; }
    TenDealPage *tenDealPage() const { return m_tenDealPage; }
    CalendarWidget *calendar() const { return m_calendar; }
    QPushButton *calendarButton() const { return m_calendarButton; }
    QTimer *requestTimer() const { return m_requestTimer; }
    QTimer *dateTimer() const { return m_dateTimer; }
    QTimer *reloadTimer() const { return m_reloadTimer; }
    bool needInit() const { return m_needInit; }
    bool waitTodayFlow() const { return m_waitTodayFlow; }
    int serverMinute() const { return m_serverMinute; }
    const QDate &serverDate() const { return m_serverDate; }
    const QStringList &dateStrList() const { return m_dateStrList; }
    const QStringList &tradeDateStrList() const { return m_tradeDateStrList; }
    const QList<HSHKCapitalFlowKline> &flowKlines() const { return m_flowKlines; }
    // Seconds until the pending 18:02 reload, from the last server time read.
    qint64 reloadDelaySeconds() const { return m_reloadDelay; }

signals:
    void gotoQuotePanelByStockcode(QString code);

public slots:
    void enterGoToQuotePanel(QString code);
    void showCalender();
    void requestTimerOut();
    void getDateTimerOut();
    void reloadGgtDateOut();
    void remoadTimerOut();
    void getSourceData(ulong winId, QString result);
    void onCalendarClicked(QDate date);
    void updateTenDealPage(QDate date);
    void onUpdateTrendDesc(QString code);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void askFlowKline();
    void askTradeDates();
    void askHistoryTrend(const QString &code, int date);
    void askLiveTrend(const QString &code);
    // The connect flow of one day's minutes; 0 asks for today's, live.
    void askFlowTrend(int date);
    void askIndexBars();
    // Both the source and the quote connection carry requests, as their signals last said.
    bool connected() const;
    // One of them came up: up is its flag.
    void connectionUp(bool *up);

    BXCapitalPage *m_bxCapitalPage = nullptr;
    TenDealPage *m_tenDealPage = nullptr;
    QTimer *m_requestTimer = nullptr;
    SourceManager *m_sourceManager = nullptr;
    QuoteManager *m_quoteManager = nullptr;
    QList<int> m_flowDays;
    QList<HSHKCapitalFlowKline> m_flowKlines;
    bool m_needInit = true;
    CalendarWidget *m_calendar = nullptr;
    QPushButton *m_calendarButton = nullptr;
    int m_serverMinute = 0;
    QDate m_serverDate;
    QDateTime m_serverDateTime;
    int m_requestInterval = 8000;
    QStringList m_dateStrList;
    QStringList m_tradeDateStrList;
    int m_selectedDate = 0;
    // The days the last live index minutes and the last day's connect flow were asked for: a
    // reply still on its way when another day is picked is not shown over that day.
    QDate m_liveTrendDay;
    QDate m_flowTrendDay;
    QTimer *m_reloadTimer = nullptr;
    QTimer *m_dateTimer = nullptr;
    bool m_waitTodayFlow = false;
    int m_dayCount = 90;
    int m_calendarMonths = 3;

    // While the page is hidden its timers rest; these say what to pick up again when it shows.
    bool m_paused = false;
    bool m_dateTimerWasActive = false;
    qint64 m_reloadDue = 0; // server seconds of the pending reload, 0 when none
    qint64 m_reloadDelay = 0;
    // A trade-date reply came without its record, or the dates were due while a connection was
    // down: ask at the next tick.
    bool m_askTradeDates = false;
    bool m_sourceUp = false;
    bool m_quoteUp = false;
};

} // namespace Viroz
