/*
 * Checks the oscillator and volume models of the K-line chart from three sides. Small worked
 * examples pin down first bars, flat bars and zero divisors; a long generated series is compared
 * with float references computed here; and table-driven checks take each kind in modelKinds()
 * through incremental updates, degenerate input and label drawing. Data flows from bars through
 * calculate(), or appendBar() and updateLast(), into the result lists and the maxValue and
 * minValue scale, and from there through draw() into a recording device whose operations are
 * inspected. Layout setters and calculate() come before draw().
 */
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "klinetestbars.h"
#include "model/index/amountmodel.h"
#include "model/index/biasmodel.h"
#include "model/index/bullbearbsmodel.h"
#include "model/index/buybottommodel.h"
#include "model/index/dmimodel.h"
#include "model/index/kdjmodel.h"
#include "model/index/macdmodel.h"
#include "model/index/rsimodel.h"
#include "model/index/volumnmodel.h"
#include "model/index/wrmodel.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Viroz;

// QVector<KlineDescModel> is used as a test data column, which needs its element type known to the
// meta-type system. The macro has to stand outside any namespace and before that use.
Q_DECLARE_METATYPE(Viroz::KlineDescModel)
using namespace KlineTest;

namespace {

// Every K-line model that computes from bars, with all that it computes.
struct ModelKind
{
    // Each call returns a new model, so a model fed bar by bar and one calculated afresh share no
    // state.
    std::function<std::unique_ptr<KLineIndexModel>()> make;
    // Copies the results out as doubles so that kinds with different lists can be compared by one
    // loop. It must be given a model from the make of the same entry.
    std::function<QVector<QList<double>>(const KLineIndexModel &)> series;
};

// Widening a float to double is exact, so comparing the copies is as strict as comparing the float
// lists themselves.
template<typename List>
QList<double> doubles(const List &list)
{
    QList<double> out;
    for (const auto &value : list)
        out.append(double(value));
    return out;
}

// The cast is unchecked: handing over a model of another class is undefined behaviour, not a
// failed cast.
template<typename Model>
const Model &as(const KLineIndexModel &model)
{
    return static_cast<const Model &>(model);
}

// The key is both the row name and the value that the table-driven checks use to look the entry up
// again, so it must be unique. An entry added here is picked up by incrementalEqualsFull,
// degenerateInputsDrawInsideThePane and zeroLineReadsZero without further changes.
QMap<QString, ModelKind> modelKinds()
{
    return {
        { "MACD",
            { [] { return std::make_unique<MACDModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<MACDModel>(m);
                    return QVector<QList<double>> { doubles(x.diffList), doubles(x.deaList),
                        doubles(x.macdList) };
                } } },
        { "KDJ",
            { [] { return std::make_unique<KDJModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<KDJModel>(m);
                    return QVector<QList<double>> { doubles(x.kList), doubles(x.dList),
                        doubles(x.jList) };
                } } },
        { "RSI",
            { [] { return std::make_unique<RSIModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<RSIModel>(m);
                    return QVector<QList<double>> { doubles(x.rsi1List), doubles(x.rsi2List),
                        doubles(x.rsi3List) };
                } } },
        { "W&R",
            { [] { return std::make_unique<WRModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<WRModel>(m);
                    return QVector<QList<double>> { doubles(x.wr1List), doubles(x.wr2List) };
                } } },
        { "DMI",
            { [] { return std::make_unique<DMIModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<DMIModel>(m);
                    return QVector<QList<double>> { doubles(x.di1List), doubles(x.di2List),
                        doubles(x.adxList), doubles(x.adxrList) };
                } } },
        { "BIAS",
            { [] { return std::make_unique<BIASModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<BIASModel>(m);
                    return QVector<QList<double>> { doubles(x.bias6List), doubles(x.bias12List),
                        doubles(x.bias24List) };
                } } },
        { "bottom-fishing",
            { [] { return std::make_unique<BuybottomModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<BuybottomModel>(m);
                    return QVector<QList<double>> { doubles(x.rList), doubles(x.kList) };
                } } },
        { "volume",
            { [] {
                 auto model = std::make_unique<VolumnModel>();
                 // Volumes are divided by this lot size before they reach the scale, so it has to
                 // be set before calculate(): 100000 with 100 per hand counts as 1000.
                 model->hands = 100;
                 return model;
             },
                [](const KLineIndexModel &m) {
                    const auto &x = as<VolumnModel>(m);
                    return QVector<QList<double>> { doubles(x.ma5List), doubles(x.ma10List),
                        { double(x.maxVolume), double(x.minVolume) } };
                } } },
        { "amount",
            { [] { return std::make_unique<AmountModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<AmountModel>(m);
                    return QVector<QList<double>> { { double(x.maxAmount), double(x.minAmount) } };
                } } },
        { "trend line",
            { [] { return std::make_unique<BullBearBSModel>(); },
                [](const KLineIndexModel &m) {
                    const auto &x = as<BullBearBSModel>(m);
                    return QVector<QList<double>> { { double(x.highestIndex),
                        double(x.lowestIndex) } };
                } } },
    };
}

// Float references written from the formulas, independently of the models' recurrences.
float windowHigh(const QVector<KlineDescModel> &bars, int i, int n)
{
    float value = bars[i].high;
    for (int j = std::max(0, i - n + 1); j <= i; ++j)
        value = std::max(value, bars[j].high);
    return value;
}

float windowLow(const QVector<KlineDescModel> &bars, int i, int n)
{
    float value = bars[i].low;
    for (int j = std::max(0, i - n + 1); j <= i; ++j)
        value = std::min(value, bars[j].low);
    return value;
}

// Divides by the number of bars really taken and not by n, so bar 2 with n = 6 is the mean of
// three closes. The loop takes at least bar i itself, so the divisor is not 0.
float meanClose(const QVector<KlineDescModel> &bars, int i, int n)
{
    float sum = 0;
    int taken = 0;
    for (int j = std::max(0, i - n + 1); j <= i; ++j, ++taken)
        sum += bars[j].close;
    return sum / float(taken);
}

bool close(double actual, double expected, double tolerance)
{
    return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

} // namespace

class tst_KlineOscillators : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void macdWorkedExample();
    void kdjFlatBar();
    void rsiWorkedExample();
    void dmiWorkedExample();
    void wrAndBiasFirstBar();
    void bottomFishingFirstBar();
    void volumeAndAmountHeadroom();
    void rangesCoverTheDrawnBars();
    void matchesFloatReference();
    void incrementalEqualsFull_data();
    void incrementalEqualsFull();
    void degenerateInputsDrawInsideThePane_data();
    void degenerateInputsDrawInsideThePane();
    void zeroLineReadsZero_data();
    void zeroLineReadsZero();

private:
    QTemporaryDir m_home;
};

