#pragma once

// The intraday (分时) chart of one security: today's 241 minute points, optionally after up to
// four history days and a call-auction area, as a price line and an average line over a price
// scale centred on the reference price, with a percent axis, a stack of indicator panes, a
// strip of indicator buttons, a cross-hair with an info box, context menus and live updates.
//
// The chart is passive: its owner requests the minutes, the snapshot and the call-auction ticks
// and feeds them in (setTrendDesc, setQuote, setTrendTickDesc, setTrendHisDesc), then calls
// setNeedsDisplay(); it forwards pushed quotes through quotePushed(). The chart itself asks only
// for the data of its hot-money and volume-ratio panes, under its object name read as a window
// id.

#include "core/seccodemodel.h"
#include "domain/capitalddz.h"
#include "domain/secquote.h"
#include "model/index/trendindexmodel.h"
#include "model/qrr5daysmodel.h"
#include "model/rdquotesortdescmodel.h"
#include "model/secquotemodel.h"
#include "model/trenddescmodel.h"
#include "ui/charts/trendgridkey.h"
#include "ui/charts/trendlayout.h"

#include <QDate>
#include <QFontMetricsF>
#include <QList>
#include <QPixmap>
#include <QRegion>
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace Viroz {

class CustomScrollArea;
class HoverPanel;
class TrendBottomView;
class TrendIndicatorView;

class TrendView : public QWidget
{
    Q_OBJECT

public:
    explicit TrendView(QWidget *parent = nullptr);
    ~TrendView() override;

    // Security and snapshot.
    void setSecCode(const SecCodeModel &code);
    void setTrendBaseData(const RDQuoteSortDescModel &row);
    void setStockNameAndCode(const QString &name, const QString &code);
    void setName(const QString &name);
    void setQuote(const SecQuoteModel &quote);
    void setPreClose(float preClose);
    void setAverage(float average) { averagePrice = average; }
    void setMaxVolumn(double volume) { maxVolumn = volume; }
    double getMaxVolumn() const { return maxVolumn; }
    // The owner's widgets hold this many pixels at the header's right end: the header's texts
    // stay left of them, each whole or left out.
    void setHeaderReservedRight(int pixels);
    // What the header calls the price it shows ("最新价:" unless set): a past day's chart has
    // no latest price.
    void setPriceCaption(const QString &caption);
    const QString &priceCaption() const { return m_priceCaption; }
    // Gives the view's own parts (indicator buttons and panes, their backgrounds) the colours
    // of the skin now in force; the owner restyles the sheet it gave the view itself.
    void reloadStyle();

    // Points; the owner calls setNeedsDisplay() after a batch.
    void setTrendDesc(QList<TrendDescModel> list);
    // Replaces the call-auction ticks held (fetched or pushed before) with the list.
    void setTrendTickDesc(QList<TrendDescModel> list);
    // The call-auction ticks held at the head of today's points.
    QList<TrendDescModel> auctionTicks() const;
    void setTrendHisDesc(QList<TrendDescModel> list);
    void setDataFromTrendDesc(QList<TrendDescModel> list);
    void clearTrendData();
    void clearTrendHisData();
    void clearData();

    float getMaxAvePrice() const;
    float getMinAvePrice() const;
    float getMaxAutionTickPrice() const;
    float getMinAutionTickPrice() const;
    bool showAutionTick() const;

    // Asks for today's hot-money series of every 游资动向 pane.
    void getData(const QString &code);

    void setNeedsDisplay();
    void setNeedsDisplay(QRect &rect);
    void setNeedsLayout();
    void hideShowBtn() { }
    void hideBottomBar();
    void showBottomBar();
    float getBottomViewHeight() const;
    void setIsFullChart(bool full);

    // Cross-hair, keys and zoom.
    void moveToNext(bool showPrice);
    void keyPressedFromParent(QKeyEvent *event) { keyPressEvent(event); }

    // Indicators.
    void setInducatorType(TrendInducatorType type);
    void addDefaultInducatorView(TrendInducatorType mask);
    void setBtnStateFromKeyBoard(TrendInducatorType type);
    void setIndexFromKeyBoard(const SecCodeModel &entry);

    void setAutionTickStatus(bool on);

    // A pushed quote of any code; only the shown code's are applied.
    void quotePushed(SecQuote quote);

    // The region of the chart (panes included) that the last push invalidated; empty after an
    // ignored push.
    QRegion lastPushRegion() const { return pushRegion; }
    // The price scale the last paint used.
    TrendPriceScale priceScale() const { return currentScale; }
    TrendBottomView *getBottomView() const { return bottomView; }
    HoverPanel *getHoverPanel() const { return hoverPanel; }
    QMenu *getContextMenu() const { return contextMenu; }

    // Public switches written by the owner.
    bool canZoom = false;
    bool hideHoverPanel = false;
    bool hideAutionMenu = false;
    QList<QString> hisDates;
    QString dtSecCode;

signals:
    void keySend(QString text);
    void keyboardSend(QString text);
    void trendViewDoubleClicked(Viroz::RDQuoteSortDescModel row);
    void autionTickDidShow(QString code);
    void keyEnter();
    void refreshData();
    void getHisData();

public slots:
    void getSourceData(ulong winId, QString function);
    void InducatorClick();
    void hideInducator(Viroz::TrendInducatorType type);
    void customMenu(const QPoint &point);
    void modifyMyStock();
    void onGroupsTriggered(QAction *action);
    void onAutionMenuTriggered(QAction *action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TrendViewTesting;

    // Data.
    void _cacluateLimitValue();
    void _setHisPreClose();
    ulong windowId() const;
    int firstShownHisIndex() const;
    int typeDigits() const;
    bool isStock() const;
    bool auctionShown() const { return openAutionTick && isStock(); }
    void askForAuctionTicks();

    // Painting.
    TrendPriceScale computeScale(float *maxOut, float *minOut) const;
    // Everything of one rectangle of the repainted region but the background; lines only where
    // dirty reaches; the frame and grid with border (they are in the grid layer otherwise).
    void paintArea(QPainter &painter, const QRect &area, const QRect &dirty, bool border);
    void _drawHeader(QPainter *painter);
    // The frame and grid; with an area, only the lines that reach it.
    void _drawBorder(QPainter *painter, const QRect &area = QRect());
    void _drawPrice(QPainter *painter, float step, const QRect &area);
    // Whether area reaches a text standing between the rows top and bottom.
    static bool reachesRows(const QPainter &painter, const QRect &area, double top, double bottom);
    void _drawTime(QPainter *painter);
    void _drawAutionTickPrice(QPainter *painter, float step);
    void _drawNowPrice(QPainter *painter, float step, const QRect &dirty);
    void _drawAvePrice(QPainter *painter, float step, const QRect &dirty);
    void drawLine(QPainter *painter, float step, const QRect &dirty, bool average);
    double plotRight() const;
    double pointX(int i, double x0, double v) const;
    QRect headerRect() const;
    // Repaints the header as it was painted and as it is now; returns that rectangle.
    QRect invalidateHeader();
    QRect priceColumnsRect(int index) const;

    // Cross-hair.
    void hideCursor(bool hideTime);
    void hoverMove(const QPointF &pos);
    // The cursor reads again where it stands, after the data or the scale under it changed.
    void followCursor();
    void _zoomIn();
    void _zoomOut();
    void _afterZoom();
    void _requestZoomData();
    void _resetSelectIndex();
    void placeHoverPanel(double px);
    double plotWidth() const;
    // The context menu, built on its first use, at a point of the screen.
    void openContextMenu(const QPoint &globalPos);
    // Where the Menu key opens the context menu: at the cross-hair, or in the middle of the
    // price area without one.
    QPoint keyboardMenuPoint() const;
    void restyleButton(QPushButton *button, bool selected);
    QPushButton *buttonOf(TrendInducatorType type) const;
    TrendIndicatorView *makePane(TrendInducatorType type, bool withHotMoneyHistory);
    TrendIndicatorView *firstPaneOf(TrendInducatorType type) const;
    void clearChartForOpen();
    void refeedPanes(float volumeRatio);
    void refreshHoverForLast();
    float lineHigh() const;

    float todayPreClose = 0;
    int totalHisDays = 4;
    int hisDataDays = 0;
    QWidget *vLine = nullptr;
    QWidget *hLine = nullptr;
    TrendBottomView *bottomView = nullptr;
    QWidget *buttonBar = nullptr;
    CustomScrollArea *buttonScrollArea = nullptr;
    QList<QString> buttonNames;
    QPushButton *macdButton = nullptr;
    QPushButton *volButton = nullptr;
    QPushButton *kdjButton = nullptr;
    QPushButton *rsiButton = nullptr;
    QPushButton *bollButton = nullptr;
    QPushButton *obvButton = nullptr;
    QPushButton *qrrButton = nullptr;
    QPushButton *ddzButton = nullptr;
    QLabel *priceLabel = nullptr;
    QLabel *percentLabel = nullptr;
    QLabel *timeLabel = nullptr;
    QPushButton *optionButton = nullptr;
    HoverPanel *hoverPanel = nullptr;
    QList<TrendDescModel> trendList;
    QList<TrendDescModel> hisTrendList;
    QList<TrendDescModel> tickTrendList;
    QList<CapitalDDZDesc> capitalDDZList;
    QList<CapitalAllDDZDesc> capitalAllDDZList;
    QList<CapitalDDZDesc> capitalDDZHisList;
    QList<CapitalAllDDZDesc> capitalAllDDZHisList;
    QList<QRR5DaysModel> hisFVolumeList;
    RDQuoteSortDescModel baseData;
    SecQuoteModel baseQuote;
    SecCodeModel secCode;
    bool openAutionTick = false;
    bool autionWasOpen = false;
    bool isStockIn = false;
    bool autionAllowed = true;
    bool bottomBarHidden = true;
    int headerReservedRight = 0;
    double autionWidth = 0;
    double sideMargin = TrendMetrics::SIDE_MARGIN;
    double topMargin = TrendMetrics::TOP_MARGIN;
    float refPrice = 0;
    float maxPrice = -2147483648.0f;
    float minPrice = 2147483648.0f;
    float nowPrice = 0;
    float fVolumeRaio = 0;
    float averagePrice = 0;
    int trendTickCount = 0;
    // Whether the held ticks are a reply's (kept up by pushes since) rather than pushes alone,
    // which miss the auction before the chart was opened.
    bool auctionTicksLoaded = false;
    double maxVolumn = 0;
    double cellWidth = 0;
    double rowHeight = 0;
    int numberCells = 4;
    int minCellWidth = TrendMetrics::MIN_CELL_WIDTH;
    int numberRows = 4;
    double scaleTop = 0;
    int numberCurCells = 0;
    int oneCurCellWidth = 0;
    int oneHisCellWidth = 0;
    qint64 selectIndex = -1;
    bool selectOnHis = false;
    bool crossVisible = false;
    // Where the mouse last moved over the plot; valid while the cursor shows there.
    QPointF cursorPos;
    bool cursorShown = false;
    QString stockName;
    QString shortCode;
    QAction *myStockAction = nullptr;
    QAction *autionAction = nullptr;
    SecQuote lastQuote;
    QMenu *contextMenu = nullptr;
    bool isFullChart = false;
    quint32 inducatorTypes = 0x80000000u;

    // A reload was asked for and no new points have arrived since.
    bool refreshPending = false;
    // The China date of the day the chart was last cleared for the open.
    QDate openClearedDay;
    TrendPriceScale currentScale;
    QRegion pushRegion;
    QString m_priceCaption = QStringLiteral("最新价:");
    QRect paintedHeader;

    // The background with the frame and grid, painted once for a size, device pixel ratio,
    // skin and grid layout: the antialiased grid costs a full repaint more than the line.
    TrendGridKey gridKey() const;
    // Null while Qt paints the background (see updateBackgroundOpacity()).
    const QPixmap &gridLayer();
    void updateBackgroundOpacity();
    TrendGridKey m_gridKey;
    QPixmap m_gridLayer;
};

} // namespace Viroz
