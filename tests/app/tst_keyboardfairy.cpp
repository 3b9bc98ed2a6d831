/*
 * Checks how typed text becomes a list of securities, indicators and function codes, and how the
 * pop-up moves through that list and hands over a row. The data-driven test calls the static
 * buildRows() on fixed entries and compares the result as code/type strings. The other two build a
 * KeyboardFairy and feed it in one order: entries, then the keyword, then the securities found.
 * They then read the outcome from its rows, its list's model and its signal.
 */
#include "app/apptesting.h"
#include "app/keyboardfairy.h"
#include "common/testcase.h"
#include "widgets/keyboarditemdelegate.h"
#include "widgets/searchlist.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// Lets a list of hits travel as a test data column. The macro specialises a Qt template, so it
// stands at global scope.
Q_DECLARE_METATYPE(QList<Viroz::SecInfo>)

using namespace Viroz;

namespace {

// The ten-digit codes carry the type in digits three and four and the short code in the last six:
// 0105600000 is expected as 600000/5.
SecInfo hit(const QString &code, const QString &name)
{
    SecInfo info;
    info.sDtSecCode = code;
    info.sName = name;
    return info;
}

SecCodeModel indicator(const QString &code, const QString &initials, const QString &pinyin,
    int chart, const QString &name)
{
    return SecCodeModel(code, 100, initials, pinyin, chart, name, 1);
}

SecCodeModel function(const QString &code, const QString &name)
{
    SecCodeModel entry;
    entry.code = code;
    entry.type = 99;
    entry.displayName = name;
    return entry;
}

// 游资动向 stands here three times, once with chart 4 and twice with chart 7. The last two are equal
// in every field, so YZDX is expected to give two rows, not three.
const QList<SecCodeModel> kEntries = {
    indicator("MACD", "ZSPHYTPJX", "ZHISHUPINGHUA", 4, "指数平滑异同平均线(系统)"),
    indicator("KDJ", "SJZB", "SUIJIZHIBIAO", 4, "随机指标(系统)"),
    indicator("MACDFS", "ZSPHYTPJXFS", "ZHISHUPINGHUAFENSHI", 7, "指数平滑异同平均线分时(系统)"),
    indicator("游资动向", "YZDX", "YOUZIDONGXIANG", 4, "游资动向(系统)"),
    indicator("游资动向", "YZDX", "YOUZIDONGXIANG", 7, "游资动向分时(系统)"),
    indicator("游资动向", "YZDX", "YOUZIDONGXIANG", 7, "游资动向分时(系统)"),
    function("05", "切换分时/K线"),
    function("15", "陆股通"),
};

// The chart is not part of the text, so rows that differ only in it read the same.
QStringList codesOf(const QList<SecCodeModel> &rows)
{
    QStringList codes;
    for (const SecCodeModel &row : rows)
        codes.append(row.code + QLatin1Char('/') + QString::number(row.type));
    return codes;
}

} // namespace

class tst_KeyboardFairy : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot first and skips the tests if it fails.
    void initTestCase() { QVERIFY(useTemporaryHome(m_home)); }
    void rows_data();
    void rows();
    void arrowsStopAtTheEndsAndReturnHandsTheRowOn();
    void modelIsSound();

private:
    QTemporaryDir m_home;
};

