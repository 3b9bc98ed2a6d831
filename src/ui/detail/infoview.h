#pragma once

#include "core/markethoursgate.h"
#include "model/rdquotesortdescmodel.h"

#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace Viroz {

class FrozenTable;
class InfoDialog;
class InfoListView;
class QPushButtonText;
class QueryNewsRsp;
class QueryNewsThread;
class SecQuote;
class SimpleStockTable;
class WebContent;

// The strategy list that the information panel's tab bar offers.
enum InfoViewStockListType {
    InfoViewStockListNone = 0,
    InfoViewStockListMaster = 1,
    InfoViewStockListBull = 2
};

// The information panel at the foot of the stock detail page: a 25-pixel tab bar whose tabs
// follow the kind of security shown, a fold button, and a page stack below with the stock's
// plates and their members, news and announcements, research reports and industry or market
// news. It does not size itself: it announces the height it wants (25 closed, 200 open) with
// layout(), and the page gives it that.
class InfoView : public QWidget
{
    Q_OBJECT

public:
    // List types: the argument of getInfoRequest and the value a list sends with pageDown.
    enum ListType {
        StockNews = 0,
        StockNotices = 1,
        StockReports = 2,
        IndustryNews = 3,
        IndustryReports = 4,
        ListTypeCount = 5
    };

    static constexpr int kClosedHeight = 25;
    static constexpr int kOpenHeight = 200;
    static constexpr int kRefreshIntervalMs = 8000;

    explicit InfoView(QWidget *parent = nullptr);
    ~InfoView() override;

    // The tabs a security of each kind shows, their buttons and the skin.
    void setType(int type);
    void setNeedsLayout(const QSize &size);
    void resetButtonState();
    void highlightButtonState();
    void getIndexInfoRequest();
    void reloadStyle();
    void clearViews();
    void clearData();

    // The news and report lists, made on first use.
    QWidget *getStockNewsView(bool create);
    QWidget *getStockStudyView(bool create);
    QWidget *getIndustryNewsView(bool create);

    // The plates tab: the stock's plates and the member stocks of the chosen one.
    void _initPlate();
    void setStockCode(const QString &code);
    void requestPlateCodeList(const QString &plateCode);
    void getQuoteportfili(const QList<QString> &codes, int sortField, int direction);
    void quotePushed(const SecQuote &quote);
    void setDefaultPlate(const RDQuoteSortDescModel &row);
    void setPlateCode(const QString &code) { plateCode = code; }
    // The industry of the stock shown, learnt after it was shown by a row that named none (one
    // opened by its code alone): the industry news, if shown, are asked for that industry.
    void takeIndustryOf(const QString &stockCode, const QString &industryCode);
    void setPlateCodeInPlate(const QString &code) { plateCodeInPlate = code; }
    void getPlateInfoRequest();
    void setStockListType(InfoViewStockListType listType);
    // Opens the plates tab of a stock, as its click does; false when no such tab is shown.
    bool showPlates();

    ulong windowId() const;
    InfoListView *list(int listType) const;
    QueryNewsThread *newsThread(int listType) const;
    QLabel *emptyNotice(int listType) const;
    // Where the tab bar's tabs end, in the panel: right of it the bar holds only the fold button.
    int tabsRight() const;

