// The intraday indicator panes: worked examples, history continuity, pushed minutes against a
// full calculation, degenerate inputs and recorded drawing in both skins.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "model/index/bollfsmodel.h"
#include "model/index/indexbsmodel.h"
#include "model/index/kdjfsmodel.h"
#include "model/index/macdfsmodel.h"
#include "model/index/obvfsmodel.h"
#include "model/index/quantityradiofsmodel.h"
#include "model/index/quoteadaptddzfsmodel.h"
#include "model/index/rsifsmodel.h"
#include "model/index/volumnfsmodel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace Viroz;

namespace {

// The volume ratio pane computes its line for the first code and draws a not-supported notice for
// the second. Tests that set no stockCode do not depend on either.
const QString kStock = QStringLiteral("0101600000");
const QString kIndex = QStringLiteral("0105000001");

// Points built without a time all carry 570, so worked examples made this way rest on the order of
// the list, not on the clock.
TrendDescModel minute(float price, qint64 volume = 100, int time = 570)
{
    TrendDescModel point;
    point.time = time;
    point.price = price;
    point.volume = volume;
    return point;
}

// The time is written as hours, minutes and seconds in one number, 92030 for 09:20:30. The matched
// quantity goes to totalVolume and the two unmatched sides to buyVolume and sellVolume; volume
// keeps its default.
TrendDescModel tick(int time, qint64 matched, qint64 buy, qint64 sell)
{
    TrendDescModel point;
    point.time = time;
    point.price = 10;
    point.totalVolume = matched;
    point.buyVolume = buy;
    point.sellVolume = sell;
    return point;
}

// Each minute gets the default volume of 100, so only the prices can move the indicators that are
// tested with this list.
QList<TrendDescModel> minutes(const QList<float> &prices)
{
    QList<TrendDescModel> points;
    for (float price : prices)
        points.append(minute(price));
    return points;
}

// A wandering price and volume path: deterministic, with flat stretches and reversals.
QList<TrendDescModel> path(int count, int salt)
{
    QList<TrendDescModel> points;
    float price = 10;
    for (int i = 0; i < count; ++i) {
        // Gives a step from -5 to 5, which moves the price by at most 0.05. For i = 0 and salt 1
        // it is 13 % 11 - 5 = -3, so the first price is 9.97.
        const int step = (i * 7 + salt * 13) % 11 - 5;
        // Every ninth minute repeats the previous price. The steps add up to zero over 99 points,
        // the skipped ones as well, so long paths stay near 10 instead of drifting.
        if (i % 9 != 4)
            price += 0.01f * step;
        // Volumes run from 100 to 999 and are never zero. The time starts again after 241 points,
        // so one call can supply several days in a row.
        TrendDescModel point = minute(price, 100 + (i * 37 + salt) % 900, 570 + i % 241);
        point.buyVolume = (i * 53 + salt) % 700;
        point.sellVolume = (i * 29 + salt * 3) % 600;
        points.append(point);
    }
    return points;
}

// Copies the raw memory of the elements, so it suits lists of plain numbers only. In a struct,
// padding bytes would take part in the comparison.
template<typename T>
QByteArray bytes(const QList<T> &list)
{
    QByteArray result;
    for (const T &value : list)
        result.append(reinterpret_cast<const char *>(&value), sizeof(value));
    return result;
}

// The double parameter converts whatever is passed, so equal values give equal bytes whatever type
// the field has. Comparing bytes also tells 0.0 from -0.0, which a comparison with == would not.
QByteArray bytesOf(double value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof(value));
}

// Every computed series and the range, bit for bit.
QByteArray fingerprint(const TrendIndexModel &model)
{
    // The range comes first and is taken for every model. A model type that none of the branches
    // below matches would be compared by its range alone, so a new pane needs its own branch here.
    QByteArray result = bytesOf(model.maxValue) + bytesOf(model.minValue);
    if (auto m = dynamic_cast<const VolumnFSModel *>(&model)) {
        // Bars are written field by field, which keeps anything else in the struct, such as
        // padding, out of the fingerprint.
        for (const VolumnBar &bar : m->volumnList)
            result += bytesOf(bar.volumn) + QByteArray::number(bar.move);
    } else if (auto m = dynamic_cast<const MACDFSModel *>(&model)) {
        result += bytes(m->diffList) + bytes(m->deaList) + bytes(m->macdList);
    } else if (auto m = dynamic_cast<const KDJFSModel *>(&model)) {
        result += bytes(m->kList) + bytes(m->dList) + bytes(m->jList);
    } else if (auto m = dynamic_cast<const RSIFSModel *>(&model)) {
        result += bytes(m->rsi1List) + bytes(m->rsi2List) + bytes(m->rsi3List);
    } else if (auto m = dynamic_cast<const BOLLFSModel *>(&model)) {
        result += bytes(m->bbiList) + bytes(m->uprList) + bytes(m->dwnList);
    } else if (auto m = dynamic_cast<const OBVFSModel *>(&model)) {
        result += bytes(m->obvList);
    } else if (auto m = dynamic_cast<const quantityradioFSModel *>(&model)) {
        result += bytes(m->qrrList) + bytes(m->avgVolumnList);
    } else if (auto m = dynamic_cast<const IndexBSModel *>(&model)) {
        result += bytes(m->strengthList);
    } else if (auto m = dynamic_cast<const QuoteAdaptDDZFSModel *>(&model)) {
        result += bytes(m->netList) + bytes(m->buyList) + bytes(m->sellList);
    }
    return result;
}

using Factory = std::function<TrendIndexModel *()>;

// With the default width, the two margins leave 480 pixels. Over the 240 steps between 241 minutes
// that is 2 pixels a minute, which linePaneDrawn relies on. Tests with an auction area set its
// width and tick count after this call.
void layOut(TrendIndexModel &model, float width = 600, float height = 200)
{
    model.leftMargin = 60;
    model.rightMargin = 60;
    model.setGridCount(2);
    model.columnCount = 4;
    model.setChartPos(width, height);
}

// Tests that must tell apart labels standing on one base line walk device.ops(RecordedOp::Text)
// instead of using this list.
QStringList texts(const RecordingPaintDevice &device)
{
    QStringList result;
    for (const RecordedOp &op : device.texts())
        result.append(op.text);
    return result;
}

} // namespace