void tst_KlineOscillators::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

void tst_KlineOscillators::macdWorkedExample()
{
    MACDModel model;
    model.calculate({ closeBar(10) }, 0, 1);
    QCOMPARE(model.diffList, QList<float> { 0 });
    QCOMPARE(model.maxValue, 0.0);
    QCOMPARE(model.minValue, 0.0);

    model.calculate({ closeBar(10), closeBar(11) }, 0, 2);
    // Both averages start at the first close of 10. With 11 next, they become 132 / 13 = 10.153846
    // and 272 / 27 = 10.074074, a difference of 0.079772. Subtracting two floats near 10 leaves a
    // rounding error close to what QCOMPARE tolerates, so regrouping these terms can make the
    // check fail.
    const float ema12 = (10.0f * 11.0f + 22.0f) / 13.0f;
    const float ema26 = (22.0f + 10.0f * 25.0f) / 27.0f;
    // The signal line starts at 0 and takes a fifth of the new difference, 0.015954. The bar is
    // twice the remaining gap: 2 * 0.063818 = 0.127635.
    const float dea = ((ema12 - ema26) * 2.0f + 0.0f * 8.0f) / 10.0f;
    QCOMPARE(model.diffList.at(1), ema12 - ema26);
    QCOMPARE(model.deaList.at(1), dea);
    QCOMPARE(model.macdList.at(1), (ema12 - ema26 - dea) * 2.0f);
    QCOMPARE(QString::number(model.diffList.at(1), 'f', 6), QStringLiteral("0.079772"));
    QCOMPARE(QString::number(model.deaList.at(1), 'f', 6), QStringLiteral("0.015954"));
    QCOMPARE(QString::number(model.macdList.at(1), 'f', 6), QStringLiteral("0.127635"));
}

