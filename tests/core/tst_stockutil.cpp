#include "common/testcase.h"
#include "core/stockutil.h"

#include <QtTest>

using Viroz::StockUtil;

class TestStockUtil : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("market");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("dtSecCode");

        QTest::newRow("Shanghai index") << "0105000001" << 1 << 5 << "000001"
                                        << "0105000001";
        QTest::newRow("Shenzhen index") << "0005399006" << 0 << 5 << "399006"
                                        << "0005399006";
        QTest::newRow("Shanghai stock") << "0101600000" << 1 << 1 << "600000"
                                        << "0101600000";
        QTest::newRow("letters as type") << "01AB12" << 1 << 0 << "12"
                                         << "01AB12";
        QTest::newRow("four characters") << "0105" << 1 << 5 << ""
                                         << "0105";
        QTest::newRow("three characters") << "abc" << 0 << 0 << ""
                                          << "";
        QTest::newRow("empty") << "" << 0 << 0 << ""
                               << "";
    }

    void split()
    {
        QFETCH(QString, input);
        QFETCH(int, market);
        QFETCH(int, type);
        QFETCH(QString, code);
        QFETCH(QString, dtSecCode);

        const Viroz::SecCodeModel model = StockUtil::getSecCodeFromDtSecCode(input);
        QCOMPARE(model.market, market);
        QCOMPARE(model.type, type);
        QCOMPARE(model.code, code);
        QCOMPARE(model.dtSecCode, dtSecCode);
        QVERIFY(model.displayName.isEmpty());
        QVERIFY(model.initials.isEmpty());
        QVERIFY(model.pinyin.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStockUtil)
#include "tst_stockutil.moc"
