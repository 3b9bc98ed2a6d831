// The K-line widgets headless: candle pane pixels and drawings, panel geometry, zoom, split,
// keys, the pop-up's place, pushed quotes and the region a push repaints.

#include "labeltesting.h"

#include "cache/cachemanager.h"
#include "common/pixelshare.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "domain/duokong.h"
#include "domain/trend.h"
#include "model/index/boolmodel.h"
#include "model/index/klinetestbars.h"
#include "model/index/mamodel.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"
#include "ui/charts/historytrendcontainer.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineformat.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "widgets/customscrollarea.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

using namespace Viroz;

namespace {

// A panel with a window id of its own, at size.
void preparePanel(KlineView &view, QSize size)
{
    view.setObjectName(QString::number(makeRandomViewId()));
    view.resize(size);
}

// The same, shown; false when its window never appeared.
bool showPanel(KlineView &view, QSize size)
{
    preparePanel(view, size);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

// A stock's chart shown at 1000x600 with its first indicator pane; false when its window never
// appeared.
bool showStockPanel(KlineView &view, const QString &code)
{
    if (!showPanel(view, QSize(1000, 600)))
        return false;
    view.setStockNameAndCode(QStringLiteral("Test"), code);
    view.secCodeModel.type = 1;
    view.setInducatorType(0x1);
    return true;
}

KlineDescModel bar(qint64 date, float open, float high, float low, float close)
{
    return KlineTest::datedBar(date, open, high, low, close);
}

QVector<KlineDescModel> wave(int count, qint64 firstDate = 20100101)
{
    QVector<KlineDescModel> bars;
    QDate day(int(firstDate / 10000), int(firstDate / 100 % 100), int(firstDate % 100));
    for (int i = 0; i < count; ++i) {
        const float mid = 20.0f + 5.0f * std::sin(i / 15.0f);
        const float open = mid - 0.3f * ((i % 3) - 1);
        const float close = mid + 0.3f * ((i % 3) - 1);
        const qint64 date = day.year() * 10000 + day.month() * 100 + day.day();
        bars << bar(date, open, std::max(open, close) + 0.4f, std::min(open, close) - 0.4f, close);
        day = day.addDays(1);
    }
    return bars;
}

// Day bars from 2020-01-01 about a sine of the level, swinging by swing with a period of 2π ×
// period bars, each bar reaching reach above and below its middle.
QVector<KlineDescModel> sineBars(int count, float level, float swing, float period, float reach)
{
    QVector<KlineDescModel> bars;
    for (int i = 0; i < count; ++i) {
        const float mid = level + swing * std::sin(i / period);
        bars << bar(20200101 + i, mid - 0.3f, mid + reach, mid - reach, mid + 0.3f);
    }
    return bars;
}

QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool near(QRgb pixel, const QColor &colour, int tolerance = 48)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance
        && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Candle pane of 400 × 300 with the bars laid out from slot 0.
void setUpPane(KlineCandleView &pane, const QVector<KlineDescModel> &bars, int period = E_KLT_DAY)
{
    pane.resize(400, 300);
    pane.setKlineType(period);
    pane.setKLineDesc(bars, false);
    QResizeEvent resize(pane.size(), QSize());
    QCoreApplication::sendEvent(&pane, &resize);
}

// The paint regions a widget receives.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

template<class Value>
void deliverSource(const QString &servant, const QString &function, int requestId, const Value &rsp)
{
    tars::MapProtoLite reply;
    reply.setServantName(servant);
    reply.setFuncName(function);
    reply.setRequestId(requestId);
    reply.write(QStringLiteral("rsp"), rsp);
    tars::MapProtoLite received;
    received.decode(reply.encode(), int(tars::kFrameHeaderLength));
    SourceManager::instance()->onSourceReciveData(&received);
}

SecQuote quoteAt(
    const QString &code, float price, qint64 current, qint64 total, int date, QTime time)
{
    SecQuote q;
    q.sDtSecCode = code;
    q.fNow = price;
    q.lCurVolumn = current;
    q.lVolumn = total;
    q.iLotSize = 100;
    q.fLTGB = 1000;
    q.iTime
        = int(ChinaTime::toSecsSinceEpoch(QDate(date / 10000, date / 100 % 100, date % 100), time));
    return q;
}

// The bar requests among the frames a spy on QuoteManager::sendQuoteMessage caught, with their
// request ids, in the order sent.
QList<std::pair<int, KLineReq>> barRequests(const QSignalSpy &frames)
{
    QList<std::pair<int, KLineReq>> requests;
    for (const QList<QVariant> &arguments : frames) {
        tars::MapProtoLite packet;
        packet.decode(arguments.first().toByteArray(), int(tars::kFrameHeaderLength));
        if (packet.getFuncName() != QLatin1String("getKLine"))
            continue;
        KLineReq request;
        packet.read(QStringLiteral("req"), request);
        requests.append({ packet.getRequestId(), request });
    }
    return requests;
}

// Twenty bars of the period as the server sends them: 5-minute bars of one morning, or day or
// week bars a day or a week apart.
QVector<KLineDesc> wireBars(int period)
{
    QVector<KLineDesc> bars;
    const QDate monday(2019, 1, 7);
    for (int i = 0; i < 20; ++i) {
        KLineDesc bar;
        if (isDayOrLonger(period)) {
            const QDate day = monday.addDays(period == E_KLT_WEEK ? 7 * i : i);
            bar.lDate = bar.lMinute = day.year() * 10000 + day.month() * 100 + day.day();
        } else {
            bar.lDate = 20200813;
            bar.lMinute = 575 + 5 * i;
        }
        bar.fOpen = bar.fHigh = bar.fLow = bar.fClose = 10.0f + 0.1f * float(i);
        bar.lVolumn = 1000;
        bars << bar;
    }
    return bars;
}

// The reply to a bar request, as the quote connection delivers it.
void deliverBars(int requestId, int period)
{
    KLineRsp rsp;
    rsp.vKLineDesc = wireBars(period);
    rsp.eKLineType = period;
    tars::MapProtoLite reply;
    reply.setServantName(QStringLiteral("quote"));
    reply.setFuncName(QStringLiteral("getKLine"));
    reply.setRequestId(requestId);
    reply.write(QStringLiteral("rsp"), rsp);
    tars::MapProtoLite received;
    received.decode(reply.encode(), int(tars::kFrameHeaderLength));
    QuoteManager::instance()->onQuoteReciveData(&received);
}

// Opens the history pop-up of the bar under the cursor at index with Space and answers its
// request with one point of date (empty: the reply names no day).
bool openHistoryDay(KlineView &view, int index, const QString &date = QString())
{
    view.cursorIndex = index;
    const int requestId = Utils::generateRequestId() + 1;
    QTest::keyClick(&view, Qt::Key_Space);
    RtMinRsp reply;
    RtMinDesc day;
    day.sDate = date;
    day.fPreClose = 10;
    TrendDesc point;
    point.iMinute = 571;
    point.fNow = 10.1f;
    point.lVolumn = 500;
    day.vTrendDesc << point;
    reply.vRtMinDesc << day;
    deliverSource(QStringLiteral("kline"), QStringLiteral("getRtMinEx"), requestId, reply);
    return QTest::qWaitFor(
        [&view] { return view.historyTrend && view.historyTrend->isVisible(); }, 60000);
}

// count bars of period minutes (or days) as the server cuts them, the newest ending at last
// (minutes since midnight) on 2020-08-13, or the day before for day bars.
QVector<KlineDescModel> barsUpTo(int count, int period, int last)
{
    QVector<KlineDescModel> bars;
    QDate day(2020, 8, isMinutePeriod(period) ? 13 : 12);
    while (bars.size() < count) {
        QVector<qint64> ends;
        if (!isMinutePeriod(period)) {
            ends << 0;
        } else {
            const int step = periodMinutes(period);
            for (int end = 9 * 60 + 30 + step; end <= 11 * 60 + 30; end += step)
                ends << end;
            for (int end = 13 * 60 + step; end <= 15 * 60; end += step)
                ends << end;
        }
        QVector<KlineDescModel> ofDay;
        const qint64 date = day.year() * 10000 + day.month() * 100 + day.day();
        for (qint64 end : ends) {
            if (bars.isEmpty() && isMinutePeriod(period) && end > last)
                break;
            const float mid = 20.0f + std::sin(float(bars.size() + ofDay.size()) / 15.0f);
            KlineDescModel b = KlineTest::datedBar(date, mid, mid + 0.4f, mid - 0.4f, mid);
            if (isMinutePeriod(period))
                b.lMinute = end;
            ofDay << b;
        }
        bars = ofDay + bars;
        day = day.addDays(-1);
    }
    return bars.mid(bars.size() - count);
}

} // namespace

class tst_KlineView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void candleBodies();
    void limitColourOnlyOnStockDayBars_data();
    void limitColourOnlyOnStockDayBars();
    void gapBand();
    void extremeLabelFlipsNearTheRightEdge();
    void trendBarsAndPeriodBand();
    void signalMarkersStayInThePlotAndOffTheLabels();
    void extremeLabelsKeepOffTheSignalMarks_data();
    void extremeLabelsKeepOffTheSignalMarks();
    void signalMarksKeepOffTheTitleLine_data();
    void signalMarksKeepOffTheTitleLine();
    void emptyRangeDividesNothing();
    void overlaysExcludeEachOther();

    void geometryWithTwoPanes();
    void buttonStripShowsThatItScrolls_data();
    void buttonStripShowsThatItScrolls();
    void zoomFitsBars();
    void splitDragStaysInBounds();
    void wheelZoomsOnlyWithControl_data();
    void wheelZoomsOnlyWithControl();
    void doubleClicks();
    void contextMenuShowsTheGapChoiceOnTheFullChart();
    void menuKeyOpensAtTheCrossHair_data();
    void menuKeyOpensAtTheCrossHair();
    void leftPagesAtTheOldestBar();
    void newSecurityStartsAFreshBarList_data();
    void newSecurityStartsAFreshBarList();
    void onePeriodRequestInFlight();
    void popUpOpensAtTheLowerRight();
    void popUpOfAPastDayKeepsItsClose();
    void popUpOfADayReadableAndClosed_data();
    void popUpOfADayReadableAndClosed();
    void stackDropsTheBottomPane();
    void paneScalesStandOnTheirLines_data();
    void paneScalesStandOnTheirLines();
    void newStripLegendReadsTheNewestBar_data();
    void newStripLegendReadsTheNewestBar();