// Both declarations are needed for the data columns: Factory is a column type itself, and
// declaring TrendDescModel makes QList<TrendDescModel> usable as one. They must stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Factory)
Q_DECLARE_METATYPE(TrendDescModel)

class tst_IntradayIndicators : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, and cleanup() after each test function and
    // each data row.
    void initTestCase();
    void cleanup();

    void volumeColours();
    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once per row.
    void volumeLabels_data();
    void volumeLabels();
    void auctionScale();
    void auctionWithoutMinutesLabelsTheLeftAlone();
    void auctionTicksDrawn_data();
    void auctionTicksDrawn();
    void kdjWorkedExample();
    void rsiWorkedExample();
    void bollWorkedExample();
    void obvWorkedExample();
    void volumeRatioWorkedExample();
    void hotMoneySingleKind();
    void hotMoneySummedKind();
    void indexStrength();

    void historyContinuity_data();
    void historyContinuity();
    void pushedMinutesMatchCalculate_data();
    void pushedMinutesMatchCalculate();
    void pushedHotMoneyMatchesCalculate();
    void degenerateInputsDrawSafely_data();
    void degenerateInputsDrawSafely();
    void linePaneDrawn_data();
    void linePaneDrawn();

private:
    // Stands in for the home directory while the tests run. The directory is deleted together with
    // the test object.
    QTemporaryDir m_home;
};

void tst_IntradayIndicators::initTestCase()
{
    // Set before this class first asks for the CacheManager, so that whatever looks up HOME from
    // then on finds the temporary directory and not the user's own.
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

void tst_IntradayIndicators::cleanup()
{
    // Kept in a named variable so that it lives until the end of this function; as an unnamed
    // temporary it would be gone before the skin is reset.
    const auto step = endStep();

    // A failing QCOMPARE returns from the test at once, so the tests that switch to the classic
    // skin leave the way back to this function. Otherwise the next test would compare dark colours
    // against the classic palette.
    CacheManager::instance()->setDeepStyle();
}

void tst_IntradayIndicators::volumeColours()
{
    VolumnFSModel model;
    // Each bar is coloured by the price against the minute before: the first has none and is
    // neutral, then come a rise, an unchanged price and a fall.
    model.calculate(minutes({ 10.00f, 10.02f, 10.02f, 10.01f }), 0, 241);
    QCOMPARE(model.volumnList.size(), 4);
    const auto colourOf = [&model](int i) {
        // The palette is looked up at each call, not when the lambda is made, so the same lambda
        // serves both skins below.
        return VolumnFSModel::barColor(model.volumnList.at(i), IndexPalette::current());
    };
    QCOMPARE(colourOf(0), QColor("#d3d8df"));
    QCOMPARE(colourOf(1), QColor("#fa2933"));
    QCOMPARE(colourOf(2), QColor("#d3d8df"));
    QCOMPARE(colourOf(3), QColor("#00c2cb"));

    // The bars already computed take the new skin's colours: nothing is computed again.
    CacheManager::instance()->setClassicStyle();
    QCOMPARE(colourOf(1), QColor("#f0f888"));
    QCOMPARE(colourOf(3), QColor("#54ffff"));
}

void tst_IntradayIndicators::volumeLabels_data()
{
    // The labels are those of one side from top to bottom. The last column is what the right-hand
    // cursor scale reads at the top of the pane.
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("cursorTop");

    // Whole hands read without decimals; only a scale in 万 has them.
    // Before the first trade the scale has no range: its foot alone is labelled, not every row.
    QTest::newRow("nothing traded") << qint64(0) << QStringList { "0" } << "0";
    // Two grid rows give three labels: the largest volume, its half and the foot.
    QTest::newRow("800") << qint64(800) << QStringList { "800", "400", "0" } << "800";
    QTest::newRow("8000") << qint64(8000) << QStringList { "8000", "4000", "0" } << "8000";
    // The labels change to 万 from 10000 on, while the cursor text still shows exactly 10000 in
    // full. This row holds that boundary in place.
    QTest::newRow("10000 in 万, cursor not divided")
        << qint64(10000) << QStringList { "1.00", "0.50", "万" } << "10000";
    // 12,345,678 / 10,000 is 1234.57, shown as 1235, and its half 617.28 is shown as 617: figures
    // this large lose their decimals even in 万.
    QTest::newRow("12,345,678") << qint64(12345678) << QStringList { "1235", "617", "万" }
                                << "1235";
}

void tst_IntradayIndicators::volumeLabels()
{
    QFETCH(qint64, largest);
    QFETCH(QStringList, labels);
    QFETCH(QString, cursorTop);

    VolumnFSModel model;
    layOut(model);
    // The largest volume comes second, so the scale has to be found over the whole list and not
    // taken from the first minute.
    model.calculate({ minute(10, largest / 2), minute(10, largest) }, 0, 241);
    RecordingPaintDevice device(QSize(600, 200));
    {
        // The painter lives in its own block so that it has finished with the device before the
        // recorded operations are read.
        QPainter painter(&device);
        model.drawGrid(&painter);
    }
    // Each label by itself: the two feet share a base line.
    QStringList drawn;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        drawn << op.text;
        QCOMPARE(op.pen.color(), QColor("#d3d8df"));
    }
    // The same labels are expected twice, the left side's complete set and then the right side's.
    QCOMPARE(drawn, labels + labels);
    // The pane's top pixel row reads the largest volume.
    QCOMPARE(model.getRightScale(model.height - 1 - int(model.height - model.top - 1)), cursorTop);
    // The argument counts pixels from the top, so height - 1 is the bottom row, where the scale
    // reads zero.
    QCOMPARE(model.getRightScale(model.height - 1),
        QStringLiteral("0") + (cursorTop.contains('.') ? ".00" : ""));
}

