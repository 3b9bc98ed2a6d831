#pragma once

// The K-line panel: candle pane, stack of indicator panes, a bar of indicator and analysis-mode
// buttons, the cross-hair with its labels, the cursor info box and the history-trend pop-up.
// It requests its own bars, side data and analysis-mode signals under three window ids (its
// own object name, the candle pane's and the stack's, plus 1 to 3 for parallel requests of one
// function) and takes the replies addressed to them. Hosts give it its object name (a random
// ten-digit id), feed it the security, call getData and hand it pushed quotes.

#include "core/seccodemodel.h"
#include "domain/baseinfo.h"
#include "domain/bullbeartrend.h"
#include "domain/capitalddz.h"
#include "domain/duokong.h"
#include "domain/hshkholding.h"
#include "domain/kline.h"
#include "domain/secquote.h"
#include "domain/stockpolicy.h"
#include "domain/widthindicator.h"
#include "model/klinedescmodel.h"
#include "model/rdquotesortdescmodel.h"
#include "model/secquotemodel.h"
#include "ui/charts/klinetypes.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <initializer_list>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMutex;
class QPushButton;
class QTimer;

namespace Viroz {

class CustomScrollArea;
class HistoryTrendContainer;
class HoverPanel;
class KlineBottomView;
class KlineCandleView;
class KlineIndicatorView;

class KlineView : public QWidget
{
    Q_OBJECT

public:
    explicit KlineView(QWidget *parent = nullptr);
    ~KlineView() override;

    // Host setters.
    void setSecCode(const SecCodeModel &model);
    void setKlineBaseData(const RDQuoteSortDescModel &row);
    void setStockNameAndCode(const QString &name, const QString &code);
    void setName(const QString &name) { displayName = name; }
    void setQuote(const SecQuoteModel &snapshot);
    void setCanDrag(bool on) { canDrag = on; }
    void setIsFullChart(bool on) { isFullChart = on; }
    void setGapType(int gap);
    void hideLeftLabel();
    // Pixels the owner's widgets hold at the right end of the price pane's title line.
    void setHeaderReservedRight(int pixels);
    void setShowBullBearMasterSignal(bool on);
    void setShowBullBearLongBullSignal(bool on);
    void setShowWidthSignal(bool on);
    void hideBottomBar();
    int getBottomHeight() const;
    void keyPressedFromParent(QKeyEvent *event) { keyPressEvent(event); }
    void resetAdvanceInducator() { }
    // Gives the view's own parts (indicator buttons, the panes' background) the colours of the
    // skin now in force.
    void reloadStyle();

    // Bars.
    void getData(const QString &code, int offset, int period);
    void getDataForInducatorView(const QString &code, int offset, int period);
    void setKLineDesc(const QVector<KlineDescModel> &list);
    void clearKlineData();
    void setKlineType(int period);
    void setWantedCount(int count) { wantedCount = count; }
    void setNeedsDisplay();
    // The owner's default indicators: MA (0x2), VOL (0x1) and connect holdings (0x1000000).
    void addDefaultInducatorView(quint32 defaults);
    // Drops the trend-signal data of the signal panes and the candle pane.
    void clearBullBearData();
    // Pushed quotes of the shown code.
    void quotePushed(SecQuote quote);

    // Analysis modes.
    void getMasterLine(bool unused = false);
    void getMasterZZLineTrendSig(bool unused = false);
    void getWidthLine(bool unused = false);
    void requestWidthLineData();
    void getMasterRequestFlag() { }
    void getSimpleMasterLine(quint32 bit);
    void getSimpleMasterZZLine(quint32 bit);
    void refreshBullBearKlineData(int period);
    void refreshBullBearMasterSignalView();
    void refreshBullBearSimpleMasterSignalView(quint32 mask);
    void capitalDataCompletion();
    void _hoadStockDataCompletion();

