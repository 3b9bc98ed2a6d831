#include "ui/charts/trendview.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "core/optionalstockevent.h"
#include "core/tracelog.h"
#include "domain/portfolio.h"
#include "model/displayrules.h"
#include "model/qrr5daysadapter.h"
#include "network/sourcemanager.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendindicatorview.h"
#include "ui/charts/trendinfo.h"
#include "ui/charts/trendstyles.h"
#include "widgets/customscrollarea.h"
#include "widgets/listformat.h"
#include "widgets/popinfodialog.h"
#include "widgets/qpushbuttontext.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Viroz {

namespace {

constexpr float UNSET_MAX_PRICE = -2147483648.0f;
constexpr float UNSET_MIN_PRICE = 2147483648.0f;

const QStringList &leadingIndexCodes()
{
    static const QStringList codes { SH_INDEX_000001, SZ_INDEX_399001, SZ_INDEX_399006,
        SZ_INDEX_399005, SH_INDEX_000688 };
    return codes;
}

const QStringList &noAverageCodes()
{
    static const QStringList codes { SH_INDEX_000016, SZ_INDEX_399300, SH_INDEX_000905 };
    return codes;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TrendView::TrendView(QWidget *parent)
    : QWidget(parent)
{
    const CacheManager *cache = CacheManager::instance();
    hisTrendList.reserve(4 * TrendIndexModel::POINTS_PER_DAY);

    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: ") + cache->backgroundColor);
    updateBackgroundOpacity();
    installEventFilter(this);

    vLine = new QWidget(this);
    hLine = new QWidget(this);
    for (QWidget *line : { vLine, hLine }) {
        line->setStyleSheet(QStringLiteral("background-color: #ffffff"));
        line->hide();
    }

    priceLabel = new QLabel(this);
    percentLabel = new QLabel(this);
    timeLabel = new QLabel(this);
    for (QLabel *label : { priceLabel, percentLabel, timeLabel }) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(TrendStyles::cursorLabel());
        label->hide();
    }

    buttonBar = new QWidget;
    buttonBar->setStyleSheet(QStringLiteral("background-color: ") + cache->backgroundColor);
    buttonScrollArea = new CustomScrollArea(this);
    buttonScrollArea->setWidget(buttonBar);
    buttonScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buttonScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buttonScrollArea->setStyleSheet(QStringLiteral("background-color:transparent;border:0px;"));
    buttonScrollArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    buttonScrollArea->horizontalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar{ background: #F0F0F0; width:30px ;margin-top:16px;margin-bottom:16px "
        "}QScrollBar::handle:vertical{ background: #EAEAED; min-height: 80px ;width:30px "
        "}QScrollBar::sub-line:vertical{height:16px;subcontrol-position:top;subcontrol-origin:"
        "margin;}QScrollBar::add-line:vertical{height:16px;subcontrol-position:bottom;"
        "subcontrol-origin:margin;}"));
    buttonBar->show();

    buttonNames = { QStringLiteral("VOLFS"), QStringLiteral("MACDFS"), QStringLiteral("KDJFS"),
        QStringLiteral("RSIFS"), QStringLiteral("BOLLFS"), QStringLiteral("OBVFS"),
        QStringLiteral("量比"), QStringLiteral("游资动向") };
    QPushButton **fields[] = { &volButton, &macdButton, &kdjButton, &rsiButton, &bollButton,
        &obvButton, &qrrButton, &ddzButton };
    for (int i = 0; i < buttonNames.size(); ++i) {
        auto *button = new QPushButtonText(buttonBar);
        button->setText(buttonNames.at(i));
        restyleButton(button, i == 0);
        connect(button, &QPushButton::clicked, this, &TrendView::InducatorClick);
        *fields[i] = button;
    }
    ddzButton->show();

    bottomView = new TrendBottomView(this);
    connect(bottomView, &TrendBottomView::hideInducatorType, this, &TrendView::hideInducator);
    // The stack paints its styled background itself, where no pane covers it.
    bottomView->setStyleSheet(QStringLiteral("background-color: ") + cache->backgroundColor);
    bottomView->show();

    hoverPanel = new HoverPanel(this);
    hoverPanel->setPanelType(HoverPanelValues);
    hoverPanel->hide();
    hoverPanel->setAttribute(Qt::WA_StyledBackground);
    hoverPanel->setStyleSheet(
        QStringLiteral("background-color:rgba(19, 21, 24, 150); border:1px solid ")
        + COLOR_INFO_BOX_BORDER);

    // The keyboard comes when the chart is shown to be used, or under the pointer: a chart made
    // for a page still to come, a box or a grid cell must not take it from where the user is.
    setFocusPolicy(Qt::StrongFocus);

    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &TrendView::getSourceData);
}

TrendView::~TrendView() = default;

// ---------------------------------------------------------------------------------------------
// Security, snapshot and points

bool TrendView::isStock() const
{
    return secCode.type == 1 || secCode.type == 7;
}

bool TrendView::showAutionTick() const
{
    return auctionShown();
}

int TrendView::firstShownHisIndex() const
{
    return (totalHisDays - hisDataDays) * TrendIndexModel::POINTS_PER_DAY;
}

int TrendView::typeDigits() const
{
    return dtSecCode.mid(2, 2).toInt();
}

ulong TrendView::windowId() const
{
    return objectName().toULong();
}

void TrendView::setSecCode(const SecCodeModel &code)
{
    secCode = code;
    trendColumns(width(), numberCells, auctionShown(), &cellWidth, &autionWidth);
    autionAllowed = secCode.market <= 1 && isStock();
    update();
}

void TrendView::setTrendBaseData(const RDQuoteSortDescModel &row)
{
    baseData = row;
    const bool hisShown = hisDataDays > 0 && firstShownHisIndex() < hisTrendList.size()
        && firstShownHisIndex() >= 0;
    refPrice = hisShown ? hisTrendList.at(firstShownHisIndex()).preClose : row.preClose;
    todayPreClose = row.preClose;
    dtSecCode = row.dtSecCode;
    if (row.dtSecCode.size() > 4)
        shortCode = row.dtSecCode.mid(4);
    stockName = row.name;
    maxPrice = row.high;
    minPrice = row.low;
    nowPrice = row.now;
    isStockIn = CacheManager::instance()->isStockIn(dtSecCode);
    if (!hideHoverPanel)
        hoverPanel->hide();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TrendView::customMenu,
        Qt::UniqueConnection);
    setStockNameAndCode(row.name, row.dtSecCode);
}