void tst_IntradayIndicators::auctionScale()
{
    VolumnFSModel model;
    layOut(model);
    model.openAutionTick = true;
    model.autionWidth = 60;
    // Tells the model how many points at the head of the list are auction ticks. Of the four
    // points below, three therefore go to autionTickList and one to volumnList.
    model.trendTickCount = 3;
    const QList<TrendDescModel> ticks { tick(91500, 200, 100, 0), tick(92030, 500, 0, 120),
        tick(92600, 300, 300, 0) };
    model.calculate(ticks + QList<TrendDescModel> { minute(10, 800) }, 0, 241);
    // The largest matched quantity, 500, and the largest unmatched one, 300, come from different
    // ticks. Their sum with a fifth added is 800 × 1.2 = 960. Taking the sum tick by tick would
    // give at most 620 × 1.2 = 744.
    QCOMPARE(model.autionMaxVolumn, 960.0);
    QCOMPARE(model.autionTickList.size(), 3);
    QCOMPARE(model.volumnList.size(), 1);
    QCOMPARE(model.getLeftScale(50), QString());

    // Records into a new device on each call, so the first text always belongs to the latest
    // calculation. The left side's labels are drawn first, which makes that text the top left one.
    const auto topLeftLabel = [&] {
        RecordingPaintDevice device(QSize(600, 200));
        {
            QPainter painter(&device);
            model.drawGrid(&painter);
        }
        return texts(device).first();
    };
    QCOMPARE(topLeftLabel(), QStringLiteral("960"));
    // Minute volumes in 万 do not lend their decimals to the auction's whole hands.
    model.calculate(ticks + QList<TrendDescModel> { minute(10, 50000) }, 0, 241);
    QCOMPARE(topLeftLabel(), QStringLiteral("960"));
}

// In the call auction the pane's bars are its ticks, measured on the left; no minute has a
// volume yet, and the right scale shows no figure rather than a lone 0 beside the left's.
void tst_IntradayIndicators::auctionWithoutMinutesLabelsTheLeftAlone()
{
    VolumnFSModel model;
    layOut(model);
    model.openAutionTick = true;
    model.autionWidth = 60;
    model.trendTickCount = 2;
    // The list holds exactly the two ticks that trendTickCount announces, so no point is left over
    // for the minute bars.
    model.calculate({ tick(91500, 200, 100, 0), tick(92030, 500, 0, 120) }, 0, 241);
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.drawGrid(&painter);
    }
    // (500 + 120) × 1.2 = 744 and its half is 372. Three texts in all also show that the right
    // side adds none.
    QCOMPARE(texts(device), (QStringList { "744", "372", "0" }));
    for (const RecordedOp &op : device.ops(RecordedOp::Text))
        QVERIFY(op.point.x() < model.leftMargin);
    // Before the auction's first match both sides label their foot alike.
    model.trendTickCount = 0;
    // openAutionTick stays on and only the ticks are gone, which is the state of the pane before
    // the first match arrives.
    model.calculate({}, 0, 241);
    RecordingPaintDevice before(QSize(600, 200));
    {
        QPainter painter(&before);
        model.drawGrid(&painter);
    }
    // Each by itself: the two feet share a base line.
    QStringList feet;
    for (const RecordedOp &op : before.ops(RecordedOp::Text))
        feet << op.text;
    QCOMPARE(feet, (QStringList { "0", "0" }));
}

void tst_IntradayIndicators::auctionTicksDrawn_data()
{
    // The rise colour belongs to the unmatched buy bar and differs from that of a rising volume
    // bar, which volumeColours() expects as #fa2933 in the dark skin. The falling colour is the
    // same for both.
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("rise");
    QTest::addColumn<QString>("fallingBar");

    QTest::newRow("dark") << 1 << "#d1252d"
                          << "#00c2cb";
    QTest::newRow("classic") << 2 << "#ff3232"
                             << "#54ffff";
}

void tst_IntradayIndicators::auctionTicksDrawn()
{
    QFETCH(int, skin);
    QFETCH(QString, rise);
    QFETCH(QString, fallingBar);
    // The dark rows need no switch, because initTestCase() and cleanup() leave the dark skin set.
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();

    VolumnFSModel model;
    layOut(model);
    model.openAutionTick = true;
    // Sixty pixels cover the ten minutes from 09:15 to 09:25, one pixel for every ten seconds.
    // 09:20:30 is 330 seconds in and stands at 60 + 33 = 93; 09:22:00 is 420 seconds in and stands
    // at 60 + 42 = 102.
    model.autionWidth = 60;
    model.trendTickCount = 4;
    // The largest matched quantity is 500 and the largest unmatched one 300, so the scale's top is
    // 960 again, the divisor in the lengths below.
    model.calculate({ tick(91500, 200, 100, 0), tick(92030, 500, 0, 120), tick(92200, 100, 0, 0),
                        tick(92600, 300, 300, 0) },
        0, 241);
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 241);
    }
    const double plot = 2 * model.rowHeight; // 198, the pane has no title row
    const QVector<RecordedOp> lines = device.ops(RecordedOp::Line);
    // A tick draws its matched bar and, if something is left unmatched, a second bar: 2 + 2 + 1 +
    // 2 = 7. The indexes below follow that order.
    QCOMPARE(lines.size(), 7);
    // The first tick stands at the left margin, neutral, whatever it carries.
    QCOMPARE(lines.at(0).line, QLineF(60, plot, 60, plot - 200 * plot / 960));
    QCOMPARE(lines.at(0).pen.color(), QColor("#d3d8df"));
    // The unmatched bar grows down from the top edge while the matched bar grows up from the foot:
    // 100 × 198 / 960 is about 20.6 pixels.
    QCOMPARE(lines.at(1).line, QLineF(60, 0, 60, 100 * plot / 960));
    // 09:20:30: unmatched sell only, hanging from the top in the falling-bar colour.
    QCOMPARE(lines.at(2).line, QLineF(93, plot, 93, plot - 500 * plot / 960));
    QCOMPARE(lines.at(3).line, QLineF(93, 0, 93, 120 * plot / 960));
    QCOMPARE(lines.at(3).pen.color(), QColor(fallingBar));
    // Nothing unmatched: only the matched bar, neutral.
    QCOMPARE(lines.at(4).line.x1(), 60.0 + 42);
    QCOMPARE(lines.at(4).pen.color(), QColor("#d3d8df"));
    // After 09:25 a tick stands on the area's right edge; buyers left over: rise colour.
    QCOMPARE(lines.at(5).line.x1(), 120.0);
    QCOMPARE(lines.at(6).pen.color(), QColor(rise));
}