    void pushesApplyAdjustmentAndLot();
    void infoBoxFollowsOnlyTheNewestBar();
    void crossHairNamesItsBarAfterANewBar_data();
    void crossHairNamesItsBarAfterANewBar();
    void pushRepaintsOnlyTheNewestColumns();
    void pushReadsOneBarListAndMatchesAFullCalculation_data();
    void pushReadsOneBarListAndMatchesAFullCalculation();
};

void tst_KlineView::initTestCase()
{
    CacheManager::instance()->setDeepStyle();
}

void tst_KlineView::candleBodies()
{
    KlineCandleView pane;
    QVector<KlineDescModel> bars;
    bars << bar(20200810, 12, 12.5f, 9.5f, 10) << bar(20200811, 10, 12.5f, 9.5f, 12)
         << bar(20200812, 11, 11.5f, 10.5f, 11);
    setUpPane(pane, bars);
    const QImage image = render(&pane);
    const CacheManager *cache = CacheManager::instance();
    const int midY = int(pane.priceY(11));
    // Falling: solid in the candle-fall colour.
    QVERIFY(near(image.pixel(int(pane.slotX(0)) + 4, midY), QColor(cache->fallCandleColor)));
    // Rising: hollow, the outline in the rise colour.
    QVERIFY(near(image.pixel(int(pane.slotX(1)) + 4, midY), Qt::black));
    QVERIFY(near(image.pixel(int(pane.slotX(1)), midY), QColor(cache->upColor), 90));
    // Unchanged with the open below the previous close: solid fall colour, a flat body.
    QVERIFY(near(image.pixel(int(pane.slotX(2)) + 4, int(pane.priceY(11))),
        QColor(cache->fallCandleColor), 90));
    // Highest high of the leftmost of two equal bars.
    QCOMPARE(pane.maxIndex, qint64(0));
    // 78 % of the plot: 11 % free above the highest high.
    const double plot = pane.plotHeight();
    QVERIFY(std::fabs(pane.priceY(12.5) - (pane.topMargin + 0.11 * plot)) < 1.0);
}

void tst_KlineView::limitColourOnlyOnStockDayBars_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("limitColour");
    QTest::newRow("stock day bar") << "0101600000" << int(E_KLT_DAY) << true;
    QTest::newRow("star board day bar") << "0107688001" << int(E_KLT_DAY) << true;
    QTest::newRow("index day bar") << "0105000001" << int(E_KLT_DAY) << false;
    QTest::newRow("stock week bar") << "0101600000" << int(E_KLT_WEEK) << false;
}

void tst_KlineView::limitColourOnlyOnStockDayBars()
{
    QFETCH(QString, code);
    QFETCH(int, period);
    QFETCH(bool, limitColour);
    KlineCandleView pane;
    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    pane.setKlineBaseData(row);
    pane.showUplimit = true;
    QVector<KlineDescModel> bars;
    bars << bar(20200810, 10, 10.2f, 9.8f, 10) << bar(20200811, 10, 11, 10, 11);
    bars[1].limitUp = 11;
    setUpPane(pane, bars, period);
    const QImage image = render(&pane);
    const QRgb centre = image.pixel(int(pane.slotX(1)) + 4, int(pane.priceY(10.5)));
    const QColor title(CacheManager::instance()->indicatorLineColor);
    QCOMPARE(near(centre, title), limitColour);
    if (!limitColour)
        QVERIFY(near(centre, Qt::black));
}

void tst_KlineView::gapBand()
{
    KlineCandleView pane;
    QVector<KlineDescModel> bars;
    bars << bar(20200810, 9.5f, 10, 9, 9.8f) << bar(20200811, 11.2f, 12, 11, 11.8f)
         << bar(20200812, 11.8f, 12.5f, 11.5f, 12.2f);
    setUpPane(pane, bars);
    QCOMPARE(pane.gaps.size(), 1);
    QCOMPARE(pane.gaps.first().lower, 10.0f);
    QCOMPARE(pane.gaps.first().upper, 11.0f);
    QVERIFY(pane.gaps.first().unfilled);
    const QPoint inBand(int(pane.slotX(5)), int(pane.priceY(10.5)));
    QVERIFY(near(render(&pane).pixel(inBand), Qt::black, 4));
    pane.setGapType(E_GAP_1);
    QVERIFY(near(render(&pane).pixel(inBand), QColor(77, 77, 77), 12));
    RecordingPaintDevice device(pane.size());
    pane.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    bool label = false;
    for (const RecordedOp &op : device.ops(RecordedOp::Text))
        label |= op.text == QStringLiteral("10.00-11.00");
    QVERIFY(label);
    // A bar that reaches both edges fills the gap.
    bars << bar(20200813, 12, 12, 9.9f, 10.5f);
    pane.setKLineDesc(bars, true);
    QVERIFY(!pane.gaps.first().unfilled);
}

void tst_KlineView::extremeLabelFlipsNearTheRightEdge()
{
    KlineCandleView pane;
    QVector<KlineDescModel> bars = wave(33);
    bars[32].high = 40; // the highest high on the rightmost slot
    bars[3].low = 5; // the lowest low far left
    setUpPane(pane, bars);
    RecordingPaintDevice device(pane.size());
    pane.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    const double maxCentre = pane.slotX(32) + 4;
    const double minCentre = pane.slotX(3) + 4;
    bool maxLeft = false, minRight = false;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.text == QStringLiteral("40.00"))
            maxLeft = op.point.x() < maxCentre;
        if (op.text == QStringLiteral("5.00"))
            minRight = op.point.x() > minCentre;
    }
    QVERIFY(maxLeft);
    QVERIFY(minRight);
}

void tst_KlineView::trendBarsAndPeriodBand()
{
    KlineCandleView pane;
    QVector<KlineDescModel> bars = wave(20);
    setUpPane(pane, bars);
    QList<BullBearTrendSigParam> params;
    for (int i = 0; i < 2; ++i) {
        BullBearTrendSigParam p;
        p.iDate = int(bars.at(18 + i).date);
        p.mValue.insert(i == 0 ? "BUYCONTINUE" : "SELCONTINUE", 1.0);
        p.mValue.insert("BUYSIG", 22);
        p.mValue.insert("SELSIG", 18);
        params.prepend(p); // the reply lists them newest first
    }
    pane.setShowBullBearMasterSignal(true);
    pane.setRedBlueShow(true);
    pane.setBullBearTrendParam({ { 1, params } });
    const auto trendRects = [&pane] {
        RecordingPaintDevice device(pane.size());
        pane.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        QList<QColor> colours;
        for (const RecordedOp &op : device.ops(RecordedOp::Rect)) {
            if (op.brush.color() == QColor("#ff4c4c") || op.brush.color() == QColor("#2052ea"))
                colours << op.brush.color();
        }
        return colours;
    };
    QCOMPARE(trendRects(), QList<QColor>({ QColor("#ff4c4c"), QColor("#2052ea") }));
    pane.setKlineType(E_KLT_WEEK);
    QVERIFY(trendRects().isEmpty());
    pane.setKlineType(E_KLT_DAY);

    // Olvaro period: a bull signal at 10 on bar 5, the newest close as the end price.
    pane.setShowBullBearMasterSignal(false);
    pane.setShowBullBearLongBullSignal(true);
    bars[19].close = 12;
    pane.setKLineDesc(bars, true);
    BullBearSimpleSignal signal;
    signal.eBullBear = 1;
    signal.iDate = int(bars.at(5).date);
    signal.fPrice = 10;
    signal.eMarker = 0;
    pane.setBullBearSimpleSignal({ signal });
    pane.cursorInside = true;
    pane.selectedIndex = 10;
    const auto texts = [&pane] {
        RecordingPaintDevice device(pane.size());
        pane.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        // A text may come in runs of several fonts.
        QString all;
        for (const RecordedOp &op : device.ops(RecordedOp::Text))
            all += op.text;
        return all;
    };
    QVERIFY2(texts().contains(QStringLiteral("获利20.00%")), qPrintable(texts()));
    const QImage image = render(&pane);
    // The band darkens towards #5a0505 at the bottom of the plot, between the two marks.
    const QRgb low
        = image.pixel(int(pane.slotX(12)) - 1, int(pane.topMargin + pane.plotHeight() - 3));
    QVERIFY(qRed(low) > qGreen(low) + 40);
    // A signal without a price gives no ratio: the band has no label.
    signal.fPrice = 0;
    pane.setBullBearSimpleSignal({ signal });
    QVERIFY(!texts().contains(QStringLiteral("获利")) && !texts().contains(QStringLiteral("避损")));
}