    // Indicator selection.
    void setInducatorType(quint32 bit);
    void addIndicatorData(quint32 mask);
    void getShowCapitalFlowSignal(const QString &code);
    void _createMasterButtons();
    void _requestKestrinSignals();
    void _requestOlvaroSignals();
    void _showModePanes(std::initializer_list<quint32> paneBits);
    void _createBullBearButtons();
    void _createWidthButtons();
    quint32 maskInForce() const;
    // Removes the week (0x10000) or month (0x20000) trend-line pane; other values do nothing.
    void removeInducator(quint32 type);
    // Index-analysis boxes want the week and month trend-line panes once their data arrives.
    void initIndexAnalsys();
    // The right-click menu on or off.
    void openContextMenu(bool on);

    // Viewport and cursor.
    void setNeedsLayout(bool keepSplit = false);
    void setNeedsDisplay(const QRect &rect);
    void _zoomIn();
    void _zoomOut();
    void moveToNextCandle(QPointF point);
    void getSelectedTrend();

    // Window ids.
    ulong panelId() const;
    ulong candleId() const;
    ulong stackId() const;

    bool compactMode = false;
    KlineCandleView *candleView = nullptr;
    KlineBottomView *bottomView = nullptr;
    QPushButton *kestrinButton = nullptr;
    QPushButton *olvaroButton = nullptr;
    QPushButton *taviskButton = nullptr;
    QPushButton *volButton = nullptr;
    QPushButton *maButton = nullptr;
    QPushButton *amountButton = nullptr;
    QPushButton *macdButton = nullptr;
    QPushButton *kdjButton = nullptr;
    QPushButton *rsiButton = nullptr;
    QPushButton *bollButton = nullptr;
    QPushButton *wrButton = nullptr;
    QPushButton *dmiButton = nullptr;
    QPushButton *biasButton = nullptr;
    QPushButton *buyBottomButton = nullptr;
    QPushButton *upLimitButton = nullptr;
    QPushButton *activityButton = nullptr;
    QPushButton *bankLiftButton = nullptr;
    QPushButton *bullBearWeekButton = nullptr;
    QPushButton *bullBearMonthButton = nullptr;
    QPushButton *trendLineButton = nullptr;
    QPushButton *capitalFlowButton = nullptr;
    QPushButton *blueShortButton = nullptr;
    QPushButton *blueMiddleButton = nullptr;
    QPushButton *allShortButton = nullptr;
    QPushButton *allMiddleButton = nullptr;
    QPushButton *lgtHoadButton = nullptr;
    QWidget *buttonBar = nullptr;
    QWidget *vLine = nullptr;
    QWidget *hLine = nullptr;
    QLabel *priceLabel = nullptr;
    QLabel *dateLabel = nullptr;
    HoverPanel *hoverPanel = nullptr;
    // The past day's minute chart, made the first time it is asked for: a grid of K-line cells
    // would otherwise carry a hidden minute chart per cell through every paint.
    HistoryTrendContainer *historyTrend = nullptr;
    QString stockName;
    QString secCode;
    QString shortCode;
    // The one list of the bars held: the price pane, the indicator panes and their models read
    // it in place, so a push writes its bar here and copies nothing.
    QVector<KlineDescModel> bars;
    QList<BullBearTrendSigParam> trendSignals2;
    QList<BullBearTrendSigParam> trendSignals1;
    QList<BullBearTrendSigParam> trendSignals3;
    QList<BullBearSimpleSignal> simpleSignals;
    QVector<KlineDescModel> weekBars;
    QVector<KlineDescModel> monthBars;
    QList<DuoKongBSPoint> duoKongBsPoints;
    QList<CapitalAllDDZDesc> capitalFlowAll;
    QList<CapitalDDZDesc> capitalFlow;
    QList<WidthIndicatorVlaue> widthBlueShort;
    QList<WidthIndicatorVlaue> widthBlueMiddle;
    QList<WidthIndicatorVlaue> widthAllMiddle;
    QList<WidthIndicatorVlaue> widthAllShort;
    QList<HSHKPositionKline> connectHoldings;
    RDQuoteSortDescModel quoteRow;
    // Day bars until the first request names a period, so hosts reading it get a real period.
    qint32 klineType = E_KLT_DAY;
    QString displayName;
    SecCodeModel secCodeModel;
    SecQuoteModel quote;
    QTimer *requestTimer = nullptr;
    quint32 simpleMasterType = KLINE_MASK_NONE;
    // The 涨停操盘 button shows itself on (checked indicator style); a skin switch keeps that.
    bool upLimitShownOn = false;
    bool noInfoPanel = false;
    bool doubleClickToHost = false;
    double leftMargin = 10;
    double rightMargin = 60;
    double topMargin = 30;
    qint32 pageOffset = 0;
    bool inWatchList = false;
    bool splitterPressed = false;
    bool splitterMoved = false;
    bool canDrag = true;
    bool firstResize = true;
    bool bottomBarHidden = false;
    bool longBullBarsPending = false;
    float candleWidth = 8;
    float candleSpace = 2;
    double chartWidth = 0;
    double gridStep = 0;
    bool capitalFlowPending = false;
    // A simple-signal reply came before the bars: the price pane marks it once they are in.
    bool simpleSignalsPending = false;
    qint32 capitalFlowRet = -1;
    bool barsReady = false;
    bool holdingsPending = false;
    bool holdingsEmpty = true;
    qint32 gridColumns = 6;
    qint32 fuquanType = 1;
    qint32 wantedCount = 500;
    qint32 barCount = 0;
    qint64 drawCount = 0;
    qint64 cursorIndex = -1;
    qint64 startIndex = 0;
    quint32 signalPaneMask = KLINE_MASK_NONE;
    quint32 normalMask = KLINE_MASK_NONE;
    quint32 kestrinMask = 0x46800;
    quint32 olvaroMask = 0x70800;
    quint32 taviskMask = 0xf00800;
    QAction *watchListAction = nullptr;
    QString dividendCode;
    DividendInfo dividendInfo;
    qint32 indicatorModel = IndicatorNormal;
    qint32 modeDataRequested = 0;
    SecQuote lastQuote;
    qint32 masterButtonSelect = -1;
    QMenu *contextMenu = nullptr;
    QMenu *gapMenu = nullptr;
    bool isFullChart = false;
    CustomScrollArea *buttonScroll = nullptr;
    QMutex *mutex = nullptr;
    // What the last applied push invalidated, in panel coordinates (the whole panel when its
    // range or viewport moved).
    QRegion lastPushRegion;
    // 60-minute bars behind the 120-minute bars held, so that paging asks for the next hours.
    qint32 sourceBarsHeld = 0;
    // The day (yyyyMMdd) the history-trend pop-up was last asked for, and the one it shows.
    qint32 historyTrendAsked = 0;
    qint32 historyTrendDate = 0;

signals:
    void keySend(QString text);
    void selectedCandleChanged(int32_t index);
    void klineDataReceived();
    void cursorPriceChanged(float price);
    void candleViewHeightChanged(float height);
    void keyboardSend(QString text);
    void gotoQuotePanelByStockcode(Viroz::RDQuoteSortDescModel *row);
    void bladeviewShow();
    void masterRequest(int button);
    void klineViewDoubleClicked(Viroz::RDQuoteSortDescModel *row);
    void keyEnter();

public slots:
    void getQuoteData(ulong winId, QString function);
    void getSourceData(ulong winId, QString function);
    void fuquanCurrentSelect(int index);
    void hideInducator(quint32 type);
    void setBtnStateFromKeyBoard(quint32 type);
    void timerFired();
    void masterBtnClick();
    void longBullClick();
    void widthTrendClick();
    void volClick();
    void _maClick();
    void maClick();
    void amountClick();
    void macdClick();
    void kdjClick();
    void rsiClick();
    void boolClick();
    void wrClick();
    void dmiClick();
    void biasClick();
    void buyBottomClick();
    void honglanClick();
    void activityClick();
    void bankLiftClick();
    void capitalFlowClick();
    void bullBearWeekClick();
    void bullBearMonthClick();
    void blueShortClick();
    void blueMiddleClick();
    void allShortClick();
    void allMiddleClick();
    void upLimitBtnClick();
    void lgtHoadStockClick();
    void widthButtonRefresh();
    void onGroupsTriggered(QAction *action);
    void onGapMenuTriggered(QAction *action);
    void modifyMyStock();
    void customMenu(QPoint point);
    // The context menu, built on its first use, at a point of the screen.
    void openContextMenu(const QPoint &globalPos);
    // Where the Menu key opens the context menu: at the cross-hair, or in the middle of the
    // candle pane without one.
    QPoint keyboardMenuPoint() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A past day's pop-up belongs to the chart on screen: it goes when the chart does.
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    quint32 &maskRef();
    QPushButton *buttonForBit(quint32 bit) const;
    HistoryTrendContainer *historyTrendWindow();
    QPushButton *makeButton(const QString &text, const QString &style, void (KlineView::*slot)(),
        bool textButton = true);
    void toggleInducator(quint32 bit);
    void styleIndicatorButton(QPushButton *button, bool active);
    KlineIndicatorView *newPane(quint32 type);
    void feedPane(KlineIndicatorView *pane);
    void sendWidthRequest(quint32 bit);
    void repaintAll();
    // A new security or period: the bars held, the paging state and the last push are dropped
    // from the panel and its panes, so nothing of the previous one is joined to the next, and
    // the panel shows the new one's legend over no bars until its bars come.
    void forgetBars();
    // The cross-hair, its labels and the info box go, with nothing selected.
    void hideCursor();
    // Sends the bar request, or keeps it for when the one in flight is answered: a panel has
    // one bar request in flight, so that periods or securities passed on the way cost the
    // server nothing.
    void askForBars(const KLineReq &request);
    // The connection went with the request in flight: no reply will come. What was chosen
    // since goes out now and waits for the connection; the hosts ask again once it is back.
    void barsRequestLost();
    void applyPushedBars(bool appended);