void tst_IntradayIndicators::kdjWorkedExample()
{
    KDJFSModel model;
    // In the second minute the price is at the top of its range, 100: K = 100 / 3 = 33.33, D =
    // 33.33 / 3 = 11.11 and J = 3K - 2D = 77.78. In the third it is halfway, 50: K = 33.33 × 2/3 +
    // 50 / 3 = 38.89, D = 20.37 and J = 75.93.
    model.calculate(minutes({ 10, 11, 10.5f }), 0, 241);
    const QList<double> k { 0, 33.33, 38.89 };
    const QList<double> d { 0, 11.11, 20.37 };
    const QList<double> j { 0, 77.78, 75.93 };
    for (int i = 0; i < 3; ++i) {
        // The expected values are rounded to two decimals, so both sides are compared as text of
        // that length.
        QCOMPARE(QString::number(model.kList.at(i), 'f', 2), QString::number(k.at(i), 'f', 2));
        QCOMPARE(QString::number(model.dList.at(i), 'f', 2), QString::number(d.at(i), 'f', 2));
        QCOMPARE(QString::number(model.jList.at(i), 'f', 2), QString::number(j.at(i), 'f', 2));
    }
    QCOMPARE(model.minValue, 0.0);
    QCOMPARE(model.maxValue, model.jList.at(1));

    // A flat price has no high-low range to divide by, and all three lines stay at 0. The scale
    // would then have no height, so its lower end moves down by one.
    model.calculate(minutes({ 10, 10, 10, 10 }), 0, 241);
    QCOMPARE(model.maxValue, 0.0);
    QCOMPARE(model.minValue, -1.0);
}

void tst_IntradayIndicators::rsiWorkedExample()
{
    RSIFSModel model;
    model.calculate(minutes({ 10, 11, 10.5f }), 0, 241);
    for (const QList<float> *series : { &model.rsi1List, &model.rsi2List, &model.rsi3List }) {
        QCOMPARE(series->size(), 3);
        QCOMPARE(series->at(0), 0.0f);
        // Up to the second minute there have only been gains, so the ratio of gains to all
        // movement is 100 whatever the period.
        QCOMPARE(QString::number(series->at(1), 'f', 2), QStringLiteral("100.00"));
    }
    // A gain of 1 is followed by a loss of 0.5. The older movement weighs N - 1 parts: with N = 6
    // the ratio is (5/6) / (5/6 + 0.5) = 62.5%. Periods of 12 and 24 give 64.71 and 65.71 in the
    // same way.
    QCOMPARE(QString::number(model.rsi1List.at(2), 'f', 2), QStringLiteral("62.50"));
    QCOMPARE(QString::number(model.rsi2List.at(2), 'f', 2), QStringLiteral("64.71"));
    QCOMPARE(QString::number(model.rsi3List.at(2), 'f', 2), QStringLiteral("65.71"));
    QCOMPARE(float(model.maxValue), 100.0f);
    // The first minute's 0 is a placeholder and stays out of the range; counted in, it would make
    // the minimum 0.
    QCOMPARE(model.minValue, 62.5);

    // Without any movement the ratio has a zero denominator. The lines stay at 0 and the range
    // opens upwards to 1.
    model.calculate(minutes({ 10, 10, 10 }), 0, 241);
    QCOMPARE(model.minValue, 0.0);
    QCOMPARE(model.maxValue, 1.0);
    // Rising every minute: 100 but for the last bit of single precision, widened down to 0.
    model.calculate(minutes({ 10, 11, 12 }), 0, 241);
    QCOMPARE(model.minValue, 0.0);
    QVERIFY(std::fabs(model.maxValue - 100) < 1e-4);
}

void tst_IntradayIndicators::bollWorkedExample()
{
    BOLLFSModel model;
    QList<float> rising;
    for (int i = 1; i <= 24; ++i)
        rising.append(i);
    model.calculate(minutes(rising), 0, 241);
    QCOMPARE(model.bbiList.size(), 24);
    QCOMPARE(model.bbiList.at(22), 0.0);
    // The average of the means over 3, 6, 12 and 24 minutes: (23 + 21.5 + 18.5 + 12.5) / 4 =
    // 18.875. The longest mean needs 24 minutes, which is why index 22 is still 0.
    QCOMPARE(model.bbiList.at(23), 18.875);
    // The bands start at index 33, and the places before it are filled even when fewer minutes
    // exist. The list can therefore be longer than the 24 minutes given, so its size must not be
    // taken for the number of minutes.
    QCOMPARE(model.uprList.size(), 33);
    QCOMPARE(model.maxValue, 18.875);
    // Only one middle value exists, so the range has no height and is widened by one downwards.
    // The zeros before it are not counted.
    QCOMPARE(model.minValue, 17.875);

    model.calculate(minutes(QVector<float>(34, 10).toList()), 0, 241);
    // With 34 minutes the bands have their first value. Equal prices have no deviation, so both
    // bands fall on the middle line.
    QCOMPARE(model.uprList.at(33), 10.0);
    QCOMPARE(model.dwnList.at(33), 10.0);
    QCOMPARE(model.maxValue, 10.0);
    QCOMPARE(model.minValue, 9.0);

    model.calculate(minutes(QVector<float>(23, 10).toList()), 0, 241);
    // One minute short of the longest mean there is no value at all, and the range keeps its unset
    // marker.
    QCOMPARE(model.maxValue, UNSET_MAX_VALUE);
}

void tst_IntradayIndicators::obvWorkedExample()
{
    OBVFSModel model;
    model.calculate(
        { minute(10, 100), minute(10.1f, 200), minute(10.05f, 300), minute(10.05f, 400) }, 0, 241);
    // A price change moves the line by the volume of all minutes so far, in hundreds: up by (100 +
    // 200) / 100 = 3, then down by 600 / 100 = 6 to -3. An unchanged price leaves it where it is.
    QCOMPARE(model.obvList, (QList<double> { 0, 3, -3, -3 }));
    QCOMPARE(model.maxValue, 3.0);
    QCOMPARE(model.minValue, -3.0);
    QCOMPARE(model.totalVolumn, qint64(0));

    model.calculate({ minute(10, 100), minute(10.1f, 150), minute(10.1f, 0) }, 0, 241);
    QCOMPARE(model.obvList, (QList<double> { 0, 2.5, 2.5 }));
    // The first minute's 0 counts for the range here, unlike the placeholders of the RSI and BOLL
    // lines.
    QCOMPARE(model.minValue, 0.0);
    QCOMPARE(model.maxValue, 2.5);
}

