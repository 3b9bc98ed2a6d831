/*
 * Checks that the different replies about a plate or an index tell the same story: list rows,
 * snapshots, candles, minute lines and plate opportunities are requested separately and compared
 * with one another and with the member stocks. Requests go through ask(), which passes them
 * encoded to the registry of all fixtures and decodes the answer. The market clock is given with
 * each request, and figures agree only when both sides use the same one, so the tests keep to a
 * shared mid-morning clock or pass their own to both.
 */
#include "common/testcase.h"
#include "domain/kline.h"
#include "domain/platechance.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "domain/trend.h"
#include "fixtures/allfixtures.h"
#include "fixtures/quotesortfixtures.h"

#include <QtTest>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// Ninety minutes are the points from 09:30 to 10:59, a day in progress, so a figure taken from the
// finished day by mistake differs from the expected one.
MarketClock midMorning()
{
    MarketClock clock;
    clock.date = 20200813;
    clock.minutesElapsed = 90;
    return clock;
}

} // namespace

// Plates and indices as a client sees them: every plate code a list hands out is a security of
// its own, and member counts come from the members.
class TestPlateFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private:
    template<typename Rsp, typename Req>
    Rsp ask(const Req &request, const MarketClock &clock)
    {
        // Looks up the builder by the names the request itself reports, before anything is
        // encoded. If there is none, the failure is recorded and the caller goes on with an empty
        // reply, since qFail does not end the test function.
        const ReplyBuilder *builder = m_registry.find(request.servantName(), request.funcName());
        if (!builder) {
            QTest::qFail("nothing answers the function", __FILE__, __LINE__);
            return Rsp();
        }
        tars::MapProtoLite sent;
        sent.setServantName(request.servantName());
        sent.setFuncName(request.funcName());
        sent.write(QStringLiteral("req"), request);
        tars::MapProtoLite received;
        // The encoded packet starts with a frame header, and decoding is told its length so that
        // it begins at the content behind it.
        received.decode(sent.encode(), int(tars::kFrameHeaderLength));
        tars::MapProtoLite reply;
        (*builder)(received, reply, clock);
        tars::MapProtoLite back;
        back.decode(reply.encode(), int(tars::kFrameHeaderLength));
        Rsp rsp;
        back.read(QStringLiteral("rsp"), rsp);
        return rsp;
    }

    // Works at the mid-morning clock alone, so its result may be compared only with replies for
    // that same clock. A code without a quote gives an empty SecQuote, which then fails the
    // callers' comparison of codes.
    SecQuote snapshot(const QString &code)
    {
        QuoteReq request;
        request.vSecCode = { code };
        const QuoteRsp reply = ask<QuoteRsp>(request, midMorning());
        return reply.vSecQuote.empty() ? SecQuote() : reply.vSecQuote.front();
    }

    // The flat count sits in the nested record and not beside the other two. Only the sum of all
    // three covers the members.
    int memberCount(const SecQuote &quote)
    {
        return quote.iRiseCount + quote.iFallCount + quote.stOtherData.iFlatCount;
    }

    // Filled when the test object is constructed, so no initTestCase is needed before the first
    // request.
    FixtureRegistry m_registry = allFixtures();

