/*
 * Checks the text, colour, sort-field and ranking rules behind a quote list without drawing
 * anything. In the caculate() and ranking tests a data row describes a quote as a string of
 * assignments, which assign() writes into a RDQuoteSortDescModel; caculate() then derives the
 * texts and displayText() picks one by name for comparison. The amount formatter is tested twice:
 * against literal numbers and units, and for agreement between the calls with typed numbers and
 * the form that takes decimal text. The skin held by CacheManager is shared state: initTestCase()
 * sets the dark one, and the one test that changes it puts it back before comparing the classic
 * colours.
 */
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "model/displayrules.h"
#include "model/rdquotesortdescmodel.h"
#include "model/stockfield.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Viroz;

namespace {

// Named number fields of the quote row, so that the data rows read as assignments.
void assign(RDQuoteSortDescModel &row, const QString &assignments)
{
    // Pointers to members let the loop below write a field by its name. A data row that names a
    // field without an entry here or in the integer table fails as unknown instead of being
    // ignored, so a new field needs its entry first.
    const QHash<QString, float RDQuoteSortDescModel::*> floats = { { "now",
                                                                       &RDQuoteSortDescModel::now },
        { "open", &RDQuoteSortDescModel::open }, { "high", &RDQuoteSortDescModel::high },
        { "low", &RDQuoteSortDescModel::low }, { "preClose", &RDQuoteSortDescModel::preClose },
        { "amount", &RDQuoteSortDescModel::amount },
        { "circValue", &RDQuoteSortDescModel::circValue },
        { "totalValue", &RDQuoteSortDescModel::totalValue },
        { "mainInflow1", &RDQuoteSortDescModel::mainInflow1 },
        { "mainOutflow1", &RDQuoteSortDescModel::mainOutflow1 },
        { "mainInflow2", &RDQuoteSortDescModel::mainInflow2 },
        { "mainOutflow2", &RDQuoteSortDescModel::mainOutflow2 },
        { "speed", &RDQuoteSortDescModel::speed }, { "day5Base", &RDQuoteSortDescModel::day5Base },
        { "day10Base", &RDQuoteSortDescModel::day10Base },
        { "day20Base", &RDQuoteSortDescModel::day20Base },
        { "volumeRatio", &RDQuoteSortDescModel::volumeRatio },
        { "turnoverRate", &RDQuoteSortDescModel::turnoverRate },
        { "turnoverZ", &RDQuoteSortDescModel::turnoverZ },
        { "circValueZ", &RDQuoteSortDescModel::circValueZ },
        { "sealAmount", &RDQuoteSortDescModel::sealAmount },
        { "sealVolumeRatio", &RDQuoteSortDescModel::sealVolumeRatio },
        { "sealRatio", &RDQuoteSortDescModel::sealRatio },
        { "value19", &RDQuoteSortDescModel::value19 } };
    // Counts have a table of their own because they are parsed with toLongLong():
    // 9223372036854775807, used by a net volume row, would lose its last digits on the way through
    // a float.
    const QHash<QString, qint64 RDQuoteSortDescModel::*> integers
        = { { "volume", &RDQuoteSortDescModel::volume },
              { "orderVolume1", &RDQuoteSortDescModel::orderVolume1 },
              { "orderVolume2", &RDQuoteSortDescModel::orderVolume2 },
              { "orderVolume3", &RDQuoteSortDescModel::orderVolume3 },
              { "orderVolume4", &RDQuoteSortDescModel::orderVolume4 } };
    // Empty parts are skipped, so an empty string or a trailing semicolon assigns nothing. Fields
    // that are not named keep the values of a newly made row, which lets data rows state just the
    // figures that matter to them.
    for (const QString &assignment : assignments.split(';', Qt::SkipEmptyParts)) {
        // The check below, like QFAIL further down, returns from this helper and not from the
        // calling test. The failure is recorded, and the caller goes on with the fields assigned
        // so far.
        const QStringList parts = assignment.split('=');
        QVERIFY2(parts.size() == 2, qPrintable(assignment));
        const QString name = parts.at(0).trimmed();
        if (floats.contains(name))
            row.*floats.value(name) = parts.at(1).toFloat();
        else if (integers.contains(name))
            row.*integers.value(name) = parts.at(1).toLongLong();
        else
            QFAIL(qPrintable("unknown field " + name));
    }
}

// Looks up a derived text by its member name. The name has to be one of the keys: for another one
// value() returns a null member pointer, which must not be applied to a row.
QString displayText(const RDQuoteSortDescModel &row, const QString &name)
{
    const QHash<QString, QString RDQuoteSortDescModel::*> texts
        = { { "chgText", &RDQuoteSortDescModel::chgText },
              { "nowText", &RDQuoteSortDescModel::nowText },
              { "chgValueText", &RDQuoteSortDescModel::chgValueText },
              { "speedText", &RDQuoteSortDescModel::speedText },
              { "netMoneyText", &RDQuoteSortDescModel::netMoneyText },
              { "turnoverText", &RDQuoteSortDescModel::turnoverText },
              { "turnoverZText", &RDQuoteSortDescModel::turnoverZText },
              { "volumeRatioText", &RDQuoteSortDescModel::volumeRatioText },
              { "amplitudeText", &RDQuoteSortDescModel::amplitudeText },
              { "sealAmountText", &RDQuoteSortDescModel::sealAmountText },
              { "sealVolumeRatioText", &RDQuoteSortDescModel::sealVolumeRatioText },
              { "sealRatioText", &RDQuoteSortDescModel::sealRatioText },
              { "day5ChgText", &RDQuoteSortDescModel::day5ChgText },
              { "day10ChgText", &RDQuoteSortDescModel::day10ChgText },
              { "day20ChgText", &RDQuoteSortDescModel::day20ChgText },
              { "volumeText", &RDQuoteSortDescModel::volumeText },
              { "amountText", &RDQuoteSortDescModel::amountText },
              { "circValueText", &RDQuoteSortDescModel::circValueText },
              { "circValueZText", &RDQuoteSortDescModel::circValueZText },
              { "totalValueText", &RDQuoteSortDescModel::totalValueText },
              { "amountRatioText", &RDQuoteSortDescModel::amountRatioText },
              { "netVolumeText", &RDQuoteSortDescModel::netVolumeText } };
    return row.*texts.value(name);
}

} // namespace