void tst_IntradayIndicators::volumeRatioWorkedExample()
{
    quantityradioFSModel model;
    layOut(model);
    model.stockCode = kStock;
    model.volumeRatio = 2.0f;
    model.calculate({ minute(10, 100), minute(10, 300), minute(10, 200) }, 0, 241);
    // The running means of the volume are 100, 400 / 2 = 200 and 600 / 3 = 200.
    QCOMPARE(model.avgVolumnList, (QList<float> { 100, 200, 200 }));
    // The quote's ratio of 2 belongs to the latest mean, so the base volume is 200 / 2 = 100 and
    // every mean is divided by it. The last point thus agrees with the quote.
    QCOMPARE(model.qrrList, (QList<float> { 1, 2, 2 }));
    QCOMPARE(model.minValue, 1.0);
    QCOMPARE(model.maxValue, 2.0);
    model.setSelectIndex(2);
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 241);
    }
    QVERIFY(texts(device).contains(QStringLiteral("量比指标:2.00")));

    // History days: only the last hisDataDays days of the delivered five.
    QList<QRR5DaysModel> days;
    for (int d = 0; d < 5; ++d) {
        QRR5DaysModel day;
        day.day = d;
        day.points = { { 571, float(d) }, { 572, float(d) + 0.5f } };
        days.append(day);
    }
    model.hisFVolume = days;
    // Of the days numbered 0 to 4 this keeps 3 and 4, whose points are 3, 3.5, 4 and 4.5.
    model.hisDataDays = 2;
    model.calculate({ minute(10, 100), minute(10, 300) }, 0, 241);
    QCOMPARE(model.qrrList.mid(0, 4), (QList<float> { 3, 3.5f, 4, 4.5f }));
    QCOMPARE(model.qrrList.size(), 6);

    // A last mean below the quote's ratio implies a base volume of 0: those minutes stay out of
    // the scale, which keeps the history's range.
    model.volumeRatio = 1000;
    // The last mean is 200, and 200 / 1000 truncates to 0, so today's ratios become infinite. The
    // ratio history is still in place for this second calculation; hisFVolume is not used up as
    // the history given to calculateHis() is.
    model.calculate({ minute(10, 100), minute(10, 300) }, 0, 241);
    QVERIFY(std::isinf(model.qrrList.last()));
    QCOMPARE(model.minValue, 3.0);
    QCOMPARE(model.maxValue, 4.5);

    quantityradioFSModel index;
    layOut(index);
    index.stockCode = kIndex;
    index.volumeRatio = 2.0f;
    index.calculate({ minute(10, 100) }, 0, 241);
    // An index code gets the range 0 to 0, and the pane shows only its title and the notice.
    QCOMPARE(index.maxValue, 0.0);
    QCOMPARE(index.minValue, 0.0);
    RecordingPaintDevice indexDevice(QSize(600, 200));
    {
        QPainter painter(&indexDevice);
        index.draw(&painter, 0, 241);
    }
    QCOMPARE(texts(indexDevice), (QStringList { "量比指标", "暂不支持此类型" }));
}

void tst_IntradayIndicators::hotMoneySingleKind()
{
    QuoteAdaptDDZFSModel model;
    layOut(model);
    model.baseQuoteInfo.lotSize = 100;
    model.baseQuoteInfo.circShares = 1;
    model.baseQuoteInfo.preClose = 10;
    CapitalDDZDesc record;
    record.fMainBuy1 = 1000;
    record.fMainSell1 = 300;
    record.fMainBuy2 = 500;
    record.fMainSell2 = 200;
    model.calculate(QList<CapitalDDZDesc> { record }, 0, 0);
    // Buying is 1000 / 10 + 500 / 10 = 150 and selling 300 / 10 + 200 / 10 = 50. With this lot
    // size and share count each unit counts 0.02, which gives 3.0, 1.0 and a net of 2.0.
    QCOMPARE(model.netList, QList<double> { 2.0 });
    QCOMPARE(model.buyList, QList<double> { 3.0 });
    QCOMPARE(model.sellList, QList<double> { 1.0 });

    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 0);
    }
    // Title and legend share one base line.
    QCOMPARE(texts(device).join(QString()),
        QStringLiteral("游资动向净量:2.000游资买入:3.000游资卖出:1.000"));
    // The net value is positive and has to be shown in red; the other texts are not checked for
    // colour.
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.text.contains(QStringLiteral("2.000")))
            QCOMPARE(op.pen.color(), QColor("#ff0000"));
    }
    // A single record has no neighbour to be joined to, so no line segment is drawn.
    QVERIFY(device.ops(RecordedOp::Line).isEmpty());

    // 19.99 / 10 truncates to 1.
    record.fMainBuy1 = 19.99f;
    record.fMainBuy2 = 0;
    record.fMainSell1 = record.fMainSell2 = 0;
    model.calculate(QList<CapitalDDZDesc> { record }, 0, 0);
    QCOMPARE(model.buyList, QList<double> { 0.02 });

    // The kept history joins one calculation only.
    model.calculateHis(QList<CapitalDDZDesc> { record, record }, 1, 0);
    // The start index 1 left one of the two history records, which makes two values together with
    // today's. The call after this one finds no history and gives one.
    model.calculate(QList<CapitalDDZDesc> { record }, 0, 0);
    QCOMPARE(model.netList.size(), 2);
    model.calculate(QList<CapitalDDZDesc> { record }, 0, 0);
    QCOMPARE(model.netList.size(), 1);

    // Without a previous close nothing can be scaled: the lines stay.
    model.baseQuoteInfo.preClose = 0;
    model.calculate(QList<CapitalDDZDesc> { record, record, record }, 0, 0);
    // Three records were passed, yet the single value of the calculation before is still there.
    QCOMPARE(model.netList.size(), 1);
}