// Buy and sell markers of the buy/sell points and the Olvaro add and reduce markers stand inside
// the plot, clear of the title line and of the highest and lowest price labels: where a bar's own
// side has no room, the marker stands at the other side of the bar, still pointing at it.
void tst_KlineView::signalMarkersStayInThePlotAndOffTheLabels()
{
    KlineCandleView pane;
    // A highest and a lowest bar inside the window.
    const QVector<KlineDescModel> bars = sineBars(30, 20, 5, 4, 0.7f);
    setUpPane(pane, bars);
    QVERIFY(pane.maxIndex > 0 && pane.maxIndex < 29);
    QVERIFY(pane.minIndex > 0 && pane.minIndex < 29);
    const auto point = [&bars](qint64 index, int type) {
        DuoKongBSPoint p;
        p.iDate = int(bars.at(int(index)).date);
        p.ePointType = type;
        return p;
    };
    // Sells at the highest bar and beside it, buys at the lowest bar and beside it; one sell in
    // the middle, where there is room above.
    const int middle = int(pane.maxIndex + pane.minIndex) / 2;
    pane.setDuoKongBSPoint({ point(pane.maxIndex, 2), point(pane.maxIndex + 1, 2),
        point(pane.minIndex, 1), point(pane.minIndex - 1, 1), point(middle, 2) });
    pane.setShowBullBearMasterSignal(true);
    const QRectF plot(pane.leftMargin, pane.topMargin, pane.chartWidth, pane.plotHeight());

    RecordingPaintDevice device(pane.size());
    pane.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<QRectF> labels;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const QString high = QString::number(bars.at(int(pane.maxIndex)).high, 'f', 2);
        const QString low = QString::number(bars.at(int(pane.minIndex)).low, 'f', 2);
        if (op.text == high || op.text == low)
            labels << QFontMetricsF(op.font).boundingRect(op.text).translated(op.point);
    }
    QCOMPARE(labels.size(), 2);
    QList<QRectF> markers;
    int flipped = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Image)) {
        // The backdrop's strips are images too.
        if (op.rect.size() != QSizeF(18, 40))
            continue;
        markers << op.rect;
        if (op.image == klineIcon(KlineIcon::SellBelow)
            || op.image == klineIcon(KlineIcon::BuyAbove))
            ++flipped;
    }
    QCOMPARE(markers.size(), 5);
    for (const QRectF &marker : markers) {
        QVERIFY2(plot.contains(marker.translated(-0.5, -0.5)),
            qPrintable(QStringLiteral("marker at %1,%2").arg(marker.x()).arg(marker.y())));
        for (const QRectF &label : labels)
            QVERIFY2(!marker.intersects(label),
                qPrintable(QStringLiteral("marker at %1,%2 covers a label at %3,%4")
                               .arg(marker.x())
                               .arg(marker.y())
                               .arg(label.x())
                               .arg(label.y())));
    }
    // The middle sell keeps its place above its bar.
    QVERIFY(flipped >= 2 && flipped <= 4);
}

void tst_KlineView::extremeLabelsKeepOffTheSignalMarks_data()
{
    QTest::addColumn<int>("mark"); // KlineIcon: the mark of an Olvaro signal
    QTest::addColumn<int>("extreme"); // the bar made the extreme one; -1 the wave's own
    QTest::addColumn<QList<int>>("beside"); // the marked bars, from the extreme one
    QTest::addColumn<QSize>("size"); // of the pane
    const int bear = int(KlineIcon::Bear);
    const int bull = int(KlineIcon::Bull);
    const int reduce = int(KlineIcon::Minus);
    const QSize pane(400, 300);
    // A pool's K-line box in the smallest window.
    const QSize box(246, 110);
    QTest::newRow("bear on the bar after the highest") << bear << -1 << QList<int> { 1 } << pane;
    QTest::newRow("bear on the highest bar") << bear << -1 << QList<int> { 0 } << pane;
    QTest::newRow("bull on the bar after the lowest") << bull << -1 << QList<int> { 1 } << pane;
    QTest::newRow("bull two bars after the lowest") << bull << -1 << QList<int> { 2 } << pane;
    // The label stands left of a bar at the right edge.
    QTest::newRow("bear two bars before the highest, at the right edge")
        << bear << 37 << QList<int> { -2 } << pane;
    QTest::newRow("bears on both bars before the highest, at the right edge of a box")
        << bear << 38 << QList<int> { -1, -2 } << box;
    // Too short for the reduce mark at either side of its bar.
    QTest::newRow("reduce mark after the highest, in a box")
        << reduce << 30 << QList<int> { 1 } << box;
}

// The marks of the Olvaro signals in a pool's K-line box: a bull or bear mark stands under its
// bar's low or over its high, and an add or reduce mark, where neither side of its bar has the
// room, at its usual side, moved into the plot. A mark on a bar beside the highest (or lowest), at
// about its price, covered the label's digits ("1?7.81"): the label takes the bar's other side, or
// a longer leader, clear of every mark.
void tst_KlineView::extremeLabelsKeepOffTheSignalMarks()
{
    QFETCH(int, mark);
    QFETCH(int, extreme);
    QFETCH(QList<int>, beside);
    QFETCH(QSize, size);
    const bool high = mark != int(KlineIcon::Bull);
    KlineCandleView pane;
    QVector<KlineDescModel> bars = sineBars(40, 120, 6, 5, 0.8f);
    setUpPane(pane, bars);
    pane.resize(size);
    QResizeEvent resize(pane.size(), QSize());
    QCoreApplication::sendEvent(&pane, &resize);
    if (extreme >= 0) {
        // Made the extreme by a yuan, at a price of whole ten cents ("128.10"), whose label is
        // wider than its shortest form ("128.1").
        const KlineDescModel &wave = bars.at(int(high ? pane.maxIndex : pane.minIndex));
        if (high)
            bars[extreme].high = std::round((wave.high + 1) * 10) / 10;
        else
            bars[extreme].low = std::round((wave.low - 1) * 10) / 10;
    } else {
        extreme = int(high ? pane.maxIndex : pane.minIndex);
    }
    QList<BullBearSimpleSignal> olvaro;
    for (const int offset : beside) {
        QVERIFY(extreme + offset > 2 && extreme + offset < 40);
        // The marked bar reaches within a cent of the extreme.
        KlineDescModel &marked = bars[extreme + offset];
        if (offset != 0 && high)
            marked.high = bars.at(extreme).high - 0.01f;
        else if (offset != 0)
            marked.low = bars.at(extreme).low + 0.01f;
        BullBearSimpleSignal signal;
        signal.eMarker = mark == int(KlineIcon::Minus) ? 2 : 0;
        signal.eBullBear = mark == int(KlineIcon::Bull) ? 1 : 2;
        signal.iDate = int(marked.date);
        olvaro << signal;
    }
    pane.setKLineDesc(bars, true);
    QCOMPARE(high ? pane.maxIndex : pane.minIndex, qint64(extreme));
    pane.setShowBullBearLongBullSignal(true);
    pane.setBullBearSimpleSignal(olvaro);

    RecordingPaintDevice device(pane.size());
    pane.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    const KlineDescModel &at = bars.at(extreme);
    const QString text = QString::number(high ? at.high : at.low, 'f', 2);
    QRectF label;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.text == text)
            label = QFontMetricsF(op.font).tightBoundingRect(op.text).translated(op.point);
    }
    QVERIFY(!label.isEmpty());
    const QImage icon = klineIcon(KlineIcon(mark));
    QList<QRectF> marks;
    for (const RecordedOp &op : device.ops(RecordedOp::Image)) {
        if (op.image == icon)
            marks << op.rect;
    }
    QCOMPARE(marks.size(), beside.size());
    for (const QRectF &drawn : marks) {
        QVERIFY2(!drawn.intersects(label),
            qPrintable(QStringLiteral("the mark at %1,%2 covers %3 at %4,%5")
                           .arg(drawn.x())
                           .arg(drawn.y())
                           .arg(text)
                           .arg(label.x())
                           .arg(label.y())));
    }
    const QImage image = render(&pane);
    QVERIFY(image.save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/kline-mark-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
}

void tst_KlineView::signalMarksKeepOffTheTitleLine_data()
{
    QTest::addColumn<int>("mark"); // KlineIcon, as drawn over the highest bar
    QTest::addColumn<int>("skin");
    for (const int skin : { 1, 2 }) {
        const char *suffix = skin == 1 ? "dark" : "classic";
        QTest::addRow("reduce, %s", suffix) << int(KlineIcon::Minus) << skin;
        QTest::addRow("bear, %s", suffix) << int(KlineIcon::Bear) << skin;
        QTest::addRow("sell, %s", suffix) << int(KlineIcon::Sell) << skin;
    }
}

// In a pool's K-line box, too short for a mark at either side of its bar, the mark over the
// highest bar stands inside the plot: the title and legend line above it ("日线" and the name)
// is, pixel for pixel, what it is without the mark.
void tst_KlineView::signalMarksKeepOffTheTitleLine()
{
    QFETCH(int, mark);
    QFETCH(int, skin);
    CacheManager *cache = CacheManager::instance();
    const auto restore = qScopeGuard([cache] { cache->setDeepStyle(); });
    skin == 1 ? cache->setDeepStyle() : cache->setClassicStyle();
    KlineCandleView pane;
    RDQuoteSortDescModel row;
    row.dtSecCode = QStringLiteral("0101600000");
    row.name = QStringLiteral("Test");
    pane.setKlineBaseData(row);
    const QVector<KlineDescModel> bars = sineBars(40, 120, 6, 5, 0.8f);
    setUpPane(pane, bars);
    pane.resize(246, 110);
    QResizeEvent resize(pane.size(), QSize());
    QCoreApplication::sendEvent(&pane, &resize);
    pane.setKLineDesc(bars, true);
    const bool sell = mark == int(KlineIcon::Sell);
    if (sell)
        pane.setShowBullBearMasterSignal(true);
    else
        pane.setShowBullBearLongBullSignal(true);
    const QImage bare = render(&pane);
    const int highest = int(pane.maxIndex);
    if (sell) {
        DuoKongBSPoint point;
        point.iDate = int(bars.at(highest).date);
        point.ePointType = 2;
        pane.setDuoKongBSPoint({ point });
    } else {
        BullBearSimpleSignal signal;
        signal.eMarker = mark == int(KlineIcon::Minus) ? 2 : 0;
        signal.eBullBear = 2;
        signal.iDate = int(bars.at(highest).date);
        pane.setBullBearSimpleSignal({ signal });
    }

    RecordingPaintDevice device(pane.size());
    pane.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<QRectF> drawn;
    for (const RecordedOp &op : device.ops(RecordedOp::Image)) {
        // Over the bar, or under it where the mark swapped sides.
        if (op.image == klineIcon(KlineIcon(mark))
            || (sell && op.image == klineIcon(KlineIcon::SellBelow))
            || op.image == klineIcon(KlineIcon::MinusBelow))
            drawn << op.rect.translated(-0.5, -0.5);
    }
    QCOMPARE(drawn.size(), 1);
    const QRectF plot(pane.leftMargin, pane.topMargin, pane.chartWidth, pane.plotHeight());
    QVERIFY2(plot.contains(drawn.first()),
        qPrintable(QStringLiteral("the mark at %1,%2, %3 high, in a plot from %4 to %5")
                       .arg(drawn.first().x())
                       .arg(drawn.first().y())
                       .arg(drawn.first().height())
                       .arg(plot.top())
                       .arg(plot.bottom())));
    const QImage marked = render(&pane);
    const int titleRows = int(pane.topMargin);
    QVERIFY(titleRows > 0);
    QCOMPARE(
        marked.copy(0, 0, marked.width(), titleRows), bare.copy(0, 0, bare.width(), titleRows));
    QVERIFY(marked.save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/kline-mark-title-%1.png")
              .arg(QString::fromLatin1(QTest::currentDataTag())
                       .replace(QLatin1String(", "), QLatin1String("-")))));
}