void tst_KlineOscillators::kdjFlatBar()
{
    KDJModel model;
    model.calculate({ closeBar(10) }, 0, 1);
    // K and D both start from 50, and a window without height contributes 0: K = 100 / 3 = 33.33,
    // then D = (100 + 33.33) / 3 = 44.44 using the new K, and J = 100 - 88.89 = 11.11.
    const float k = (2.0f * 50.0f + 0.0f) / 3.0f;
    const float d = (2.0f * 50.0f + k) / 3.0f;
    QCOMPARE(model.kList, QList<float> { k });
    QCOMPARE(model.dList, QList<float> { d });
    QCOMPARE(model.jList, QList<float> { 3.0f * k - 2.0f * d });
    model.setSelectIndex(-1);
    model.setPos(600, 40);
    model.setGridCount(2);
    model.setCandleWidth(8);
    model.setCandleSpace(2);
    RecordingPaintDevice device(QSize(670, 100));
    {
        // The inner block destroys the painter, which ends painting, before the recorded
        // operations are read.
        QPainter painter(&device);
        model.draw(&painter, 0, 1);
    }
    QStringList texts;
    for (const RecordedOp &op : device.ops(RecordedOp::Text))
        texts << op.text;
    QVERIFY(texts.contains(QStringLiteral("K:33.33")));
    QVERIFY(texts.contains(QStringLiteral("D:44.44")));
    QVERIFY(texts.contains(QStringLiteral("J:11.11")));
}

void tst_KlineOscillators::rsiWorkedExample()
{
    RSIModel model;
    model.calculate({ closeBar(10), closeBar(11), closeBar(10) }, 0, 3);
    QCOMPARE(model.rsi1List.at(0), 100.0f);
    QCOMPARE(model.rsi3List.at(1), 100.0f);
    // Third bar: U and A after up-moves of 10 and 1, then a move of −1.
    auto expected = [](int n) {
        float up = 0;
        float move = 0;
        // The bar before the first counts as a close of 0, so the first move is the whole close of
        // 10. For n = 6 the up average runs 1.6667, 1.5556, 1.2963 and the move average ends at
        // 1.4630, whose ratio gives 88.61.
        const float ups[3] = { 10, 1, 0 };
        const float moves[3] = { 10, 1, 1 };
        for (int i = 0; i < 3; ++i) {
            up = float((double(up * float(n - 1)) + double(ups[i])) / n);
            move = (move * float(n - 1) + moves[i]) / float(n);
        }
        return up / move * 100.0f;
    };
    QCOMPARE(model.rsi1List.at(2), expected(6));
    QCOMPARE(model.rsi2List.at(2), expected(12));
    QCOMPARE(model.rsi3List.at(2), expected(24));
    QCOMPARE(QString::number(model.rsi1List.at(2), 'f', 2), QStringLiteral("88.61"));
    QCOMPARE(QString::number(model.rsi2List.at(2), 'f', 2), QStringLiteral("90.31"));
    QCOMPARE(QString::number(model.rsi3List.at(2), 'f', 2), QStringLiteral("91.03"));

    // Every close 0: no movement at all reads 0, never NaN.
    model.calculate({ closeBar(0), closeBar(0) }, 0, 2);
    QCOMPARE(model.rsi1List, (QList<float> { 0, 0 }));
}

