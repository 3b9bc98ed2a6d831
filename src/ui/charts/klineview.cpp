// Construction, styles, indicator selection and the analysis modes of the K-line panel.

#include "ui/charts/klineview.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "core/stockutil.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/charts/historytrendcontainer.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineformat.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klinestyles.h"
#include "widgets/customscrollarea.h"
#include "widgets/qpushbuttontext.h"

#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QScrollBar>
#include <QTimer>

namespace Viroz {

namespace {

QString plainStyle()
{
    return KlineStyles::uncheckedIndicator();
}

QString activeStyle()
{
    return KlineStyles::checkedIndicator();
}

QString modeStyle()
{
    return KlineStyles::unselectedMode();
}

QString selectedSignalStyle()
{
    return KlineStyles::checkedSignal();
}

// Reads the skin at each call, so reloadStyle gets the new background by building the sheet again.
QString klineBackgroundStyle()
{
    return QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor;
}

// The id is the object name read as a decimal number; an empty or non-numeric name gives 0.
ulong idOf(const QObject *object)
{
    bool ok = false;
    const ulong id = object->objectName().toULong(&ok);
    return ok ? id : 0;
}

} // namespace

KlineView::KlineView(QWidget *parent)
    : QWidget(parent)
{
    // Embedded in another panel, the strip under the panes (the cross-hair's date row) shows
    // this widget's own background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(klineBackgroundStyle());

    candleView = new KlineCandleView(this);
    // The candle view reads the panel's own list in place, so a change to bars reaches it without
    // a copy being handed over.
    candleView->setBarOwner(&bars);
    candleView->setOpaqueBackground(true);
    // The random number in the name is the id under which requests are made; candleId() and
    // stackId() read it back. The panel itself gets no name here, so panelId() is 0 until it has a
    // numeric one.
    candleView->setObjectName(QString::number(makeRandomViewId()));
    candleView->show();

    bottomView = new KlineBottomView(this);
    connect(bottomView, &KlineBottomView::hideInducatorType, this, &KlineView::hideInducator);
    bottomView->setAttribute(Qt::WA_StyledBackground);
    bottomView->setStyleSheet(klineBackgroundStyle());
    bottomView->setObjectName(QString::number(makeRandomViewId()));
    bottomView->show();

    // Made after the candle view and the stack: later siblings lie on top in Qt, and the
    // cross-hair lines, labels and info box have to cover both.
    vLine = new QWidget(this);
    hLine = new QWidget(this);
    for (QWidget *line : { vLine, hLine }) {
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(QStringLiteral("background-color: #ffffff"));
        line->hide();
    }
    priceLabel = new QLabel(this);
    dateLabel = new QLabel(this);
    for (QLabel *label : { priceLabel, dateLabel }) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("QLabel {background-color: #2c5582;color: #d3d8df}"));
        label->hide();
    }

    hoverPanel = new HoverPanel(this);
    hoverPanel->setPanelType(HoverPanelValues);
    hoverPanel->hide();
    hoverPanel->setAttribute(Qt::WA_StyledBackground);
    hoverPanel->setStyleSheet(
        QStringLiteral("background-color:rgba(19, 21, 24, 150); border:1px solid #323337"));
    // Ten titles in the row order of getLabelList and getColorList; a row added or moved in one
    // has to be changed in the others.
    hoverPanel->titleList = QStringList()
        << QStringLiteral("时间") << QStringLiteral("开盘") << QStringLiteral("收盘")
        << QStringLiteral("最高") << QStringLiteral("最低") << QStringLiteral("涨幅")
        << QStringLiteral("振幅") << QStringLiteral("成交量") << QStringLiteral("成交额")
        << QStringLiteral("换手率");

    setAttribute(Qt::WA_Hover);
    // The panel filters its own events, so what reaches it, hover events included, passes
    // eventFilter first.
    installEventFilter(this);
    // Without tracking, Qt sends move events only while a button is held, and the cross-hair could
    // not follow a free pointer.
    setMouseTracking(true);
    // The keyboard comes when the chart is shown to be used, or under the pointer: a chart made
    // for a page still to come, a box or a grid cell must not take it from where the user is.
    setFocusPolicy(Qt::StrongFocus);

    // Made without a parent because setWidget hands it to the scroll area. It must exist before
    // the first makeButton call, which uses it as the parent of the buttons.
    buttonBar = new QWidget;
    buttonBar->setStyleSheet(klineBackgroundStyle());
    buttonScroll = new CustomScrollArea(this);
    buttonScroll->setWidget(buttonBar);
    buttonScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buttonScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buttonScroll->setStyleSheet(QStringLiteral("background-color:transparent;border:0px;"));
    buttonScroll->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar{ background: #F0F0F0; width:30px ;margin-top:16px;margin-bottom:16px "
        "}QScrollBar::handle:vertical{ background: #EAEAED; min-height: 80px ;width:30px "
        "}QScrollBar::sub-line:vertical{height:16px;subcontrol-position:top;subcontrol-origin:"
        "margin;}QScrollBar::add-line:vertical{height:16px;subcontrol-position:bottom;subcontrol-"
        "origin:margin;}"));
    // The width hint of the button row is ignored, so many buttons do not force the chart to stay
    // wide.
    buttonScroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A narrow chart shows part of its buttons: arrows tell that there are more.
    buttonScroll->setStepArrows(true);
    buttonBar->show();

    // Read once for the whole row. The VOL and MA buttons start lit, the other indicators start
    // unlit, and the two mode buttons have a look of their own.
    const QString plain = plainStyle(), active = activeStyle(), mode = modeStyle();
    kestrinButton = makeButton(QStringLiteral("Kestrin"), mode, &KlineView::masterBtnClick);
    olvaroButton = makeButton(QStringLiteral("Olvaro"), mode, &KlineView::longBullClick);
    volButton = makeButton(QStringLiteral("VOL"), active, &KlineView::volClick);
    maButton = makeButton(QStringLiteral("MA"), active, &KlineView::maClick);
    amountButton = makeButton(QStringLiteral("成交额"), plain, &KlineView::amountClick);
    macdButton = makeButton(QStringLiteral("MACD"), plain, &KlineView::macdClick);
    kdjButton = makeButton(QStringLiteral("KDJ"), plain, &KlineView::kdjClick);
    rsiButton = makeButton(QStringLiteral("RSI"), plain, &KlineView::rsiClick);
    bollButton = makeButton(QStringLiteral("BOLL"), plain, &KlineView::boolClick);
    wrButton = makeButton(QStringLiteral("WR"), plain, &KlineView::wrClick);
    dmiButton = makeButton(QStringLiteral("DMI"), plain, &KlineView::dmiClick);
    biasButton = makeButton(QStringLiteral("BIAS"), plain, &KlineView::biasClick);
    buyBottomButton = makeButton(QStringLiteral("资金抄底"), plain, &KlineView::buyBottomClick);
    // The button starts in the state stored in the user settings, where "1" is on and anything
    // else is off.
    const bool upLimitOn
        = CacheManager::instance()->getUserSettingFromCache(QuoteUplimitSetting).paramValue
        == QLatin1String("1");
    upLimitButton = makeButton(
        QStringLiteral("涨停操盘"), upLimitOn ? active : plain, &KlineView::upLimitBtnClick);
    // Kept apart from the indicator masks, as this button has no bit in them; reloadStyle restyles
    // the button from this flag.
    upLimitShownOn = upLimitOn;
    // Stays hidden until setSecCode is given a security of type 1 or 7.
    upLimitButton->hide();
    capitalFlowButton
        = makeButton(QStringLiteral("游资动向"), plain, &KlineView::capitalFlowClick, false);
    capitalFlowButton->show();
    lgtHoadButton
        = makeButton(QStringLiteral("陆股通持股"), plain, &KlineView::lgtHoadStockClick, false);

    mutex = new QMutex;

    // With this policy a right click arrives as the customContextMenuRequested signal;
    // openContextMenu switches it off and on.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &KlineView::customMenu);
    // Both managers are shared, so replies to requests of other views arrive here too; the id sent
    // with a request tells them apart.
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &KlineView::getSourceData);
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &KlineView::getQuoteData);
    connect(QuoteManager::instance(), &QuoteManager::quoteDisconnected, this,
        &KlineView::barsRequestLost);
}