// QtTest runs the private slots as tests, apart from initTestCase(), which comes first, and the
// slots ending in _data, which fill the table that the slot of the same name is run over, once for
// each row.
class tst_DisplayRules : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void amountToStr_data();
    void amountToStr();
    void amountTextMatchesTheTextForm();
    void caculate_data();
    void caculate();
    void caculateChangesOnlyTexts();
    void rankingsNeedFiguresToOrder_data();
    void rankingsNeedFiguresToOrder();
    void getColorBySign_data();
    void getColorBySign();
    void textSignColor_data();
    void textSignColor();
    void scaleText_data();
    void scaleText();
    void pcSortField_data();
    void pcSortField();

private:
    // A member, so that the directory lasts as long as the test object; QTemporaryDir removes it
    // from disk when it is destroyed.
    QTemporaryDir m_home;
};

void tst_DisplayRules::initTestCase()
{
    // HOME is changed before CacheManager is used here, so that a path it derives from the home
    // directory points into the temporary one and not at the user's files.
    qputenv("HOME", m_home.path().toUtf8());
    // The literal colours in the data rows below are those of the dark skin, so it has to be set
    // before the first colour test.
    CacheManager::instance()->setDeepStyle();
}

void tst_DisplayRules::amountToStr_data()
{
    // An empty number leaves the digits open: amountToStr() then asks for some text and compares
    // just the unit.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("unit");

    // Writes the value with 100 decimals and no exponent, so the formatter receives far more
    // digits than the two it shows and has to do the rounding itself.
    auto real = [](double v) { return QString::number(v, 'f', 100); };
    // 123456789 / 100000000 is 1.23456789, shown as 1.23 with the unit apart from the number.
    QTest::newRow("亿") << real(123456789) << "1.23"
                        << "亿";
    QTest::newRow("万") << real(12345) << "1.23"
                        << "万";
    QTest::newRow("plain") << real(1234.5) << "1234.50"
                           << "";
    // The unit goes by the magnitude, not the sign: -56789.5 / 10000 is -5.67895, rounded to
    // -5.68.
    QTest::newRow("negative 万") << real(-56789.5) << "-5.68"
                                 << "万";
    // Text without a decimal point is accepted too, and still gets two decimals.
    QTest::newRow("integer") << "123"
                             << "123.00"
                             << "";
    // This row and the next are the two sides of the first threshold: 9999 stays plain, and 10000
    // is the first value to be divided by 10000 and take the unit.
    QTest::newRow("9999") << real(9999) << "9999.00"
                          << "";
    QTest::newRow("10000") << real(10000) << "1.00"
                           << "万";
    // 99999999 / 10000 is 9999.9999, which rounds up to 10000.00 but keeps the smaller unit,
    // because the value is still one short of the next threshold. The row after it is exactly on
    // that threshold.
    QTest::newRow("integer 99999999") << "99999999"
                                      << "10000.00"
                                      << "万";
    QTest::newRow("100000000") << real(100000000) << "1.00"
                               << "亿";
    // The unit follows the digits before rounding to two decimals.
    QTest::newRow("9999.996") << real(double(9999.996f)) << "10000.00"
                              << "";
    // The sign survives rounding here, giving -0.00. The percent and net money texts built by
    // caculate() differ: their tiny negative rows expect no minus sign.
    QTest::newRow("tiny negative") << real(-0.0000001) << "-0.00"
                                   << "";
    QTest::newRow("zero") << real(0) << "0.00"
                          << "";
    // A value that is not a number reaches the formatter as a word instead of digits, and is
    // expected to come out as zero without a unit.
    QTest::newRow("not a number") << real(std::nan("")) << "0.00"
                                  << "";
    // Too long for a float once scaled: only the unit is certain.
    QTest::newRow("largest float") << real(std::numeric_limits<float>::max()) << ""
                                   << "亿";
}