void tst_KlineView::emptyRangeDividesNothing()
{
    KlineCandleView pane;
    QVector<KlineDescModel> bars;
    bars << bar(20200810, 0, 0, 0, 0) << bar(20200811, 0, 0, 0, 0);
    setUpPane(pane, bars);
    QCOMPARE(pane.topPrice, pane.bottomPrice);
    QCOMPARE(pane.priceY(0), pane.topMargin + pane.plotHeight() / 2);
    QCOMPARE(pane.priceY(qQNaN()), pane.topMargin + pane.plotHeight() / 2);
    render(&pane); // paints without dividing by zero
}

void tst_KlineView::overlaysExcludeEachOther()
{
    KlineCandleView pane;
    setUpPane(pane, wave(100));
    pane.setMAShow(true);
    pane.setBoolShow(true);
    QVERIFY(!pane.maShow && pane.bollShow);
    pane.setRedBlueShow(true);
    QVERIFY(!pane.maShow && !pane.bollShow && pane.redBlueShow);
    pane.setMAShow(true);
    pane.setMAShow(false);
    QVERIFY(!pane.bollShow && !pane.redBlueShow);
}

void tst_KlineView::geometryWithTwoPanes()
{
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.setInducatorType(0x1);
    view.setInducatorType(0x8);
    view.setNeedsLayout(false);
    QCOMPARE(view.chartWidth, 930.0);
    QCOMPARE(view.gridColumns, 12);
    QCOMPARE(view.candleView->geometry(), QRect(0, 0, 1000, 277));
    QCOMPARE(view.bottomView->geometry(), QRect(0, 277, 1000, 277));
    QCOMPARE(view.buttonScroll->geometry(), QRect(0, 575, 1000, 25));
    QCOMPARE(view.bottomView->panes.size(), 2);
    QCOMPARE(view.bottomView->panes.at(0)->geometry(), QRect(0, 0, 1000, 138));
    QCOMPARE(view.bottomView->panes.at(1)->geometry(), QRect(0, 138, 1000, 138));
    view.hideBottomBar();
    QCOMPARE(view.buttonScroll->geometry(), QRect(0, 600, 1000, 0));
    QCOMPARE(view.candleView->height() + view.bottomView->height(), 580);
}

void tst_KlineView::buttonStripShowsThatItScrolls_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("mode"); // 0: plain, 1: the strategy product's
    // The detail page's chart at the smallest window and at 1280 × 720, and a wide one.
    QTest::newRow("490") << 490 << 0;
    QTest::newRow("490, strategy mode") << 490 << 1;
    QTest::newRow("750, strategy mode") << 750 << 1;
    QTest::newRow("1300") << 1300 << 0;
}

// A chart too narrow for its indicator buttons shows arrows at the strip's end and no caption
// cut; the arrows reach every button.
void tst_KlineView::buttonStripShowsThatItScrolls()
{
    QFETCH(int, width);
    QFETCH(int, mode);
    KlineView view;
    QVERIFY(showPanel(view, QSize(width, 600)));
    view.setStockNameAndCode(QStringLiteral("Test"), QStringLiteral("0101600000"));
    view.secCodeModel.type = 1;
    if (mode == 1)
        view.setButtonStatus(1);
    view.setNeedsLayout(false);
    CustomScrollArea *strip = view.buttonScroll;
    QList<QPushButton *> buttons;
    for (QPushButton *button : view.buttonBar->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(view.buttonBar))
            buttons << button;
    }
    int right = 0;
    for (QPushButton *button : buttons)
        right = std::max(right, button->geometry().right());
    const bool scrolls = right >= width;
    QCOMPARE(strip->forwardArrow() && strip->forwardArrow()->isVisible(), scrolls);
    QSet<QString> seen;
    const auto look = [&] {
        const QRect shown = strip->shownStrip();
        for (QPushButton *button : buttons) {
            const QRect at(button->mapTo(strip, QPoint()), button->size());
            QVERIFY2(shown.contains(at) || !shown.intersects(at), qPrintable(button->text()));
            if (shown.contains(at))
                seen << button->text();
        }
    };
    look();
    for (int step = 0; step < 20 && scrolls && strip->forwardArrow()->isEnabled(); ++step) {
        strip->forwardArrow()->click();
        look();
    }
    QCOMPARE(seen.size(), buttons.size());
}

void tst_KlineView::zoomFitsBars()
{
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.setKLineDesc(wave(2000));
    QCOMPARE(view.drawCount, qint64(93));
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.candleWidth, 32.0f);
    QCOMPARE(view.drawCount, qint64(27));
    QVERIFY(std::fabs(view.candleSpace - 2.4444f) < 1e-3f);
    QCOMPARE(view.candleView->visibleCount, qint64(27));
    // Without a selected bar the newest one is kept, at the right edge.
    QCOMPARE(view.startIndex + view.cursorIndex, qint64(1999));
    QCOMPARE(view.cursorIndex, qint64(26));
    QTest::keyClick(&view, Qt::Key_Up); // at the limit: nothing
    QCOMPARE(view.candleWidth, 32.0f);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.candleWidth, 1.0f);
    QCOMPARE(view.drawCount, qint64(310));
    QCOMPARE(view.candleSpace, 2.0f);
    QCOMPARE(view.bottomView->panes.size(), 0);
}

void tst_KlineView::splitDragStaysInBounds()
{
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.setInducatorType(0x1);
    const int bottom = view.candleView->geometry().bottom();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(500, bottom));
    QMouseEvent move(
        QEvent::MouseMove, QPointF(500, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    QCOMPARE(view.candleView->geometry().bottom(), 260);
    QCOMPARE(view.bottomView->geometry().top(), 260);
    QMouseEvent down(
        QEvent::MouseMove, QPointF(500, 500), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &down);
    QCOMPARE(view.candleView->geometry().bottom(), 340);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(500, 340));
    QVERIFY(!view.splitterPressed);
    QVERIFY(view.splitterMoved);
}

void tst_KlineView::wheelZoomsOnlyWithControl_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<float>("width");
    QTest::newRow("control") << int(Qt::ControlModifier) << 16.0f;
    QTest::newRow("none") << int(Qt::NoModifier) << 8.0f;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << 8.0f;
    QTest::newRow("control and shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << 8.0f;
}

void tst_KlineView::wheelZoomsOnlyWithControl()
{
    QFETCH(int, modifiers);
    QFETCH(float, width);
    KlineView view;
    preparePanel(view, QSize(1000, 600));
    view.setKLineDesc(wave(300));
    CacheManager::instance()->keyModifiers = modifiers;
    QWheelEvent wheel(QPointF(500, 200), view.mapToGlobal(QPoint(500, 200)), QPoint(),
        QPoint(0, 120), Qt::NoButton, Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    CacheManager::instance()->keyModifiers = 0;
    QCOMPARE(view.candleWidth, width);
}

void tst_KlineView::doubleClicks()
{
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.setInducatorType(0x1);
    view.setInducatorType(0x8);
    view.setKLineDesc(wave(300));
    view.klineType = E_KLT_WEEK;
    // On a pane: that pane covers the stack; again: it goes back.
    KlineIndicatorView *macd = view.bottomView->panes.at(1);
    const QPoint onMacd(500, view.bottomView->y() + macd->y() + macd->height() / 2);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, onMacd);
    QVERIFY(macd->fullscreen);
    QCOMPARE(macd->geometry(), QRect(QPoint(0, 0), view.bottomView->size()));
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, onMacd);
    QVERIFY(!macd->fullscreen);
    // Compact charts hand every double click to their host.
    view.doubleClickToHost = true;
    QList<RDQuoteSortDescModel *> host;
    connect(&view, &KlineView::klineViewDoubleClicked, this,
        [&host](RDQuoteSortDescModel *row) { host << row; });
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, onMacd);
    QCOMPARE(host.size(), 1);
    QCOMPARE(host.first(), &view.quoteRow);
    QVERIFY(!macd->fullscreen);
}

void tst_KlineView::contextMenuShowsTheGapChoiceOnTheFullChart()
{
    KlineView view;
    preparePanel(view, QSize(800, 500));
    view.customMenu(QPoint());
    QVERIFY(view.contextMenu && view.gapMenu && view.watchListAction);
    QCOMPARE(view.gapMenu->objectName(), QStringLiteral("gapMenu"));
    QCOMPARE(view.gapMenu->actions().size(), 6);
    QVERIFY(!view.gapMenu->menuAction()->isVisible());
    QCOMPARE(view.watchListAction->text(), QStringLiteral("添加自选股"));
    view.contextMenu->hide();
    view.setIsFullChart(true);
    view.setGapType(E_GAP_3);
    view.customMenu(QPoint());
    QVERIFY(view.gapMenu->menuAction()->isVisible());
    const QList<QAction *> entries = view.gapMenu->actions();
    QCOMPARE(entries.at(3)->text(), QStringLiteral("显示最近三个缺口"));
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i)->data().toInt(), i);
        QCOMPARE(entries.at(i)->isChecked(), i == 3);
    }
    view.contextMenu->hide();
}

