#pragma once

// The stock detail page: one security at a time, with a collapsible table of the list it was
// opened from at the left, a bar of chart tabs over the intraday or K-line chart, the quote
// side panel at the right and the information panel at the foot. It requests what the visible
// chart needs under its own window id (the charts take their own bars and pane data), follows
// pushed quotes of its list, switches rows after a pause in the table, and shows web pages of
// the client's web site.

#include "core/markethoursgate.h"
#include "core/seccodemodel.h"
#include "domain/secquote.h"
#include "domain/trend.h"
#include "model/rdquotesortdescmodel.h"
#include "model/trenddescmodel.h"
#include "ui/detail/infoview.h"
#include "ui/sidepanel/stockbaseview.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QMainWindow;
class QPushButton;
class QTimer;

namespace Viroz {

class CustomScrollArea;
class HoverButton;
class KlineView;
class OAuthRsp;
class OAuthThread;
class QPushButtonText;
class SimpleStockTable;
class StandardPaint;
class TrendView;
class WebContent;
class WebPanel;

class QuotePanel : public QWidget
{
    Q_OBJECT

public:
    enum Tab { TrendTab = 0, DayTab = 1, MasterTab = 11, TabCount = 12 };

    static constexpr int kRefreshIntervalMs = 8000;
    static constexpr int kRowPauseMs = 300;

    explicit QuotePanel(QWidget *parent = nullptr);
    ~QuotePanel() override;

    // The panel's frame: its parts' places, the skin and the refresh timer.
    void setNeedsLayout(const QSize &size);
    void reloadStyle();
    void _initRequestTimer();

    // Showing a security: its row, its quote and the charts it asks for.
    void setStockBaseData(const RDQuoteSortDescModel &row);
    void getData(const QString &code, const QString &name);
    void getInfoRequest();
    void getTrendData(const QString &code);
    void getAutionTick(const QString &code);
    void getTrendHisData(const QString &code);
    void getKlineData(const QString &code, int period);
    void refresh();

    // The chart tabs.
    void selectKlineType(int period);

    // The list the page was opened from, the keys that step through it, pushed quotes.
    void setStockListData(const QList<RDQuoteSortDescModel> &list, int row);
    void selectStock(RDQuoteSortDescModel row);
    void keyPressed(QKeyEvent *event);
    void keyPressedF8();
    void keyUp() { }
    void keyDown() { }
    void setIndexFromKeyBoard(const SecCodeModel &entry);
    void quotePushed(SecQuote quote);

    // The web pages: a fresh sign-in code for them.
    void refreshCode();

    ulong windowId() const;
    // The period each K-line tab asks for, by tab index; -1 for the intraday and Marvok tabs.
    static int periodOfTab(int tab);
    // The K-line tab of a period, -1 when no tab shows it.
    static int tabOfPeriod(int period);
    // The earlier days of a history-days reply for the intraday chart: the points of days n-1
    // down to 1 (each carrying its day's previous close) and the dates of days n-1 down to 0.
    static void historyOf(
        const QList<RtMinDesc> &days, QList<TrendDescModel> *points, QList<QString> *dates);

