/*
 * Puts requests for rankings, plates, indices, watch lists, search, dividends, market breadth and
 * subscriptions to a registry of fixtures, and checks the replies against the synthetic market.
 * Most tests go through call(), which encodes the request, finds the builder by servant and
 * function name, runs it at a given market clock and decodes its answer, so the encoding of the
 * records is tested along with their data. The registry is filled once before the tests and then
 * shared; the watch-list test, which stores something, builds its own. A few tests call a fixture
 * function directly, where the encoding does not matter.
 */
#include "common/testcase.h"
#include "fixtures/breadthfixtures.h"
#include "fixtures/ipofixtures.h"
#include "fixtures/listfixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/searchfixtures.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// Sends request through the registry the way the local server does: framed, decoded, answered,
// framed again and decoded into the reply record.
template<typename Rsp, typename Req>
Rsp call(const FixtureRegistry &registry, const Req &request, const MarketClock &clock = {})
{
    // The servant and function names travel inside the packet, and the lookup below reads them
    // from the decoded copy, so a name lost in encoding shows up as a missing fixture.
    tars::MapProtoLite out;
    out.setServantName(request.servantName());
    out.setFuncName(request.funcName());
    out.write(QStringLiteral("req"), request);
    tars::MapProtoLite in;
    in.decode(out.encode(), 4);

    // Stays default-constructed when no builder is found, so the caller then gets an empty record.
    Rsp reply;
    const ReplyBuilder *builder = registry.find(in.getServantName(), in.getFuncName());
    if (!builder) {
        // QFAIL cannot be used here because it expands to a plain return and this function returns
        // a value. qFail records the failure but does not stop the test function, which goes on
        // with the empty reply.
        QTest::qFail(qPrintable(QStringLiteral("no fixture for %1").arg(request.funcName())),
            __FILE__, __LINE__);
        return reply;
    }
    tars::MapProtoLite answer;
    (*builder)(in, answer, clock);
    // The answer is encoded and decoded again rather than read directly, so a field that the reply
    // record fails to write or read is missing from what the test compares.
    tars::MapProtoLite received;
    received.decode(answer.encode(), 4);
    received.read(QStringLiteral("rsp"), reply);
    return reply;
}

// Keeps the order of the rows, so comparing two of these lists checks the order as well as which
// securities are present.
QStringList codesOf(const QVector<RDQuoteSortDesc> &rows)
{
    QStringList codes;
    for (const RDQuoteSortDesc &row : rows)
        codes << row.sDtSecCode;
    return codes;
}