void TrendView::setStockNameAndCode(const QString &name, const QString &code)
{
    stockName = name;
    dtSecCode = code;
    if (code.size() > 4)
        shortCode = code.mid(4);
    bottomView->setStockNameAndCode(name, code);
}

void TrendView::setName(const QString &name)
{
    stockName = name;
}

void TrendView::setQuote(const SecQuoteModel &quote)
{
    baseQuote = quote;
    const bool hisShown = hisDataDays > 0 && firstShownHisIndex() < hisTrendList.size()
        && firstShownHisIndex() >= 0;
    refPrice = hisShown ? hisTrendList.at(firstShownHisIndex()).preClose : quote.pushPreClose;
    todayPreClose = quote.pushPreClose;
    if (quote.high > 0 && quote.low > 0) {
        maxPrice = quote.high;
        minPrice = quote.low;
    } else {
        // Nothing has traded yet: the snapshot has no range, and the call auction's ticks held
        // keep theirs rather than the scale collapsing to one price.
        _cacluateLimitValue();
    }
    // Without a minute yet (the call auction) the snapshot's price is the latest: its indicative
    // match, as the other pages show it.
    if (trendList.size() <= std::max(0, trendTickCount))
        nowPrice = quote.now;
    fVolumeRaio = quote.volumeRatio;
    bottomView->setFVolumeRaio(fVolumeRaio);
    update();
}

void TrendView::setPreClose(float preClose)
{
    refPrice = preClose;
    if (hisDataDays == 0)
        todayPreClose = preClose;
}

void TrendView::setTrendDesc(QList<TrendDescModel> list)
{
    trendList = std::move(list);
    refreshPending = false;
    bottomView->setTrendTickCount(trendTickCount);
    bottomView->setAutionWidth(autionWidth);
    bottomView->setTrendDesc(trendList, false);
    if (trendList.isEmpty()) {
        // Nothing has traded today: no average yet, whatever an earlier day's was.
        averagePrice = 0;
        return;
    }
    _cacluateLimitValue();
    nowPrice = trendList.last().price;
    averagePrice = trendList.last().avgPrice;
}

void TrendView::setTrendTickDesc(QList<TrendDescModel> list)
{
    if (!openAutionTick)
        return;
    // A reply holds the auction so far: ticks held before it would stand twice.
    const int held = std::clamp(trendTickCount, 0, int(trendList.size()));
    trendList.erase(trendList.begin(), trendList.begin() + held);
    trendTickCount = int(list.size());
    auctionTicksLoaded = true;
    list.append(trendList);
    trendList = std::move(list);
    bottomView->setAutionWidth(autionWidth);
    bottomView->setTrendTickCount(trendTickCount);
    bottomView->setTrendDesc(trendList, false);
    bottomView->setTrendTickDesc(trendList);
    _cacluateLimitValue();
}

QList<TrendDescModel> TrendView::auctionTicks() const
{
    return trendList.mid(0, std::clamp(trendTickCount, 0, int(trendList.size())));
}

void TrendView::setTrendHisDesc(QList<TrendDescModel> list)
{
    hisTrendList = std::move(list);
    const int days = int(hisTrendList.size() / TrendIndexModel::POINTS_PER_DAY);
    hisDataDays = std::min(hisDataDays, days);
    totalHisDays = days;
    bottomView->setTrendHisDesc(hisTrendList);
    bottomView->setTotalHisDays(totalHisDays);
    bottomView->setHisDataDyas(hisDataDays);
    _setHisPreClose();
    _cacluateLimitValue();
    setNeedsLayout();
}

void TrendView::setDataFromTrendDesc(QList<TrendDescModel>)
{
    if (trendList.isEmpty()) {
        maxPrice = 0;
        minPrice = UNSET_MIN_PRICE;
        return;
    }
    maxPrice = UNSET_MAX_PRICE;
    minPrice = UNSET_MIN_PRICE;
    for (const TrendDescModel &point : qAsConst(trendList)) {
        maxPrice = std::max(maxPrice, point.price);
        minPrice = std::min(minPrice, point.price);
    }
    nowPrice = trendList.last().price;
}

void TrendView::_cacluateLimitValue()
{
    maxPrice = UNSET_MAX_PRICE;
    minPrice = UNSET_MIN_PRICE;
    for (int i = std::max(0, firstShownHisIndex()); i < hisTrendList.size(); ++i) {
        const TrendDescModel &point = hisTrendList.at(i);
        maxPrice = std::max({ maxPrice, point.price, point.avgPrice });
        minPrice = std::min({ minPrice, point.price, point.avgPrice });
    }
    for (int i = openAutionTick ? 0 : trendTickCount; i < trendList.size(); ++i) {
        const TrendDescModel &point = trendList.at(i);
        maxPrice = std::max(maxPrice, point.price);
        minPrice = std::min(minPrice, point.price);
        if (i > trendTickCount) {
            maxPrice = std::max(maxPrice, point.avgPrice);
            minPrice = std::min(minPrice, point.avgPrice);
        }
    }
}

void TrendView::_setHisPreClose()
{
    if (hisDataDays == 0) {
        refPrice = baseData.preClose;
        todayPreClose = baseData.preClose;
        return;
    }
    const int first = firstShownHisIndex();
    if (first >= 0 && first < hisTrendList.size())
        refPrice = hisTrendList.at(first).preClose;
    else if (!hisTrendList.isEmpty())
        refPrice = hisTrendList.first().preClose;
}

float TrendView::getMaxAvePrice() const
{
    float result = 0;
    bool any = false;
    for (int i = std::max(0, trendTickCount); i < trendList.size(); ++i) {
        result = any ? std::max({ result, trendList.at(i).price, trendList.at(i).avgPrice })
                     : std::max(trendList.at(i).price, trendList.at(i).avgPrice);
        any = true;
    }
    for (int i = std::max(0, firstShownHisIndex()); i < hisTrendList.size(); ++i) {
        result = any ? std::max({ result, hisTrendList.at(i).price, hisTrendList.at(i).avgPrice })
                     : std::max(hisTrendList.at(i).price, hisTrendList.at(i).avgPrice);
        any = true;
    }
    return any ? result : 0;
}