void tst_DisplayRules::amountToStr()
{
    QFETCH(QString, value);
    QFETCH(QString, number);
    QFETCH(QString, unit);
    QString numberText;
    QString unitText;
    Viroz::amountToStr(value, numberText, unitText);
    if (number.isEmpty())
        QVERIFY(!numberText.isEmpty());
    else
        QCOMPARE(numberText, number);
    QCOMPARE(unitText, unit);
}

// Requires amountText(), called with a double or a qint64, to give the same string as number and
// unit joined from the text form. No literal results appear here; the rows of amountToStr() pin
// the text form, and this test ties the typed calls to it.
void tst_DisplayRules::amountTextMatchesTheTextForm()
{
    auto viaText = [](QString valueText) -> QString {
        QString number;
        QString unit;
        Viroz::amountToStr(valueText, number, unit);
        return number + unit;
    };
    // Edge values: both zeros, the unit thresholds and their neighbours, magnitudes down to
    // 5e-324, the smallest positive double, then not-a-number, both infinities, and twice the
    // largest float, which a float cannot hold.
    QList<double> values = { 0., -0., 9999., 9999.996f, 10000., 99999999., 100000000., -0.0000001,
        1e-50, -1e-300, 5e-324, 1e300, -3.4e38, std::nan(""), HUGE_VAL, -HUGE_VAL,
        double(std::numeric_limits<float>::max()) * 2 };
    // The fixed seed gives the same sequence in every run, so a value that fails once fails again.
    QRandomGenerator random(42);
    // bounded(13) - 2 is an exponent from -2 to 10 and generateDouble() stays below 1, so the
    // magnitudes run up to 10 to the power 10. That covers plain numbers and both units.
    for (int i = 0; i < 20000; ++i) {
        // Floats of every magnitude a quote carries, and differences of two of them.
        const float a = float(random.generateDouble() * std::pow(10., random.bounded(13) - 2));
        const float b = float(random.generateDouble() * std::pow(10., random.bounded(13) - 2));
        // The difference is taken in double and may therefore carry digits that no single float
        // has, as a net amount computed from two float fields does.
        values << double(a) << -double(a) << double(a) - double(b);
    }
    for (double value : values)
        QCOMPARE(DisplayRules::amountText(value), viaText(QString::number(value, 'f', 100)));
    // 2 to the power 53 plus 1 is the first whole number a double cannot represent, so a detour
    // through double would change it. The minimum of qint64 has no positive counterpart, which
    // rules out simply negating the value to get its magnitude.
    QList<qint64> integers = { 0, 1, -1, 9999, 10000, 99999999, 100000000, (qint64(1) << 53) + 1,
        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min() };
    // Shifting 64 random bits right by 0 to 63 places spreads the numbers over every magnitude. An
    // unshifted one can have its top bit set and so become negative.
    for (int i = 0; i < 5000; ++i)
        integers << qint64(random.generate64() >> random.bounded(64));
    // The text form gets plain digits here, without the hundred decimals used for the doubles.
    for (qint64 value : integers)
        QCOMPARE(DisplayRules::amountText(value), viaText(QString::number(value)));
}