void tst_KeyboardFairy::rows_data()
{
    QTest::addColumn<QList<SecInfo>>("hits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QList<SecInfo> none;
    QTest::newRow("empty text offers nothing") << none << "" << QStringList();
    QTest::newRow("code, any case") << none << "macd" << QStringList { "MACD/100", "MACDFS/100" };
    QTest::newRow("initials") << none << "sjzb" << QStringList { "KDJ/100" };
    // The text lies in the middle of MACDFS's pinyin; MACD's ends at PINGHUA and does not match.
    QTest::newRow("pinyin inside") << none << "PINGHUAFEN" << QStringList { "MACDFS/100" };
    QTest::newRow("one row per chart of an entry")
        << none << "YZDX" << QStringList { "游资动向/100", "游资动向/100" };
    QTest::newRow("no match") << none << "XYZ" << QStringList();
    // Entry 05 has a K in its display name yet gives no row: names are not searched.
    QTest::newRow("securities first, split from their codes")
        << QList<SecInfo> { hit("0105600000", "泰鑫银行"), hit("0005000001", "鹏润银行") } << "K"
        << QStringList { "600000/5", "000001/5", "KDJ/100" };
    QTest::newRow("hits with short codes are left out") << QList<SecInfo> { hit("01056", "x"),
        hit("0101600519", "岭泉酒业") } << "6" << QStringList { "600519/1" };
    QTest::newRow("a function code typed whole leads the securities")
        << QList<SecInfo> { hit("0003150001", "甲基金"), hit("0003159901", "乙基金") } << "15"
        << QStringList { "15/99", "150001/3", "159901/3" };
    QTest::newRow("function codes that only contain the text follow them")
        << QList<SecInfo> { hit("0001000005", "丙股份") } << "5"
        << QStringList { "000005/1", "05/99", "15/99" };
    QTest::newRow("an indicator named whole leads as well")
        << QList<SecInfo> { hit("0001000002", "丁股份") } << "kdj"
        << QStringList { "KDJ/100", "000002/1" };
}

void tst_KeyboardFairy::rows()
{
    QFETCH(QList<SecInfo>, hits);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    const QList<SecCodeModel> rows = KeyboardFairy::buildRows(hits, kEntries, text);
    QCOMPARE(codesOf(rows), expected);
    // An indicator named whole may stand among the first rows, so type 100 is passed over. The
    // second bound matters where a hit is dropped, leaving fewer rows than hits.
    for (int i = 0; i < hits.size() && i < rows.size(); ++i) {
        if (rows.at(i).type != 100)
            QVERIFY(!rows.at(i).displayName.isEmpty());
    }
}

void tst_KeyboardFairy::arrowsStopAtTheEndsAndReturnHandsTheRowOn()
{
    KeyboardFairy fairy;
    fairy.setKeyboardEntries(kEntries);
    fairy.setKeyword(QStringLiteral("A"));
    fairy.setSecInfoList({ hit("0105600000", "泰鑫银行"), hit("0005000001", "鹏润银行") });
    const int count = fairy.rows().size();
    // Two securities and at least two indicators; the row at count - 4 is read below.
    QVERIFY(count >= 4);
    QCOMPARE(fairy.list()->currentIndex().row(), 0);

    fairy.keyUp();
    QCOMPARE(fairy.list()->currentIndex().row(), 0);
    // Three presses more than there are rows, so a list that wrapped round would not end on the
    // last one.
    for (int i = 0; i < count + 3; ++i)
        fairy.keyDown();
    QCOMPARE(fairy.list()->currentIndex().row(), count - 1);
    fairy.keyUp();
    QCOMPARE(fairy.list()->currentIndex().row(), count - 2);

    QSignalSpy chosen(&fairy, &KeyboardFairy::searchComplete);
    fairy.show();
    fairy.keyUp();
    fairy.keyUp();
    // Two steps up from count - 2. The row is copied before the choice is made, so the comparison
    // does not depend on what the pop-up holds afterwards.
    const SecCodeModel expected = fairy.rows().at(count - 4);
    fairy.selectCurrent();
    QCOMPARE(chosen.count(), 1);
    const SecCodeModel entry = chosen.at(0).at(0).value<SecCodeModel>();
    QCOMPARE(entry.code, expected.code);
    QCOMPARE(entry.type, expected.type);
    QVERIFY(!fairy.isVisible());

    // A reply for nothing found leaves only the indicators.
    fairy.setSecInfoList({});
    QCOMPARE(fairy.rows().size(), count - 2);
}

void tst_KeyboardFairy::modelIsSound()
{
    KeyboardFairy fairy;
    fairy.setKeyboardEntries(kEntries);
    // Attached before the keyword is set, so it watches the model through each change that
    // follows, clear() included, and reports a broken model rule as a test failure.
    QAbstractItemModelTester tester(
        fairy.list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    fairy.setKeyword(QStringLiteral("M"));
    fairy.setSecInfoList({ hit("0105600000", "泰鑫银行") });
    const QVariant data = fairy.list()->model()->index(0, 0).data(KeyboardItemDelegate::kRole);
    // The variant must carry the type registered under this name and still be readable as a
    // SecCodeModel.
    QCOMPARE(data.userType(), QMetaType::type("KeyboardData"));
    QCOMPARE(data.value<SecCodeModel>().dtSecCode, QStringLiteral("0105600000"));
    fairy.clear();
    QCOMPARE(fairy.list()->model()->rowCount(), 0);
}

QTEST_MAIN(tst_KeyboardFairy)
#include "tst_keyboardfairy.moc"