float TrendView::getMinAvePrice() const
{
    float result = UNSET_MIN_PRICE;
    for (int i = std::max(0, trendTickCount); i < trendList.size(); ++i)
        result = std::min({ result, trendList.at(i).price, trendList.at(i).avgPrice });
    for (int i = std::max(0, firstShownHisIndex()); i < hisTrendList.size(); ++i)
        result = std::min({ result, hisTrendList.at(i).price, hisTrendList.at(i).avgPrice });
    return result;
}

float TrendView::getMaxAutionTickPrice() const
{
    if (trendList.isEmpty())
        return refPrice;
    float result = 0;
    const int n = std::min(trendTickCount, int(trendList.size()));
    for (int i = 0; i < n; ++i)
        result = std::max(result, trendList.at(i).price);
    return result;
}

float TrendView::getMinAutionTickPrice() const
{
    if (trendList.isEmpty())
        return refPrice;
    if (trendTickCount <= 0)
        return UNSET_MIN_PRICE;
    float result = UNSET_MIN_PRICE;
    const int n = std::min(trendTickCount, int(trendList.size()));
    for (int i = 0; i < n; ++i)
        result = std::min(result, trendList.at(i).price);
    return result;
}

void TrendView::clearTrendData()
{
    trendTickCount = 0;
    auctionTicksLoaded = false;
    trendList.clear();
    // The day's average goes with its minutes, as when a day comes without any.
    averagePrice = 0;
    refreshPending = false;
    bottomView->clearTrendData();
}

void TrendView::clearTrendHisData()
{
    hisTrendList.clear();
    hisDates.clear();
    // A new security opens without a cursor, so that the first arrow key starts one on its
    // newest point: one left on its first point would make Left a no-op. A cursor the keys
    // placed on the last security's points goes with them; the mouse's is read again once the
    // new points are in.
    selectOnHis = false;
    selectIndex = -1;
    crossVisible = false;
    if (!cursorShown)
        hideCursor(true);
    hisDataDays = 0;
    totalHisDays = 4;
    capitalDDZHisList.clear();
    capitalAllDDZHisList.clear();
    hisFVolumeList.clear();
    bottomView->setHisDataDyas(0);
    bottomView->setTrendHisDesc({});
    bottomView->setSelectedCandleIndex(long(selectIndex));
    bottomView->setHisFVolume({});
    if (TrendIndicatorView *pane = firstPaneOf(TrendHotMoney)) {
        pane->setCapitalDDZHisDesc({});
        pane->setCapitalAllDDZHisDesc({});
    }
    setNeedsLayout();
}

void TrendView::clearData()
{
    trendTickCount = 0;
    auctionTicksLoaded = false;
    trendList.clear();
    dtSecCode.clear();
    shortCode.clear();
    stockName.clear();
    baseData = RDQuoteSortDescModel();
    secCode = SecCodeModel();
    todayPreClose = 0;
    refPrice = 0;
    maxPrice = 0;
    minPrice = 0;
    nowPrice = 0;
    fVolumeRaio = 0;
    averagePrice = 0;
    bottomView->clearTrendData();
    bottomView->setStockNameAndCode(QString(), QString());
    update();
}

// ---------------------------------------------------------------------------------------------
// Requests and replies

void TrendView::getData(const QString &code)
{
    for (TrendIndicatorView *pane : bottomView->getPanes()) {
        if (pane->getInducatorType() == TrendHotMoney)
            SourceManager::instance()->getQuoteAdaptCapitalDDZ(0, 500, code, 1, windowId());
    }
}