void tst_KlineOscillators::dmiWorkedExample()
{
    DMIModel model;
    model.calculate(
        { bar(9.5f, 10, 9, 9.5f), bar(10.5f, 11, 9.5f, 10.5f), bar(9.2f, 10.8f, 9.0f, 9.2f) }, 0,
        3);
    // From bar 0 to bar 1 the high rises by 1, the low does not fall, and the true range is 1.5,
    // so DI1 is 66.67 and DI2 is 0. That makes DX 100, and averaging it with the zero of bar 0
    // gives an ADX of 50 and an ADXR of 25.
    const float di1 = float(1.0 / double(1.5f) * 100.0);
    QCOMPARE(model.di1List.at(1), di1);
    QCOMPARE(model.di2List.at(1), 0.0f);
    QCOMPARE(model.adxList.at(1), 50.0f);
    QCOMPARE(model.adxrList.at(1), 25.0f);
    // Bar 2 adds a downward move of 0.5 and a true range of 1.8, so the sums are 1, 0.5 and 3.3.
    // DX is 15.15 / 45.45 = 33.33, ADX is (0 + 100 + 33.33) / 3 = 44.44, and ADXR averages that
    // with the 50 of bar 1.
    QCOMPARE(QString::number(model.di1List.at(2), 'f', 2), QStringLiteral("30.30"));
    QCOMPARE(QString::number(model.di2List.at(2), 'f', 2), QStringLiteral("15.15"));
    QCOMPARE(QString::number(model.adxList.at(2), 'f', 2), QStringLiteral("44.44"));
    QCOMPARE(QString::number(model.adxrList.at(2), 'f', 2), QStringLiteral("47.22"));
    // Bar 0 is all zeros and stays out of the scale.
    QCOMPARE(model.adxList.at(0), 0.0f);
    const double high = model.maxValue;
    const double low = model.minValue;
    // Starting at bar 1 must give the same scale as starting at bar 0, which holds only if the
    // zeros of bar 0 are skipped when the range is taken.
    model.calculate(
        { bar(9.5f, 10, 9, 9.5f), bar(10.5f, 11, 9.5f, 10.5f), bar(9.2f, 10.8f, 9.0f, 9.2f) }, 1,
        2);
    QCOMPARE(model.maxValue, high);
    QCOMPARE(model.minValue, low);

    DMIModel one;
    one.calculate({ bar(9.5f, 10, 9, 9.5f) }, 0, 1);
    QVERIFY(!one.isRangeSet());
}

void tst_KlineOscillators::wrAndBiasFirstBar()
{
    WRModel wr;
    wr.calculate({ bar(10, 10.5f, 9.5f, 10) }, 0, 1);
    QCOMPARE(wr.wr1List, QList<float> { 50 });
    QCOMPARE(wr.wr2List, QList<float> { 50 });
    // A window whose high equals its low has no height to divide by, and W&R then reads 100.
    wr.calculate({ closeBar(10) }, 0, 1);
    QCOMPARE(wr.wr1List, QList<float> { 100 });
    // The same model had a range from the call before, so a calculation with no visible bars has
    // to clear it and not keep the old one.
    wr.calculate({ closeBar(10) }, 0, 0);
    QVERIFY(!wr.isRangeSet());

    BIASModel bias;
    bias.calculate({ closeBar(10) }, 0, 1);
    QCOMPARE(bias.bias6List, QList<float> { 0 });
    // The first bar equals its own average and reads 0, but that 0 must not open a range.
    QVERIFY(!bias.isRangeSet());
    // A zero average is replaced before it divides.
    bias.calculate({ closeBar(0), closeBar(0) }, 0, 2);
    // The average of 0 becomes 1e-4, so the deviation is -1e-4 / 1e-4 * 100, about -100 and not a
    // division by zero.
    QCOMPARE(bias.bias6List.at(1), float((0 - 1e-4) / 1e-4 * 100.0));
}

void tst_KlineOscillators::bottomFishingFirstBar()
{
    BuybottomModel model;
    model.calculate({ bar(10, 10.5f, 9.5f, 10) }, 0, 1);
    // The whole first close counts as an upward move, so R is 100. The close lies halfway between
    // low and high, so K takes in 50 on top of its starting 50 and stays at 50.
    QCOMPARE(model.rList, QList<float> { 100 });
    QCOMPARE(model.kList, QList<float> { (50.0f + 2.0f * 50.0f) / 3.0f });
    // A first close of 0: no move, R is 0 rather than NaN.
    model.calculate({ closeBar(0) }, 0, 1);
    QCOMPARE(model.rList, QList<float> { 0 });
    // Each calculation fits the visible bars anew: scrolling back lowers the scale again.
    QVector<KlineDescModel> bars = walk(7, 60);
    model.calculate(bars, 40, 20);
    const double scrolled = model.maxValue;
    model.calculate(bars.mid(0, 10), 0, 10);
    QVERIFY(model.maxValue != scrolled || model.minValue >= 0);
    // All ten bars are visible in this call, so the highest value in the complete lists is also
    // the highest visible one. This would not hold for a partial range.
    QCOMPARE(model.maxValue,
        double(std::max(*std::max_element(model.rList.begin(), model.rList.end()),
            *std::max_element(model.kList.begin(), model.kList.end()))));
}