private slots:
    void everyListedPlateIsASecurity()
    {
        RDQuoteSortReq request;
        request.eSortSet = 100; // every plate
        // The rows may come in any order here, because each is checked by its own code.
        request.eSortField = -1;
        const RDQuoteSortRsp list = ask<RDQuoteSortRsp>(request, midMorning());
        QCOMPARE(list.vRDQuoteSortDesc.size(), syntheticPlates().size());

        for (const RDQuoteSortDesc &row : list.vRDQuoteSortDesc) {
            const QString &code = row.sDtSecCode;
            const SecQuote quote = snapshot(code);
            QCOMPARE(quote.sDtSecCode, code);
            QCOMPARE(quote.fNow, row.fNow);
            QCOMPARE(quote.fPreClose, row.fPreClose);
            // The count from the quote is compared with the market's member list, and the next
            // check makes sure that both are not simply zero.
            QCOMPARE(memberCount(quote), market().plateMembers(code).size());
            QVERIFY(!market().plateMembers(code).isEmpty());

            // The last of the 30 day bars is the day in progress, so its close has to be the
            // current price of the snapshot.
            KLineReq bars;
            bars.sDtSecCode = code;
            bars.eKLineType = 4; // day
            bars.iCount = 30;
            const KLineRsp kline = ask<KLineRsp>(bars, midMorning());
            QCOMPARE(kline.vKLineDesc.size(), 30);
            QCOMPARE(kline.vKLineDesc.last().fClose, quote.fNow);

            TrendReq minutes;
            minutes.sDtSecCode = code;
            const TrendRsp trend = ask<TrendRsp>(minutes, midMorning());
            // One point for each elapsed minute: 90 at this clock, the last of them carrying the
            // current price.
            QCOMPARE(trend.vTrendDesc.size(), 90);
            QCOMPARE(trend.vTrendDesc.last().fNow, quote.fNow);
        }
    }

    void plateLevelFollowsItsMembers()
    {
        // A plate whose members all rise cannot fall: its level moves as their float value does,
        // within the cent each of its two levels is rounded to.
        for (const Security *plate : market().plates()) {
            // The members' float value at the close and at the previous close. Their ratio is the
            // plate's expected move: with 102 against 100, a level of 1000.00 should go to
            // 1020.00.
            double value = 0;
            double before = 0;
            for (const Security *member : market().plateMembers(plate->code)) {
                const DayBar day = market().day(*member, 20200813);
                value += double(member->floatShares) * day.close;
                before += double(member->floatShares) * day.preClose;
            }
            const DayBar own = market().day(*plate, 20200813);
            // Rounding to the cent moves each level by up to 0.005, and the error in the previous
            // close is multiplied by the ratio. A rise of 10% gives 0.005 + 0.0055 = 0.0105, just
            // within the 0.011 allowed.
            QVERIFY2(
                qAbs(own.close - own.preClose * value / before) < 0.011, qPrintable(plate->code));
        }
    }

    void opportunitiesUseTheListedCodes()
    {
        ProPlateChanceReq request;
        request.iExtra0 = 50;
        const ProPlateChanceRsp reply = ask<ProPlateChanceRsp>(request, midMorning());
        QVERIFY(!reply.vProPlateChanceItem.isEmpty());
        for (const ProPlateChanceItem &item : reply.vProPlateChanceItem) {
            // The lookup returns null for a code that is no plate, so it is checked before the
            // name is read.
            const SyntheticPlate *plate = syntheticPlate(item.sDtSecCode);
            QVERIFY2(plate, qPrintable(item.sDtSecCode));
            QCOMPARE(item.sSecName, plate->name);
            QCOMPARE(snapshot(item.sDtSecCode).sDtSecCode, item.sDtSecCode);
        }
    }

    // The strategy page's plate opportunities: each plate gets its members, sorted as asked with
    // all of them in one page, and the quotes of those members.
    void opportunityPlatesHaveMembersAndQuotes()
    {
        PlateChanceReq request;
        request.iExtra0 = 20;
        const PlateChanceRsp reply = ask<PlateChanceRsp>(request, midMorning());
        QVERIFY(!reply.vStPlateChance.isEmpty());
        // The request asks for 20, which is an upper bound; fewer plates are accepted, but not
        // none.
        QVERIFY(reply.vStPlateChance.size() <= 20);
        for (const StPlateChance &plate : reply.vStPlateChance) {
            // No start or count is set, so the reply must hold all members at once, as the size
            // check below confirms.
            RDQuotePlateStockListReq members;
            members.sPlateCode = plate.sDtSecCode;
            members.eSortField = 14; // change %
            members.eSortDir = 0;
            const auto list = ask<RDQuotePlateStockListRsp>(members, midMorning());
            QCOMPARE(list.vRDQuoteSortDesc.size(), market().plateMembers(plate.sDtSecCode).size());
            QVERIFY2(!list.vRDQuoteSortDesc.isEmpty(), qPrintable(plate.sDtSecCode));
            // Works out the change as a fraction of the previous close. A row without a previous
            // close counts as 0 instead of dividing by zero.
            const auto change = [&](int i) {
                const RDQuoteSortDesc &row = list.vRDQuoteSortDesc.at(i);
                return row.fPreClose > 0 ? (row.fNow - row.fPreClose) / row.fPreClose : 0.0f;
            };
            // The change is worked out again here in float, so two nearly equal rows may seem to
            // be the wrong way round in the last digits. The small margin lets those pass.
            for (int i = 1; i < list.vRDQuoteSortDesc.size(); ++i)
                QVERIFY(change(i - 1) >= change(i) - 1e-6f);

            RDQuoteportfiliReq quotes;
            for (const RDQuoteSortDesc &row : list.vRDQuoteSortDesc)
                quotes.vSecCode.append(row.sDtSecCode);
            quotes.eSortField = 14;
            const auto rows = ask<RDQuoteportfiliRsp>(quotes, midMorning());
            // Codes without a quote are left out of such a reply, so equal sizes mean that each
            // member has one.
            QCOMPARE(rows.vRDQuoteSortDesc.size(), quotes.vSecCode.size());
        }
    }

    // One figure per plate: its list row, its plate-opportunity rows and its snapshot (what
    // pushes and the detail page show) agree at the same moment, so that a push changes nothing
    // a reply has just shown.
    void plateFiguresAgreeEverywhere_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::newRow("mid-morning") << 90;
        QTest::newRow("closed") << 241;
    }

    void plateFiguresAgreeEverywhere()
    {
        QFETCH(int, minutes);
        MarketClock clock = midMorning();
        clock.minutesElapsed = minutes;
        // Does the same as snapshot() but at this test's clock, which the closing row needs.
        const auto quoteOf = [&](const QString &code) {
            QuoteReq request;
            request.vSecCode = { code };
            const QuoteRsp reply = ask<QuoteRsp>(request, clock);
            return reply.vSecQuote.empty() ? SecQuote() : reply.vSecQuote.front();
        };

        RDQuoteSortReq list;
        list.eSortSet = 100;
        list.eSortField = -1;
        const RDQuoteSortRsp rows = ask<RDQuoteSortRsp>(list, clock);
        QVERIFY(!rows.vRDQuoteSortDesc.isEmpty());
        // The figures accumulated over the day are compared, since they would differ first if list
        // and snapshot counted the minutes differently.
        for (const RDQuoteSortDesc &row : rows.vRDQuoteSortDesc) {
            const SecQuote quote = quoteOf(row.sDtSecCode);
            QCOMPARE(row.lVolumn, quote.lVolumn);
            QCOMPARE(row.fAmount, quote.fAmount);
            QCOMPARE(row.fVolumnRatio, quote.fVolumnRatio);
            QCOMPARE(row.fChgSpeed, quote.stOtherData.fChgSpeed);
        }

        PlateChanceReq plates; // every industry plate
        const PlateChanceRsp chances = ask<PlateChanceRsp>(plates, clock);
        ProPlateChanceReq proPlates;
        const ProPlateChanceRsp proChances = ask<ProPlateChanceRsp>(proPlates, clock);
        QVERIFY(!chances.vStPlateChance.isEmpty());
        QCOMPARE(proChances.vProPlateChanceItem.size(), chances.vStPlateChance.size());
        // The two opportunity lists are compared by position, so they must be in the same order as
        // well as of equal length; the comparison of codes below guards that.
        for (int i = 0; i < chances.vStPlateChance.size(); ++i) {
            const StPlateChance &row = chances.vStPlateChance.at(i);
            // A pushed quote refreshes the row's market figures: here it finds them as they are.
            StPlateChance pushed = row;
            // Assigning a quote to the row overwrites its market figures, so a row that already
            // agrees with the snapshot comes out unchanged.
            pushed = quoteOf(row.sDtSecCode);
            // A change of 0 on both sides would compare equal even if nothing had been filled in,
            // so the plate must have moved.
            QVERIFY2(pushed.fChgRatio != 0, qPrintable(row.sDtSecCode));
            QCOMPARE(row.fChgRatio, pushed.fChgRatio);
            QCOMPARE(row.fChgSpeed, pushed.fChgSpeed);
            QCOMPARE(row.fHSL, pushed.fHSL);
            QCOMPARE(row.fDay5, pushed.fDay5);
            QCOMPARE(row.fDay20, pushed.fDay20);
            QCOMPARE(row.lVolumn, pushed.lVolumn);
            QCOMPARE(row.fAmount, pushed.fAmount);
            QCOMPARE(row.fLTSZ, pushed.fLTSZ);
            const ProPlateChanceItem &pro = proChances.vProPlateChanceItem.at(i);
            QCOMPARE(pro.sDtSecCode, row.sDtSecCode);
            QCOMPARE(pro.fChgRatio, row.fChgRatio);
            QCOMPARE(pro.lVolumn, row.lVolumn);
        }
    }

    // A plate trades what its members trade: by the close its day's volume is theirs, and half
    // way through the day it has traded about half of what it trades on an average day.
    void plateVolumesKeepTheirMembersPace()
    {
        // At 241 minutes the day is complete, and at 120 about half of it has passed.
        MarketClock closed = midMorning();
        closed.minutesElapsed = 241;
        MarketClock noon = midMorning();
        noon.minutesElapsed = 120;
        for (const Security *plate : market().plates()) {
            qint64 members = 0;
            for (const Security *member : market().plateMembers(plate->code))
                members += market().dayAt(*member, closed).volume;
            // The sum is in whole numbers and must match exactly, with no allowance for rounding.
            QCOMPARE(market().dayAt(*plate, closed).volume, members);

            KLineReq bars;
            bars.sDtSecCode = plate->code;
            bars.eKLineType = 4; // day
            // Six bars are five finished days followed by the day in progress, and the loop below
            // averages the first five.
            bars.iCount = 6;
            const KLineRsp kline = ask<KLineRsp>(bars, noon);
            QCOMPARE(kline.vKLineDesc.size(), 6);
            double average = 0;
            for (int i = 0; i < 5; ++i)
                average += double(kline.vKLineDesc.at(i).lVolumn) / 5;
            // If the five days average 1000 and today stands at 500, the pace is 0.5. The wide
            // bounds of 0.3 and 0.8 leave room for days that differ, yet still catch a full day's
            // volume shown at noon.
            const double pace = double(kline.vKLineDesc.last().lVolumn) / average;
            QVERIFY2(pace > 0.3 && pace < 0.8, qPrintable(plate->code + QString::number(pace)));
        }
    }

    void indexMemberCountsAreItsConstituents_data()
    {
        QTest::addColumn<QString>("index");
        // Makes one row for each index with known constituents. The others are left out, as there
        // is no member list to compare their counts with.
        for (const Security *index : market().indices())
            if (!indexConstituents(index->code).isEmpty())
                QTest::newRow(qPrintable(index->code)) << index->code;
    }

    void indexMemberCountsAreItsConstituents()
    {
        QFETCH(QString, index);
        // The rise, fall and flat counts of the index snapshot must add up to its constituents,
        // the same rule that the plates follow above.
        QCOMPARE(memberCount(snapshot(index)), indexConstituents(index).size());
    }
};

QTEST_GUILESS_MAIN(TestPlateFixtures)
#include "tst_platefixtures.moc"