void TrendView::getSourceData(ulong winId, QString function)
{
    if (winId != windowId())
        return;
    SourceManager *hub = SourceManager::instance();
    if (function == QLatin1String("getQuoteAdaptCapitalDDZ")) {
        std::unique_ptr<QuoteAdaptCapitalDDZRsp> reply(
            hub->getQuoteAdaptCapitalDDZResult(winId, function));
        if (!reply)
            return;
        capitalDDZList = reply->vDDZDesc;
        std::reverse(capitalDDZList.begin(), capitalDDZList.end());
        capitalAllDDZList = reply->vAllDDZDesc;
        std::reverse(capitalAllDDZList.begin(), capitalAllDDZList.end());
        TrendIndicatorView *pane = firstPaneOf(TrendHotMoney);
        if (!pane || (reply->eDescType != 1 && reply->eDescType != 2))
            return;
        pane->setBaseQuoteInfo(baseQuote);
        if (reply->eDescType == 2)
            pane->setCapitalAllDDZDesc(capitalAllDDZList);
        else
            pane->setCapitalDDZDesc(capitalDDZList);
        pane->setNeedsLayout();
        pane->update();
    } else if (function == QLatin1String("getQuoteAdapt5DayCapitalDDZ")) {
        std::unique_ptr<QuoteAdapt5DayCapitalRsp> reply(
            hub->getQuoteAdapt5DayCapitalDDZResult(winId, function));
        if (!reply)
            return;
        capitalDDZHisList.clear();
        capitalAllDDZHisList.clear();
        if (reply->eDescType == 2) {
            for (int d = reply->vDayAllDDZDesc.size() - 1; d >= 0; --d) {
                const QList<CapitalAllDDZDesc> &day = reply->vDayAllDDZDesc.at(d);
                for (int i = day.size() - 1; i >= 0; --i)
                    capitalAllDDZHisList.append(day.at(i));
            }
        } else if (reply->eDescType == 1) {
            for (int d = reply->vDayDDZDesc.size() - 1; d >= 0; --d) {
                const QList<CapitalDDZDesc> &day = reply->vDayDDZDesc.at(d);
                for (int i = day.size() - 1; i >= 0; --i)
                    capitalDDZHisList.append(day.at(i));
            }
        }
        if (TrendIndicatorView *pane = firstPaneOf(TrendHotMoney)) {
            pane->setBaseQuoteInfo(baseQuote);
            if (reply->eDescType == 2)
                pane->setCapitalAllDDZHisDesc(capitalAllDDZHisList);
            else if (reply->eDescType == 1)
                pane->setCapitalDDZHisDesc(capitalDDZHisList);
            pane->setNeedsLayout();
            pane->update();
        }
    } else if (function == QLatin1String("getQRR5Days")) {
        std::unique_ptr<QRR5DayRsp> reply(hub->getQRR5DayRsp(winId, function));
        if (!reply)
            return;
        QList<QRRTrend> days = reply->vQRRTrend;
        if (!days.isEmpty())
            days.removeLast();
        hisFVolumeList = QRR5DaysAdapter().getQRR5DaysModel(days);
        bottomView->setHisFVolume(hisFVolumeList);
        update();
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void TrendView::resizeEvent(QResizeEvent *)
{
    setNeedsLayout();
}

void TrendView::hideBottomBar()
{
    bottomBarHidden = true;
    setNeedsLayout();
}

void TrendView::showBottomBar()
{
    bottomBarHidden = false;
    setNeedsLayout();
}

float TrendView::getBottomViewHeight() const
{
    if (!bottomView)
        return 0;
    const int b = bottomBarHidden ? 0 : TrendMetrics::BUTTON_STRIP_HEIGHT;
    return float(bottomView->getPanes().size() * (height() - topMargin - 25 - b) * 0.15);
}

void TrendView::setNeedsLayout()
{
    TrendLayoutInput in;
    in.width = width();
    in.height = height();
    in.buttonStripShown = !bottomBarHidden;
    in.paneCount = int(bottomView->getPanes().size());
    in.hisDataDays = hisDataDays;
    in.auctionShown = auctionShown();
    in.previousAutionWidth = autionWidth;
    in.labelHeight = QFontMetricsF(font()).height();
    const TrendLayout layout = computeTrendLayout(in);

    oneHisCellWidth = layout.oneHisCellWidth;
    numberCurCells = layout.numberCurCells;
    oneCurCellWidth = layout.oneCurCellWidth;
    bottomView->setOneHisCellWidth(float(oneHisCellWidth));
    bottomView->setOneCurCellWidth(float(oneCurCellWidth));
    bottomView->setNumberCurCells(numberCurCells);

    numberCells = layout.numberCells;
    numberRows = layout.numberRows;

    bottomView->setGeometry(1, layout.stackTop, width() - 2, layout.stackHeight);
    // A hidden stack gets no resize event until it is shown: lay its panes out now.
    bottomView->setNeedsLayout(width() - 2, layout.stackHeight);
    for (TrendIndicatorView *pane : bottomView->getPanes()) {
        pane->columns = numberCells;
        pane->setNeedsLayout();
    }

    cellWidth = layout.cellWidth;
    autionWidth = layout.autionWidth;
    bottomView->setAutionWidth(autionWidth);
    rowHeight = layout.rowHeight;

    int x = 4;
    for (QPushButton *button : buttonBar->findChildren<QPushButton *>()) {
        const int t = button->fontMetrics().boundingRect(button->text()).width();
        const int w = t > 41 ? t : 42;
        button->setGeometry(x, 2, w + 8, 20);
        x += w + 12;
    }
    const int b = bottomBarHidden ? 0 : TrendMetrics::BUTTON_STRIP_HEIGHT;
    buttonScrollArea->horizontalScrollBar()->setValue(0);
    buttonBar->adjustSize();
    buttonScrollArea->adjustSize();
    buttonScrollArea->setGeometry(0, height() - b, width(), b);
    buttonBar->setGeometry(0, 0, buttonBar->width(), buttonScrollArea->height());
    buttonScrollArea->setVisible(b > 0);
    update();
}

void TrendView::setNeedsDisplay()
{
    followCursor();
    update();
}

void TrendView::setNeedsDisplay(QRect &rect)
{
    update(rect);
}

// ---------------------------------------------------------------------------------------------
// Painting

double TrendView::plotRight() const
{
    return numberCells * cellWidth + sideMargin + 1 + autionWidth;
}

TrendPriceScale TrendView::computeScale(float *maxOut, float *minOut) const
{
    TrendPriceScale scale;
    scale.refPrice = refPrice;
    scale.rows = numberRows;
    scale.areaHeight = numberRows * rowHeight;
    scale.top = topMargin;
    scale.scaleTop = scaleTop;
    float maxP = maxPrice;
    float minP = minPrice;
    const bool auction = auctionShown();
    const auto finish = [&](double top, float step) {
        scale.scaleTop = top;
        scale.step = step;
    };
    // A range of prices: its labels must differ.
    const auto finishRange = [&](double half) {
        const double r = trendDistinctHalfRange(
            refPrice, trendHalfRangeWithRoom(half, scale.areaHeight / 2), numberRows);
        finish(double(refPrice) + r, float(2 * r / numberRows));
    };
    // Without a range (nothing has traded yet: the call auction, before it) the range is the
    // latest price's, the auction's indicative match, as a push of it would make it. It spans
    // from this paint on, not from the next one: a chart must not show another scale for the
    // same figures because it was painted again.
    if (minP <= 0 || maxP <= 0)
        maxP = minP = nowPrice;
    if (!(minP > 0) || !(maxP > 0)) {
        finish(refPrice, 0);
    } else if (minP > refPrice) {
        maxP = std::max(maxP, getMaxAvePrice());
        if (auction)
            maxP = std::max(maxP, getMaxAutionTickPrice());
        finishRange(double(maxP) - double(refPrice));
    } else if (maxP < refPrice) {
        minP = std::min(minP, getMinAvePrice());
        if (auction)
            minP = std::min(minP, getMinAutionTickPrice());
        const float r = refPrice - minP;
        finishRange(r);
    } else if (minP <= refPrice && refPrice <= maxP) {
        maxP = std::max(maxP, getMaxAvePrice());
        minP = std::min(minP, getMinAvePrice());
        if (auction) {
            maxP = std::max(maxP, getMaxAutionTickPrice());
            minP = std::min(minP, getMinAutionTickPrice());
        }
        const float r = std::max(maxP - refPrice, refPrice - minP);
        finishRange(r);
    } else {
        finish(scaleTop, 0);
    }
    if (maxOut)
        *maxOut = maxP;
    if (minOut)
        *minOut = minP;
    return scale;
}

QRect TrendView::invalidateHeader()
{
    // The texts may have been longer before: what was painted goes too.
    const QRect rect = headerRect() | paintedHeader;
    update(rect);
    return rect;
}

QRect TrendView::headerRect() const
{
    // As far as the header's texts reach at their usual places (closed up they reach less):
    // name, code, latest price and average.
    QFont measureFont = font();
    measureFont.setPointSize(13);
    const QFontMetricsF metrics(measureFont);
    const QFontMetricsF drawn(font());
    TrendHeaderInput in;
    in.nameAt13 = metrics.horizontalAdvance(stockName + QStringLiteral("  "));
    in.latestAt13 = metrics.horizontalAdvance(
        m_priceCaption + QStringLiteral("  ") + ListFormat::priceOrDash(nowPrice));
    in.code = drawn.horizontalAdvance(shortCode);
    in.right = std::numeric_limits<double>::infinity();
    const double average = metrics.horizontalAdvance(
        QStringLiteral("均价:") + ListFormat::priceOrDash(averagePrice));
    const int right = int(std::ceil(trendHeaderPlaces(in).latest + in.latestAt13 + average)) + 20;
    return QRect(0, 0, std::min(width(), right), int(topMargin));
}

namespace {

// The rectangles a paint of region within band goes in: the region's own rectangles, joined
// while a join adds next to no area. The line of header texts and the strip of the newest
// columns each become one rectangle, and every pass clips to a plain rectangle: the raster
// engine clips a region of several rectangles far more slowly, painting and filling alike.
QVector<QRect> paintPasses(const QRegion &region, const QRect &band)
{
    const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    QVector<QRect> passes;
    const QRegion inBand = region & band;
    for (const QRect &rect : inBand) {
        passes << rect;
        // A join may let the joined rectangle join another one.
        for (bool joined = true; joined && passes.size() > 1;) {
            joined = false;
            QRect &last = passes.last();
            for (int i = 0; i + 1 < passes.size(); ++i) {
                const QRect both = passes.at(i) | last;
                if (area(both) <= area(passes.at(i)) + area(last) + 64) {
                    last = both;
                    passes.remove(i);
                    joined = true;
                    break;
                }
            }
        }
    }
    return passes;
}

} // namespace

void TrendView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    currentScale = computeScale(&maxPrice, &minPrice);
    scaleTop = currentScale.scaleTop;
    // A push invalidates the header and a few columns. The chart paints in horizontal bands
    // (header and price area, time axis; the pane stack covers its own), each rectangle of
    // them clipped to itself, drawing only what reaches that rectangle.
    const QRegion region = event->region();
    const int b = bottomBarHidden ? 0 : TrendMetrics::BUTTON_STRIP_HEIGHT;
    const bool stackShown = bottomView->isVisible() || bottomView->height() > 0;
    // The price area with the descent of its lowest labels, above the pane stack.
    const int priceBottom = std::min(int(std::ceil(topMargin + numberRows * rowHeight)) + 4,
        stackShown ? bottomView->y() : height());
    // The time axis below the pane stack, which paints over the rows they share.
    int axisTop = height() - b - TrendMetrics::TIME_AXIS_HEIGHT - 2;
    if (stackShown && bottomView->height() > 0)
        axisTop = std::max(axisTop, bottomView->geometry().bottom() + 1);
    const QRect lineArea(0, int(topMargin) + 1, width(), int(numberRows * rowHeight));
    QVector<QRect> passes;
    if (region.rectCount() <= 1) {
        passes << event->rect();
    } else {
        passes << paintPasses(region, QRect(0, 0, width(), priceBottom));
        passes << paintPasses(region, QRect(0, axisTop, width(), height() - axisTop));
    }

    // The background with the frame and grid comes from its layer, whole or a part of it.
    // Without a layer Qt has painted the background, and the passes draw the grid.
    const QPixmap &grid = gridLayer();
    const qreal ratio = grid.devicePixelRatio();
    const auto paintBackground = [&](const QRect &rect) {
        if (grid.isNull())
            return;
        painter.drawPixmap(rect, grid,
            QRectF(
                rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
    };
    // The panes paint their own background: the chart's is left out under them.
    QRegion panes;
    if (stackShown) {
        for (const TrendIndicatorView *pane : bottomView->getPanes()) {
            if (pane->isVisible())
                panes += QRect(pane->mapTo(this, QPoint(0, 0)), pane->size());
        }
    }
    // The background of what the passes leave out; of everything but the panes for a single
    // pass, which then draws over it.
    const bool single = region.rectCount() <= 1;
    QRegion uncovered;
    if (!grid.isNull()) {
        uncovered = single ? QRegion(event->rect()) : region;
        if (!single) {
            for (const QRect &rect : qAsConst(passes))
                uncovered -= rect;
        }
        uncovered -= panes;
    }
    for (const QRect &rect : uncovered)
        paintBackground(rect);

    for (const QRect &rect : qAsConst(passes)) {
        painter.save();
        if (!single)
            painter.setClipRect(rect, Qt::IntersectClip);
        // A pass of several paints its own background: passes may overlap a little, and what
        // the next one draws over their overlap is then drawn once, as in a whole repaint.
        if (!single)
            paintBackground(rect);
        painter.translate(0.5, 0.5);
        paintArea(painter, rect, rect & lineArea, grid.isNull());
        painter.restore();
    }
}

void TrendView::updateBackgroundOpacity()
{
    // An opaque styled background is painted by the chart itself, from its grid layer in the
    // passes of its paint event, each clipped to one rectangle: left to Qt, the background of
    // a push's region of several rectangles is filled through that region, at many times the
    // cost. A background that lets the parent show through (a border alone) stays with Qt.
    setAttribute(Qt::WA_OpaquePaintEvent, TrendIndicatorView::hasOpaqueStyledBackground(this));
}

void TrendView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        updateBackgroundOpacity();
    QWidget::changeEvent(event);
}

TrendGridKey TrendView::gridKey() const
{
    TrendGridKey key = TrendGridKey::of(this);
    key.opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    key.rows = numberRows;
    key.rowHeight = rowHeight;
    key.top = topMargin;
    key.left = sideMargin;
    key.right = plotRight();
    key.auction = auctionShown();
    key.auctionWidth = autionWidth;
    key.historyDays = hisDataDays;
    key.historyCell = oneHisCellWidth;
    key.todayCells = numberCurCells;
    key.todayCell = oneCurCellWidth;
    return key;
}

const QPixmap &TrendView::gridLayer()
{
    const TrendGridKey key = gridKey();
    if (key == m_gridKey && !m_gridLayer.isNull())
        return m_gridLayer;
    m_gridKey = key;
    if (key.size.isEmpty() || !testAttribute(Qt::WA_OpaquePaintEvent)) {
        m_gridLayer = QPixmap();
        return m_gridLayer;
    }
    // Painted as the chart painted it directly: the styled background, then the antialiased
    // lines half a pixel in. The background is opaque, and so is the layer: it is copied
    // rather than blended, and its pixels are the chart's.
    const qreal pixelRatio = devicePixelRatioF();
    m_gridLayer = QPixmap(size() * pixelRatio);
    m_gridLayer.setDevicePixelRatio(pixelRatio);
    m_gridLayer.fill(palette().color(QPalette::Window));
    QPainter painter(&m_gridLayer);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5, 0.5);
    _drawBorder(&painter);
    return m_gridLayer;
}

void TrendView::paintArea(QPainter &painter, const QRect &area, const QRect &dirty, bool border)
{
    const float step = float(currentScale.step);

    const QRect header = headerRect();
    if (area.intersects(header)) {
        _drawHeader(&painter);
        paintedHeader = header;
    }
    if (border)
        _drawBorder(&painter, area);

    // The scale labels stand in the margins, the time labels under the plot. Without a
    // reference price (no security, or one whose figures have never come) there is no scale to
    // label: the frame stands empty rather than read 0.00.
    const bool scaled = refPrice > 0 && std::isfinite(refPrice);
    const bool margins = scaled && (area.left() < sideMargin || area.right() > plotRight());
    if (margins) {
        const double plotHeight = numberRows * rowHeight;
        const int decimals = trendPriceDecimals(scaleTop);
        const double middle = topMargin + plotHeight * 0.5;
        if (reachesRows(painter, area, middle - 8, middle + 27)) {
            painter.setPen(QColor(COLOR_TEXT));
            painter.drawText(QRectF(0, middle - 8, sideMargin - 3, 35), Qt::AlignRight,
                QString::number(refPrice, 'f', decimals));
            painter.drawText(QPointF(plotRight() + 5, middle + 5), QStringLiteral("0.00%"));
        }
        // Every row is labelled, also before the day's first price, when the scale has no range
        // and each row reads the reference price at 0.00%: a chart of the call auction shows
        // the same scale whether or not a push has given it a range yet.
        _drawPrice(&painter, step, area);
    }
    const int b = bottomBarHidden ? 0 : TrendMetrics::BUTTON_STRIP_HEIGHT;
    if (area.bottom() >= height() - b - TrendMetrics::TIME_AXIS_HEIGHT - 2)
        _drawTime(&painter);
    if (openAutionTick && area.left() <= sideMargin + 1 + autionWidth + 2)
        _drawAutionTickPrice(&painter, step);
    if ((step != 0 || !trendList.isEmpty()) && !dirty.isEmpty()) {
        _drawNowPrice(&painter, step, dirty);
        if (!noAverageCodes().contains(baseQuote.dtSecCode))
            _drawAvePrice(&painter, step, dirty);
    }
}

void TrendView::_drawHeader(QPainter *painter)
{
    // Without a security there is no latest price to show.
    if (dtSecCode.isEmpty())
        return;
    const CacheManager *cache = CacheManager::instance();
    QFont measureFont = painter->font();
    measureFont.setPointSize(13);
    const QFontMetricsF metrics(measureFont);
    const QString name = stockName + QStringLiteral("  ");
    // Each text whole before the owner's widgets, or left out with those after it.
    const QFontMetricsF drawn(painter->font());
    // "--" for both before the day's first trade (and its call auction's first match).
    const QString now = ListFormat::priceOrDash(nowPrice);
    const QString latest = m_priceCaption + now;
    const QString average = ListFormat::priceOrDash(averagePrice);
    QString second;
    if (isStock())
        second = QStringLiteral("均价:") + average;
    else if (leadingIndexCodes().contains(baseQuote.dtSecCode))
        second = QStringLiteral("领先:") + average;
    TrendHeaderInput in;
    in.nameAt13 = metrics.horizontalAdvance(name);
    in.latestAt13 = metrics.horizontalAdvance(m_priceCaption + QStringLiteral("  ") + now);
    in.name = drawn.horizontalAdvance(stockName);
    in.code = drawn.horizontalAdvance(shortCode);
    in.latest = drawn.horizontalAdvance(latest);
    in.average = second.isEmpty() ? 0 : drawn.horizontalAdvance(second);
    in.blank = drawn.horizontalAdvance(QLatin1Char(' '));
    in.right = width() - headerReservedRight;
    const TrendHeaderPlaces places = trendHeaderPlaces(in);

    painter->setPen(QColor(COLOR_TEXT));
    painter->drawText(QPointF(10, 16), name);
    if (places.code < 0)
        return;
    painter->drawText(QPointF(places.code, 16), shortCode);
    if (places.latest < 0)
        return;
    painter->setPen(QColor(cache->accentColor));
    painter->drawText(QRectF(places.latest, 1, in.latestAt13, 20),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, latest);
    if (places.average < 0)
        return;
    painter->setPen(QColor(cache->indicatorLineColor));
    painter->drawText(QPointF(places.average, 16), second);
}

void TrendView::setPriceCaption(const QString &caption)
{
    if (caption == m_priceCaption)
        return;
    invalidateHeader();
    m_priceCaption = caption;
    invalidateHeader();
}

void TrendView::setHeaderReservedRight(int pixels)
{
    if (pixels == headerReservedRight)
        return;
    headerReservedRight = pixels;
    update(0, 0, width(), int(topMargin));
}

void TrendView::_drawBorder(QPainter *painter, const QRect &area)
{
    const CacheManager *cache = CacheManager::instance();
    const QColor grid(cache->chartLineColor);
    const double L = sideMargin + 1;
    const double R = plotRight();
    const double T = topMargin;
    const double B = topMargin + numberRows * rowHeight;

    // A part of the chart draws only the lines that reach it, the solid horizontal ones cut to
    // it: what falls inside is the same, at a fraction of the stroking.
    const bool part = area.isValid() && (area.left() > L - 8 || area.right() < R + 8);
    const double from = part ? std::max(L, double(area.left()) - 8) : L;
    const double to = part ? std::min(R, double(area.right()) + 8) : R;
    const auto reaches
        = [&](double x) { return !part || (x >= area.left() - 8 && x <= area.right() + 8); };

    QPen pen(grid, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (!part) {
        const QPointF frame[] = { { L, T }, { R, T }, { R, B }, { L, B }, { L, T } };
        painter->drawPolyline(frame, 5);
    } else if (from < to) {
        painter->drawLine(QLineF(from, T, to, T));
        painter->drawLine(QLineF(from, B, to, B));
        if (reaches(L))
            painter->drawLine(QLineF(L, T, L, B));
        if (reaches(R))
            painter->drawLine(QLineF(R, T, R, B));
    }

    for (int i = 1; i < numberRows && from < to; ++i) {
        pen.setWidthF(i == numberRows / 2 ? 2.5 : 1.0);
        painter->setPen(pen);
        const double y = T + i * rowHeight;
        painter->drawLine(QLineF(from, y, to, y));
    }

    const Qt::PenStyle separator = cache->skinId == 2 ? Qt::DotLine : Qt::SolidLine;
    pen.setStyle(separator);
    if (auctionShown() && reaches(L + autionWidth)) {
        pen.setWidthF(1.0);
        painter->setPen(pen);
        painter->drawLine(QLineF(L + autionWidth, T, L + autionWidth, B));
    }
    pen.setWidthF(2.5);
    painter->setPen(pen);
    for (int i = 1; i <= hisDataDays; ++i) {
        const float x = float(i * oneHisCellWidth + L);
        if (reaches(x))
            painter->drawLine(QLineF(x, T, x, B));
    }
    if (numberCurCells >= 2) {
        pen.setWidthF(1.0);
        painter->setPen(pen);
        for (int j = 1; j <= numberCurCells - 1; ++j) {
            const double x = j * oneCurCellWidth + hisDataDays * oneHisCellWidth + L + autionWidth;
            if (reaches(x))
                painter->drawLine(QLineF(x, T, x, B));
        }
    }
}

bool TrendView::reachesRows(const QPainter &painter, const QRect &area, double top, double bottom)
{
    // Texts reach from their box's top, or their base line's ascent, to the line's descent.
    const QFontMetricsF metrics(painter.font());
    constexpr double slack = 4;
    return bottom + metrics.height() + slack >= area.top()
        && top - metrics.height() - slack <= area.bottom() + 1;
}

void TrendView::_drawPrice(QPainter *painter, float step, const QRect &area)
{
    const CacheManager *cache = CacheManager::instance();
    const int d = trendPriceDecimals(scaleTop);
    const double xp = plotRight() + 5;
    const double T = topMargin;
    const QColor rise(cache->upColor);
    const QColor fall(cache->downColor);
    // A short chart (a home tile in a small window) has rows lower than a label needs: only the
    // top and bottom rows are labelled then, beside the middle, rather than labels run together.
    const bool sparse = rowHeight < QFontMetricsF(painter->font()).height() + 9;
    for (int i = 0; i < numberRows; ++i) {
        int k;
        double y1;
        double y2;
        if (sparse && i != 0 && i != numberRows - 1)
            continue;
        if (i < numberRows / 2) {
            k = i;
            y1 = k == 0 ? T - 3 : T + k * rowHeight - 8;
            y2 = k == 0 ? T + 9 : T + k * rowHeight + 5;
        } else {
            k = i + 1;
            if (k == numberRows) {
                y2 = T + numberRows * rowHeight;
                y1 = y2 - 13;
            } else {
                y1 = T + k * rowHeight - 8;
                y2 = T + k * rowHeight + 5;
            }
        }
        // Only the labels whose rows the area reaches: a push repaints the header's line.
        if (!reachesRows(*painter, area, std::min(y1, y2), std::max(y1 + 35, y2)))
            continue;
        painter->setPen(i < numberRows / 2 ? rise : fall);
        const double value = scaleTop - double(k * step);
        const QString price = DisplayRules::scaleText(value, d);
        const QString percent = TrendText::percentText(value, refPrice);
        if (k == numberRows) {
            // The bottom row's labels stand on the plot's bottom line, above the time axis
            // and the panes below.
            const QFontMetricsF metrics(painter->font());
            drawLeftLabel(painter,
                QRectF(0, y2 - metrics.height(), sideMargin - 3, metrics.height()), Qt::AlignBottom,
                price);
            painter->drawText(
                QPointF(fittedX(painter, percent, xp, width()), y2 - metrics.descent()), percent);
            continue;
        }
        drawLeftLabel(painter, QRectF(0, y1, sideMargin - 3, 35), Qt::AlignTop, price);
        // The top row's percentage stays below the top line, clear of what stands over the
        // header's right end, however tall the font.
        const double baseline = k == 0
            ? std::max(y2, T + 1 - QFontMetricsF(painter->font()).tightBoundingRect(percent).top())
            : y2;
        painter->drawText(QPointF(fittedX(painter, percent, xp, width()), baseline), percent);
    }
}

void TrendView::_drawTime(QPainter *painter)
{
    painter->setPen(QColor(COLOR_TEXT));
    const int b = bottomBarHidden ? 0 : TrendMetrics::BUTTON_STRIP_HEIGHT;
    const int h = painter->fontMetrics().boundingRect(QStringLiteral("0123456789:")).height();
    const int y = int(height() - b - 1 - h - 11 + 20);
    // Each label stands centred on its grid line.
    double x = sideMargin;
    QStringList texts;
    QVector<double> centres;

    if (hisDataDays > 0) {
        // The last hisDataDays + 1 dates, the newest being today's; a short date list leaves
        // the days it lacks unlabelled instead of reading past its end.
        const int first = int(hisDates.size()) - (hisDataDays + 1);
        for (int k = 0; k <= hisDataDays; ++k) {
            const int index = first + k;
            if (index >= 0 && index < hisDates.size() && hisDates.at(index).size() >= 8) {
                const QString date = hisDates.at(index);
                texts << date.mid(4, 2) + QStringLiteral("/") + date.mid(6, 2);
                centres << x + k * oneHisCellWidth;
            }
        }
        x += hisDataDays * oneHisCellWidth;
    }

    const int s = numberCurCells == 8 ? 30 : 60;
    int c;
    int t;
    if (hisDataDays > 0) {
        x += oneCurCellWidth;
        c = numberCurCells;
        t = numberCurCells == 8 ? 600 : 630;
    } else {
        c = numberCurCells + 1;
        t = 570;
        if (auctionShown())
            x = sideMargin + autionWidth;
    }
    const QChar zero(QLatin1Char('0'));
    for (int i = 0; i < c; ++i) {
        texts << QStringLiteral("%1:%2").arg(t / 60, 2, 10, zero).arg(t % 60, 2, 10, zero);
        centres << x;
        t = (t == 690 ? 780 : t) + s;
        x += oneCurCellWidth;
    }

    // Narrow charts and large fonts leave out labels rather than run them together.
    const QFontMetricsF metrics(painter->font());
    QVector<double> widths;
    widths.reserve(texts.size());
    for (const QString &text : qAsConst(texts))
        widths << metrics.horizontalAdvance(text);
    const QVector<double> lefts = axisLabelLefts(centres, widths, 0, width() - 1, 6);
    for (int i = 0; i < texts.size(); ++i) {
        if (!std::isnan(lefts.at(i)))
            painter->drawText(QPointF(lefts.at(i), y), texts.at(i));
    }
    // The auction's start gives way to the session's: on a narrow auction area it moves left
    // into the margin, and only where even that leaves no room is it left out.
    if (hisDataDays == 0 && auctionShown()) {
        const QString start = QStringLiteral("09:15");
        const double left = auctionLabelLeft(metrics.horizontalAdvance(start), sideMargin,
            lefts.isEmpty() ? std::nan("") : lefts.first(), 6);
        if (!std::isnan(left))
            painter->drawText(QPointF(left, y), start);
    }
}

void TrendView::_drawAutionTickPrice(QPainter *painter, float step)
{
    if (trendList.isEmpty() && trendTickCount > 0)
        return;
    qCDebug(lcTrace).noquote() << (QStringLiteral("draw trendTickCount = %1 , totalCount =%2")
                                       .arg(trendTickCount)
                                       .arg(trendList.size()));
    // Without a price step the ticks have no height.
    if (step == 0 || trendTickCount <= 0)
        return;
    const double L = sideMargin + 1;
    const auto tickX = [&](int time) {
        int s = 0;
        if (time >= 90001) {
            s = time / 100 % 100 * 60 + time % 100 - 900;
            s = std::clamp(s, 0, 600);
            if (s > 599)
                s = 600;
        }
        return L + s * autionWidth / 600;
    };
    painter->setPen(QColor(CacheManager::instance()->accentColor));
    const int n = std::min(trendTickCount, int(trendList.size()));
    QPolygonF line;
    line.reserve(n + 1);
    line << QPointF(tickX(91500), currentScale.toY(refPrice));
    for (int i = 0; i < n; ++i)
        line << QPointF(tickX(trendList.at(i).time), currentScale.toY(trendList.at(i).price));
    painter->drawPolyline(line);
}

double TrendView::pointX(int i, double x0, double v) const
{
    return x0 + i * v / (hisDataDays * TrendIndexModel::POINTS_PER_DAY + 240);
}

namespace {

// The points of the line: the shown history days, then today's minutes after the ticks.
struct LineSource
{
    const QList<TrendDescModel> &his;
    int hisFirst;
    const QList<TrendDescModel> &today;
    int todayFirst;
    int hisCount() const { return std::max(0, int(his.size()) - hisFirst); }
    int size() const { return hisCount() + std::max(0, int(today.size()) - todayFirst); }
    const TrendDescModel &at(int i) const
    {
        const int h = hisCount();
        return i < h ? his.at(hisFirst + i) : today.at(todayFirst + i - h);
    }
};

} // namespace

void TrendView::_drawNowPrice(QPainter *painter, float step, const QRect &dirty)
{
    drawLine(painter, step, dirty, false);
}

void TrendView::_drawAvePrice(QPainter *painter, float step, const QRect &dirty)
{
    drawLine(painter, step, dirty, true);
}

void TrendView::drawLine(QPainter *painter, float step, const QRect &dirty, bool average)
{
    const LineSource source { hisTrendList, std::max(0, firstShownHisIndex()), trendList,
        std::clamp(trendTickCount, 0, int(trendList.size())) };
    const int n = source.size();
    if (n < 2)
        return;
    double x0 = sideMargin;
    double v = width() - 2 * sideMargin;
    if (openAutionTick) {
        x0 += autionWidth;
        v -= autionWidth;
    }
    const double cell = v / (hisDataDays * TrendIndexModel::POINTS_PER_DAY + 240);
    TrendPriceScale scale = currentScale;
    scale.step = step;
    const auto valueOf
        = [average](const TrendDescModel &p) { return average ? p.avgPrice : p.price; };

    // Only the points whose segments reach the dirty rectangle are drawn; a pushed minute
    // repaints a few columns.
    int first = 0;
    int last = n - 1;
    if (cell > 0) {
        first = std::clamp(int(std::floor((dirty.left() - x0) / cell)) - 2, 0, n - 1);
        last = std::clamp(int(std::ceil((dirty.right() + 1 - x0) / cell)) + 2, 0, n - 1);
    }
    if (last <= first)
        return;
    QPolygonF line;
    line.reserve(last - first + 3);
    for (int i = first; i <= last; ++i)
        line << QPointF(pointX(i, x0, v), scale.toY(valueOf(source.at(i))));

    const CacheManager *cache = CacheManager::instance();
    if (!average && cache->skinId == 1) {
        // The gradient spans the whole filled shape, also where only a part of it repaints.
        const double bottom = topMargin + numberRows * rowHeight;
        double top = bottom;
        double low = bottom;
        for (int i = 0; i < n; ++i) {
            const double y = scale.toY(valueOf(source.at(i)));
            top = std::min(top, y);
            low = std::max(low, y);
        }
        QPolygonF fill = line;
        fill.prepend(QPointF(line.first().x(), bottom));
        fill.append(QPointF(line.last().x(), bottom));
        QLinearGradient gradient(0, top, 0, low);
        gradient.setColorAt(0, QColor(0, 150, 255, 70));
        gradient.setColorAt(1, QColor(0, 150, 255, 0));
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawPolygon(fill);
        painter->setBrush(Qt::NoBrush);
    }
    painter->setPen(QColor(average ? cache->indicatorLineColor : cache->accentColor));
    painter->drawPolyline(line);
}

} // namespace Viroz

#include "moc_trendview.cpp"