    QWidget *tabBar = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QPushButton *foldButton = nullptr;
    QWidget *plateView = nullptr;
    QWidget *stockNewsView = nullptr;
    QWidget *stockStudyView = nullptr;
    QWidget *industryNewsView = nullptr;
    InfoListView *newsList = nullptr;
    InfoListView *noticeList = nullptr;
    InfoListView *studyList = nullptr;
    InfoListView *industryNewsList = nullptr;
    InfoListView *industryReportList = nullptr;
    SimpleStockTable *plateTable = nullptr;
    int plateSortField = 14;
    int plateSortAscending = 0;
    QPushButtonText *stockListButton = nullptr;
    QLabel *industryReportEmptyLabel = nullptr;
    QLabel *industryNewsEmptyLabel = nullptr;
    QLabel *studyEmptyLabel = nullptr;
    FrozenTable *plateStockTable = nullptr;
    int plateStockSortField = 14;
    int plateStockSortAscending = 0;
    InfoDialog *infoDialog = nullptr;
    WebContent *webView = nullptr;
    RDQuoteSortDescModel defaultPlate;
    bool expanded = false;
    int type = 0;
    int pageSize = 30;
    int stockTabIndex = -1;
    int singleTabIndex = -1;
    bool requestPlateStocks = true;
    QString currentPlateCode;
    QTimer *refreshTimer = nullptr;
    MarketHoursGate marketHours;
    InfoViewStockListType stockListType = InfoViewStockListNone;
    QImage downTriangle;
    QImage upTriangle;
    QString plateCodeInPlate;
    QString plateCode;

signals:
    void layout(int width, int height);
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *desc);
    void receiveCode(QString code);
    void masterSignal(QString name);

public slots:
    void getInfoRequest(int32_t infoListType);
    void stockClick();
    void plateClick();
    void indexClick();
    void masterListViewClick();
    void itemClicked(const QModelIndex &index);
    void showBottomPanel();
    void getSourceData(ulong winId, QString function);
    void onRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void onSectionClicked(int section);
    void timerFired();
    void onMenuLoaded(const QModelIndex &index);
    void onModifyMyStock();
    void onGroupsTriggered(QAction *action);
    void onDoubleClicked(const QModelIndex &index);
    void slotLoadFinished(const QString &url);
    void OnResizeChange(QSize size);
    void OnClose();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The member table's viewport: its width decides the room the plates page gives it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct NewsList
    {
        InfoListView *InfoView::*list;
        QWidget *(InfoView::*page)(bool);
        QWidget *InfoView::*pageField;
        int newsType;
        QString InfoView::*code;
        QLabel *InfoView::*notice;
        const char *noticeText;
    };
    static const NewsList &newsListOf(int listType);
    QWidget *listPage(const NewsList &entry);

    void _initStockInfoView();
    void _initFundInfoView();
    void _initIndexInfoView();
    void _initPlateInfoView();
    void removeTabs();
    QPushButtonText *addTab(
        const QString &caption, const QString &name, const QRect &rect, void (InfoView::*slot)());
    QPushButton *tabNamed(const QString &name) const;
    QString selectedTabName() const;
    void openPanel();
    QWidget *page(QWidget **field, const QString &name, bool create);

    // The reply of one list's request, with the code it was asked for.
    void queryNewsSuccess(int listType, const QString &code, quint64 request, QueryNewsRsp *rsp);
    InfoListView *createList(int listType);
    void showEmptyNotice(int listType);
    void dropNotice(int listType);
    void placeNotice(int listType);

    void buildPlateTable();
    void buildPlateStockTable();
    void sortClicked(SimpleStockTable *table, int section, int *field, int *ascending);
    void markSort(SimpleStockTable *table, int section, int ascending);
    void applyTableStyles();
    // Fits both tables' columns to a plates page pageWidth wide; returns the plate table's
    // width.
    int fitPlateTable(int pageWidth);
    // Lays the plates page out again at the event loop's next turn.
    void schedulePlateLayout();

    QueryNewsThread *m_threads[ListTypeCount] = {};
    quint64 m_requests[ListTypeCount] = {};
    quint64 m_requestSerial = 0;
    // The panel is being destroyed: replies are only freed.
    bool m_closing = false;
    // A layout of the plates page waits for the event loop's next turn.
    bool m_plateLayoutPending = false;
    // Request threads replaced while still running; each deletes itself when it ends.
    QList<QPointer<QueryNewsThread>> m_retiredThreads;
};

} // namespace Viroz