void tst_IntradayIndicators::hotMoneySummedKind()
{
    QuoteAdaptDDZFSModel model;
    layOut(model);
    model.baseQuoteInfo.lotSize = 100;
    model.baseQuoteInfo.circShares = 1;
    // No previous close is set: this kind of record holds quantities already, so nothing has to be
    // divided by a price.
    CapitalAllDDZDesc first;
    first.lBuy1 = 100;
    first.lSell1 = 30;
    first.lBuy2 = 50;
    first.lSell2 = 20;
    CapitalAllDDZDesc second;
    second.lBuy1 = 10;
    second.lSell1 = 40;
    model.calculate(QList<CapitalAllDDZDesc> { first, second }, 0, 0);
    // The records are added up: buying reaches 150 + 10 = 160, or 3.2, and selling 50 + 40 = 90,
    // or 1.8, which leaves a net of 1.4.
    QCOMPARE(model.netList, (QList<double> { 2.0, 1.4 }));
    QCOMPARE(model.buyList, (QList<double> { 3.0, 3.2 }));
    QCOMPARE(model.sellList, (QList<double> { 1.0, 1.8 }));

    // The second record opens the next day: its sums restart.
    QList<CapitalAllDDZDesc> history = QVector<CapitalAllDDZDesc>(240).toList();
    // The 240 empty records and this one fill a day of 241, so whatever follows belongs to the
    // next day.
    history.append(first);
    model.calculateHis(history, 0, 0);
    model.calculate(QList<CapitalAllDDZDesc> { second }, 0, 0);
    QCOMPARE(model.netList.size(), 242);
    // Counted from zero again: buying 10 gives 0.2 and selling 40 gives 0.8. Sums carried over
    // from the day before would give 1.4, as above.
    QCOMPARE(model.netList.last(), -0.6);
    QCOMPARE(model.buyList.last(), 0.2);
    QCOMPARE(model.sellList.last(), 0.8);
    model.setSelectIndex(-1);
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 0);
    }
    const QVector<RecordedOp> lines = device.ops(RecordedOp::Line);
    // 242 values make 241 segments for each of the three lines. The net line is drawn first, so
    // index 240 is its last segment.
    QCOMPARE(lines.size(), 3 * 241);
    // The net segment that reaches the new day's first record is green.
    QCOMPARE(lines.at(240).pen.color(), QColor("#2cab6a"));
    // No selection shows no legend values on this pane.
    QCOMPARE(texts(device), QStringList { "游资动向" });

    // All zero: the scale widens to [0, 1].
    model.calculate(QVector<CapitalAllDDZDesc>(3).toList(), 0, 0);
    QCOMPARE(model.minValue, 0.0);
    QCOMPARE(model.maxValue, 1.0);
}

void tst_IntradayIndicators::indexStrength()
{
    const auto counters = [](qint64 buy, qint64 sell) {
        TrendDescModel point;
        point.buyVolume = buy;
        point.sellVolume = sell;
        return point;
    };
    IndexBSModel model;
    model.calculate(
        { counters(0, 0), counters(200, 200), counters(300, 100), counters(0, 0), counters(0, 0) },
        0, 0);
    // den = 1200: 400 × 10000 / 1200 truncates; then 5000, repeated over a zero denominator.
    QCOMPARE(model.strengthList, (QList<qint64> { 0, 0, 3333, 5000, 5000 }));
    QCOMPARE(model.maxValue, 5000.0);
    // The two leading zeros are placeholders and do not count for the range.
    QCOMPARE(model.minValue, 3333.0);

    // Two points are too few for a first value: both entries stay placeholders and the range keeps
    // its unset marker.
    model.calculate({ counters(1, 2), counters(3, 4) }, 0, 0);
    QCOMPARE(model.strengthList, (QList<qint64> { 0, 0 }));
    QCOMPARE(model.maxValue, UNSET_MAX_VALUE);
}

void tst_IntradayIndicators::historyContinuity_data()
{
    // The column holds a factory and not a model, because each row needs several fresh models that
    // share no state.
    QTest::addColumn<Factory>("factory");
    QTest::newRow("volume") << Factory([] { return new VolumnFSModel; });
    QTest::newRow("MACD") << Factory([] { return new MACDFSModel; });
    QTest::newRow("KDJ") << Factory([] { return new KDJFSModel; });
    QTest::newRow("RSI") << Factory([] { return new RSIFSModel; });
    QTest::newRow("BOLL") << Factory([] { return new BOLLFSModel; });
    QTest::newRow("OBV") << Factory([] { return new OBVFSModel; });
}

void tst_IntradayIndicators::historyContinuity()
{
    QFETCH(Factory, factory);
    // Four delivered days, two shown; the last minutes of the day before today are high.
    QList<TrendDescModel> history = path(4 * 241, 1);
    // Today's path starts again near 10, so its first minutes differ clearly from these. Without
    // the jump the check against today alone, further down, could pass or fail by chance.
    for (int i = 4 * 241 - 8; i < 4 * 241; ++i)
        history[i].price = 12;
    const QList<TrendDescModel> today = path(30, 2);
    // Skips the two oldest days: 2 × 241 = 482 points are left out and 482 are handed over.
    const int from = (4 - 2) * 241;

    std::unique_ptr<TrendIndexModel> withHistory(factory());
    withHistory->hisDataDays = 2;
    withHistory->calculateHis(history, from, history.size() - from);
    withHistory->calculate(today, 0, 241);

    // The same as one sequence of both shown days and today.
    std::unique_ptr<TrendIndexModel> joined(factory());
    joined->calculate(history.mid(from) + today, 0, 241);
    // The fingerprints match bit for bit, so the history has to run through the same arithmetic in
    // the same order. Nearly equal values would not pass.
    QCOMPARE(fingerprint(*withHistory), fingerprint(*joined));

    // Today alone differs: its first minute would not see yesterday's prices.
    std::unique_ptr<TrendIndexModel> alone(factory());
    alone->calculate(today, 0, 241);
    // Guards the comparison above, which would prove little if the history had no influence on the
    // result.
    QVERIFY(fingerprint(*withHistory) != fingerprint(*alone));

    // calculate() consumed the history: the next one covers today only.
    withHistory->calculate(today, 0, 241);
    QCOMPARE(fingerprint(*withHistory), fingerprint(*alone));
}