void tst_KlineOscillators::volumeAndAmountHeadroom()
{
    VolumnModel volume;
    volume.hands = 100;
    volume.calculate({ bar(1, 1, 1, 1, 10000), bar(1, 1, 1, 1, 100000) }, 0, 2);
    // The headroom follows the spread and not the peak: 100 and 1000 hands are 900 apart, 0.109756
    // of that is 98.78, and the fraction is dropped to give 1098. The amounts below use the same
    // share, 109756 on a spread of 1000000.
    QCOMPARE(volume.maxValue, 1098.0);
    // Starting at bar 5 of a one-bar list shows nothing, so the range left by the previous call
    // must be gone.
    volume.calculate({ bar(1, 1, 1, 1, 10000) }, 5, 2);
    QVERIFY(!volume.isRangeSet());

    AmountModel amount;
    amount.calculate({ bar(1, 1, 1, 1, 1, 1000000), bar(1, 1, 1, 1, 1, 2000000) }, 0, 2);
    QCOMPARE(amount.maxValue, 2109756.0);
    // Amounts above 2^31 still find their own minimum.
    amount.calculate({ bar(1, 1, 1, 1, 1, 5000000000), bar(1, 1, 1, 1, 1, 6000000000) }, 0, 2);
    QCOMPARE(amount.minAmount, qint64(5000000000));
    amount.calculate({ bar(1, 1, 1, 1, 1, 1000000) }, 3, 2);
    QVERIFY(!amount.isRangeSet());
}

void tst_KlineOscillators::rangesCoverTheDrawnBars()
{
    const QVector<KlineDescModel> bars = walk(11, 80);
    MACDModel macd;
    macd.calculate(bars, 10, 50);
    double high = -1e300;
    double low = 1e300;
    // Result lists are indexed by position in the full bar list and not from the first visible
    // bar, so a start of 10 and a count of 50 mean entries 10 to 59.
    for (int i = 10; i < 60; ++i)
        for (float v : { macd.diffList[i], macd.deaList[i], macd.macdList[i] }) {
            high = std::max(high, double(v));
            low = std::min(low, double(v));
        }
    QCOMPARE(macd.maxValue, high);
    QCOMPARE(macd.minValue, low);

    // KDJ keeps one scale over the whole list, whatever is visible.
    KDJModel kdj;
    kdj.calculate(bars, 10, 5);
    const double whole = kdj.maxValue;
    kdj.calculate(bars, 60, 5);
    QCOMPARE(kdj.maxValue, whole);
}

