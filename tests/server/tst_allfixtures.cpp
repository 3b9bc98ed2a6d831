// Every function the client can send gets an answer that decodes as a packet.

#include "fixtures/allfixtures.h"

#include <QTest>

using namespace Viroz::Fixtures;

class TestAllFixtures : public QObject
{
    Q_OBJECT

private slots:
    void everyFunctionAnswers_data()
    {
        QTest::addColumn<QString>("servant");
        QTest::addColumn<QString>("function");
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
        static const FixtureRegistry registry = allFixtures();
        const ReplyBuilder *builder = registry.find(servant, function);
        QVERIFY2(builder, "no fixture");

        tars::MapProtoLite request;
        request.setServantName(servant);
        request.setFuncName(function);
        tars::MapProtoLite requestBack;
        requestBack.decode(request.encode(), 4);

        tars::MapProtoLite reply;
        reply.setServantName(servant);
        reply.setFuncName(function);
        (*builder)(requestBack, reply, MarketClock());
        tars::MapProtoLite replyBack;
        replyBack.decode(reply.encode(), 4);
        QVERIFY(replyBack.namedValues().contains(QStringLiteral("rsp")));
    }
};

QTEST_GUILESS_MAIN(TestAllFixtures)
#include "tst_allfixtures.moc"