void tst_DisplayRules::caculate_data()
{
    // A row holds the assignments, the name of one text and the string expected in it. Two dashes
    // stand for a figure that does not exist, 0.00 for one that does and is zero; the rows fix
    // which of the two a zero input gives for each text tested.
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no price: change") << "now=0;preClose=12.34"
                                      << "chgText"
                                      << "--";
    // Nothing has traded yet: neither a price nor a fall of the whole previous close.
    QTest::newRow("no price: price") << "now=0;preClose=12.34"
                                     << "nowText"
                                     << "--";
    QTest::newRow("no price: change value") << "now=0;preClose=12.34"
                                            << "chgValueText"
                                            << "--";
    // With a price of 0 and a base of 10 the plain formula would report a fall of 100 %, so the
    // missing price has to be tested before dividing.
    QTest::newRow("no price: 5 days") << "now=0;day5Base=10"
                                      << "day5ChgText"
                                      << "--";
    QTest::newRow("no price: 20 days") << "now=0;day20Base=10"
                                       << "day20ChgText"
                                       << "--";
    // The change is a share of the previous close: (11 - 10) / 10 gives 10.00%. The next row, (9.5
    // - 10) / 10, gives -5.00%.
    QTest::newRow("rise") << "now=11;preClose=10"
                          << "chgText"
                          << "10.00%";
    QTest::newRow("fall") << "now=9.5;preClose=10"
                          << "chgText"
                          << "-5.00%";
    // A previous close of 0 cannot be divided by. Change and amplitude then fall back to 0.00%,
    // unlike the 10-day change further down, which shows dashes for a base of 0.
    QTest::newRow("no previous close") << "now=5;preClose=0"
                                       << "chgText"
                                       << "0.00%";
    QTest::newRow("no previous close: amplitude") << "now=5;open=5;high=6;low=4;preClose=0"
                                                  << "amplitudeText"
                                                  << "0.00%";
    // (9.9999 - 10) / 10 is -0.001 %, which would print as -0.00%. The minus sign has to go once
    // the rounded figure is zero.
    QTest::newRow("tiny fall fixed") << "now=9.9999;preClose=10"
                                     << "chgText"
                                     << "0.00%";
    // Amplitude is the day's span over the previous close: (11 - 9.5) / 10 gives 15.00%.
    QTest::newRow("amplitude") << "now=10;open=10;high=11;low=9.5;preClose=10"
                               << "amplitudeText"
                               << "15.00%";
    // High and low alone would give 20 %, but an open of 0 means the day has had no trade, so
    // there is no amplitude to show.
    QTest::newRow("no open: amplitude") << "now=10;open=0;high=11;low=9;preClose=10"
                                        << "amplitudeText"
                                        << "--";
    QTest::newRow("5-day change") << "now=11;day5Base=10"
                                  << "day5ChgText"
                                  << "10.00%";
    QTest::newRow("zero 10-day base") << "now=11;day10Base=0"
                                      << "day10ChgText"
                                      << "--";
    // Without volume the amount is left out as well, even though the row carries 5000 for it; the
    // next row checks that side.
    QTest::newRow("no volume: volume") << "volume=0;amount=5000"
                                       << "volumeText"
                                       << "--";
    QTest::newRow("no volume: amount") << "volume=0;amount=5000"
                                       << "amountText"
                                       << "--";
    // A volume under 10000 is a whole count and has no decimals, unlike the integer 123 in the
    // amount rows, which becomes 123.00. From 10000 on it takes two decimals and a unit: 123456 is
    // shown as 12.35.
    QTest::newRow("volume below 万: a count") << "volume=9383;amount=1"
                                              << "volumeText"
                                              << "9383";
    QTest::newRow("volume 万") << "volume=123456;amount=1"
                               << "volumeText"
                               << "12.35万";
    QTest::newRow("amount 亿") << "volume=1;amount=123456789"
                               << "amountText"
                               << "1.23亿";
    // A total value of 0 is printed as a number, whereas the circulating and free-float values of
    // the next two rows turn 0 into dashes. The three must not be merged into one rule.
    QTest::newRow("total value zero") << "totalValue=0"
                                      << "totalValueText"
                                      << "0.00";
    QTest::newRow("circulating value zero") << "circValue=0"
                                            << "circValueText"
                                            << "--";
    QTest::newRow("free-float value zero") << "circValueZ=0"
                                           << "circValueZText"
                                           << "--";
    // The net amount is minus 0.0000001, which rounds to zero and loses its sign. The outflow
    // still counts as a flow, so the text is a zero and not dashes.
    QTest::newRow("tiny negative net money")
        << "now=10;open=10;mainInflow1=0;mainOutflow1=0.0000001"
        << "netMoneyText"
        << "0.00万";
    // Net money keeps the smaller unit even below 10000, where the general amount form would show
    // a plain number: -9540 / 10000 is -0.954, shown as -0.95.
    QTest::newRow("net money below 万") << "now=10;open=10;mainOutflow1=9540"
                                        << "netMoneyText"
                                        << "-0.95万";
    // Both inflows are added: 100000000 + 23456789 is 123456789, which passes the threshold of the
    // larger unit.
    QTest::newRow("net money 亿") << "now=10;open=10;mainInflow1=100000000;mainInflow2=23456789"
                                  << "netMoneyText"
                                  << "1.23亿";
    // Inflow and outflow cancel to 0, but money has flowed, so this is a real zero. Testing the
    // net figure alone could not tell it from the rows below, where nothing has flowed.
    QTest::newRow("net money zero") << "now=10;open=10;mainInflow1=5000;mainOutflow1=5000"
                                    << "netMoneyText"
                                    << "0.00万";
    // Flows are of the continuous trades by their side: after the opening match and before the
    // first of them every flow is 0, and none has flowed.
    QTest::newRow("opened, nothing flowed: net money") << "now=10;open=10"
                                                       << "netMoneyText"
                                                       << "--";
    QTest::newRow("opened, nothing flowed: net volume") << "now=10;open=10"
                                                        << "netVolumeText"
                                                        << "--";
    // Money flows and speeds are of trades: before the first there is no price, and none.
    QTest::newRow("no price: net money") << "now=0;mainInflow1=100000000"
                                         << "netMoneyText"
                                         << "--";
    QTest::newRow("no price: speed") << "now=0;speed=0.0105"
                                     << "speedText"
                                     << "--";
    // The call auction: an indicative price and the volume it would match, but no trade yet (no
    // open). The figures of trades do not exist yet: "--", not a measured zero. The turnovers,
    // shares of the day's volume, count from the start of the day, the matching volume with it.
    const QString auction = "now=10.2;open=0;preClose=10;volume=500;amount=510000";
    QTest::newRow("call auction: speed") << auction + ";speed=0"
                                         << "speedText"
                                         << "--";
    QTest::newRow("call auction: net money") << auction + ";mainInflow1=0;mainOutflow1=0"
                                             << "netMoneyText"
                                             << "--";
    // A rate of 0.00004 is 0.004 % and rounds to 0.00%. The plain turnover shows that zero.
    QTest::newRow("call auction: turnover") << auction + ";turnoverRate=0.00004"
                                            << "turnoverText"
                                            << "0.00%";
    QTest::newRow("before the auction: turnover") << "now=0;open=0;volume=0;turnoverRate=0"
                                                  << "turnoverText"
                                                  << "0.00%";
    QTest::newRow("call auction: free-float turnover") << auction + ";turnoverZ=0.0012"
                                                       << "turnoverZText"
                                                       << "0.12%";
    // The same 0.004 % as in the plain turnover row above, but the free-float turnover shows
    // dashes when the rounded figure is zero, not just when the input is exactly 0.
    QTest::newRow("call auction: free-float turnover below 0.005 %")
        << auction + ";turnoverZ=0.00004"
        << "turnoverZText"
        << "--";
    // The change needs a price and no open: (10.2 - 10) / 10 gives 2.00% during the auction
    // already.
    QTest::newRow("call auction: indicative change") << auction << "chgText"
                                                     << "2.00%";
    // The counterpart of the auction's speed row: once there is an open, a speed of 0 is a
    // measured figure and is printed.
    QTest::newRow("opened: speed zero") << "now=10;open=10;speed=0"
                                        << "speedText"
                                        << "0.00%";
    QTest::newRow("opened: free-float turnover") << "now=10;open=10;turnoverZ=0.0012"
                                                 << "turnoverZText"
                                                 << "0.12%";
    QTest::newRow("free-float turnover zero") << "turnoverZ=0"
                                              << "turnoverZText"
                                              << "--";
    QTest::newRow("turnover zero") << "now=10;open=10;turnoverRate=0"
                                   << "turnoverText"
                                   << "0.00%";
    QTest::newRow("turnover") << "now=10;open=10;turnoverRate=0.0123"
                              << "turnoverText"
                              << "1.23%";
    QTest::newRow("volume ratio zero") << "volumeRatio=0"
                                       << "volumeRatioText"
                                       << "--";
    // The volume ratio is a plain multiple, without scaling or a percent sign, while the seal
    // ratio below is a share: 0.1234 becomes 12.34%.
    QTest::newRow("volume ratio") << "volumeRatio=1.5"
                                  << "volumeRatioText"
                                  << "1.50";
    QTest::newRow("seal ratio") << "sealRatio=0.1234"
                                << "sealRatioText"
                                << "12.34%";
    QTest::newRow("seal ratio zero") << "sealRatio=0"
                                     << "sealRatioText"
                                     << "--";
    QTest::newRow("seal to turnover zero") << "sealVolumeRatio=0"
                                           << "sealVolumeRatioText"
                                           << "--";
    QTest::newRow("seal amount zero") << "sealAmount=0"
                                      << "sealAmountText"
                                      << "--";
    QTest::newRow("seal amount") << "sealAmount=25000"
                                 << "sealAmountText"
                                 << "2.50万";
    QTest::newRow("speed") << "now=10;open=10;speed=0.0105"
                           << "speedText"
                           << "1.05%";
    QTest::newRow("tiny negative speed") << "now=10;open=10;speed=-0.0000001"
                                         << "speedText"
                                         << "0.00%";
    // The amount is divided by the circulating value: 5000 / 1000000 gives 0.50%. With a value of
    // 0, in the next row, there is nothing to divide by and dashes are shown.
    QTest::newRow("amount ratio") << "amount=5000;circValue=1000000"
                                  << "amountRatioText"
                                  << "0.50%";
    QTest::newRow("amount ratio without value") << "amount=5000;circValue=0"
                                                << "amountRatioText"
                                                << "--";
    // Volumes 2 and 4 count as plus, 1 and 3 as minus: 600 + 1200 - 100 - 200 is 1500. The
    // mainInflow2 of 1 puts a flow in the row, since an opened row without flows shows dashes.
    QTest::newRow("net volume") << "now=10;open=10;mainInflow2=1;orderVolume1=100;orderVolume2=600;"
                                   "orderVolume3=200;orderVolume4=1200"
                                << "netVolumeText"
                                << "1500.00";
    // Twice 9223372036854775807 is 2 to the power 64 minus 2, which wraps to -2 in 64 bits. Signed
    // overflow is undefined in C++, so the sum has to be formed in a way that wraps by definition;
    // summing in double would give another text.
    QTest::newRow("net volume of absurd counters")
        << "now=10;open=10;mainInflow2=1;orderVolume2=9223372036854775807;"
           "orderVolume4=9223372036854775807"
        << "netVolumeText"
        << "-2.00";
}