    // Cursor helpers shared by hover, keys and zoom.
    int gridHeight() const;
    int barX(qint64 slot) const;
    int priceRow(double price) const;
    int dateLabelWidth(int period) const;
    bool cursorBar(qint64 *index) const;
    void showCursorTexts(qint64 index, int period);
    void placeAtClose(qint64 index, double labelX, bool withDateLabel);
    void hoverMove(const QPointF &pos);
    void hoverLeave();
    void stepLeft();
    void stepRight();
    void keyStepTail();
    void daySignalStep();
    void refreshInfoBoxForPush();

    // Remembers the code a side request was sent for, so that a reply arriving after the
    // shown code changed is dropped.
    void noteRequest(const QString &function, ulong winId);
    bool isStaleReply(const QString &function, ulong winId) const;
    qint32 nextPageOffset() const;

    QHash<QString, QString> m_sentFor;
    // The bar request in flight, and the one to send once it is answered.
    std::optional<KLineReq> m_barsAsked;
    std::optional<KLineReq> m_barsWanted;

    // ---- Indicator masks, keyboard choice and analysis modes (klineviewmodes.cpp) ------------
public:
    void addInducatorType(quint32 bit);
    quint32 getInducatorType() const;
    void setInducatorTypeValue(quint32 mask);
    int getCurrentInducatorMode() const;
    void setIndexFromKeyBoard(const SecCodeModel &entry);
    void setMasterButtonSelect(int select);
    void setButtonStatus(int mode);
    void restoreMasterZZ();
    void hideCapitalFlowBtn();
    void setUplimit(bool on);
    void resetSignal();
    void clearIndicatorView();
    void _clearIndexButtons();

private:
    struct ModeBarButton
    {
        QPushButton **button;
        QString text;
        void (KlineView::*slot)();
        quint32 bit;
        bool textButton;
    };
    void toggleSignal(quint32 bit);
    // A strip pane's signal button: the signal, and the pane in the stack.
    void toggleSignalPane(quint32 bit);
    void toggleWidth(quint32 bit);
    // The Kestrin (master) or Olvaro (long-bull) simple signals over the candles, with the
    // red/blue band and the candles' indicator kept.
    void showSimpleSignals(quint32 bit, bool longBull);
    // After a zoom: candle width, the bars that fit and their spacing, in every view.
    void applyCandleWidth(float width);
    // After a zoom: the first shown bar and the cursor, in every view, with the cursor line.
    void applyZoomWindow();
    QPushButton *modeButton(int n) const;
    void modeClick(int n);
    void _initRequestTimer();
    void buildModeBar(const QList<ModeBarButton> &buttons);
};

} // namespace Viroz