void tst_KlineOscillators::matchesFloatReference()
{
    const QVector<KlineDescModel> bars = walk(20200813, 300);
    const int n = bars.size();

    MACDModel macd;
    KDJModel kdj;
    RSIModel rsi;
    WRModel wr;
    DMIModel dmi;
    BIASModel bias;
    BuybottomModel bottom;
    for (KLineIndexModel *model :
        std::initializer_list<KLineIndexModel *> { &macd, &kdj, &rsi, &wr, &dmi, &bias, &bottom })
        model->calculate(bars, 180, 120);

    float ema12 = bars[0].close;
    float ema26 = bars[0].close;
    float dea = 0;
    float k = 50;
    float d = 50;
    float up[3] = { 0, 0, 0 };
    float move[3] = { 0, 0, 0 };
    float up9 = 0;
    float move9 = 0;
    float bottomK = 50;
    const int rsiPeriods[3] = { 6, 12, 24 };
    // Sized vectors start at zero, and bar 0 is never written because it has no predecessor. Its
    // zeros still take part in the window sums and count in the ADX divisor.
    QVector<float> plusDm(n), minusDm(n), tr(n), dx(n), adx(n);
    for (int i = 0; i < n; ++i) {
        const float c = bars[i].close;
        // On the first bar both averages equal its close and the signal line is 0, so the
        // recurrence starts with the second bar.
        if (i > 0) {
            ema12 = 2.0f / 13 * c + 11.0f / 13 * ema12;
            ema26 = 2.0f / 27 * c + 25.0f / 27 * ema26;
            dea = 0.2f * (ema12 - ema26) + 0.8f * dea;
        }
        QVERIFY2(close(macd.diffList[i], ema12 - ema26, 1e-4), qPrintable(QString::number(i)));
        QVERIFY(close(macd.deaList[i], dea, 1e-4));

        const float hh = windowHigh(bars, i, 9);
        const float ll = windowLow(bars, i, 9);
        // A flat window reads 0 here while W&R reads 100 further down, the same bottom position
        // measured from opposite ends.
        const float rsv = hh > ll ? (c - ll) / (hh - ll) * 100 : 0;
        k = k * 2 / 3 + rsv / 3;
        // D has to follow K, as it takes in the K of the same bar and not the previous one.
        d = d * 2 / 3 + k / 3;
        QVERIFY(close(kdj.kList[i], k, 1e-4));
        QVERIFY(close(kdj.jList[i], 3 * k - 2 * d, 1e-4));

        // Bar 0 is compared with 0, so its whole close is a rise. That also keeps the move
        // averages used as divisors above zero from the first bar on, provided the first close is
        // not 0.
        const float change = c - (i > 0 ? bars[i - 1].close : 0.0f);
        for (int p = 0; p < 3; ++p) {
            const float a = 1.0f / rsiPeriods[p];
            up[p] = a * std::max(change, 0.0f) + (1 - a) * up[p];
            move[p] = a * std::fabs(change) + (1 - a) * move[p];
        }
        QVERIFY(close(rsi.rsi1List[i], up[0] / move[0] * 100, 1e-4));
        QVERIFY(close(rsi.rsi3List[i], up[2] / move[2] * 100, 1e-4));

        for (int p = 0; p < 2; ++p) {
            const int period = p == 0 ? 6 : 10;
            const float high = windowHigh(bars, i, period);
            const float low = windowLow(bars, i, period);
            const float expected = high > low ? (high - c) / (high - low) * 100 : 100;
            QVERIFY(close(p == 0 ? wr.wr1List[i] : wr.wr2List[i], expected, 1e-4));
        }

        if (i > 0) {
            const float average6 = meanClose(bars, i, 6);
            const float average24 = meanClose(bars, i, 24);
            // The tolerance is ten times wider than elsewhere: subtracting an average from a close
            // near it cancels leading digits, and the factor of 100 enlarges the rounding left
            // over.
            QVERIFY(close(bias.bias6List[i], (c - average6) / average6 * 100, 1e-3));
            QVERIFY(close(bias.bias24List[i], (c - average24) / average24 * 100, 1e-3));
        }

        // Uses the same nine-bar position as KDJ above but smooths it with its own running value,
        // so this line must come after rsv is set for the bar.
        bottomK = (rsv + 2 * bottomK) / 3;
        up9 = (8 * up9 + std::max(change, 0.0f)) / 9;
        move9 = (8 * move9 + std::fabs(change)) / 9;
        QVERIFY(close(bottom.kList[i], bottomK, 1e-4));
        QVERIFY(close(bottom.rList[i], up9 / move9 * 100, 1e-4));

        // DMI from its definition: sums over windows, not running sums.
        if (i > 0) {
            const float hd = std::max(bars[i].high - bars[i - 1].high, 0.0f);
            const float ld = std::max(bars[i - 1].low - bars[i].low, 0.0f);
            // Only the larger of the two moves counts and a tie drops both: a rise of 1 against a
            // fall of 0.5 gives 1 and 0.
            plusDm[i] = hd > ld ? hd : 0;
            minusDm[i] = ld > hd ? ld : 0;
            // The distances to the previous close bring in gaps between bars: a bar from 9 to 10.8
            // has a range of 1.8, which would grow if the previous close lay outside it.
            tr[i] = std::max(
                { bars[i].high - bars[i].low, std::fabs(bars[i].high - bars[i - 1].close),
                    std::fabs(bars[i].low - bars[i - 1].close) });
            float sp = 0;
            float sm = 0;
            float st = 0;
            // The window is fourteen bars with bar i included, shorter near the start.
            for (int j = std::max(0, i - 13); j <= i; ++j) {
                sp += plusDm[j];
                sm += minusDm[j];
                st += tr[j];
            }
            const float di1 = sp / st * 100;
            const float di2 = sm / st * 100;
            // With no directional move in the window both DI values are 0, and 0 / 0 would turn
            // this and the following averages into NaN.
            dx[i] = di1 + di2 == 0 ? 0 : std::fabs(di1 - di2) / (di1 + di2) * 100;
            float sdx = 0;
            const int first = std::max(0, i - 5);
            for (int j = first; j <= i; ++j)
                sdx += dx[j];
            adx[i] = sdx / float(i - first + 1);
            QVERIFY(close(dmi.di1List[i], di1, 1e-4));
            QVERIFY(close(dmi.di2List[i], di2, 1e-4));
            QVERIFY(close(dmi.adxList[i], adx[i], 1e-4));
            // ADXR pairs with the ADX six bars back once there is one, and with the previous bar
            // before that: bar 6 pairs with bar 0, but bar 5 pairs with bar 4.
            QVERIFY(close(
                dmi.adxrList[i], (adx[i] + adx[std::max(i >= 6 ? i - 6 : i - 1, 0)]) / 2, 1e-4));
        }
    }
}