// Runs the three steps on a fresh row for every data row, so that no figure carries over.
// caculate() has to come after assign(), because the texts are derived from the numbers present at
// the time of the call.
void tst_DisplayRules::caculate()
{
    QFETCH(QString, numbers);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    RDQuoteSortDescModel row;
    assign(row, numbers);
    row.caculate();
    QCOMPARE(displayText(row, text), expected);
}

// Guards the inputs: caculate() may fill texts but has to leave the code and the numbers as they
// were. The price of 10 lies above the limit of 9.9, and both are expected back unchanged. The
// change is (10 - 9) / 9, or 11.11%.
void tst_DisplayRules::caculateChangesOnlyTexts()
{
    RDQuoteSortDescModel row;
    QVERIFY(row.chgText.isEmpty() && row.extraTexts.isEmpty());
    QCOMPARE(row.shortTrendTag.kind, 0);
    row.dtSecCode = "0101600000";
    row.now = 10;
    row.preClose = 9;
    row.limitUp = 9.9f;
    row.caculate();
    QCOMPARE(row.dtSecCode, QString("0101600000"));
    QCOMPARE(row.now, 10.f);
    QCOMPARE(row.limitUp, 9.9f);
    QCOMPARE(row.chgText, QString("11.11%"));
}

void tst_DisplayRules::getColorBySign_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("base");
    QTest::addColumn<QString>("colour");

    // Not-a-number compares false both as greater and as less, so on either side it has to end in
    // the neutral colour.
    const float nan = std::nanf("");
    QTest::newRow("above") << 2.f << 1.f << "#d1252d";
    QTest::newRow("below") << 1.f << 2.f << "#2cab6a";
    QTest::newRow("equal") << 1.f << 1.f << "#d3d8df";
    QTest::newRow("value not a number") << nan << 1.f << "#d3d8df";
    QTest::newRow("base not a number") << 1.f << nan << "#d3d8df";
    QTest::newRow("negative against default base") << -0.5f << 0.f << "#2cab6a";
}