void tst_KlineView::menuKeyOpensAtTheCrossHair_data()
{
    QTest::addColumn<int>("leftPresses"); // cross-hair steps by the keys; 0 for none
    QTest::newRow("cross-hair on the newest bar") << 1;
    QTest::newRow("cross-hair five bars back") << 5;
    QTest::newRow("no cross-hair") << 0;
}

// The Menu key opens the chart's menu where the keyboard is: at the cross-hair it moved, or in
// the middle of the candle pane, wherever the pointer stands.
void tst_KlineView::menuKeyOpensAtTheCrossHair()
{
    QFETCH(int, leftPresses);
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.secCode = QStringLiteral("0101600000");
    view.setKLineDesc(wave(300));
    for (int press = 0; press < leftPresses; ++press)
        QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.vLine->isVisible(), leftPresses > 0);

    QContextMenuEvent key(QContextMenuEvent::Keyboard, view.rect().center());
    QCoreApplication::sendEvent(&view, &key);
    QVERIFY(view.contextMenu);
    QVERIFY(view.contextMenu->isVisible());
    const QPoint expected = leftPresses > 0
        ? view.mapToGlobal(QPoint(view.vLine->x(), view.hLine->y()))
        : view.mapToGlobal(QPoint(int(view.leftMargin + view.chartWidth / 2),
            int(view.topMargin + int(view.candleView->gridRows * view.candleView->rowHeight) / 2)));
    if (leftPresses > 0) {
        // At the bar the keys stand on.
        const double slot = view.candleWidth + view.candleSpace;
        QVERIFY(qAbs(view.vLine->x()
                    - (view.leftMargin + slot * view.cursorIndex + view.candleWidth * 0.5))
            <= 1);
        QVERIFY(view.hLine->isVisible());
    }
    // Within the frame the platform may put around a window.
    QVERIFY2((view.contextMenu->pos() - expected).manhattanLength() <= 6,
        qPrintable(QStringLiteral("menu at %1,%2, expected %3,%4")
                       .arg(view.contextMenu->x())
                       .arg(view.contextMenu->y())
                       .arg(expected.x())
                       .arg(expected.y())));
    QVERIFY((QCursor::pos() - expected).manhattanLength() > 10);
    view.contextMenu->hide();
}

void tst_KlineView::leftPagesAtTheOldestBar()
{
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.secCode = QStringLiteral("0101600000");
    view.setKLineDesc(wave(1000));
    view.startIndex = 3;
    view.cursorIndex = 0;
    QTest::keyClick(&view, Qt::Key_Left);
    // The next page starts behind the bars held; the cursor stays.
    QCOMPARE(view.pageOffset, 1000);
    QCOMPARE(view.cursorIndex, qint64(0));
    QCOMPARE(view.startIndex, qint64(3));

    KlineView partial;
    partial.setObjectName(QString::number(makeRandomViewId()));
    partial.resize(1000, 600);
    partial.show();
    QVERIFY(QTest::qWaitForWindowExposed(&partial));
    partial.setKLineDesc(wave(730));
    partial.startIndex = 3;
    partial.cursorIndex = 0;
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&partial, Qt::Key_Left);
    QCOMPARE(partial.startIndex, qint64(0));
    QCOMPARE(partial.pageOffset, 0);

    // Scrolling right stops with the newest bar in view.
    partial.cursorIndex = partial.drawCount - 1;
    for (int i = 0; i < 1000; ++i)
        QTest::keyClick(&partial, Qt::Key_Right);
    QCOMPARE(partial.startIndex + partial.drawCount, qint64(730));
}

enum Install { BaseData, NameAndCode, Period };
Q_DECLARE_METATYPE(Install)

void tst_KlineView::newSecurityStartsAFreshBarList_data()
{
    QTest::addColumn<Install>("install");
    QTest::newRow("quote row of another stock") << BaseData;
    QTest::newRow("name and code of another stock") << NameAndCode;
    QTest::newRow("another period of the same stock") << Period;
}

// A host (a grid cell, a chart box) that feeds the panel bars itself: after the panel paged back
// for the old security, the next one's bars stand alone, and so does a newest page after an
// older page came in.
void tst_KlineView::newSecurityStartsAFreshBarList()
{
    QFETCH(Install, install);
    const QString first = QStringLiteral("0101600000");
    const QString second = QStringLiteral("0101600003");
    KlineView view;
    QVERIFY(showPanel(view, QSize(800, 500)));
    view.setWantedCount(20);
    view.setStockNameAndCode(QStringLiteral("甲"), first);
    view.setKlineType(E_KLT_DAY);
    view.secCodeModel.type = 1;
    view.setKLineDesc(wave(20, 20200101));
    view.cursorIndex = 0;
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.pageOffset, 20); // an older page asked for, its reply still out

    QVector<KlineDescModel> next = wave(20, 20200301);
    for (KlineDescModel &b : next) {
        b.open += 100;
        b.high += 100;
        b.low += 100;
        b.close += 100;
    }
    QString code = second;
    if (install == BaseData) {
        RDQuoteSortDescModel row;
        row.dtSecCode = second;
        row.name = QStringLiteral("乙");
        view.setKlineBaseData(row);
    } else if (install == NameAndCode) {
        view.setStockNameAndCode(QStringLiteral("乙"), second);
    } else {
        code = first;
        view.setKlineType(E_KLT_WEEK);
    }
    view.setKLineDesc(next);
    QCOMPARE(view.bars.size(), 20);
    QCOMPARE(view.candleView->bars().size(), 20);
    for (const KlineDescModel &b : qAsConst(view.bars))
        QVERIFY(b.low > 100);
    QCOMPARE(view.startIndex, qint64(0));
    QCOMPARE(view.candleView->secCode, code);
    if (install != Period)
        QCOMPARE(view.candleView->stockName, QStringLiteral("乙"));
    // Its pushes move its own newest bar.
    view.quotePushed(quoteAt(code, 125, 3, 1000, 20200320, QTime(10, 0)));
    QCOMPARE(view.bars.size(), 20);
    QCOMPARE(view.bars.last().close, 125.0f);

    // An older page goes in front once; the newest page installed after it replaces the list.
    view.cursorIndex = 0;
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.pageOffset, 20);
    view.setKLineDesc(wave(20, 20200201));
    QCOMPARE(view.bars.size(), 40);
    view.setKLineDesc(next);
    QCOMPARE(view.bars.size(), 20);
    QCOMPARE(view.bars.first().date, next.first().date);
}

// Periods chosen while a bar request is on its way wait for its reply, which the panel drops,
// and only the last of them is asked for; a request lost with its connection holds up nothing.
void tst_KlineView::onePeriodRequestInFlight()
{
    const QString code = QStringLiteral("0105000001");
    KlineView view;
    QVERIFY(showPanel(view, QSize(800, 500)));
    view.setStockNameAndCode(QStringLiteral("指数"), code);
    QSignalSpy frames(QuoteManager::instance(), &QuoteManager::sendQuoteMessage);
    view.getData(code, 0, E_KLT_5_MIN);
    QCOMPARE(barRequests(frames).size(), 1);
    for (int period : { E_KLT_15_MIN, E_KLT_30_MIN, E_KLT_DAY, E_KLT_WEEK }) {
        view.getData(code, 0, period);
        QCOMPARE(view.candleView->klineType, period);
        QVERIFY(view.bars.isEmpty());
    }
    QCOMPARE(barRequests(frames).size(), 1);
    QSignalSpy installed(&view, &KlineView::klineDataReceived);
    deliverBars(barRequests(frames).at(0).first, E_KLT_5_MIN);
    QVERIFY(view.bars.isEmpty());
    QCOMPARE(installed.count(), 0);
    QCOMPARE(barRequests(frames).size(), 2);
    const auto [weekId, week] = barRequests(frames).at(1);
    QCOMPARE(week.eKLineType, int(E_KLT_WEEK));
    // The same period asked for again rides on the request under way.
    view.getData(code, 0, E_KLT_WEEK);
    QCOMPARE(barRequests(frames).size(), 2);
    deliverBars(weekId, E_KLT_WEEK);
    QCOMPARE(installed.count(), 1);
    QCOMPARE(view.bars.size(), 20);
    QCOMPARE(view.bars.at(1).date, qint64(20190114));

    // A period chosen back before the reply came: that reply is the one wanted.
    view.getData(code, 0, E_KLT_5_MIN);
    view.getData(code, 0, E_KLT_WEEK);
    view.getData(code, 0, E_KLT_5_MIN);
    QCOMPARE(barRequests(frames).size(), 3);
    // The connection goes with that request on its way: what was chosen since goes out at once,
    // and so does what the page asks for when the connection is back.
    view.getData(code, 0, E_KLT_DAY);
    QCOMPARE(barRequests(frames).size(), 3);
    emit QuoteManager::instance()->quoteDisconnected();
    QCOMPARE(barRequests(frames).size(), 4);
    const auto [dayId, day] = barRequests(frames).at(3);
    QCOMPARE(day.eKLineType, int(E_KLT_DAY));
    deliverBars(dayId, E_KLT_DAY);
    QCOMPARE(installed.count(), 2);
    QCOMPARE(view.bars.at(1).date, qint64(20190108));
    emit QuoteManager::instance()->quoteDisconnected();
    view.getData(code, 0, E_KLT_WEEK);
    emit QuoteManager::instance()->quoteDisconnected();
    view.getData(code, 0, E_KLT_WEEK);
    QCOMPARE(barRequests(frames).size(), 6);
}

