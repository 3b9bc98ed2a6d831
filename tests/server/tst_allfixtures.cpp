// Every function the client can send gets an answer that decodes as a packet, and the answers
// that carry the same figure agree on it.

#include "common/testcase.h"
#include "fixtures/allfixtures.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"

#include <QTest>

using namespace Viroz;
using namespace Viroz::Fixtures;

// Both tests call the reply builders directly. The first takes each servant and function pair
// through the registry and through MapProtoLite encoding, so it covers registration and packing
// but not the figures. The second skips packets and compares fields of the reply structs built for
// one clock.
class TestAllFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void everyFunctionAnswers_data()
    {
        QTest::addColumn<QString>("servant");
        QTest::addColumn<QString>("function");
        // Each entry is a servant name, then a function name, and the pair together is the key
        // given to the registry. A function is tested only if it is listed here, so one added to
        // the client needs its pair added too.
        const char *const functions[][2] = {
            { "quote", "getQuote" }, { "quote", "getKLine" }, { "quote", "getTrend" },
            { "quote", "getTick" }, { "quote", "getTradingTime" }, { "quote", "getPriceTick" },
            { "quote", "getLevel2PriceTick" }, { "rtquote", "getCallAutionTick" },
            { "kline", "getRtMinEx" }, { "quantdata", "getQRR5Days" },
            { "stocklimit", "getHisQuote" }, { "stocklimit", "getIndexLimitInfo" },
            { "stocklimit", "getLimitSummary" },
            { "QuotePCSort", "getPCQuoteSort" }, { "QuotePCSort", "getPCQuotePlateStockListSort" },
            { "QuotePCSort", "getPCQuoteIndexStockListSort" },
            { "QuotePCSort", "getPCQuotePortfiliSort" }, { "search", "doCommonSearch" },
            { "base", "getSecBaseInfo" }, { "DividendInfo", "getCodeDividendInfo" },
            { "statinfo", "getChangeStatDesc" }, { "quotecalc", "getPlateIndexChangeStat" },
            { "quotecalc", "getRealMarketZDFBRsp" }, { "quotecalc", "getRealMarketQRDes" },
            { "quotecalc", "getTrendMarketQRDes" }, { "portfo", "savePortfolio" },
            { "portfo", "queryPortfolio" }, { "SubscribleObj", "doSubscrible" },
            { "MsgPushToPC", "doSubscrible" }, { "statisticsbase", "getStockPlateDetail" },
            { "StrategySelect", "getStrategyPCDetail" },
            { "StrategySelect", "getStrategySelectList" }, { "chipDist", "getHisChipDistSimple" },
            { "WidthIndicatorCalcserver", "getWidthIndicator" },
            { "stockcloudparam", "stockCloudParamMACDQuery" },
            { "MarketAnalysisServer", "getMarketAnalysis" },
            { "MarketAnalysisServer", "getProMarketAnalysis" },
            { "MarketAnalysisServer", "getMarketAnalysisOtherEx" },
            { "MarketAnalysisServer", "getPlateChanceDataEx" },
            { "MarketAnalysisServer", "getProPlateChance" },
            { "statinfo", "getUnusualRecordSecond" }, { "duokongserver", "getDuoKongSecSignal" },
            { "duokongserver", "getDuoKongBSPoint" }, { "duokongserver", "getDuoKongList" },
            { "bullbeartrend", "getBullBearTrendSecSignal" },
            { "bullbeartrend", "getBullBearTrendSecSignalExt" },
            { "bullbeartrend", "getBullBearTrendList" }, { "bullbeartrend", "getBullBearBSPoint" },
            { "bullbeartrend", "getBullBearCalendar" }, { "stockpolicy", "getBullBearSimpleSignal" },
            { "stockpolicy", "getBullBearPeriodBS" }, { "stockpolicy", "getBullBearPolicyList" },
            { "stockpolicy", "getBullBearMonitorList" },
            { "stockpolicy", "getBullBearPolicyCalendar" },
            { "secbaseadapt", "getQuoteAdaptCapitalDDZ" },
            { "secbaseadapt", "getQuoteAdapt5DayCapitalDDZ" }, { "statinfo", "getGgtTopTen" },
            { "statinfo", "getGgtTradeDate" }, { "statinfo", "getHSHKCapitalFlowKline" },
            { "statinfo", "getSHZHCapitalFlowTrend" }, { "statinfo", "getSHZHCapitalFlowHis" },
            { "statinfo", "getHSHKPositionKline" }, { "HshkSort", "getHSHKSort" },
            { "stockcharts", "getLHBHistoryDateList" }, { "stockcharts", "getLHBStockListExt" },
            { "stockcharts", "getLHBStockDetailExt" },
        };
        for (const auto &f : functions)
            QTest::newRow(f[1]) << QString::fromLatin1(f[0]) << QString::fromLatin1(f[1]);
    }

    void everyFunctionAnswers()
    {
        QFETCH(QString, servant);
        QFETCH(QString, function);
        // Static, so the registry is built once, on the first row, and the later rows share it. It
        // also outlives the pointer that find returns.
        static const FixtureRegistry registry = allFixtures();
        const ReplyBuilder *builder = registry.find(servant, function);
        // QVERIFY2 leaves the function when it fails, so a pair without a builder ends its row
        // here and the null pointer is never called.
        QVERIFY2(builder, "no fixture");

        tars::MapProtoLite request;
        request.setServantName(servant);
        request.setFuncName(function);
        // The builder is handed the request as decoded from its own bytes, not the object filled
        // in above. That request carries the two names and no parameters, so every builder listed
        // has to cope with a request that lacks them.
        tars::MapProtoLite requestBack;
        requestBack.decode(request.encode(), 4);

        tars::MapProtoLite reply;
        reply.setServantName(servant);
        reply.setFuncName(function);
        (*builder)(requestBack, reply, MarketClock());
        // The check reads the decoded copy, so an answer that was set but lost in encoding would
        // fail. It asks only that an entry named rsp is there; what the entry holds is not looked
        // at.
        tars::MapProtoLite replyBack;
        replyBack.decode(reply.encode(), 4);
        QVERIFY(replyBack.namedValues().contains(QStringLiteral("rsp")));
    }

    void sameFigureInEveryReply_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::newRow("10:00") << 31;
        QTest::newRow("11:30") << 120;
        QTest::newRow("close") << 241;
    }

    // A watch list's columns come from list rows and then from pushes, a ranking's from its own
    // reply and then from pushes: each figure must be the same in all of them.
    void sameFigureInEveryReply()
    {
        QFETCH(int, minutes);
        MarketClock clock;
        // The ranking, the snapshots and the list rows below are all built from this one clock, so
        // a difference between them can't come from the time of day.
        clock.minutesElapsed = minutes;
        // The tolerance is a thousandth of b, but never less than 0.001: for b = 5 it is 0.005,
        // for b = 0.2 it stays 0.001. The floor keeps figures near zero from failing on float
        // rounding.
        const auto close = [](double a, double b) {
            return std::abs(a - b) <= 1e-3 * std::max(1.0, std::abs(b));
        };
        HSHKSortReq request;
        request.eSortSet = E_HSHK_SORT_ALL;
        const HSHKSortRsp ranking = hshkSortReply(request, clock);
        QVERIFY(ranking.vSortDesc.size() > 20);
        // An empty or very short ranking would let the loop below pass having compared little or
        // nothing, so at least 21 rows are required.
        QStringList turnover, volumeRatio;
        for (const HSHKSortDesc &row : ranking.vSortDesc) {
            const Security *stock = market().security(row.sDtSecCode);
            // A ranked code the market doesn't know stops the test here, before the pointer is
            // dereferenced.
            QVERIFY(stock);
            const SecQuote quote = secQuote(*stock, clock);
            const RDQuoteSortDesc listRow = quoteSortRow(*stock, clock);
            // Differences are gathered rather than failing at once, so one run shows whether a
            // single stock or many are off. Turnover is compared between push and list row, the
            // volume ratio between ranking and push.
            if (!close(quote.stOtherData.fHSZ, listRow.fHSZ))
                turnover << QStringLiteral("换手Z of %1: pushed %2, listed %3")
                                .arg(row.sDtSecCode)
                                .arg(quote.stOtherData.fHSZ)
                                .arg(listRow.fHSZ);
            if (!close(row.fVolRatio, quote.fVolumnRatio))
                volumeRatio << QStringLiteral("量比 of %1: ranked %2, pushed %3")
                                   .arg(row.sDtSecCode)
                                   .arg(row.fVolRatio)
                                   .arg(quote.fVolumnRatio);
        }
        // At most three messages of each kind are shown. Both lists must be empty to match, since
        // cutting a list to three never empties one that has entries.
        QCOMPARE(turnover.mid(0, 3) + volumeRatio.mid(0, 3), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAllFixtures)
#include "tst_allfixtures.moc"