void tst_DisplayRules::getColorBySign()
{
    QFETCH(float, value);
    QFETCH(float, base);
    QFETCH(QString, colour);
    QCOMPARE(getColor(value, base), colour);
    CacheManager::instance()->setClassicStyle();
    // The classic colour is fetched first and compared after the dark skin is back: a failing
    // QCOMPARE returns at once and would otherwise leave the following rows in the classic skin.
    const QString classic = getColor(value, base);
    CacheManager::instance()->setDeepStyle();
    // The expected classic colour is derived from the dark one. Rise and fall have their own shade
    // in each skin, while the neutral grey is the same in both.
    if (colour == "#d1252d")
        QCOMPARE(classic, QString("#ff3232"));
    else if (colour == "#2cab6a")
        QCOMPARE(classic, QString("#00e600"));
    else
        QCOMPARE(classic, colour);
}

void tst_DisplayRules::textSignColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    // The plate stock list's rule.
    QTest::addColumn<QString>("listColour");
    const QString grey = QStringLiteral("#d3d8df");
    const QString fall = QStringLiteral("#2cab6a");
    const QString rise = QStringLiteral("#d1252d");
    QTest::newRow("zero percent") << "0.00%" << grey << grey;
    QTest::newRow("zero") << "0.00" << grey << grey;
    QTest::newRow("zero net amount") << "0.00万" << grey << grey;
    QTest::newRow("missing") << "--" << grey << grey;
    // The two rules part here: a bare 0 is neutral for the general rule, but the list's rule takes
    // it as a rise. The other rows expect the same colour from both.
    QTest::newRow("integer zero") << "0" << grey << rise;
    QTest::newRow("negative") << "-1.25%" << fall << fall;
    // The minus sign decides before the digits do, so -0.00 is coloured as a fall. This is why
    // texts that round to zero must drop their sign before they are coloured.
    QTest::newRow("tiny negative") << "-0.00" << fall << fall;
    QTest::newRow("positive") << "2.10%" << rise << rise;
    // An empty text has no minus sign and is none of the zero forms, so it ends in the rise
    // colour.
    QTest::newRow("empty") << "" << rise << rise;
}