void tst_KlineView::popUpOpensAtTheLowerRight()
{
    // The panel's own origin places the pop-up (not its position counted twice), and the
    // pop-up stays on the screen.
    struct Case
    {
        QSize panel;
        QPoint expected;
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const Case cases[] = { { QSize(600, 400), QPoint(170, 97) },
        { QSize(1000, 600),
            QPoint(std::min(570, area.right() - 529), std::min(297, area.bottom() - 352)) } };
    for (const Case &c : cases) {
        QWidget host;
        host.setGeometry(100, 50, c.panel.width(), c.panel.height());
        KlineView *view = new KlineView(&host);
        view->setObjectName(QString::number(makeRandomViewId()));
        view->setGeometry(QRect(QPoint(0, 0), c.panel));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(view->mapToGlobal(QPoint(0, 0)), QPoint(100, 50));
        view->setStockNameAndCode(QStringLiteral("Test"), QStringLiteral("0101600000"));
        view->klineType = E_KLT_DAY;
        view->setKLineDesc(wave(200));
        QVERIFY(openHistoryDay(*view, 10));
        QCOMPARE(view->historyTrend->geometry(), QRect(c.expected, QSize(530, 353)));
        QCOMPARE(view->historyTrend->trendView->size(), QSize(530, 353));
        view->historyTrend->hide();
    }
}

// A push of today reaches the pop-up only while it shows today: a past day keeps its close.
void tst_KlineView::popUpOfAPastDayKeepsItsClose()
{
    const QString code = QStringLiteral("0101600000");
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.setStockNameAndCode(QStringLiteral("Test"), code);
    view.klineType = E_KLT_DAY;
    view.setKLineDesc(wave(30, 20200715)); // the newest bar is 2020-08-13
    QCOMPARE(view.startIndex, qint64(0));
    int volume = 1000;
    const auto pushToday = [&] {
        for (const QTime time : { QTime(9, 32), QTime(9, 33) }) {
            volume += 300;
            view.quotePushed(quoteAt(code, 10.6f, 3, volume, 20200813, time));
        }
    };

    QVERIFY(openHistoryDay(view, 5, QStringLiteral("20200720")));
    TrendView *popUp = view.historyTrend->trendView;
    pushToday();
    QVERIFY(popUp->lastPushRegion().isEmpty());

    QVERIFY(openHistoryDay(view, 29, QStringLiteral("20200813")));
    pushToday();
    QVERIFY(!popUp->lastPushRegion().isEmpty());
    view.historyTrend->hide();
}

void tst_KlineView::popUpOfADayReadableAndClosed_data()
{
    QTest::addColumn<bool>("classic");
    QTest::newRow("dark") << false;
    QTest::newRow("classic") << true;
}

// The pop-up of a past day: in the skin's colours, named by its day, closed by Escape on the
// chart and when the chart leaves the screen.
void tst_KlineView::popUpOfADayReadableAndClosed()
{
    QFETCH(bool, classic);
    CacheManager *cache = CacheManager::instance();
    classic ? cache->setClassicStyle() : cache->setDeepStyle();
    KlineView view;
    QVERIFY(showPanel(view, QSize(1000, 600)));
    view.setStockNameAndCode(QStringLiteral("Test"), QStringLiteral("0101600000"));
    view.klineType = E_KLT_DAY;
    view.setKLineDesc(wave(30, 20200715)); // the newest bar is 2020-08-13

    QVERIFY(openHistoryDay(view, 5, QStringLiteral("20200720")));
    HistoryTrendContainer *popUp = view.historyTrend;
    // The day as the cross-hair's label writes it on the same screen.
    const QString day
        = klineDateLabelText(view.bars.at(5), E_KLT_DAY).section(QLatin1Char(' '), 0, 0);
    QCOMPARE(day, QStringLiteral("2020/07/20"));
    QVERIFY(popUp->windowTitle().startsWith(day + QLatin1Char(' ')));
    QVERIFY(!popUp->trendView->priceCaption().contains(QStringLiteral("最新价")));
    QVERIFY(popUp->trendView->priceCaption().startsWith(day + QLatin1Char(' ')));
    const QImage shown = popUp->grab().toImage();
    shown.save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/history-popup-%1.png").arg(classic ? "classic" : "dark"));
    QVERIFY2(shareOfColour(shown, QColor(cache->backgroundColor)) > 0.5,
        qPrintable(cache->backgroundColor));
    // The newest day has a latest price.
    QVERIFY(openHistoryDay(view, 29, QStringLiteral("20200813")));
    QCOMPARE(popUp->trendView->priceCaption(), QStringLiteral("最新价:"));

    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(popUp->isHidden());
    QVERIFY(openHistoryDay(view, 5, QStringLiteral("20200720")));
    view.hide();
    QVERIFY(popUp->isHidden());
    cache->setDeepStyle();
}

void tst_KlineView::stackDropsTheBottomPane()
{
    KlineBottomView stack;
    // Five panes of 70 px: each keeps its least height.
    stack.resize(500, 350);
    QSignalSpy dropped(&stack, &KlineBottomView::hideInducatorType);
    for (quint32 type : { 0x1u, 0x8u, 0x10u, 0x20u, 0x80u, 0x100u }) {
        auto *pane = new KlineIndicatorView(&stack);
        pane->setInducatorType(type);
        stack.pushInducator(pane);
    }
    QCOMPARE(stack.panes.size(), 5);
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(dropped.first().first().value<quint32>(), 0x80u);
    QCOMPARE(stack.panes.last()->inducatorType, 0x100u);
    QCOMPARE(stack.panes.at(4)->geometry(), QRect(0, 280, 500, 70));
    stack.setIndexChecked(0, 160);
    QVERIFY(stack.panes.at(2)->selected);
    stack.setIndexChecked(0, 141);
    for (KlineIndicatorView *pane : stack.panes)
        QVERIFY(!pane->selected);
    // Lower, the stack keeps four panes at their least height and leaves the fifth out.
    stack.setNeedsLayout(500, 250);
    QCOMPARE(stack.shownPaneCount(), 4);
    QCOMPARE(stack.panes.at(3)->geometry(), QRect(0, 3 * 250 / 4, 500, 62));
    QVERIFY(stack.panes.at(3)->isVisibleTo(&stack));
    QVERIFY(!stack.panes.at(4)->isVisibleTo(&stack));
    QVERIFY(stack.panes.at(4)->geometry().isEmpty());
}

void tst_KlineView::paneScalesStandOnTheirLines_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("legendRows");
    const QList<QPair<const char *, uint>> types
        = { { "VOL", 0x1u }, { "成交额", 0x4u }, { "MACD", 0x8u }, { "KDJ", 0x10u },
              { "BIAS", 0x200u }, { "资金抄底", 0x400u }, { "游资动向", 0x40000u },
              { "陆股通持股", 0x1000000u }, { "机构控盘", 0x2000u }, { "宽度蓝短", 0x100000u } };
    // One, two and three grid rows: the least pane, a pane of a small window, a tall one.
    for (const auto &type : types) {
        for (int height : { 60, 120, 301 })
            QTest::addRow("%s-%d", type.first, height) << type.second << height << 1;
    }
    // A narrow chart box gives the volume legend a second line and the plot a lower top.
    QTest::addRow("VOL-two-line-legend-120") << 0x1u << 120 << 2;
    QTest::addRow("VOL-two-line-legend-301") << 0x1u << 301 << 2;
}