void tst_KlineOscillators::incrementalEqualsFull_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : modelKinds().keys())
        QTest::newRow(qPrintable(kind)) << kind;
}

void tst_KlineOscillators::incrementalEqualsFull()
{
    QFETCH(QString, kind);
    const ModelKind model = modelKinds().value(kind);
    // Seeding from the name gives each kind its own sequence of pushes, while the starting bars
    // are the same for all.
    Random random(qHash(kind));
    QVector<KlineDescModel> bars = walk(99, 150);
    // The range covers indexes 120 to 159 while the list ends at 149, so the first ten new periods
    // come into view and must widen the scale, whereas later ones lie beyond it.
    const int from = 120;
    const int count = 40; // reaches past the end, as the last page does
    auto pushed = model.make();
    pushed->calculate(bars, from, count);
    for (int push = 0; push < 80; ++push) {
        const bool newPeriod = random.next() < 0.3;
        KlineDescModel next = walkBar(random, bars.last().close, bars.size());
        if (newPeriod) {
            bars.append(next);
            pushed->appendBar(next);
        } else {
            // An update replaces the bar of the current period, so it keeps that bar's date. The
            // list and the pushed model must receive the same bar, or the full calculation would
            // no longer describe the same history.
            next.date = bars.last().date;
            bars.last() = next;
            pushed->updateLast(next);
        }
        // Compared after each push and not just at the end, so a failure names the first push at
        // which the running state drifted.
        auto full = model.make();
        full->calculate(bars, from, count);
        const auto expected = model.series(*full);
        const auto actual = model.series(*pushed);
        QCOMPARE(actual.size(), expected.size());
        for (int s = 0; s < expected.size(); ++s)
            QVERIFY2(sameSeries(actual[s], expected[s]),
                qPrintable(QStringLiteral("push %1, series %2").arg(push).arg(s)));
        QVERIFY(sameBits(pushed->maxValue, full->maxValue));
        QVERIFY(sameBits(pushed->minValue, full->minValue));
    }
}

void tst_KlineOscillators::degenerateInputsDrawInsideThePane_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVector<KlineDescModel>>("bars");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QVector<KlineDescModel> flat;
    QVector<KlineDescModel> zeroVolume;
    QVector<KlineDescModel> zeroClose;
    for (int i = 0; i < 30; ++i) {
        flat.append(closeBar(10));
        zeroVolume.append(bar(10 + i % 3, 11 + i % 3, 9 + i % 3, 10 + i % 2, 0, 0));
        zeroClose.append(bar(0, 0, 0, 0, 0, 0));
    }
    // Inputs and names are matched by index and the loop below runs over five of them, so the
    // three have to change together.
    const QVector<KlineDescModel> inputs[] = { {}, { closeBar(10) }, flat, zeroVolume, zeroClose };
    const char *names[] = { "empty", "one bar", "flat", "zero volume", "zero close" };
    for (const QString &kind : modelKinds().keys()) {
        for (int i = 0; i < 5; ++i) {
            QTest::addRow("%s, %s", qPrintable(kind), names[i])
                << kind << inputs[i] << 0 << int(std::min<qsizetype>(inputs[i].size(), 30));
            // The longest input has 30 bars, so a start of 40 lies past the end of every one of
            // them.
            QTest::addRow("%s, %s, past the end", qPrintable(kind), names[i])
                << kind << inputs[i] << 40 << 30;
        }
    }
}