void tst_DisplayRules::textSignColor()
{
    QFETCH(QString, text);
    // QTEST compares the result with the named column of the current data row, so the expected
    // colours need no QFETCH.
    QTEST(DisplayRules::textSignColor(text), "colour");
    QTEST(DisplayRules::stockListTextColor(text), "listColour");
}

void tst_DisplayRules::scaleText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("level");
    // A value that rounds to zero at the given number of decimals gets a text without a sign and a
    // level of exactly 0, so label and line agree.
    QTest::newRow("a hair below zero") << -1.2e-8 << 2 << "0.00" << 0.0;
    QTest::newRow("below half a cent") << -0.0049 << 2 << "0.00" << 0.0;
    // Half a cent is the first value to round away from zero. Its level stays at -0.005: a level
    // that is not zero is passed on as it is, not rounded to the -0.01 of its text.
    QTest::newRow("half a cent") << -0.005 << 2 << "-0.01" << -0.005;
    QTest::newRow("no decimals") << -0.4 << 0 << "0" << 0.0;
    QTest::newRow("negative") << -81.1 << 2 << "-81.10" << -81.1;
    QTest::newRow("positive") << 116.72 << 2 << "116.72" << 116.72;
    // The cut-off moves with the decimals: -0.0004 is zero at three decimals, just as -0.4 is at
    // none.
    QTest::newRow("three decimals") << -0.0004 << 3 << "0.000" << 0.0;
}

// The one text of a scale level: the zero line without a minus sign and with the level of zero.
void tst_DisplayRules::scaleText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QTEST(DisplayRules::scaleText(value, decimals), "text");
    QTEST(DisplayRules::scaleLevel(value, decimals), "level");
}

void tst_DisplayRules::pcSortField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("sortField");
    // 1002 and 1034 are the lowest and highest fields mapped here. Their neighbours 1001 and 1035,
    // and a negative number, fall back to 14, which the ranking rows use for the change.
    QTest::newRow("below") << 1001 << 14;
    QTest::newRow("name") << 1002 << 1;
    QTest::newRow("code") << 1003 << 0;
    // Input and output are separate numberings: 1001 is a valid result here, although as an input
    // it falls back to 14.
    QTest::newRow("current volume") << 1012 << 1001;
    QTest::newRow("short trend") << 1017 << 56;
    QTest::newRow("seal ratio") << 1031 << 46;
    QTest::newRow("speed") << 1034 << 9;
    QTest::newRow("above") << 1035 << 14;
    QTest::newRow("negative") << -1 << 14;
}

void tst_DisplayRules::pcSortField()
{
    QFETCH(int, field);
    QFETCH(int, sortField);
    QCOMPARE(getPcSortFieldByStockField(field), sortField);
}

