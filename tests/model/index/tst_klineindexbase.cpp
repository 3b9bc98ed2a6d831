/*
 * Checks the arithmetic behind the K-line index panes: rolling formulas, the split of a pane into
 * grid rows, the mapping from value to pixel and from cursor to label, and the columns drawn under
 * a clip. Table-driven checks come in pairs: a _data method fills the rows, and the method of the
 * same name runs once per row. Models and scales are built inside the check that uses them, so the
 * checks share only the HOME directory and the style set up once at the start.
 */
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "model/index/baseindexmodel.h"
#include "model/index/indexscale.h"
#include "model/index/klineindexmodel.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Viroz;

class tst_KlineIndexBase : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formulas_data();
    void formulas();
    void sma();
    void gridRows_data();
    void gridRows();
    void scaleHasNoPixelForDegenerateRanges_data();
    void scaleHasNoPixelForDegenerateRanges();
    void scaleMapsTopAndBottom();
    void cursorScaleTexts_data();
    void cursorScaleTexts();
    void unsetModelReadsZero();
    void clippedRange_data();
    void clippedRange();

private:
    // Lives as long as the test object, and the directory is deleted with it, so HOME stays valid
    // through the whole run.
    QTemporaryDir m_home;
};

void tst_KlineIndexBase::initTestCase()
{
    // HOME has to change before the first CacheManager::instance() call here, so that a path taken
    // from HOME from then on falls in the temporary directory and not in the user's own.
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

void tst_KlineIndexBase::formulas_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");
    const QList<double> four = { 1, 2, 3, 4 };
    const QList<double> three = { 5, 1, 7 };
    QTest::newRow("MA last two") << "MA" << four << 2 << 3.5;
    QTest::newRow("MA too few") << "MA" << four << 5 << 0.0;
    QTest::newRow("MA n 0") << "MA" << four << 0 << 0.0;
    QTest::newRow("MA empty") << "MA" << QList<double>() << 2 << 0.0;
    // The sample form divides by n - 1: the mean of 1 to 4 is 2.5, the squared distances add up to
    // 5, and 5 / 3 goes under the root. One value would divide by 0, hence the 0 expected for it
    // below.
    QTest::newRow("STD sample") << "STD" << four << 4 << std::sqrt(5.0 / 3.0);
    QTest::newRow("STD too few") << "STD" << four << 5 << 0.0;
    QTest::newRow("STD one value") << "STD" << four << 1 << 0.0;
    QTest::newRow("LLV 2") << "LLV" << three << 2 << 1.0;
    // An n of 0 differs by formula: LLV takes the last value alone, SUM takes the whole list, MA
    // gives 0. An n past the size also splits them, as LLV and HHV use what there is while MA and
    // STD give 0.
    QTest::newRow("LLV 0 is the last") << "LLV" << three << 0 << 7.0;
    QTest::newRow("LLV past size") << "LLV" << three << 10 << 1.0;
    QTest::newRow("LLV negative") << "LLV" << three << -1 << 0.0;
    QTest::newRow("LLV empty") << "LLV" << QList<double>() << 3 << 0.0;
    QTest::newRow("HHV 2") << "HHV" << three << 2 << 7.0;
    QTest::newRow("HHV all") << "HHV" << three << 10 << 7.0;
    QTest::newRow("SUM 0 is all") << "SUM" << three << 0 << 13.0;
    QTest::newRow("SUM 2") << "SUM" << three << 2 << 8.0;
    QTest::newRow("SUM negative") << "SUM" << three << -2 << 0.0;
}

void tst_KlineIndexBase::formulas()
{
    QFETCH(QString, function);
    QFETCH(QList<double>, values);
    QFETCH(int, n);
    QFETCH(double, expected);
    // Starts as NaN so that a row whose function name matches no branch fails the comparison
    // instead of passing by chance on an expected 0.
    double actual = std::numeric_limits<double>::quiet_NaN();
    if (function == "MA")
        actual = BaseIndexModel::MA(values, n);
    else if (function == "STD")
        actual = BaseIndexModel::STD(values, n);
    else if (function == "LLV")
        actual = BaseIndexModel::LLV(values, n);
    else if (function == "HHV")
        actual = BaseIndexModel::HHV(values, n);
    else if (function == "SUM")
        actual = BaseIndexModel::SUM(values, n);
    QCOMPARE(actual, expected);
}