// Every pane at one, two and three grid rows: its scale labels stand beside a line of its grid,
// inside the pane and clear of each other; the frame's sides join its top and bottom lines; a
// guide stands at its labelled level on the scale the pane's lines are drawn on.
void tst_KlineView::paneScalesStandOnTheirLines()
{
    QFETCH(uint, type);
    QFETCH(int, height);
    QFETCH(int, legendRows);
    const QVector<KlineDescModel> bars = KlineTest::walk(7, 150);
    QList<BullBearTrendSigParam> records;
    QList<CapitalDDZDesc> flows;
    QList<HSHKPositionKline> holdings;
    QList<WidthIndicatorVlaue> widths;
    for (int i = 0; i < bars.size(); ++i) {
        const double wave = std::sin(i / 7.0);
        BullBearTrendSigParam record;
        record.iDate = int(bars.at(i).date);
        for (const char *key : { "KONGPAN", "BUYSIG", "VAR2", "CLOSE", "COST" })
            record.mValue.insert(QLatin1String(key), 40 * wave);
        record.mValue.insert(QStringLiteral("SELSIG"), -40 * wave);
        records << record;
        CapitalDDZDesc flow;
        flow.lTime = bars.at(i).date;
        flow.fMainBuy1 = float(1e6 * (1 + wave));
        flow.fMainSell1 = 1.5e6f;
        flows << flow;
        HSHKPositionKline holding;
        holding.iDate = int(bars.at(i).date);
        holding.lHoldVolume = 1000000 + i * 5000;
        holding.lCirculationVolume = 50000000;
        holdings << holding;
        WidthIndicatorVlaue width;
        width.lDate = bars.at(i).date;
        width.fValue = float(50 + 40 * wave);
        widths << width;
    }
    SecQuoteModel quote;
    quote.preClose = 10;
    quote.circShares = 1e8f;
    quote.lotSize = 100;

    KlineIndicatorView pane;
    pane.resize(700, height);
    pane.setInducatorType(type);
    pane.setLegendRows(legendRows);
    pane.setBaseQuoteInfo(quote);
    pane.setBullBearTrendSignalList(records);
    pane.setCapitalDDZDesc(flows);
    pane.setHoadStockList(holdings);
    pane.setWidthIndicatorList(widths);
    pane.setKLineDesc(bars, false);
    pane.setNeedsLayout();
    QImage picture(pane.size(), QImage::Format_ARGB32);
    picture.fill(QColor(CacheManager::instance()->backgroundColor));
    pane.render(&picture);
    picture.save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/kline-pane-%1.png").arg(QString::fromUtf8(QTest::currentDataTag())));

    RecordingPaintDevice device(pane.size());
    {
        QPainter painter(&device);
        pane.render(&painter);
    }
    const double left = pane.leftMargin;
    const double right = pane.leftMargin + pane.drawWidth;
    QVector<RecordedOp> rules; // lines across the plot: frame, grid and guides
    QVector<QLineF> sides;
    for (const RecordedOp &op : device.ops(RecordedOp::Line)) {
        const QLineF &line = op.line;
        if (qAbs(line.dy()) < 0.01 && qAbs(line.dx()) > 0.9 * pane.drawWidth)
            rules << op;
        else if (qAbs(line.dx()) < 0.01 && qAbs(line.dy()) > 10
            && (qAbs(line.x1() - left - 0.5) < 1 || qAbs(line.x1() - right - 0.5) < 1))
            sides << line;
    }
    QVERIFY(rules.size() >= 2);
    double frameTop = height;
    double frameBottom = 0;
    for (const RecordedOp &rule : rules) {
        frameTop = std::min(frameTop, rule.line.y1());
        frameBottom = std::max(frameBottom, rule.line.y1());
    }
    QVERIFY2(frameTop >= 0 && frameBottom <= height,
        qPrintable(QStringLiteral("lines at %1 … %2").arg(frameTop).arg(frameBottom)));
    QVERIFY2(frameBottom - frameTop >= pane.getDrawHeight() - 2,
        qPrintable(QStringLiteral("grid %1 … %2").arg(frameTop).arg(frameBottom)));
    for (const QLineF &side : sides) {
        QVERIFY2(qAbs(std::min(side.y1(), side.y2()) - frameTop) <= 1.5
                && qAbs(std::max(side.y1(), side.y2()) - frameBottom) <= 1.5,
            qPrintable(QStringLiteral("side at x %1 from %2 to %3, frame %4 … %5")
                           .arg(side.x1())
                           .arg(side.y1())
                           .arg(side.y2())
                           .arg(frameTop)
                           .arg(frameBottom)));
    }

    // The scale labels: the texts right of the plot.
    QVector<LabelTesting::PlacedText> labels;
    for (const LabelTesting::PlacedText &text : LabelTesting::placedTexts(&pane)) {
        if (text.box.left() >= right)
            labels << text;
    }
    QVERIFY(!labels.isEmpty());
    for (int i = 0; i < labels.size(); ++i) {
        const LabelTesting::PlacedText &label = labels.at(i);
        QVERIFY2(label.ink.top() >= -0.6 && label.ink.bottom() <= height + 0.6,
            qPrintable(QStringLiteral("\"%1\" at y %2 … %3 of %4")
                           .arg(label.text)
                           .arg(label.ink.top())
                           .arg(label.ink.bottom())
                           .arg(height)));
        // Beside a line across the plot, or a row's edge where the pane draws no line.
        QVector<double> levels;
        for (const RecordedOp &rule : rules)
            levels << rule.line.y1();
        for (int row = 0; row <= pane.rows; ++row)
            levels << frameTop + row * pane.rowHeight;
        const bool besideALine = std::any_of(levels.cbegin(), levels.cend(),
            [&](double y) { return y >= label.box.top() - 4 && y <= label.box.bottom() + 4; });
        QVERIFY2(besideALine,
            qPrintable(QStringLiteral("\"%1\" at y %2 … %3 by no line")
                           .arg(label.text)
                           .arg(label.box.top())
                           .arg(label.box.bottom())));
        for (int j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!label.ink.intersects(labels.at(j).ink),
                qPrintable(label.text + QStringLiteral(" on ") + labels.at(j).text));
    }

    // A dotted guide stands at the level its label names, on the pane's scale.
    const KLineIndexModel *model = pane.mainModel();
    for (const RecordedOp &rule : rules) {
        if (rule.pen.style() != Qt::DotLine || !model)
            continue;
        const double y = rule.line.y1();
        const auto label
            = std::find_if(labels.cbegin(), labels.cend(), [y](const LabelTesting::PlacedText &t) {
                  return t.box.top() <= y && y <= t.box.bottom();
              });
        QVERIFY2(label != labels.cend(), qPrintable(QStringLiteral("guide at %1").arg(y)));
        const double level = label->text.toDouble();
        const double expected = frameTop
            + (model->maxValue - level) / (model->maxValue - model->minValue)
                * pane.getDrawHeight();
        QVERIFY2(qAbs(y - expected) <= 2,
            qPrintable(
                QStringLiteral("%1 at %2, its level at %3").arg(label->text).arg(y).arg(expected)));
    }
}

void tst_KlineView::newStripLegendReadsTheNewestBar_data()
{
    QTest::addColumn<uint>("type");
    QTest::newRow("机构控盘") << 0x2000u;
    QTest::newRow("股性强弱") << 0x4000u;
    QTest::newRow("宽度蓝短") << 0x100000u;
}

// A signal or width strip added to the chart reads the newest bar until a cursor selects one.
void tst_KlineView::newStripLegendReadsTheNewestBar()
{
    QFETCH(uint, type);
    const QVector<KlineDescModel> bars = wave(120);
    QList<BullBearTrendSigParam> records;
    QList<WidthIndicatorVlaue> widths;
    for (int i = 0; i < bars.size(); ++i) {
        const double v = 40 * std::sin(i / 7.0);
        BullBearTrendSigParam record;
        record.iDate = int(bars.at(i).date);
        for (const char *key : { "KONGPAN", "BUYSIG", "VAR2", "CLOSE", "COST" })
            record.mValue.insert(QLatin1String(key), v);
        record.mValue.insert(QStringLiteral("SELSIG"), -v);
        records << record;
        WidthIndicatorVlaue width;
        width.lDate = bars.at(i).date;
        width.fValue = float(50 + v);
        widths << width;
    }
    KlineIndicatorView pane;
    pane.resize(900, 160);
    pane.setInducatorType(type);
    pane.setKLineDesc(bars, false);
    pane.setBullBearTrendSignalList(records);
    pane.setBullBearTrendSignal2List(records);
    pane.setBullBearTrendSignal3List(records);
    pane.setWidthIndicatorList(widths);
    pane.setNeedsLayout();
    QVERIFY(pane.drawCount > 0 && pane.drawCount < bars.size());
    const auto legend = [&pane] {
        RecordingPaintDevice device(pane.size());
        {
            QPainter painter(&device);
            pane.render(&painter);
        }
        QStringList texts;
        for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
            if (op.point.y() < pane.topMargin)
                texts << op.text;
        }
        return texts;
    };
    const QStringList added = legend();
    pane.setSelectedCandleIndex(long(pane.drawCount - 1));
    const QStringList newest = legend();
    pane.setSelectedCandleIndex(0);
    QVERIFY2(legend() != newest, qPrintable(newest.join(QLatin1Char(' '))));
    QCOMPARE(added, newest);
}

void tst_KlineView::pushesApplyAdjustmentAndLot()
{
    const QString code = QStringLiteral("0101600000");
    KlineView view;
    preparePanel(view, QSize(800, 500));
    view.setStockNameAndCode(QStringLiteral("Test"), code);
    view.secCodeModel.type = 1;
    view.setKLineDesc({ bar(20200812, 10, 10.5f, 9.5f, 10) });
    view.fuquanType = 2;
    view.dividendCode = code;
    view.dividendInfo.stBackFactor.fScale = 2;
    view.dividendInfo.stBackFactor.fOffset = 0.5f;
    view.quotePushed(quoteAt(code, 10, 3, 1000, 20200813, QTime(9, 31)));
    QCOMPARE(view.bars.size(), 2);
    QCOMPARE(view.bars.last().close, 20.5f);
    QCOMPARE(view.bars.last().volume, qint64(100000)); // the day's 1,000 lots, in shares
    // Same cumulative volume: nothing traded, nothing changes.
    view.quotePushed(quoteAt(code, 11, 3, 1000, 20200813, QTime(9, 32)));
    QCOMPARE(view.bars.last().close, 20.5f);
    // Another code's factor does not apply.
    view.dividendCode = QStringLiteral("0101600001");
    view.quotePushed(quoteAt(code, 11, 2, 1200, 20200813, QTime(9, 33)));
    QCOMPARE(view.bars.last().close, 11.0f);
    QCOMPARE(view.bars.last().volume, qint64(120000));
    // Outside the trading windows: ignored.
    view.quotePushed(quoteAt(code, 12, 2, 1400, 20200813, QTime(12, 0)));
    QCOMPARE(view.bars.last().close, 11.0f);
    // An index's bars count lots, as its quotes do.
    view.secCodeModel.type = 5;
    view.quotePushed(quoteAt(code, 11.5f, 2, 1600, 20200813, QTime(13, 1)));
    QCOMPARE(view.bars.last().volume, qint64(1600));
    // Other codes pass by.
    view.quotePushed(quoteAt(QStringLiteral("0101600001"), 15, 2, 9000, 20200813, QTime(13, 2)));
    QCOMPARE(view.bars.last().close, 11.5f);
}

void tst_KlineView::infoBoxFollowsOnlyTheNewestBar()
{
    const QString code = QStringLiteral("0101600000");
    KlineView view;
    QVERIFY(showPanel(view, QSize(800, 500)));
    view.setStockNameAndCode(QStringLiteral("Test"), code);
    view.secCodeModel.type = 1;
    view.setKLineDesc(wave(50, 20200601));
    const qint64 lastDate = view.bars.last().date;
    const int date = int(lastDate);
    view.hoverPanel->show();
    view.cursorIndex = 10; // not the newest bar
    view.hoverPanel->valueList.clear();
    view.quotePushed(quoteAt(code, 20, 3, 1000, date, QTime(10, 0)));
    view.quotePushed(quoteAt(code, 21, 3, 2000, date, QTime(10, 1)));
    QVERIFY(view.hoverPanel->valueList.isEmpty());
    view.cursorIndex = view.bars.size() - 1 - view.startIndex;
    view.quotePushed(quoteAt(code, 22.5f, 3, 3000, date, QTime(10, 2)));
    QCOMPARE(view.hoverPanel->valueList.value(2), QStringLiteral("22.50"));
}