void tst_DisplayRules::rankingsNeedFiguresToOrder_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ranked");
    // Whether a list sorted by the field shows its arrow: as it ranks, or always for a field no
    // ranking orders by.
    QTest::addColumn<bool>("shown");
    // The two common states of a row. The opened one has traded at its previous close, so its
    // change is 0. The auction one has a price, volume and amount, but no open.
    const QString opened = "preClose=10;open=10;now=10";
    const QString auction = "preClose=10;now=10.2;volume=58;amount=59160;volumeRatio=0.4";
    QTest::newRow("change: no prices yet")
        << 14 << QStringList { "preClose=10", "preClose=10" } << false << false;
    QTest::newRow("change: indicative prices")
        << 14 << QStringList { "preClose=10;now=10.2", "preClose=10;now=9.8" } << true << true;
    // One row with a figure is enough; the other need not even have a price.
    QTest::newRow("change: one priced")
        << 14 << QStringList { "preClose=10;now=10.2", "preClose=10" } << true << true;
    // The prices differ, but both changes are 0, and it is the change that is ranked.
    QTest::newRow("change: every price at the previous close")
        << 14 << QStringList { "preClose=10;now=10", "preClose=20;now=20" } << false << false;
    // A speed of 0.01 is present, but without an open it does not count, just as its cell would
    // show dashes.
    QTest::newRow("speed: the call auction")
        << 9 << QStringList { "preClose=10;now=10.2;speed=0.01", "preClose=10;now=9.8" } << false
        << false;
    QTest::newRow("speed: all still after the match")
        << 9 << QStringList { opened + ";speed=0", opened + ";speed=0" } << false << false;
    QTest::newRow("speed: moved") << 9
                                  << QStringList { opened + ";speed=0.01", opened + ";speed=0" }
                                  << true << true;
    QTest::newRow("main net: nothing flowed yet")
        << 39 << QStringList { opened, opened } << false << false;
    QTest::newRow("main net: flowed")
        << 39 << QStringList { opened + ";mainInflow1=5000", opened + ";mainOutflow1=5000" } << true
        << true;
    // The figures alone would give an order, yet without a price they do not count. The next row
    // has the same figures with the auction's price and does rank.
    QTest::newRow("order imbalance: a book before any price")
        << 15 << QStringList { "preClose=10;value19=0.3", "preClose=10;value19=-0.2" } << false
        << false;
    QTest::newRow("order imbalance: the call auction's book")
        << 15 << QStringList { auction + ";value19=0.3", auction + ";value19=-0.2" } << true
        << true;
    // Equal figures still count as a ranking: the test is for a figure other than 0, not for a
    // difference between the rows.
    QTest::newRow("order imbalance: sealed at the limit, all alike")
        << 15 << QStringList { opened + ";value19=1", opened + ";value19=1" } << true << true;
    QTest::newRow("amplitude: the call auction")
        << 13 << QStringList { auction + ";high=10.3;low=10.1", auction } << false << false;
    // The first row spans (10.3 - 9.9) / 10, or 4 %, and the second 0. The auction rows above have
    // a span too, but no open.
    QTest::newRow("amplitude: traded")
        << 13 << QStringList { opened + ";high=10.3;low=9.9", opened + ";high=10;low=10" } << true
        << true;
    QTest::newRow("volume ratio: no volume yet")
        << 12 << QStringList { "preClose=10;volumeRatio=0.8", "preClose=10" } << false << false;
    QTest::newRow("volume ratio: the call auction's volume")
        << 12 << QStringList { auction, auction + ";volumeRatio=0.9" } << true << true;
    QTest::newRow("amount: no volume yet")
        << 22 << QStringList { "preClose=10", "preClose=10" } << false << false;
    QTest::newRow("amount: the call auction's indicative match")
        << 22 << QStringList { auction, "preClose=10" } << true << true;
    QTest::newRow("one row with its figure")
        << 39 << QStringList { opened + ";mainInflow1=5000" } << true << true;
    QTest::newRow("one row without") << 39 << QStringList { opened } << false << false;
    QTest::newRow("no rows") << 39 << QStringList() << false << false;
    // The one row where the two answers differ: nothing is ranked by field 21, so its arrow is
    // shown regardless of the figures.
    QTest::newRow("a field no ranking orders by") << 21 << QStringList { auction } << false << true;
}

// A ranking by a figure has something to order once a row has a figure other than 0: until then
// the server's order is the codes' order, no ranking, and a rising and a falling list would show
// the same rows in the same order. Each figure is there when its cell has one: the change and the
// order imbalance from the call auction's indicative match, the volume ratio and the amount with
// its volume, the amplitude and the speed from the day's first trade, the main net amount from
// the first continuous trade.
void tst_DisplayRules::rankingsNeedFiguresToOrder()
{
    QFETCH(int, field);
    QFETCH(QStringList, rows);
    QList<RDQuoteSortDescModel> models;
    for (const QString &numbers : qAsConst(rows)) {
        // caculate() is not called, so the texts are still empty when the list is handed over and
        // the answer has to come from the numbers.
        RDQuoteSortDescModel row;
        assign(row, numbers);
        models.append(row);
    }
    QTEST(somethingToRank(models, field), "ranked");
    QTEST(orderToShow(models, field), "shown");
}

// A core application is enough because nothing here opens a window. The moc output is included
// afterwards since the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_DisplayRules)
#include "tst_displayrules.moc"