void tst_KlineIndexBase::sma()
{
    // The weighted step is (10 * 1 + 40 * (3 - 1)) / 3 = 30. The two calls after it have n no
    // larger than the weight and must give 0, not a value without a share of the previous one.
    QCOMPARE(BaseIndexModel::SMA(10, 3, 1, 40), 30.0f);
    QCOMPARE(BaseIndexModel::SMA(10, 1, 1, 40), 0.0f);
    QCOMPARE(BaseIndexModel::SMA(10, 1, 2, 40), 0.0f);
}

void tst_KlineIndexBase::gridRows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowHeight");
    // The expected heights fit (height - 20) / rows - 1 in whole numbers: 301 gives 281 / 3 = 93,
    // less 1 is 92. The pairs 79 and 80, 300 and 301 sit on either side of a change in row count.
    QTest::newRow("79") << 79 << 1 << 58;
    QTest::newRow("80") << 80 << 2 << 29;
    QTest::newRow("300") << 300 << 2 << 139;
    QTest::newRow("301") << 301 << 3 << 92;
}

void tst_KlineIndexBase::gridRows()
{
    QFETCH(int, height);
    QFETCH(int, rows);
    QFETCH(int, rowHeight);
    QCOMPARE(klineGridRows(height), rows);
    QCOMPARE(klineRowHeight(height), rowHeight);
}

void tst_KlineIndexBase::scaleHasNoPixelForDegenerateRanges_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("value");
    QTest::newRow("flat range") << 5.0 << 5.0 << 5.0;
    QTest::newRow("nan max") << nan << 0.0 << 1.0;
    QTest::newRow("infinite min") << 1.0 << -inf << 1.0;
    QTest::newRow("nan value") << 1.0 << 0.0 << nan;
    QTest::newRow("infinite value") << 1.0 << 0.0 << inf;
    QTest::newRow("offset beyond int") << 1.0 << 0.0 << -1e300;
    // Both ends are finite, but their distance of 3.4e308 is more than a double can hold, so
    // testing the ends alone would not catch it.
    QTest::newRow("span overflows") << 1.7e308 << -1.7e308 << 0.0;
}

void tst_KlineIndexBase::scaleHasNoPixelForDegenerateRanges()
{
    QFETCH(double, maxValue);
    QFETCH(double, minValue);
    QFETCH(double, value);
    const IndexScale scale(maxValue, minValue, 100);
    QVERIFY(!scale.y(value, 20));
    QVERIFY(!scale.offset(value));
}

void tst_KlineIndexBase::scaleMapsTopAndBottom()
{
    // The span is 12 over 120 pixels, so one unit is 10 pixels: 2.5 lies 7.5 below the maximum,
    // which is 75 pixels under the top of 20. offset() leaves the top out and keeps fractions, so
    // 9.95 gives 0.5.
    const IndexScale scale(10, -2, 120);
    QCOMPARE(*scale.y(10, 20), 20);
    QCOMPARE(*scale.y(-2, 20), 140);
    QCOMPARE(*scale.y(2.5, 20), 20 + 75);
    QCOMPARE(*scale.offset(9.95), 0.5);
}