void tst_KlineView::crossHairNamesItsBarAfterANewBar_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("lastMinute");
    QTest::addColumn<QDateTime>("pushed");
    QTest::addColumn<int>("slotsBack");
    QTest::addColumn<QString>("label");
    const auto at = [](int day, int hour, int minute, int second) {
        return QDateTime(QDate(2020, 8, day), QTime(hour, minute, second));
    };
    // held 400 bars: the chart shows the newest and scrolls by one with a new bar; 30 or 10: it
    // shows them all and draws the new bar right of them.
    QTest::newRow("1-minute, morning, newest, scrolled")
        << int(E_KLT_1_MIN) << 400 << 602 << at(13, 10, 2, 30) << 0
        << QStringLiteral("08-13 10:03");
    QTest::newRow("1-minute, across lunch, newest, scrolled")
        << int(E_KLT_1_MIN) << 400 << 690 << at(13, 13, 0, 5) << 0 << QStringLiteral("08-13 13:01");
    QTest::newRow("1-minute, after a gap, newest, scrolled") << int(
        E_KLT_1_MIN) << 400 << 605 << at(13, 10, 9, 10) << 0 << QStringLiteral("08-13 10:10");
    QTest::newRow("1-minute, across lunch, older bar, scrolled")
        << int(E_KLT_1_MIN) << 400 << 690 << at(13, 13, 0, 5) << 2 << QStringLiteral("08-13 11:29");
    QTest::newRow("1-minute, morning, newest, not scrolled")
        << int(E_KLT_1_MIN) << 30 << 602 << at(13, 10, 2, 30) << 0 << QStringLiteral("08-13 10:02");
    QTest::newRow("1-minute, after a gap, older bar, not scrolled")
        << int(E_KLT_1_MIN) << 30 << 605 << at(13, 10, 9, 10) << 3 << QStringLiteral("08-13 10:02");
    QTest::newRow("5-minute, across lunch, newest, scrolled") << int(
        E_KLT_5_MIN) << 400 << 690 << at(13, 13, 0, 30) << 0 << QStringLiteral("08-13 13:05");
    QTest::newRow("5-minute, across lunch, newest, not scrolled")
        << int(E_KLT_5_MIN) << 10 << 690 << at(13, 13, 0, 30) << 0 << QStringLiteral("08-13 11:30");
    QTest::newRow("day, next day, newest, scrolled")
        << int(E_KLT_DAY) << 400 << 0 << at(13, 9, 31, 0) << 0
        << QStringLiteral("2020/08/13 星期四");
}

// A push that opens a bar leaves the cross-hair where it stands: its date label and info box name
// the bar then under it, the one a hover there shows, across lunch and gaps alike.
void tst_KlineView::crossHairNamesItsBarAfterANewBar()
{
    QFETCH(int, period);
    QFETCH(int, held);
    QFETCH(int, lastMinute);
    QFETCH(QDateTime, pushed);
    QFETCH(int, slotsBack);
    QFETCH(QString, label);
    const QString code = QStringLiteral("0101600000");
    KlineView view;
    QVERIFY(showStockPanel(view, code));
    view.klineType = period;
    view.candleView->setKlineType(period);
    view.setKLineDesc(barsUpTo(held, period, lastMinute));
    view.setNeedsLayout(false);
    QCoreApplication::processEvents();
    QCOMPARE(view.bars.size() > view.drawCount, held == 400);

    const qint64 slot = view.bars.size() - 1 - view.startIndex - slotsBack;
    const QPointF place(
        view.leftMargin + (view.candleWidth + view.candleSpace) * slot + view.candleWidth * 0.5,
        view.topMargin + 30);
    const auto hover = [&view, &place] {
        QHoverEvent move(QEvent::HoverMove, place, place);
        QCoreApplication::sendEvent(&view, &move);
    };
    hover();
    QVERIFY(view.dateLabel->isVisible());
    const QString before = view.dateLabel->text();

    const int date = ChinaTime::dateNumber(pushed.date());
    view.quotePushed(quoteAt(code, 20.1f, 5, 1000, date, pushed.time()));
    QCOMPARE(view.bars.size(), held + 1);
    QCOMPARE(view.dateLabel->text(), label);
    const QStringList values = view.hoverPanel->valueList;
    // What a hover on the same place shows.
    hover();
    QCOMPARE(view.dateLabel->text(), label);
    QCOMPARE(values, view.hoverPanel->valueList);
    QCOMPARE(before == label, view.bars.size() <= view.drawCount);
}

void tst_KlineView::pushRepaintsOnlyTheNewestColumns()
{
    const QString code = QStringLiteral("0101600000");
    KlineView view;
    QVERIFY(showStockPanel(view, code));
    view.setInducatorType(0x2);
    view.setInducatorType(0x8);
    QVector<KlineDescModel> bars = wave(400, 20180101);
    bars.last().volume = bars[bars.size() - 2].volume = 1; // room for the push's volume
    view.setKLineDesc(bars);
    view.setNeedsLayout(false);
    QCoreApplication::processEvents();
    PaintSpy candle(view.candleView);
    PaintSpy volume(view.bottomView->panes.at(0));
    const int date = int(view.bars.last().date);
    const float inside = (view.bars.last().high + view.bars.last().low) / 2;
    view.quotePushed(quoteAt(code, inside, 1, 100, date, QTime(10, 0)));
    view.quotePushed(quoteAt(code, inside, 1, 110, date, QTime(10, 1)));
    // The panel reports what it invalidated: the newest columns and the legend lines only.
    const QRegion reported = view.lastPushRegion;
    QVERIFY(reported != QRegion(view.rect()));
    QVERIFY(!reported.contains(QPoint(100, view.candleView->height() / 2)));
    QVERIFY(reported.boundingRect().left() == 0); // the legend lines span the width
    QTRY_VERIFY_WITH_TIMEOUT(!candle.regions.isEmpty(), 60000);
    QRegion painted;
    for (const QRegion &region : candle.regions)
        painted += region;
    KlineCandleView *pane = view.candleView;
    const int midY = int(pane->topMargin + pane->plotHeight() / 2);
    const qint64 newestSlot = view.bars.size() - 1 - pane->firstVisible();
    QVERIFY(painted.contains(QPoint(int(pane->slotX(newestSlot)) + 4, midY)));
    QVERIFY(painted.contains(QPoint(int(pane->slotX(newestSlot - 1)) + 4, midY)));
    QVERIFY(painted.contains(QPoint(500, 10))); // the legend line
    QVERIFY(!painted.contains(QPoint(int(pane->slotX(10)), midY)));
    QVERIFY(!painted.contains(QPoint(int(pane->slotX(newestSlot - 5)), midY)));
    QRegion panePainted;
    for (const QRegion &region : volume.regions)
        panePainted += region;
    const QWidget *volumePane = view.bottomView->panes.at(0);
    QVERIFY(!panePainted.isEmpty());
    QVERIFY(!panePainted.contains(QPoint(100, volumePane->height() - 5)));
}

void tst_KlineView::pushReadsOneBarListAndMatchesAFullCalculation_data()
{
    QTest::addColumn<bool>("boll");
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("newDay");
    QTest::newRow("MA, more bars than fit, same day") << false << 400 << false;
    QTest::newRow("MA, more bars than fit, next day") << false << 400 << true;
    QTest::newRow("MA, fewer bars than fit, same day") << false << 30 << false;
    QTest::newRow("MA, fewer bars than fit, next day") << false << 30 << true;
    QTest::newRow("BOLL, more bars than fit, same day") << true << 400 << false;
    QTest::newRow("BOLL, fewer bars than fit, next day") << true << 30 << true;
}

void tst_KlineView::pushReadsOneBarListAndMatchesAFullCalculation()
{
    QFETCH(bool, boll);
    QFETCH(int, held);
    QFETCH(bool, newDay);
    const QString code = QStringLiteral("0101600000");
    KlineView view;
    QVERIFY(showStockPanel(view, code));
    view.setInducatorType(0x8);
    KlineCandleView *candle = view.candleView;
    if (boll)
        candle->setBoolShow(true);
    else
        candle->setMAShow(true);
    view.setKLineDesc(wave(held, 20180101));
    view.setNeedsLayout(false);
    QCoreApplication::processEvents();

    const KlineDescModel *before = view.bars.constData();
    const KlineDescModel last = view.bars.constLast();
    const QDate day = QDate::fromString(QString::number(last.date), QStringLiteral("yyyyMMdd"));
    const QDate pushDay = newDay ? day.addDays(1) : day;
    const int date = pushDay.year() * 10000 + pushDay.month() * 100 + pushDay.day();
    // Above every close: the newest averages and bands move, and the price range with them.
    view.quotePushed(quoteAt(code, last.high + 3.0f, 5, 1000, date, QTime(10, 0)));
    QCOMPARE(view.bars.size(), held + (newDay ? 1 : 0));
    QCOMPARE(view.bars.constLast().close, last.high + 3.0f);
    if (!newDay)
        QCOMPARE(view.bars.constData(), before); // written in place, no list copied

    // Every pane and model reads the panel's own list.
    QCOMPARE(candle->bars().constData(), view.bars.constData());
    for (KlineIndicatorView *pane : view.bottomView->panes) {
        QCOMPARE(pane->bars().constData(), view.bars.constData());
        QVERIFY(pane->mainModel());
        QCOMPARE(pane->mainModel()->bars().constData(), view.bars.constData());
    }

    // What the push left equals a calculation over the whole list.
    const float top = candle->topPrice, bottom = candle->bottomPrice;
    const QMap<int, QList<float>> averages
        = candle->maModel ? candle->maModel->maSeries : QMap<int, QList<float>>();
    QList<float> bands[3];
    if (candle->bollModel) {
        bands[0] = candle->bollModel->ma20List;
        bands[1] = candle->bollModel->upperList;
        bands[2] = candle->bollModel->lowerList;
    }
    QVERIFY(boll ? !bands[0].isEmpty() : !averages.value(5).isEmpty());
    candle->reCalculate();
    QCOMPARE(candle->topPrice, top);
    QCOMPARE(candle->bottomPrice, bottom);
    if (candle->maModel)
        QCOMPARE(candle->maModel->maSeries, averages);
    if (candle->bollModel) {
        QCOMPARE(candle->bollModel->ma20List, bands[0]);
        QCOMPARE(candle->bollModel->upperList, bands[1]);
        QCOMPARE(candle->bollModel->lowerList, bands[2]);
    }
}

QTEST_MAIN(tst_KlineView)
#include "tst_klineview.moc"