// Compares neighbours by sortValue: dir 0 means falling, any other value rising. Equal neighbours
// pass either way, so with dir 0 the values 3, 3, 1 are sorted and 1, 3 are not. A list of no rows
// or one row counts as sorted, which is why callers also check the size.
bool isSorted(const QVector<RDQuoteSortDesc> &rows, int field, int dir)
{
    for (int i = 1; i < rows.size(); ++i) {
        const double a = sortValue(rows.at(i - 1), field);
        const double b = sortValue(rows.at(i), field);
        if (dir == 0 ? a < b : a > b)
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the one of
// the same name ending in _data. A new test needs no registration beyond being declared here.
class TestListFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function. Without it the shared registry would
    // hold no builders and each lookup in it would fail.
    void initTestCase() { addListFixtures(m_registry); }

    void registeredFunctions()
    {
        // The comparison is exact and ordered. The names are sorted by character code, so capitals
        // come before small letters, and a fixture added to addListFixtures has to be entered here
        // at its sorted place.
        const QStringList expected = {
            "DividendInfo/getCodeDividendInfo",
            "MsgPushToPC/doSubscrible",
            "QuotePCSort/getPCQuoteIndexStockListSort",
            "QuotePCSort/getPCQuotePlateStockListSort",
            "QuotePCSort/getPCQuotePortfiliSort",
            "QuotePCSort/getPCQuoteSort",
            "SubscribleObj/doSubscrible",
            "base/getSecBaseInfo",
            "portfo/queryPortfolio",
            "portfo/savePortfolio",
            "quotecalc/getPlateIndexChangeStat",
            "quotecalc/getRealMarketQRDes",
            "quotecalc/getRealMarketZDFBRsp",
            "quotecalc/getTrendMarketQRDes",
            "search/doCommonSearch",
            "statinfo/getChangeStatDesc",
            "statisticsbase/getStockPlateDetail",
        };
        QCOMPARE(m_registry.functions(), expected);
    }

    void ranking_data()
    {
        // The row names say which list each set number selects. Sets from 100 up hold plates and
        // the lower ones stocks, a split the checks at the end of ranking() depend on.
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("dir");
        QTest::newRow("A shares by change, falling first") << 1 << 14 << 0;
        QTest::newRow("ChiNext by change, rising first") << 4 << 14 << 1;
        QTest::newRow("Shanghai by volume") << 2 << 21 << 0;
        QTest::newRow("Shenzhen by main net amount") << 3 << 39 << 1;
        QTest::newRow("industry plates by change") << 101 << 14 << 0;
        QTest::newRow("all plates by rise count") << 100 << 25 << 0;
    }
    void ranking()
    {
        QFETCH(int, set);
        QFETCH(int, field);
        QFETCH(int, dir);
        // Start and count keep their defaults in the first request, which has to bring the whole
        // list; the comparison of iTotal with the row count below confirms that it does.
        RDQuoteSortReq request;
        request.eSortSet = set;
        request.eSortField = field;
        request.eSortDir = dir;
        const RDQuoteSortRsp all = call<RDQuoteSortRsp>(m_registry, request);
        // More than five rows are needed because the page requested below starts at row 5; with
        // fewer, two empty pages would be compared.
        QVERIFY(all.vRDQuoteSortDesc.size() > 5);
        QCOMPARE(all.iTotal, all.vRDQuoteSortDesc.size());
        QVERIFY(isSorted(all.vRDQuoteSortDesc, field, dir));

        // Asks for rows 5 to 14, counted from 0. mid(5, 10) cuts the same window from the full
        // list and is shorter if the list ends early, so a short last page is accepted too. The
        // total must still count the whole list, not the page.
        request.iStart = 5;
        request.iCount = 10;
        const RDQuoteSortRsp page = call<RDQuoteSortRsp>(m_registry, request);
        QCOMPARE(page.iTotal, all.iTotal);
        QCOMPARE(codesOf(page.vRDQuoteSortDesc), codesOf(all.vRDQuoteSortDesc.mid(5, 10)));

        // These rules hold for a row whatever the sort: there is a previous close to measure the
        // change from, and the current price lies within the day's range.
        for (const RDQuoteSortDesc &row : all.vRDQuoteSortDesc) {
            QVERIFY(row.fPreClose > 0);
            QVERIFY(row.fLow <= row.fNow && row.fNow <= row.fHigh);
            if (set < 100) {
                // Price limits are checked for stocks alone, with the code as the message so that
                // a failing row can be found.
                QVERIFY2(row.fLimitDown <= row.fNow && row.fNow <= row.fLimitUp,
                    qPrintable(row.sDtSecCode));
            } else {
                // A plate row carries counts of its rising, flat and falling members and names a
                // leading stock. A sum of zero would mean a plate without members.
                QVERIFY(row.iRiseCount + row.iFlatCount + row.iFallCount > 0);
                QVERIFY(!row.stLeadCode.sSecName.isEmpty());
            }
        }
    }

    void newSharesQuotedFromTheirListingDay_data()
    {
        // Dates are whole numbers in the form yyyymmdd. The minute count includes the opening
        // minute, so 1 is 09:30, 61 is 10:30 and 241 is the close.
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("minutes");
        QTest::newRow("2020, closed") << 20200813 << 241;
        QTest::newRow("2026, 10:30") << 20261214 << 61;
    }
    // The IPO calendar's shares are quoted in a watch list from their listing day on, a first
    // day's row with the first-day limits of its issue price; the board lists keep to the stocks.
    void newSharesQuotedFromTheirListingDay()
    {
        QFETCH(int, date);
        QFETCH(int, minutes);
        const MarketClock clock { date, minutes };
        // The default row range returns the whole list, so its size can be compared with the
        // number of stocks. A new share slipping into the board list would make it longer.
        RDQuoteSortReq all;
        all.eSortSet = 1;
        QCOMPARE(call<RDQuoteSortRsp>(m_registry, all, clock).vRDQuoteSortDesc.size(),
            market().stocks().size());
        // The whole calendar: its 225 issues over two pages.
        QJsonArray calendar;
        // The loop counts in the query's own page number. With 200 rows a page, page 1 gives 200
        // and page 2 the remaining 25; a calendar of more than 400 issues would need a third.
        IpoQuery query;
        query.pageSize = 200;
        for (query.pageNo = 1; query.pageNo <= 2; ++query.pageNo)
            for (const QJsonValue &row :
                ipoCalendar(query, clock).value(QStringLiteral("rows")).toArray())
                calendar.append(row);
        int listed = 0;
        int firstDays = 0;
        for (const QJsonValue &value : calendar) {
            const QJsonObject row = value.toObject();
            const QString code = row.value(QStringLiteral("securitycode")).toString();
            // The pointer is followed without a check, so the market has to know each code in the
            // calendar, including shares that are not listed yet.
            const Security &share = *market().security(code);
            // Status 2 is what this test takes as listed at the given clock. Such a share must
            // give exactly one watch-list row, and any other must give none.
            const bool in = row.value(QStringLiteral("status")).toInt() == 2;
            RDQuoteportfiliReq watched;
            watched.vSecCode = { code };
            const auto rows = call<RDQuoteportfiliRsp>(m_registry, watched, clock).vRDQuoteSortDesc;
            QCOMPARE(rows.size(), in ? 1 : 0);
            if (!in)
                continue;
            ++listed;
            const double issue = row.value(QStringLiteral("issueprice")).toDouble();
            // Takes the number apart to build the ISO date: 20200813 / 10000 is 2020, 20200813 /
            // 100 % 100 is 8 and 20200813 % 100 is 13, giving 2020-08-13. Matching the start of
            // the string allows a time to follow the date. Shares listed on an earlier day stop
            // here, as the checks below concern a first day.
            if (!row.value(QStringLiteral("listingdate"))
                     .toString()
                     .startsWith(
                         QDate(date / 10000, date / 100 % 100, date % 100).toString(Qt::ISODate)))
                continue;
            ++firstDays;
            // A first day has no earlier trading, so the issue price stands in as the previous
            // close. The row stores a float and the calendar a double, hence the cast before
            // comparing.
            QCOMPARE(rows.front().fPreClose, float(issue));
            const bool growth = share.board == Board::ChiNext || share.board == Board::Star;
            // ChiNext and Star shares have no limit on their first day, which the row shows as 0.
            // The other boards use the limit worked out from the issue price with a ratio of 0.44.
            QCOMPARE(rows.front().fLimitUp,
                growth ? 0.0f : float(SyntheticMarket::limitPrice(issue, 0.44, true)));
        }
        // Keeps the loop from passing without testing anything: if no share were listed, or none
        // on this very day, the checks above would be skipped without a failure.
        QVERIFY(listed > 150);
        QVERIFY(firstDays >= 2);
    }

    void rankingPastTheEnd()
    {
        // A page starting beyond the last row is an ordinary reply without rows. The total is
        // still filled in, so a client can tell a page out of range from an empty list.
        RDQuoteSortReq request;
        request.eSortSet = 6;
        request.iStart = 10000;
        request.iCount = 20;
        const RDQuoteSortRsp reply = call<RDQuoteSortRsp>(m_registry, request);
        QVERIFY(reply.vRDQuoteSortDesc.isEmpty());
        QVERIFY(reply.iTotal > 0);
    }

    void plateStocks()
    {
        const SyntheticPlate &plate = syntheticPlates().first();
        RDQuotePlateStockListReq request;
        request.sPlateCode = plate.code;
        // The direction is left at its default, and the isSorted call below expects falling order,
        // so this also fixes what the default means.
        request.eSortField = 14;
        const RDQuotePlateStockListRsp reply = call<RDQuotePlateStockListRsp>(m_registry, request);
        QCOMPARE(reply.iTotal, plate.members.size());
        QCOMPARE(reply.vRDQuoteSortDesc.size(), plate.members.size());
        QVERIFY(isSorted(reply.vRDQuoteSortDesc, 14, 0));

        // A plate code the market does not know gives an empty list rather than a missing reply.
        request.sPlateCode = QStringLiteral("0120999999");
        QCOMPARE(call<RDQuotePlateStockListRsp>(m_registry, request).iTotal, 0);
    }

    void indexStocks()
    {
        RDQuoteIndexStockListReq request;
        request.sIndexCode = QStringLiteral("0105000001");
        request.eSortField = 14;
        // Asks for five rows while the total must still count all constituents, so page size and
        // list size cannot be confused.
        request.iCount = 5;
        const RDQuoteIndexStockListRsp reply = call<RDQuoteIndexStockListRsp>(m_registry, request);
        QCOMPARE(reply.vRDQuoteSortDesc.size(), 5);
        QCOMPARE(reply.iTotal, indexConstituents(request.sIndexCode).size());
        for (const RDQuoteSortDesc &row : reply.vRDQuoteSortDesc)
            QVERIFY(row.sDtSecCode.startsWith(QLatin1String("01")));
    }

    void codeList()
    {
        const QString stock = market().stocks().at(3)->code;
        const QString plate = syntheticPlates().last().code;
        RDQuoteportfiliReq request;
        // The third code belongs to no security. It must be left out without disturbing the order
        // of the other three, an index, a stock and a plate, which take the same path here.
        request.vSecCode << QStringLiteral("0105000001") << stock << QStringLiteral("0101999999")
                         << plate;
        // With no sort field set, the rows come back in the order in which the codes were asked
        // for.
        const RDQuoteportfiliRsp unsorted = call<RDQuoteportfiliRsp>(m_registry, request);
        QCOMPARE(codesOf(unsorted.vRDQuoteSortDesc),
            QStringList({ QStringLiteral("0105000001"), stock, plate }));
        // The index was asked for first, so it is the first row. Its rise, flat and fall counts
        // together must cover its constituents.
        const RDQuoteSortDesc &index = unsorted.vRDQuoteSortDesc.first();
        QCOMPARE(index.iRiseCount + index.iFlatCount + index.iFallCount,
            indexConstituents(index.sDtSecCode).size());

        // Field 0 sorts by code and direction 1 is rising, so the expected order is simply the
        // same codes sorted as strings.
        request.eSortField = 0;
        request.eSortDir = 1;
        const RDQuoteportfiliRsp byCode = call<RDQuoteportfiliRsp>(m_registry, request);
        QStringList codes = codesOf(unsorted.vRDQuoteSortDesc);
        codes.sort();
        QCOMPARE(codesOf(byCode.vRDQuoteSortDesc), codes);
    }

    // A day in progress shows only the minutes so far; a clock before the open shows no trade.
    void rowFollowsTheClock()
    {
        const Security &stock = *market().stocks().first();
        MarketClock morning;
        morning.minutesElapsed = 31;
        // Calls the row builder directly, since the subject here is how the clock shapes a row and
        // not how a row travels.
        const RDQuoteSortDesc row = quoteSortRow(stock, morning);
        // The 31 minutes from 09:30 to 10:00 are the source of the expected figures: the price is
        // that of the last minute and the volume is the sum over all of them.
        const QVector<MinutePoint> points = market().minutes(stock, morning.date, 31);
        QCOMPARE(row.fNow, float(points.last().price));
        qint64 lots = 0;
        for (const MinutePoint &p : points)
            lots += p.volume;
        QCOMPARE(row.lVolumn, lots);
        QCOMPARE(row.iTime, int32_t(morning.unixTime()));

        MarketClock early;
        early.minutesElapsed = 0;
        const RDQuoteSortDesc before = quoteSortRow(stock, early);
        QCOMPARE(before.lVolumn, qint64(0));
        // No price yet, as in the snapshot; nothing has changed, and the row is valued at the
        // previous close.
        QCOMPARE(before.fNow, 0.0f);
        QVERIFY(before.fPreClose > 0);
        // Field 14 is the change. Worked out from a price of 0 it would come to -100% and put the
        // stock at the bottom of a ranking before the open, so it has to be 0.
        QCOMPARE(sortValue(before, 14), 0.0);
        // The product is formed in double and narrowed to float once at the end. Multiplying in
        // float could round differently.
        QCOMPARE(before.fZSZ, float(double(before.fPreClose) * double(stock.totalShares)));
        QCOMPARE(before.fVolumnRatio, 0.0f);
        // An empty row has a previous close of 0. Its sort values must still be plain zeros,
        // because a NaN compares false with everything and would upset the sorting.
        QCOMPARE(sortValue(RDQuoteSortDesc(), 14), 0.0);
        QCOMPARE(sortValue(RDQuoteSortDesc(), 23), 0.0);
    }

    // Every stock a list or a search shows has a name of its own, made of words alone, as a
    // real short name is: the A shares, the B shares and the new shares in the market.
    void namesAreUniqueAndWithoutDigits_data()
    {
        QTest::addColumn<int>("date");
        QTest::newRow("2020-08-13") << 20200813;
        QTest::newRow("2026-12-14") << 20261214;
    }
    void namesAreUniqueAndWithoutDigits()
    {
        QFETCH(int, date);
        // The A and B shares are the same for both dates; the date decides which new shares join
        // them.
        QVector<const Security *> named = market().stocks() + market().bShares();
        named += market().newSharesOn(date);
        QVERIFY(named.size() > 300);
        QHash<QString, QString> codeOfName;
        // Covers the full-width digits as well as the ASCII ones, since both can occur in Chinese
        // text.
        static const QRegularExpression digit(QStringLiteral("[0-9０-９]"));
        for (const Security *security : qAsConst(named)) {
            QVERIFY2(!security->name.contains(digit), qPrintable(security->name));
            // The map holds the names seen so far, so the name is looked up before it is inserted.
            // On a clash the message gives the name with the codes of both holders.
            QVERIFY2(!codeOfName.contains(security->name),
                qPrintable(security->name + QLatin1Char(' ') + codeOfName.value(security->name)
                    + QLatin1Char(' ') + security->code));
            codeOfName.insert(security->name, security->code);
            QVERIFY2(!security->pinyin.contains(digit), qPrintable(security->pinyin));
        }
    }

    void search_data()
    {
        const Security &stock = *market().stocks().at(7);
        const QVector<const Security *> plates = market().plates();
        const Security &industry = *plates.first();
        const Security &region = *plates.last();
        // The first star follows the iterator and the second the pointer stored there. This relies
        // on the market having at least one plate in set 102.
        const Security &concept = **std::find_if(plates.cbegin(), plates.cend(),
            [](const Security *plate) { return plate->plateSet == 102; });
        // An empty expected code means that nothing may be found. The last column says whether
        // that code must also appear in the separate plate result.
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("plate");
        QTest::newRow("code prefix") << stock.shortCode().left(4) << stock.code << false;
        QTest::newRow("pinyin, lower case") << stock.pinyin.toLower() << stock.code << false;
        QTest::newRow("name") << stock.name << stock.code << false;
        // Plates are found among the securities, which is all the client lists.
        QTest::newRow("plate code") << industry.shortCode() << industry.code << true;
        QTest::newRow("plate code prefix") << region.shortCode().left(5) << region.code << true;
        QTest::newRow("plate name") << concept.name << concept.code << true;
        // By their pinyin initials too, as stocks are.
        QTest::newRow("concept initials")
            << QStringLiteral("xp") << QStringLiteral("0120885003") << true;
        QTest::newRow("region initials")
            << QStringLiteral("SHBK") << QStringLiteral("0120886001") << true;
        // The expected code is looked up by the plate's name, so the test does not depend on which
        // code that industry was given. The initials are lower case here and upper case in the row
        // before, so both spellings are tried.
        QTest::newRow("industry initials") << QStringLiteral(
            "yh") << (*std::find_if(plates.cbegin(), plates.cend(), [](const Security *plate) {
            return plate->name == QStringLiteral("银行");
        }))->code << true;
        QTest::newRow("nothing") << QStringLiteral("ZZZZZZ") << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }
    void search()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        QFETCH(bool, plate);
        CommonSearchReq request;
        request.sKeyWord = keyword.toStdString();
        const CommonSearchRsp reply = call<CommonSearchRsp>(m_registry, request);
        QCOMPARE(reply.stSecResult.iRet, 0);
        const QList<SecInfo> &found = reply.stSecResult.vSecInfo;
        // A reply holds at most 20 securities, so a short keyword cannot bring back the whole
        // market.
        QVERIFY(found.size() <= 20);
        QCOMPARE(found.isEmpty(), expected.isEmpty());
        bool hit = false;
        for (int i = 0; i < found.size(); ++i) {
            hit = hit || found.at(i).sDtSecCode == expected;
            QVERIFY(!found.at(i).sName.isEmpty());
            // Strictly rising codes prove two things at once: the result is ordered and no
            // security is listed twice.
            if (i > 0)
                QVERIFY(found.at(i - 1).sDtSecCode < found.at(i).sDtSecCode);
        }
        QCOMPARE(hit, !expected.isEmpty());
        const std::vector<PlateInfo> &plates = reply.stPlateResult.vPlateInfo;
        // For a stock the code must be missing from the plate result, and for a plate it must be
        // present there as well as among the securities.
        QCOMPARE(std::any_of(plates.cbegin(), plates.cend(),
                     [&expected](const PlateInfo &p) { return p.sDtSecCode == expected; }),
            plate);
    }

    void baseInfo()
    {
        const Security &stock = *market().stocks().at(2);
        SecBaseInfoReq request;
        // The second code is unknown and is left out of the reply, so two codes asked for give one
        // record.
        request.vSecCode = { stock.code, QStringLiteral("0101999999") };
        const SecBaseInfoRsp reply = call<SecBaseInfoRsp>(m_registry, request);
        QCOMPARE(reply.vSecInfo.size(), size_t(1));
        QCOMPARE(reply.vSecInfo.front().sName, stock.name);
        QCOMPARE(reply.vSecInfo.front().stPlateInfo.sExtra, stock.industry);
    }

    void dividends()
    {
        // Takes the first stock of market 1. The loop runs on to the end, but the null test keeps
        // the first one found.
        const Security *stock = nullptr;
        for (const Security *s : market().stocks())
            if (s->market == 1 && !stock)
                stock = s;
        MarketClock clock;
        CodeDividendInfoReq request;
        // The short code does not say which market it belongs to, so the reply depends on this
        // number too: 257 finds the Shanghai share, while 258 at the end of the test finds nothing
        // for the same code.
        request.iMarket = 257;
        request.sSecCode = stock->shortCode();
        request.iEndDate = uint32_t(clock.date);
        const CodeDividendInfoRsp reply = call<CodeDividendInfoRsp>(m_registry, request, clock);
        const std::vector<DividendInfo> &events = reply.stDividendItem.vDividendInfo;
        QVERIFY(events.size() >= 3);
        // Events come oldest first, with no two on one date and none after the end date asked for.
        // The offset of the backward factor grows from event to event because it accumulates the
        // earlier ones, and the scale never drops below 1.
        for (size_t i = 0; i < events.size(); ++i) {
            QVERIFY(events[i].iExtra0 <= uint32_t(clock.date));
            QVERIFY(events[i].stBackFactor.fScale >= 1);
            if (i > 0) {
                QVERIFY(events[i - 1].iExtra0 < events[i].iExtra0);
                QVERIFY(events[i - 1].stBackFactor.fOffset < events[i].stBackFactor.fOffset);
            }
        }

        request.iMarket = 258; // the code is a Shanghai one
        QVERIFY(
            call<CodeDividendInfoRsp>(m_registry, request).stDividendItem.vDividendInfo.empty());
    }

    void breadth_data()
    {
        // The elapsed minutes set the length of each series: 31 gives the points from 09:30 to
        // 10:00, and 241 reaches 15:00.
        QTest::addColumn<int>("elapsed");
        QTest::newRow("closed") << 241;
        QTest::newRow("morning") << 31;
    }
    void breadth()
    {
        QFETCH(int, elapsed);
        MarketClock clock;
        clock.minutesElapsed = elapsed;
        const ChangeStatRsp reply = call<ChangeStatRsp>(m_registry, ChangeStatReq(), clock);
        QCOMPARE(reply.vChangeStat.size(), elapsed);
        QCOMPARE(reply.vChangeStat2.size(), elapsed);
        QCOMPARE(reply.vChangeStat.first().sTime, QStringLiteral("0930"));
        if (elapsed == 241)
            QCOMPARE(reply.vChangeStat.last().sTime, QStringLiteral("1500"));
        // The band counts cover the stocks of market 1 alone, unlike the rise and fall counts
        // further down, which cover all stocks. Each comparison adds 0 or 1.
        int shanghai = 0;
        for (const Security *s : market().stocks())
            shanghai += s->market == 1;
        const ChangeStatDesc &last = reply.vChangeStat.last();
        // Bands 2 to 22 are the full range that changeBand gives in the test below. The sum equals
        // the number of stocks when each one falls into exactly one band.
        const int counted = last.iBand2 + last.iBand3 + last.iBand4 + last.iBand5 + last.iBand6
            + last.iBand7 + last.iBand8 + last.iBand9 + last.iBand10 + last.iBand11 + last.iBand12
            + last.iBand13 + last.iBand14 + last.iBand15 + last.iBand16 + last.iBand17
            + last.iBand18 + last.iBand19 + last.iBand20 + last.iBand21 + last.iBand22;
        QCOMPARE(counted, shanghai);

        const QRTrendRsp effect = call<QRTrendRsp>(m_registry, QRTrendReq(), clock);
        QCOMPARE(int(effect.vQRDes.size()), elapsed);
        for (const QRDes &value : effect.vQRDes)
            QVERIFY(value.fQRValue >= 0 && value.fQRValue <= 1);

        const RealMarketZDFBRsp counts
            = call<RealMarketZDFBRsp>(m_registry, RealMarketZDFBReq(), clock);
        // The three counts together must cover the whole market, so a stock that has not moved has
        // to be counted as well.
        QCOMPARE(counts.stZDFBInfo.iExtra1 + counts.stZDFBInfo.iExtra2 + counts.stZDFBInfo.iExtra3,
            market().stocks().size());
        const RealMarketQRRsp market = call<RealMarketQRRsp>(m_registry, RealMarketQRReq(), clock);
        QVERIFY(market.fExtra0 > 0 && market.fExtra0 < 1);

        PlateChangeStatReq plateRequest;
        plateRequest.sDtSecCode = syntheticPlates().first().code;
        const PlateChangeStatDesc plate
            = call<PlateChangeStatRsp>(m_registry, plateRequest, clock).stPlateChangeStat;
        // The eleven counts are to the plate what the bands are to the market: added up, they give
        // its members, none left out or counted twice.
        QCOMPARE(plate.iCount0 + plate.iCount1 + plate.iCount2 + plate.iCount3 + plate.iCount4
                + plate.iCount5 + plate.iCount6 + plate.iCount7 + plate.iCount8 + plate.iCount9
                + plate.iCount10,
            syntheticPlates().first().members.size());
    }

    void changeBands_data()
    {
        // Band 12 is no change, and each band away from it is one percent wide and includes its
        // outer edge. So +1.0 is still in 13 while +1.01 is in 14, and -8.5 counts as nine steps
        // down, 12 - 9 = 3. Beyond ten steps the band stays at the end, so +20 lands in 22 just as
        // +9.5 does.
        QTest::addColumn<double>("change");
        QTest::addColumn<int>("band");
        QTest::newRow("unchanged") << 0.0 << 12;
        QTest::newRow("+0.5") << 0.5 << 13;
        QTest::newRow("+1.0") << 1.0 << 13;
        QTest::newRow("+1.01") << 1.01 << 14;
        QTest::newRow("+9.5") << 9.5 << 22;
        QTest::newRow("+20") << 20.0 << 22;
        QTest::newRow("-0.2") << -0.2 << 11;
        QTest::newRow("-8.5") << -8.5 << 3;
        QTest::newRow("-10") << -10.0 << 2;
    }
    void changeBands()
    {
        QFETCH(double, change);
        QFETCH(int, band);
        QCOMPARE(changeBand(change), band);
    }

    void watchListStore()
    {
        // A store of its own keeps the uploads away from the shared registry. The test keeps a
        // pointer to it, so that it can look at the stored version without sending a request.
        auto store = std::make_shared<PortfolioStore>();
        FixtureRegistry registry;
        addListFixtures(registry, store);

        // The upload names no version and the account has nothing stored, so the first save gives
        // version 1.
        SavePortfolioReq upload;
        upload.iAccountId = 7;
        ProSecInfo entry;
        entry.sDtSecCode = QStringLiteral("0101600000");
        upload.stProSecInfoList.vProSecInfo << entry;
        QCOMPARE(call<SavePortfolioRsp>(registry, upload).iVersion, 1);

        QueryPortfolioReq query;
        query.iAccountId = 7;
        const QueryPortfolioRsp mine = call<QueryPortfolioRsp>(registry, query);
        QCOMPARE(mine.stProSecInfoList.iVersion, 1);
        QCOMPARE(mine.stProSecInfoList.vProSecInfo.size(), 1);
        QCOMPARE(mine.stProSecInfoList.vProSecInfo.first().sDtSecCode, entry.sDtSecCode);

        // Lists are kept by account: one that never saved gets version 0 and no entries, not the
        // list of account 7.
        query.iAccountId = 8;
        const QueryPortfolioRsp other = call<QueryPortfolioRsp>(registry, query);
        QCOMPARE(other.stProSecInfoList.iVersion, 0);
        QVERIFY(other.stProSecInfoList.vProSecInfo.isEmpty());

        // An upload based on a newer version than the stored one still moves forward.
        upload.stProSecInfoList.iVersion = 5;
        // The stored version is 1 and the upload says 5, so the new version is 6. Counting on from
        // the stored one would give 2, which is lower than what the client already has.
        QCOMPARE(call<SavePortfolioRsp>(registry, upload).iVersion, 6);
        QCOMPARE(store->version(7), 6);
    }

    void subscriptions()
    {
        QCOMPARE(call<SubInfoRsp>(m_registry, SubInfoReq()).iRet, 0);

        SubPushRsp result;
        // This reply is an envelope whose bytes hold the actual result, so it takes a second
        // decoding step to reach the return code.
        call<BusinessPushData>(m_registry, SubPushReq(QStringLiteral("u1001"))).readData(result);
        QCOMPARE(result.iRet, 0);
        // An empty request has to be refused. The same result object is used again, so the check
        // also needs readData to replace the earlier 0.
        call<BusinessPushData>(m_registry, SubPushReq()).readData(result);
        QVERIFY(result.iRet != 0);
    }

    void portfolioPush()
    {
        tars::MapProtoLite packet;
        // A push answers no request, so it is written straight into a packet instead of going
        // through the registry.
        writePortfolioPush(packet, 12);
        tars::MapProtoLite received;
        received.decode(packet.encode(), 4);
        QCOMPARE(received.getFuncName(), QStringLiteral("PortfolioPush"));
        BusinessPushData envelope;
        received.read(QStringLiteral("rsp"), envelope);
        // Fixes the exact bytes for version 12. Reading them back below would still succeed if
        // writer and reader changed together; this comparison would not.
        QCOMPARE(envelope.vtData, QByteArray::fromHex("0318"));
        SavePortfolioRsp change;
        envelope.readData(change);
        QCOMPARE(change.iVersion, 12);
    }

    void platesOfAStock()
    {
        const Security &stock = *market().stocks().at(11);
        StockPlateDetailReq request;
        request.vDtSecCode << stock.code;
        const StockPlateDetailRsp reply = call<StockPlateDetailRsp>(m_registry, request);
        QCOMPARE(reply.vStockPlateDetail.size(), 1);
        const QList<PlateData> &plates = reply.vStockPlateDetail.first().vPlateData;
        QVERIFY(plates.size() >= 2); // its industry and its region at least
        // The order matters here: the industry plate comes first in the list.
        QCOMPARE(plates.first().sExtra1, stock.industry);
        for (const PlateData &data : plates) {
            const SyntheticPlate *plate = syntheticPlate(data.sDtSecCode);
            QVERIFY(plate);
            // Membership is compared by address, so the plate has to point to the same Security
            // object that market() hands out and not to a copy.
            QVERIFY(plate->members.contains(&stock));
        }
    }

private:
    FixtureRegistry m_registry;
};

// Starts a QCoreApplication, so the tests run without a display. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestListFixtures)
#include "tst_listfixtures.moc"