KlineView::~KlineView()
{
    delete mutex;
}

// The window is made at the first request and kept as a child of the panel, so later calls return
// the same one.
HistoryTrendContainer *KlineView::historyTrendWindow()
{
    if (!historyTrend) {
        historyTrend = new HistoryTrendContainer(this);
        historyTrend->setModal(true);
        // The later call decides: the window ends up non-modal and the chart stays usable beside
        // it.
        historyTrend->setWindowModality(Qt::NonModal);
    }
    return historyTrend;
}

QPushButton *KlineView::makeButton(
    const QString &text, const QString &style, void (KlineView::*slot)(), bool textButton)
{
    // textButton picks the class only; parent, style and connection are the same for both.
    QPushButton *button = textButton ? new QPushButtonText(buttonBar) : new QPushButton(buttonBar);
    button->setText(text);
    button->setStyleSheet(style);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

ulong KlineView::panelId() const
{
    return idOf(this);
}

ulong KlineView::candleId() const
{
    return idOf(candleView);
}

ulong KlineView::stackId() const
{
    return idOf(bottomView);
}

// Gives the mask of the current mode by reference, so callers such as showSimpleSignals change the
// stored mask itself. An unknown mode falls back to the normal mask.
quint32 &KlineView::maskRef()
{
    switch (indicatorModel) {
    case IndicatorKestrin:
        return kestrinMask;
    case IndicatorOlvaro:
        return olvaroMask;
    case IndicatorTavisk:
        return taviskMask;
    default:
        return normalMask;
    }
}

quint32 KlineView::maskInForce() const
{
    // The cast only reuses the choice in maskRef; the mask is returned by value and nothing is
    // changed.
    return const_cast<KlineView *>(this)->maskRef();
}

void KlineView::setSecCode(const SecCodeModel &model)
{
    secCodeModel = model;
    // The limit-up button belongs to stocks, which are types 1 and 7.
    upLimitButton->setVisible(model.type == 1 || model.type == 7);
}

void KlineView::setKlineBaseData(const RDQuoteSortDescModel &row)
{
    // Compared before secCode is overwritten below; afterwards the two would be equal and the bars
    // of the previous security would stay.
    if (row.dtSecCode != secCode)
        forgetBars();
    quoteRow = row;
    stockName = row.name;
    secCode = row.dtSecCode;
    if (secCode.size() > 4)
        shortCode = secCode.mid(4);
    secCodeModel = StockUtil::getSecCodeFromDtSecCode(secCode);
    inWatchList = CacheManager::instance()->isStockIn(secCode);
    bottomView->setSecCode(secCodeModel);
    if (!noInfoPanel)
        hoverPanel->hide();
    candleView->setKlineBaseData(row);
}

void KlineView::setStockNameAndCode(const QString &name, const QString &code)
{
    // As in setKlineBaseData, the comparison has to come before the assignment.
    if (code != secCode)
        forgetBars();
    secCode = code;
    stockName = name;
    if (code.size() > 4)
        shortCode = code.mid(4);
    candleView->setStockNameAndCode(name, code);
}

void KlineView::setQuote(const SecQuoteModel &snapshot)
{
    quote = snapshot;
    candleView->setQuote(snapshot);
}

void KlineView::setGapType(int gap)
{
    candleView->setGapType(gap);
}

void KlineView::hideLeftLabel()
{
    candleView->hideLeftLabel();
}

void KlineView::setHeaderReservedRight(int pixels)
{
    candleView->setHeaderReservedRight(pixels);
}

void KlineView::setShowBullBearMasterSignal(bool on)
{
    candleView->setShowBullBearMasterSignal(on);
}

void KlineView::setShowBullBearLongBullSignal(bool on)
{
    candleView->setShowBullBearLongBullSignal(on);
}

void KlineView::setShowWidthSignal(bool on)
{
    candleView->setShowWidthSignal(on);
}

void KlineView::hideBottomBar()
{
    bottomBarHidden = true;
    setNeedsLayout(false);
}

int KlineView::getBottomHeight() const
{
    return bottomView->height();
}

// Callers must allow for null: bits without a button, such as 0x1000, give null, and the buttons
// of the analysis modes are not made by the constructor but with their mode.
QPushButton *KlineView::buttonForBit(quint32 bit) const
{
    switch (bit) {
    case 0x1:
        return volButton;
    case 0x2:
        return maButton;
    case 0x4:
        return amountButton;
    case 0x8:
        return macdButton;
    case 0x10:
        return kdjButton;
    case 0x20:
        return rsiButton;
    case 0x40:
        return bollButton;
    case 0x80:
        return wrButton;
    case 0x100:
        return dmiButton;
    case 0x200:
        return biasButton;
    case 0x400:
        return buyBottomButton;
    case 0x800:
        return trendLineButton;
    case 0x2000:
        return bankLiftButton;
    case 0x4000:
        return activityButton;
    case 0x10000:
        return bullBearWeekButton;
    case 0x20000:
        return bullBearMonthButton;
    case 0x40000:
        return capitalFlowButton;
    case 0x100000:
        return blueShortButton;
    case 0x200000:
        return blueMiddleButton;
    case 0x400000:
        return allShortButton;
    case 0x800000:
        return allMiddleButton;
    case 0x1000000:
        return lgtHoadButton;
    default:
        return nullptr;
    }
}

void KlineView::reloadStyle()
{
    // The parts' backgrounds as at construction; the owner restyles the sheet it gave the view.
    bottomView->setStyleSheet(klineBackgroundStyle());
    buttonBar->setStyleSheet(klineBackgroundStyle());
    // The lit state comes from the mask and not from the buttons' old sheets, because sheets built
    // with the previous skin no longer match the current texts.
    const quint32 mask = maskInForce();
    // These are bits whose buttons the constructor makes, so none of them is null here.
    for (quint32 bit :
        { 0x1u, 0x4u, 0x2u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u })
        styleIndicatorButton(buttonForBit(bit), mask != KLINE_MASK_NONE && (mask & bit));
    styleIndicatorButton(upLimitButton, upLimitShownOn);
}

// ---- Indicator selection --------------------------------------------------------------------

KlineIndicatorView *KlineView::newPane(quint32 type)
{
    // The order matters. The candle sizes decide how many slots feedPane counts, and the type must
    // be set before feeding, because feedPane switches on it and the quote goes straight to the
    // model the type creates.
    auto *pane = new KlineIndicatorView(bottomView);
    pane->setBarOwner(&bars);
    pane->candleWidth = candleWidth;
    pane->candleSpace = candleSpace;
    pane->setInducatorType(type);
    // The new pane's legend reads the bar the others read.
    pane->setSelectedCandleIndex(long(cursorIndex));
    feedPane(pane);
    return pane;
}

// Gives a pane the bars and series its type needs. The bars come first, and setKLineDesc lays out
// at once; series set after it are only stored, so they reach the model at the pane's next
// setNeedsLayout.
void KlineView::feedPane(KlineIndicatorView *pane)
{
    switch (pane->inducatorType) {
    // The week and month panes have bars of their own, whatever period the chart shows.
    case 0x10000:
        pane->setKLineDesc(weekBars, false);
        break;
    case 0x20000:
        pane->setKLineDesc(monthBars, false);
        break;
    case 0x4000:
        pane->setKLineDesc(bars, false);
        // The activity strip reads the second signal list as its main one, while 0x2000 takes the
        // first as main and the other two beside it.
        pane->setBullBearTrendSignalList(trendSignals2);
        break;
    case 0x2000:
        pane->setKLineDesc(bars, false);
        pane->setBullBearTrendSignalList(trendSignals1);
        pane->setBullBearTrendSignal2List(trendSignals2);
        pane->setBullBearTrendSignal3List(trendSignals3);
        break;
    case 0x40000:
        pane->setKLineDesc(bars, false);
        pane->setBaseQuoteInfo(quote);
        // capitalFlowRet tells which of the two series was received; with another value the pane
        // gets none and stays blank.
        if (capitalFlowRet == 2)
            pane->setCapitalAllDDZDesc(capitalFlowAll);
        else if (capitalFlowRet == 1)
            pane->setCapitalDDZDesc(capitalFlow);
        break;
    case 0x1000000:
        pane->setKLineDesc(bars, false);
        pane->setBaseQuoteInfo(quote);
        pane->setHoadStockList(connectHoldings);
        break;
    case 0x100000:
        pane->setKLineDesc(bars, false);
        pane->setWidthIndicatorList(widthBlueShort);
        break;
    case 0x200000:
        pane->setKLineDesc(bars, false);
        pane->setWidthIndicatorList(widthBlueMiddle);
        break;
    case 0x400000:
        pane->setKLineDesc(bars, false);
        pane->setWidthIndicatorList(widthAllShort);
        break;
    case 0x800000:
        pane->setKLineDesc(bars, false);
        pane->setWidthIndicatorList(widthAllMiddle);
        break;
    default:
        pane->setKLineDesc(bars, false);
        break;
    }
}

void KlineView::clearBullBearData()
{
    bottomView->clearBullBearData();
    candleView->clearBullBearData();
    simpleSignalsPending = false;
}

void KlineView::setKlineType(int period)
{
    // The candle view holds the current period, so it is asked before it gets the new one. Bars of
    // another period cannot be kept.
    if (period != candleView->klineType)
        forgetBars();
    candleView->setKlineType(period);
}

void KlineView::setNeedsDisplay()
{
    update(0, 0, width(), height());
}

// Works for the week and month panes alone. setInducatorType acts as a switch, so it is called
// only after the pane was found; without that test the call would add the pane instead.
void KlineView::removeInducator(quint32 type)
{
    if (type != 0x10000 && type != 0x20000)
        return;
    // A copy of the list, because switching the pane off changes the stack while the loop runs.
    const QList<KlineIndicatorView *> panes = bottomView->panes;
    for (KlineIndicatorView *pane : panes) {
        if (pane->inducatorType == type) {
            setInducatorType(type);
            return;
        }
    }
}

// Flips the week and month bits together: from KLINE_MASK_NONE the mask becomes 0 and then
// 0x30000, and a second call brings it back to 0 and so to KLINE_MASK_NONE. Other bits stay as
// they are.
void KlineView::initIndexAnalsys()
{
    // The empty mark is a bit itself (bit 31); left in, it would remain beside the pane bits.
    if (signalPaneMask == KLINE_MASK_NONE)
        signalPaneMask = 0;
    signalPaneMask ^= 0x10000 | 0x20000;
    if (signalPaneMask == 0)
        signalPaneMask = KLINE_MASK_NONE;
}

void KlineView::openContextMenu(bool on)
{
    // NoContextMenu passes a right click on to the parent widget instead of dropping it.
    setContextMenuPolicy(on ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

// ---- Analysis modes ---------------------------------------------------------------------------

// Both signal modes bring their own capital-flow pane, which stays blank without its series,
// the red/blue candles when the trend line is on, and the signal panes of the mode's mask.
void KlineView::_showModePanes(std::initializer_list<quint32> paneBits)
{
    getShowCapitalFlowSignal(secCode);
    // A copy taken before the loop, so that setInducatorType may change the stored mask without
    // affecting the tests that follow.
    const quint32 mask = maskInForce();
    if (mask != KLINE_MASK_NONE && (mask & 0x800)) {
        {
            // Locked for this one call. QMutex is not recursive, so the lock must be released
            // before the layout, which could otherwise block on it.
            QMutexLocker locker(mutex);
            candleView->setRedBlueShow(true);
        }
        setNeedsLayout(false);
        candleView->setNeedsDisplay();
    }
    for (quint32 bit : paneBits) {
        // A pane already in the stack is skipped, as switching its type again would remove it.
        if (mask != KLINE_MASK_NONE && (mask & bit) && !isIndicatorIn(bottomView->panes, bit))
            setInducatorType(bit);
    }
}

void KlineView::_requestKestrinSignals()
{
    // An adjustment of 0 is sent as 3; other values go out unchanged.
    const int adjust = fuquanType == 0 ? 3 : fuquanType;
    SourceManager *source = SourceManager::instance();
    // Two requests share one name, so they go out under different ids, the panel's and the candle
    // view's, and their replies can be told apart. noteRequest gets the same name and id as each
    // request.
    source->getDuoKongSecSignal(secCode, 0, 500, 0, adjust, 4, panelId());
    noteRequest(QStringLiteral("getDuoKongSecSignal"), panelId());
    source->getDuoKongSecSignal(secCode, 3, 500, 0, 1, 4, candleId());
    noteRequest(QStringLiteral("getDuoKongSecSignal"), candleId());
    source->getDuoKongBSPoint(secCode, 500, 0, 2, panelId());
    noteRequest(QStringLiteral("getDuoKongBSPoint"), panelId());
}

void KlineView::_requestOlvaroSignals()
{
    const int adjust = fuquanType == 0 ? 3 : fuquanType;
    SourceManager *source = SourceManager::instance();
    source->getBullBearSimpleSignal(secCode, 0, 0, panelId());
    noteRequest(QStringLiteral("getBullBearSimpleSignal"), panelId());
    // The periods 4, 5 and 6 are day, week and month. The three replies carry the same name, so
    // each request has its own id: the panel's, the stack's and the stack's plus one.
    source->sendBullBearTrendSig(secCode, 4, 0, adjust, 0, 500, panelId());
    noteRequest(QStringLiteral("getBullBearTrendSecSignal"), panelId());
    source->sendBullBearTrendSig(secCode, 5, 0, adjust, 0, 500, stackId());
    noteRequest(QStringLiteral("getBullBearTrendSecSignal"), stackId());
    source->sendBullBearTrendSig(secCode, 6, 0, adjust, 0, 500, stackId() + 1);
    noteRequest(QStringLiteral("getBullBearTrendSecSignal"), stackId() + 1);
}

// Enters the Kestrin mode: signal flags and buttons first, then the panes of its mask, then the
// requests. The argument is not used.
void KlineView::getMasterLine(bool)
{
    // The routine puts the Kestrin mask on the stack, so that mask must also be the one in force:
    // otherwise the layout sizes the stack by another mode's mask (no room for the panes) and the
    // capital-flow series is never asked for.
    indicatorModel = IndicatorKestrin;
    candleView->clearTrendSignalParam();
    candleView->setShowBullBearLongBullSignal(false);
    candleView->setShowBullBearMasterSignal(true);
    candleView->setShowWidthSignal(false);
    _createMasterButtons();
    // The stack is emptied and filled from the mask only when another mode was loaded last; a
    // repeated call keeps the panes and just asks for the signals again.
    if (modeDataRequested != IndicatorKestrin) {
        bottomView->clearIndicatorData();
        addIndicatorData(kestrinMask);
    }
    modeDataRequested = IndicatorKestrin;
    // Types 2 and 3 get the mode's buttons and mask panes, but no signal panes and no signal
    // requests.
    if (secCodeModel.type == 2 || secCodeModel.type == 3)
        return;
    _showModePanes({ 0x4000u, 0x2000u, 0x40000u });
    _requestKestrinSignals();
    // The days of the bull/bear signals, on which a double click opens the day's signal page. The
    // mode draws its own trend line, so this reply comes under the candle pane's id: only its
    // signal days are taken.
    SourceManager::instance()->sendBullBearTrendSig(
        secCode, E_KLT_DAY, 0, fuquanType == 0 ? 3 : fuquanType, 0, 500, candleId());
    noteRequest(QStringLiteral("getBullBearTrendSecSignal"), candleId());
}

// The Olvaro counterpart of getMasterLine: the same order of steps, with the week and month panes
// in place of the two signal strips.
void KlineView::getMasterZZLineTrendSig(bool)
{
    // Set first, since maskInForce() and with it _showModePanes choose the mask by this field.
    indicatorModel = IndicatorOlvaro;
    candleView->clearTrendSignalParam();
    longBullBarsPending = true;
    candleView->setShowBullBearLongBullSignal(true);
    candleView->setShowBullBearMasterSignal(false);
    candleView->setShowWidthSignal(false);
    _createBullBearButtons();
    if (modeDataRequested != IndicatorOlvaro) {
        bottomView->clearIndicatorData();
        addIndicatorData(olvaroMask);
    }
    modeDataRequested = IndicatorOlvaro;
    if (secCodeModel.type == 2 || secCodeModel.type == 3)
        return;
    _showModePanes({ 0x10000u, 0x20000u, 0x40000u });
    _requestOlvaroSignals();
}

// Loads the width mode. Unlike the two methods above it does not set indicatorModel, so the Tavisk
// mode must be in force beforehand for the mask tests below to read taviskMask. It also has no
// early return for types 2 and 3.
void KlineView::getWidthLine(bool)
{
    candleView->clearTrendSignalParam();
    candleView->setShowBullBearLongBullSignal(false);
    candleView->setShowBullBearMasterSignal(false);
    candleView->setShowWidthSignal(true);
    _createWidthButtons();
    if (modeDataRequested != IndicatorTavisk) {
        bottomView->clearIndicatorData();
        addIndicatorData(taviskMask);
    }
    modeDataRequested = IndicatorTavisk;
    const quint32 mask = maskInForce();
    if (mask != KLINE_MASK_NONE && (mask & 0x800)) {
        {
            QMutexLocker locker(mutex);
            candleView->setRedBlueShow(true);
        }
        setNeedsLayout(false);
        candleView->setNeedsDisplay();
    }
    for (quint32 bit : { 0x100000u, 0x400000u, 0x200000u, 0x800000u }) {
        // Adds the panes the mask asks for and the stack lacks; for one already there the call
        // would switch it off.
        if (mask != KLINE_MASK_NONE && (mask & bit) && !isIndicatorIn(bottomView->panes, bit))
            setInducatorType(bit);
    }
    const int adjust = fuquanType == 0 ? 3 : fuquanType;
    SourceManager *source = SourceManager::instance();
    source->getDuoKongSecSignal(secCode, 1, 500, 0, adjust, 4, panelId());
    noteRequest(QStringLiteral("getDuoKongSecSignal"), panelId());
    source->getDuoKongBSPoint(secCode, 500, 0, 2, panelId());
    noteRequest(QStringLiteral("getDuoKongBSPoint"), panelId());
    // All four series are requested here, whether or not their panes are shown;
    // requestWidthLineData asks only for those in the stack.
    for (quint32 bit : { 0x100000u, 0x200000u, 0x400000u, 0x800000u })
        sendWidthRequest(bit);
}

void KlineView::requestWidthLineData()
{
    for (quint32 bit : { 0x100000u, 0x400000u, 0x200000u, 0x800000u }) {
        if (isIndicatorIn(bottomView->panes, bit))
            sendWidthRequest(bit);
    }
}

// Shows the signals over the current mode: indicatorModel stays as it is, and the trend line is
// added to that mode's own mask.
void KlineView::getSimpleMasterLine(quint32 bit)
{
    showSimpleSignals(bit, false);
    _requestKestrinSignals();
}

void KlineView::getSimpleMasterZZLine(quint32 bit)
{
    // Without a security there is nothing to ask for, and the pending flag must not be set for
    // bars that are not coming.
    if (secCode.isEmpty())
        return;
    longBullBarsPending = true;
    showSimpleSignals(bit, true);
    _requestOlvaroSignals();
}

// Turns on one of the two signal kinds and turns the other and the width signal off, so that a
// single kind is drawn at a time.
void KlineView::showSimpleSignals(quint32 bit, bool longBull)
{
    simpleMasterType = bit;
    candleView->setShowBullBearLongBullSignal(longBull);
    candleView->setShowBullBearMasterSignal(!longBull);
    candleView->setShowWidthSignal(false);
    candleView->setRedBlueShow(true);
    // A reference: the trend-line bit has to land in the stored mask of the mode.
    quint32 &mask = maskRef();
    // KLINE_MASK_NONE is replaced and not combined, or its bit 31 would stay: none becomes 0x800,
    // while 0x3 becomes 0x803.
    if (mask == KLINE_MASK_NONE)
        mask = 0x800;
    else
        mask |= 0x800;
    // Switches the moving averages when they are on, so that they give way to the trend line's red
    // and blue candles.
    if (mask & 0x2)
        setInducatorType(0x2);
}

// ---- Signal refresh ---------------------------------------------------------------------------

void KlineView::refreshBullBearKlineData(int period)
{
    // Other periods have no pane with bars of its own to refresh.
    if (period != E_KLT_WEEK && period != E_KLT_MONTH)
        return;
    const quint32 bit = period == E_KLT_WEEK ? 0x10000 : 0x20000;
    const QVector<KlineDescModel> &source = period == E_KLT_WEEK ? weekBars : monthBars;
    bool found = false;
    // Copied, as in removeInducator, so the loop does not depend on the stack's own list.
    const QList<KlineIndicatorView *> panes = bottomView->panes;
    for (KlineIndicatorView *pane : panes) {
        if (pane->inducatorType != bit)
            continue;
        pane->setKLineDesc(source, false);
        pane->setNeedsLayout();
        pane->setNeedsDisplay();
        found = true;
    }
    // signalPaneMask decides whether the pane should be there, not the mode's mask. A pane that is
    // missing but wanted, or present but unwanted, is switched; in the other two cases the stack
    // stays as it is.
    const bool wanted = signalPaneMask != KLINE_MASK_NONE && (signalPaneMask & bit);
    if (wanted && !found) {
        setInducatorType(bit);
        QPushButton *button = period == E_KLT_WEEK ? bullBearWeekButton : bullBearMonthButton;
        // The button exists only once its mode's buttons were made, while the pane can be added
        // without it.
        if (button)
            button->setStyleSheet(selectedSignalStyle());
    } else if (!wanted && found) {
        setInducatorType(bit);
    }
}

void KlineView::refreshBullBearMasterSignalView()
{
    refreshBullBearSimpleMasterSignalView(0x4000 | 0x2000);
}

// mask names the panes to refresh. The two signal strips get the current lists again, a volume
// pane is only laid out and repainted, and other panes are left alone.
void KlineView::refreshBullBearSimpleMasterSignalView(quint32 mask)
{
    bool volumeSeen = false;
    const QList<KlineIndicatorView *> panes = bottomView->panes;
    for (KlineIndicatorView *pane : panes) {
        if (pane->inducatorType == 0x4000 && (mask & 0x4000)) {
            pane->setBullBearTrendSignalList(trendSignals2);
        } else if (pane->inducatorType == 0x2000 && (mask & 0x2000)) {
            pane->setBullBearTrendSignalList(trendSignals1);
            pane->setBullBearTrendSignal2List(trendSignals2);
            pane->setBullBearTrendSignal3List(trendSignals3);
        } else if (pane->inducatorType == 0x1 && (mask & 0x1) && mask != KLINE_MASK_NONE) {
            // Remembered so that a volume pane asked for but missing can be added after the loop.
            volumeSeen = true;
        } else {
            continue;
        }
        // The lists above are only stored in the pane; the layout passes them to the model, so it
        // has to run before the repaint.
        pane->setNeedsLayout();
        pane->setNeedsDisplay();
    }
    // Called only when no volume pane was found, since the switch would remove an existing one.
    if (mask != KLINE_MASK_NONE && (mask & 0x1) && !volumeSeen)
        setInducatorType(0x1);
}

} // namespace Viroz

#include "moc_klineview.cpp"