void tst_KlineOscillators::degenerateInputsDrawInsideThePane()
{
    QFETCH(QString, kind);
    QFETCH(QVector<KlineDescModel>, bars);
    QFETCH(int, from);
    QFETCH(int, count);
    auto model = modelKinds().value(kind).make();
    const QSize pane(670, 100);
    // The right-hand 70 pixels are left for the scale labels. Row height and row count both come
    // from the pane height, so they must be derived from the same value to fit the pane.
    model->setPos(pane.width() - 70, klineRowHeight(pane.height()));
    model->setWidthAndHeight(pane.width() - 70, pane.height());
    model->setGridCount(klineGridRows(pane.height()));
    model->setCandleSpace(2);
    model->setCandleWidth(8);
    model->setSelectIndex(-1);
    model->calculate(bars, from, count);
    // Flat bars, zero volume and zero closes each bring some divisor to 0; a NaN or infinity must
    // not get into the lists.
    for (const auto &series : modelKinds().value(kind).series(*model))
        for (double value : series)
            QVERIFY(std::isfinite(value));
    RecordingPaintDevice device(pane);
    {
        QPainter painter(&device);
        model->draw(&painter, from, std::min<int>(count, bars.size()));
        // The second draw is the harder one: index 3 does not exist in the empty and one-bar
        // inputs, and the count is passed without limiting it to the list.
        model->setSelectIndex(3);
        model->draw(&painter, from, count);
    }
    // Allows one pixel outside the pane on each side, so coordinates run from -1 to 671 and from
    // -1 to 101. For text only the anchor point is tested, not how far the glyphs extend.
    const QRectF inside(-1, -1, pane.width() + 2, pane.height() + 2);
    for (const RecordedOp &op : device.ops()) {
        if (op.kind == RecordedOp::Line)
            QVERIFY2(inside.contains(op.line.p1()) && inside.contains(op.line.p2()),
                qPrintable(QStringLiteral("line %1,%2 %3,%4")
                               .arg(op.line.x1())
                               .arg(op.line.y1())
                               .arg(op.line.x2())
                               .arg(op.line.y2())));
        else if (op.kind == RecordedOp::Rect)
            QVERIFY(inside.contains(op.rect.topLeft()) && inside.contains(op.rect.bottomRight()));
        else if (op.kind == RecordedOp::Text)
            QVERIFY(inside.contains(op.point));
    }
}

void tst_KlineOscillators::zeroLineReadsZero_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows");
    for (const QString &kind : modelKinds().keys()) {
        // Both row counts are even, so on a scale symmetric about zero one grid level falls in the
        // middle: four rows from 0.3 give 0.3, 0.15, 0, -0.15 and -0.3.
        for (int rows : { 2, 4 })
            QTest::addRow("%s, %d rows", qPrintable(kind), rows) << kind << rows;
    }
}

// A scale round zero whose float steps end a hair below it: every pane's labels read "0.00" (or
// "0") there, never with a minus sign.
void tst_KlineOscillators::zeroLineReadsZero()
{
    QFETCH(QString, kind);
    QFETCH(int, rows);
    auto model = modelKinds().value(kind).make();
    const QSize pane(670, 40 + 40 * rows);
    model->setPos(pane.width() - 70, 40);
    model->setWidthAndHeight(pane.width() - 70, pane.height());
    model->setGridCount(rows);
    model->setCandleSpace(2);
    model->setCandleWidth(8);
    model->setSelectIndex(-1);
    const QVector<KlineDescModel> bars = walk(7, 80);
    // Has to come before the scale is overwritten, because calculate() sets maxValue and minValue
    // itself.
    model->calculate(bars, 0, bars.size());
    // float(0.3) is a little above 0.3: the middle level comes out just under zero.
    model->maxValue = 0.3;
    model->minValue = -0.3;
    RecordingPaintDevice device(pane);
    {
        QPainter painter(&device);
        model->draw(&painter, 0, bars.size());
    }
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        // Text left of the label strip shows the series' own values and is not judged here.
        if (op.point.x() < pane.width() - 70)
            continue;
        // A label starting with "-0" passes only if a nonzero digit follows: "-0.15" is a real
        // negative value, "-0.00" is a zero with a sign.
        QVERIFY2(!op.text.startsWith(QStringLiteral("-0"))
                || op.text.contains(QRegularExpression("[1-9]")),
            qPrintable(op.text));
    }
}

QTEST_MAIN(tst_KlineOscillators)
#include "tst_klineoscillators.moc"