void tst_KlineIndexBase::cursorScaleTexts_data()
{
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<bool>("noDecimals");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    QTest::newRow("bottom row reads min") << 10.0 << 0.0 << false << 99.0 << "0.00";
    QTest::newRow("top row reads max") << 10.0 << 0.0 << false << 20.0 << "10.00";
    QTest::newRow("below the pane") << 10.0 << 0.0 << false << 150.0 << "10.00";
    QTest::newRow("large range drops decimals") << 5.0 << -1000.0 << true << 99.0 << "-1000";
    // The span here is 1004.9 and the decimals still stay, so the span is not what drops them; the
    // row above loses them with an end of exactly 1000 in size.
    QTest::newRow("below 1000 keeps them") << 5.0 << -999.9 << true << 99.0 << "-999.90";
    // Formatting -0.001 with two decimals would give "-0.00"; the label must lose the sign.
    QTest::newRow("minus zero") << 0.0 << -0.001 << false << 99.0 << "0.00";
}

void tst_KlineIndexBase::cursorScaleTexts()
{
    QFETCH(double, maxValue);
    QFETCH(double, minValue);
    QFETCH(bool, noDecimals);
    QFETCH(double, y);
    QFETCH(QString, text);
    KLineIndexModel model;
    model.setWidthAndHeight(600, 100);
    model.maxValue = maxValue;
    model.minValue = minValue;
    model.largeValueNoDecimals = noDecimals;
    QCOMPARE(model.getLeftScale(y), text);
    QCOMPARE(model.getRightScale(y), text);
}

void tst_KlineIndexBase::unsetModelReadsZero()
{
    KLineIndexModel model;
    QVERIFY(!model.isRangeSet());
    QString left;
    QString right;
    model.getDegree(QPoint(5, 40), &left, &right);
    QCOMPARE(left, QStringLiteral("0.00"));
    QCOMPARE(right, QStringLiteral("0.00"));
    // A pane laid out shorter than its top margin has no rows to divide by.
    KLineIndexModel tiny;
    tiny.setWidthAndHeight(100, 10);
    tiny.maxValue = 4;
    tiny.minValue = 1;
    QCOMPARE(tiny.getLeftScale(5), QStringLiteral("4.00"));
}

void tst_KlineIndexBase::clippedRange_data()
{
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<double>("translation");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    // Columns at x = 10 + 2k for k in [0, 100).
    QTest::newRow("no clip") << QRect() << 0.0 << 0 << 100;
    QTest::newRow("newest columns") << QRect(200, 0, 10, 50) << 0.0 << 92 << 100;
    // The clip spans x 100 to 104 and the range reaches 6 pixels, or three columns, further each
    // way: x 94 is column 42 and x 110 is column 50, so the exclusive end is 51.
    QTest::newRow("middle") << QRect(100, 0, 4, 50) << 0.0 << 42 << 51;
    QTest::newRow("left of every column") << QRect(0, 0, 2, 50) << 0.0 << 0 << 0;
    QTest::newRow("right of every column") << QRect(400, 0, 20, 50) << 0.0 << 100 << 100;
    // The clip is read in the painter's logical coordinates.
    QTest::newRow("translated painter") << QRect(100, 0, 4, 50) << 20.0 << 32 << 41;
}

// A draw limited to the clip must keep every column whose segment, bar or antialiasing can
// reach a clipped pixel, and nothing far outside.
void tst_KlineIndexBase::clippedRange()
{
    QFETCH(QRect, clip);
    QFETCH(double, translation);
    QFETCH(int, begin);
    QFETCH(int, end);
    QImage image(420, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // A null rectangle stands for a painter without a clip. Passing it to setClipRect would
    // instead clip everything away.
    if (!clip.isNull())
        painter.setClipRect(clip);
    // Moving the painter after the clip is set leaves the clipped pixels in place but shifts their
    // logical position: with 20, x 100 reads as 80, which is column 35, and three columns of reach
    // give 32.
    painter.translate(translation, 0);
    const auto range = BaseIndexModel::clippedRange(&painter, 10, 2, 0, 100);
    QCOMPARE(range.begin, begin);
    QCOMPARE(range.end, end);
    // A column step of 0 cannot be divided by, so the end must stay at 100 whatever the clip is.
    QCOMPARE(BaseIndexModel::clippedRange(&painter, 10, 0, 0, 100).end, 100);
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(tst_KlineIndexBase)
#include "tst_klineindexbase.moc"