void tst_IntradayIndicators::pushedMinutesMatchCalculate_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<bool>("withHistory");
    const QList<QPair<const char *, Factory>> factories {
        { "volume", [] { return new VolumnFSModel; } },
        { "MACD", [] { return new MACDFSModel; } },
        { "KDJ", [] { return new KDJFSModel; } },
        { "RSI", [] { return new RSIFSModel; } },
        { "BOLL", [] { return new BOLLFSModel; } },
        { "OBV", [] { return new OBVFSModel; } },
        { "volume ratio",
            [] {
                auto model = new quantityradioFSModel;
                model->stockCode = kStock;
                model->volumeRatio = 1.7f;
                QRR5DaysModel day;
                day.points = { { 571, 0.8f }, { 572, 1.2f } };
                // This pane takes its history from here, so the rows named today only have ratio
                // history as well. The withHistory column decides only about calculateHis().
                model->hisFVolume = { day, day };
                return model;
            } },
        { "index strength", [] { return new IndexBSModel; } },
    };
    for (const auto &entry : factories) {
        QTest::addRow("%s, today only", entry.first) << entry.second << false;
        QTest::addRow("%s, two history days", entry.first) << entry.second << true;
    }
}

void tst_IntradayIndicators::pushedMinutesMatchCalculate()
{
    QFETCH(Factory, factory);
    QFETCH(bool, withHistory);

    const QList<TrendDescModel> history = withHistory ? path(2 * 241, 3) : QList<TrendDescModel>();
    const QList<TrendDescModel> ticks { tick(91500, 200, 100, 0), tick(91800, 300, 0, 50) };
    const QList<TrendDescModel> minutes = path(45, 4);

    // The reference: a new model calculates the whole list at once, so nothing from an earlier
    // push can be carried into it.
    const auto full = [&](const QList<TrendDescModel> &today) {
        std::unique_ptr<TrendIndexModel> model(factory());
        model->hisDataDays = 2;
        model->trendTickCount = ticks.size();
        if (!history.isEmpty())
            model->calculateHis(history, 0, history.size());
        model->calculate(ticks + today, 0, 241);
        return fingerprint(*model);
    };

    // Minute by minute from the ticks alone, through every warm-up boundary, each new minute
    // first appended and then revised.
    std::unique_ptr<TrendIndexModel> pushed(factory());
    pushed->hisDataDays = 2;
    pushed->trendTickCount = ticks.size();
    if (!history.isEmpty())
        pushed->calculateHis(history, 0, history.size());
    pushed->calculate(ticks, 0, 241);
    // The starting point has no minutes yet, so the first push has to build the first value by
    // itself.
    QCOMPARE(fingerprint(*pushed), full({}));
    // The 45 minutes go beyond the 24 that the BOLL middle line needs and the 34 that its bands
    // need.
    for (int n = 1; n <= minutes.size(); ++n) {
        TrendDescModel first = minutes.at(n - 1);
        // The provisional minute differs in price, volume and buy volume. The revision that
        // follows must therefore undo all that the first version added to running sums, extremes
        // and the range.
        first.price += 0.03f;
        first.volume /= 2;
        first.buyVolume += 7;
        pushed->appendPoint(first);
        QCOMPARE(
            fingerprint(*pushed), full(minutes.mid(0, n - 1) + QList<TrendDescModel> { first }));
        pushed->updateLast(minutes.at(n - 1));
        QCOMPARE(fingerprint(*pushed), full(minutes.mid(0, n)));
    }

    // A call-auction tick pushed to a minute pane changes nothing; the index strength pane
    // counts every point of its list.
    if (!dynamic_cast<IndexBSModel *>(pushed.get())) {
        const QByteArray before = fingerprint(*pushed);
        pushed->appendPoint(ticks.first());
        pushed->updateLast(ticks.last());
        QCOMPARE(fingerprint(*pushed), before);
    }
}

void tst_IntradayIndicators::pushedHotMoneyMatchesCalculate()
{
    const auto prepare = [](QuoteAdaptDDZFSModel &model) {
        model.baseQuoteInfo.lotSize = 100;
        // Uneven figures make rounding and truncation matter, so a push that computes in another
        // order shows up in the bits.
        model.baseQuoteInfo.circShares = 3.5f;
        model.baseQuoteInfo.preClose = 9.87f;
    };
    QList<CapitalDDZDesc> singles;
    QList<CapitalAllDDZDesc> summed;
    // 250 records reach past the first day of 241, where the running sums of the second kind start
    // again.
    for (int i = 0; i < 250; ++i) {
        CapitalDDZDesc single;
        single.fMainBuy1 = float(i * 37 % 1000);
        single.fMainSell1 = float(i * 53 % 900);
        single.fMainBuy2 = float(i % 7);
        single.fMainSell2 = float(i % 5);
        singles.append(single);
        CapitalAllDDZDesc all;
        all.lBuy1 = i * 37 % 1000;
        all.lSell1 = i * 53 % 900;
        all.lBuy2 = i % 7;
        all.lSell2 = i % 5;
        summed.append(all);
    }

    // Across the end of the first day of 241 records.
    for (int n = 236; n < 246; ++n) {
        QuoteAdaptDDZFSModel full;
        prepare(full);
        full.calculateHis(singles.mid(0, 200), 0, 0);
        full.calculate(singles.mid(200, n - 200), 0, 0);
        QuoteAdaptDDZFSModel pushed;
        prepare(pushed);
        pushed.calculateHis(singles.mid(0, 200), 0, 0);
        // One record fewer than the full calculation; the append and the revision below supply the
        // missing one.
        pushed.calculate(singles.mid(200, n - 201), 0, 0);
        // Record 0 is all zeros and only holds the place until updateLast() puts the real record
        // there.
        pushed.appendPoint(singles.at(0));
        pushed.updateLast(singles.at(n - 1));
        QCOMPARE(fingerprint(pushed), fingerprint(full));

        QuoteAdaptDDZFSModel fullSummed;
        prepare(fullSummed);
        fullSummed.calculateHis(summed.mid(0, 200), 0, 0);
        fullSummed.calculate(summed.mid(200, n - 200), 0, 0);
        QuoteAdaptDDZFSModel pushedSummed;
        prepare(pushedSummed);
        pushedSummed.calculateHis(summed.mid(0, 200), 0, 0);
        pushedSummed.calculate(summed.mid(200, n - 201), 0, 0);
        // Record 3 is not zero, so its amounts enter the running sums and have to be taken out
        // again by the revision. At n = 242 this happens on the first record of the second day.
        pushedSummed.appendPoint(summed.at(3));
        pushedSummed.updateLast(summed.at(n - 1));
        QCOMPARE(fingerprint(pushedSummed), fingerprint(fullSummed));
    }
}