    QWidget *topBar = nullptr;
    QPushButton *leftButton = nullptr;
    QPushButtonText *dayButton = nullptr;
    QPushButtonText *trendButton = nullptr;
    QPushButtonText *weekButton = nullptr;
    QPushButtonText *monthButton = nullptr;
    QPushButtonText *minute5Button = nullptr;
    QPushButtonText *minute15Button = nullptr;
    QPushButtonText *minute30Button = nullptr;
    QPushButtonText *minute60Button = nullptr;
    QPushButtonText *minute120Button = nullptr;
    QPushButtonText *minute1Button = nullptr;
    QPushButtonText *yearButton = nullptr;
    QPushButtonText *masterButton = nullptr;
    QPushButton *rightButton = nullptr;
    QPushButtonText *fuquanButton = nullptr;
    InfoView *infoView = nullptr;
    TrendView *trendView = nullptr;
    KlineView *klineView = nullptr;
    StockBaseView *stockBaseView = nullptr;
    SimpleStockTable *leftTable = nullptr;
    HoverButton *masterPageButton = nullptr;
    OAuthThread *oauthThread = nullptr;
    CustomScrollArea *tabScrollArea = nullptr;
    QWidget *tabContainer = nullptr;
    int fuquanType = 1;
    SecCodeModel secCodeModel;
    QString currentCode;
    int tabIndex = 0;
    int lastTabIndex = 0;
    int masterTabIndex = MasterTab;
    QList<QPushButton *> tabButtons;
    bool sidePanelDrag = false;
    int sidePanelMinWidth = 250;
    int infoHeight = 25;
    int currentRow = 0;
    QList<RDQuoteSortDescModel> stockList;
    bool leftCollapsed = false;
    bool sidePanelCollapsed = false;
    bool f1Armed = false;
    bool tickViewPending = false;
    bool forcedLogoutPosted = false;
    int masterRequestType = 0;
    QTimer *refreshTimer = nullptr;
    MarketHoursGate marketHours;
    QTimer *requestTimer = nullptr;
    QString tokenCallbackId;
    QWidget *advisorWindow = nullptr;
    WebContent *advisorWebView = nullptr;
    QList<WebPanel *> webWindows;
    QComboBox *fuquanCombo = nullptr;

signals:
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *row);
    void receiveCode(QString code);

public slots:
    // Frame.
    void leftBtnClicked();
    void rightBtnClicked();
    void infoViewLayout(int width, int height);
    // Data.
    void getQuoteData(ulong winId, QString function);
    void getSourceData(ulong winId, QString function);
    void getSubData(QString data);
    void timerFired();
    void requestTimerFired();
    void requestAutionTick(QString code);
    void refreshData();
    void onGetHisTrendData();
    void receiveKlineData();
    // Tabs.
    void trendClick();
    void klineClick();
    void masterClicked();
    void masterLBClicked();
    void widthTrendClick();
    void fuquanSelected();
    void fuquanCurrentSelect(int index);
    void clickMasterRecevied(int mode);
    void klineCandleIndexChanged(int32_t index);
    void cursorPriceDidChanged(float price);
    void klineViewHeightDidChange(float height);
    // List and keys.
    void keyboardReceived(QString text);
    void keyPressedF5();
    void rowChanged(const QModelIndex &current, const QModelIndex &previous);
    void receiveFromBladeView(Viroz::RDQuoteSortDescModel *row);
    // Web pages.
    void authCodeSuccess(Viroz::OAuthRsp *reply);
    void loginThreadFinished();
    void openMasterWebPage();
    void closeOpenWindow(QString url);
    void needRefreshToken(const QString &callbackId);
    void slotLoadFinished(const QString &url);
    void receiveStockCode(const QString &code);
    void webkitOpenWindow(const QString &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Construction.
    void buildTopBar();
    void buildLeftTable();
    void buildCharts();
    QPushButtonText *makeTab(int index, const QString &caption, const QString &name);
    void applyFrameStyles();
    void applyLeftTableStyles();
    void applyHeaderLook();
    void fitLeftColumns();

    // Tabs.
    void styleTab(int index, bool selected);
    void showChart(bool kline);
    void layOut();
    bool isStockShown() const;
    // Holds the page's codes subscribed while it shows; returns the codes whose snapshots the
    // subscription asked for.
    QStringList subscribeShown();
    // Subscribes, and asks for the shown security's snapshot unless the subscription did.
    void askSnapshot();
    void showSnapshot(const SecQuote &quote);
    // A quote of the page's codes: pushed, or a snapshot its subscription asked for.
    void quoteArrived(const SecQuote &quote, bool pushed);
    // Shown again after a while hidden: what it shows is asked for anew, then its codes.
    void resumeShown();

    // Pushes.
    void _recentQuotePushed(SecQuote &quote);
    // Where the quote of a code sits in the left table's model, -1 when it does not.
    int leftRowOf(const QString &code) const;

    // Web pages.
    void connectPageSignals(WebContent *view, bool advisor);

    ulong m_windowId = 0;
    StandardPaint *m_leftPainter = nullptr;
    // The left table's rows by code.
    QHash<QString, int> m_leftRows;
    // The security whose plate or index news setStockBaseData has asked for already.
    QString m_infoAskedFor;
    // The security setStockBaseData showed last.
    QString m_shownCode;
    // Its snapshot, which the page's subscription asked for in place of the page's own request.
    QString m_snapshotPending;
    // Hidden, the page took no pushes: shown again, its charts and snapshot are stale until asked
    // for anew, unless whoever shows it opens a security first.
    bool m_staleWhileHidden = false;
    // The minutes are asked for again: a push before them would be drawn over the gap.
    bool m_minutesPending = false;
    // The page is being destroyed: replies are only freed.
    bool m_closing = false;
};

} // namespace Viroz