void tst_IntradayIndicators::degenerateInputsDrawSafely_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QList<TrendDescModel>>("today");
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<bool>("cleared");

    // Ticks without any quantity leave the auction scale with nothing to measure.
    const QList<TrendDescModel> ticks { tick(91500, 0, 0, 0), tick(92000, 0, 0, 0) };
    const QList<TrendDescModel> flat = minutes(QVector<float>(40, 10).toList());
    const QList<std::pair<const char *, Factory>> factories {
        { "volume", [] { return new VolumnFSModel; } },
        { "MACD", [] { return new MACDFSModel; } },
        { "KDJ", [] { return new KDJFSModel; } },
        { "RSI", [] { return new RSIFSModel; } },
        { "BOLL", [] { return new BOLLFSModel; } },
        { "OBV", [] { return new OBVFSModel; } },
        { "volume ratio 0",
            [] {
                auto model = new quantityradioFSModel;
                model->stockCode = kStock;
                return model;
            } },
        // A last mean below the ratio truncates the implied base volume to 0.
        { "volume ratio, base 0",
            [] {
                auto model = new quantityradioFSModel;
                model->stockCode = kStock;
                model->volumeRatio = 1000;
                return model;
            } },
        { "index strength", [] { return new IndexBSModel; } },
        { "hot money", [] { return new QuoteAdaptDDZFSModel; } },
    };
    for (const auto &entry : factories) {
        QTest::addRow("%s: ticks only", entry.first) << entry.second << ticks << 2 << false;
        QTest::addRow("%s: flat", entry.first) << entry.second << flat << 0 << false;
        // Calculates from ordinary values and then clears them, so drawing meets a model that has
        // been used and emptied, not a new one.
        QTest::addRow("%s: cleared", entry.first) << entry.second << path(40, 5) << 0 << true;
    }
}

void tst_IntradayIndicators::degenerateInputsDrawSafely()
{
    QFETCH(Factory, factory);
    QFETCH(QList<TrendDescModel>, today);
    QFETCH(int, tickCount);
    QFETCH(bool, cleared);

    std::unique_ptr<TrendIndexModel> model(factory());
    layOut(*model);
    model->openAutionTick = tickCount > 0;
    // The auction area has a width only in the rows with ticks, the way prepare() in the shared
    // header treats the two together.
    model->autionWidth = tickCount > 0 ? 60 : 0;
    model->trendTickCount = tickCount;
    model->calculate(today, 0, 241);
    if (auto ddz = dynamic_cast<QuoteAdaptDDZFSModel *>(model.get())) {
        // A snapshot with shares but no previous close yet, then flat records.
        ddz->baseQuoteInfo.lotSize = 100;
        ddz->baseQuoteInfo.circShares = 2;
        ddz->calculate(QVector<CapitalDDZDesc>(5).toList(), 0, 0);
        // These records need the previous close to turn amounts into quantities. While it is
        // missing nothing is computed, and a division by zero would show here as values in the
        // list.
        QVERIFY(ddz->netList.isEmpty());
        ddz->baseQuoteInfo.preClose = 10;
        ddz->calculate(QVector<CapitalDDZDesc>(5).toList(), 0, 0);
        QCOMPARE(ddz->netList.size(), 5);
    }
    if (auto obv = dynamic_cast<OBVFSModel *>(model.get()); obv && tickCount > 0) {
        // Ticks only and no history: no line yet, nothing to scale.
        QVERIFY(obv->obvList.isEmpty());
        QVERIFY(!obv->isRangeSet());
    }
    if (cleared)
        model->clearData();
    // Drawing without a selected point is tested too; after clearData() there would be none to
    // select.
    model->setSelectIndex(-1);
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model->drawGrid(&painter);
        model->draw(&painter, 0, 241);
    }
    // Whatever is drawn lies inside the pane: no value reached a pixel through a zero range.
    for (const RecordedOp &op : device.ops(RecordedOp::Line)) {
        // The limit is five times the pane's height. Infinity fails it and so does NaN, since
        // every comparison with NaN is false.
        QVERIFY2(std::fabs(op.line.y1()) < 1000 && std::fabs(op.line.y2()) < 1000,
            qPrintable(QStringLiteral("%1,%2").arg(op.line.y1()).arg(op.line.y2())));
    }
}

void tst_IntradayIndicators::linePaneDrawn_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("title");
    QTest::newRow("dark") << 1 << "#d1d034";
    QTest::newRow("classic") << 2 << "#ffff00";
}

void tst_IntradayIndicators::linePaneDrawn()
{
    QFETCH(int, skin);
    QFETCH(QString, title);
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();

    OBVFSModel model;
    layOut(model);
    // The same minutes as in obvWorkedExample(), so the line is 0, 3, -3, -3 and the range runs
    // from -3 to 3.
    model.calculate(
        { minute(10, 100), minute(10.1f, 200), minute(10.05f, 300), minute(10.05f, 400) }, 0, 241);
    // Selects the second minute, whose value 3.00 the legend has to show.
    model.setSelectIndex(1);
    RecordingPaintDevice device(QSize(600, 200));
    {
        QPainter painter(&device);
        model.draw(&painter, 0, 241);
    }
    const RecordedOp titleOp = device.text(QStringLiteral("OBVFS"));
    QCOMPARE(titleOp.point, QPointF(10, 13));
    QCOMPARE(titleOp.pen.color(), QColor(title));
    QCOMPARE(device.text(QStringLiteral("OBVFS:3.00")).pen.color(), QColor("#ff8d1f"));
    // Cells of 2 pixels; 3 … −3 over 178 pixel rows from y = 20. The leading 0 is not joined.
    const QVector<RecordedOp> lines = device.ops(RecordedOp::Line);
    // Four points would give three segments; the one from the leading 0 is left out.
    QCOMPARE(lines.size(), 2);
    // Minute 1 stands at 60 + 2 = 62 with the maximum 3 on the top row, 20, and minute 2 at 64
    // with the minimum -3 on the bottom row, 198.
    QCOMPARE(lines.at(0).line, QLineF(62, 20, 64, 198));
    QCOMPARE(lines.at(1).line, QLineF(64, 198, 66, 198));
    QCOMPARE(lines.at(0).pen.color(), QColor("#ff8d1f"));
}

// Creates main() with an application object. The include after it is needed because the class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_IntradayIndicators)
#include "tst_intradayindicators.moc"
