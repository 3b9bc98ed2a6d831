// The information services of the REST side: news, rolling news, limit-up facts, margin
// trading and IPO briefs, all derived from the synthetic market so that they name its
// securities and stay the same from run to run.

#include "core/chinatime.h"
#include "fixtures/ipofixtures.h"
#include "fixtures/marginfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/rest/newstexts.h"
#include "localserver/rest/restservice.h"
#include "localserver/wire/localserver.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>

namespace Viroz {

using namespace RestReply;

namespace {

constexpr int kNewsPerList = 45;
constexpr int kLongNewsList = 105;
constexpr int kMaxPageSize = 200;
constexpr qint64 kRollNewsStep = 600; // seconds between rolling news items

std::atomic<qint64> s_newsClock { 0 };

const Fixtures::SyntheticMarket &market()
{
    return Fixtures::market();
}

// A ten-character code, or a six-digit one that a stock of the market ends with.
const Fixtures::Security *findSecurity(const QString &code)
{
    if (const Fixtures::Security *security = market().security(code))
        return security;
    for (const Fixtures::Security &security : market().securities()) {
        if (code.size() == 6 && security.shortCode() == code)
            return &security;
    }
    return nullptr;
}

int pageSize(const QJsonObject &body, int fallback)
{
    return std::clamp(intField(body, QStringLiteral("pageSize"), fallback), 1, kMaxPageSize);
}

int pageNumber(const QJsonObject &body)
{
    return std::max(1, intField(body, QStringLiteral("pageNo"), 1));
}

// The rows [first, end) of page number page (from 1) of a list of total rows; empty past the
// end. In 64 bits: any page number a request names is answered, however large.
struct PageRows
{
    int first = 0;
    int end = 0;
};

PageRows pageRows(int page, int size, int total)
{
    const qint64 first = (qint64(page) - 1) * size;
    if (first >= total)
        return {};
    return { int(first), int(std::min<qint64>(total, first + size)) };
}

QString dateText(int yyyymmdd)
{
    return QStringLiteral("%1-%2-%3")
        .arg(yyyymmdd / 10000)
        .arg(yyyymmdd / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(yyyymmdd % 100, 2, 10, QLatin1Char('0'));
}

// How many items of each kind a security has: most have a page and a half, the first stock a
// long run to page through, the last stock none.
int newsCount(const Fixtures::Security &security)
{
    const auto stocks = market().stocks();
    if (!stocks.isEmpty() && &security == stocks.first())
        return kLongNewsList;
    if (!stocks.isEmpty() && &security == stocks.last())
        return 0;
    return kNewsPerList;
}

// The market's phase at a moment, as the exchange's clock has it then.
NewsTexts::MarketPhase phaseAt(qint64 moment)
{
    using NewsTexts::MarketPhase;
    const Fixtures::MarketClock clock
        = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(moment, Qt::UTC));
    // On a day without a session the clock stands on the last trading day's close.
    if (clock.date != ChinaTime::dateNumber(ChinaTime::fromSecsSinceEpoch(moment).date()))
        return MarketPhase::NoSession;
    // From 09:25 to the open the auction's match stands: the auction is over, trading not begun.
    if (clock.inAuction() || (clock.trading() && clock.minutesElapsed <= 0))
        return MarketPhase::Auction;
    if (clock.trading())
        return MarketPhase::Trading;
    if (clock.minutesElapsed <= 0)
        return MarketPhase::BeforeAuction;
    return clock.minutesElapsed < 241 ? MarketPhase::Lunch : MarketPhase::Closed;
}

// Another stock of the industry plate of first, drawn by the slot: a rolling item names two
// stocks of one plate. Null for an industry of one stock.
const Fixtures::Security *plateFellow(const Fixtures::Security &first, qint64 slot)
{
    for (const Fixtures::Security *plate : market().plates()) {
        if (plate->plateSet != 101 || plate->name != first.industry)
            continue;
        QVector<const Fixtures::Security *> others = market().plateMembers(plate->code);
        others.removeOne(&first);
        return others.isEmpty() ? nullptr : others.at(int((slot * 7 + 3) % others.size()));
    }
    return nullptr;
}

} // namespace

// The newest item is as old as the market the server plays, by the moment everything else is
// published by: the exchange's clock, or a replay's minute, whose server keeps the time of day
// and would otherwise stamp items hours apart from the quotes.
qint64 RestService::newsNow(const Fixtures::MarketClock &clock)
{
    const qint64 fixed = s_newsClock.load();
    return fixed > 0 ? fixed : clock.marketTime();
}

RestAnswer RestService::news(const QJsonObject &body, const Fixtures::MarketClock &clock)
{
    const qint64 now = newsNow(clock);
    const QString code = field(body, QStringLiteral("relateCode"));
    const int infoType = std::clamp(intField(body, QStringLiteral("infoType"), 1), 1, 4);
    const int size = pageSize(body, 30);
    const int page = pageNumber(body);
    const Fixtures::Security *security = findSecurity(code);
    const QString name = security ? security->name : code;

    QJsonArray rows;
    const int total = security ? newsCount(*security) : 0;
    const PageRows shown = pageRows(page, size, total);
    for (int i = shown.first; i < shown.end; ++i) {
        rows.append(QJsonObject {
            { QStringLiteral("infoCode"), NewsTexts::itemCode(*security, infoType, i) },
            { QStringLiteral("title"), NewsTexts::title(*security, infoType, i, now) },
            { QStringLiteral("digest"), NewsTexts::digest(*security, infoType, i) },
            { QStringLiteral("source"), NewsTexts::source(infoType, i) },
            { QStringLiteral("author"), NewsTexts::author(infoType, i) },
            { QStringLiteral("newsType"), QString::number(infoType) },
            { QStringLiteral("mediaType"), QStringLiteral("0") },
            { QStringLiteral("publishTime"), NewsTexts::publishTime(i, now) },
            { QStringLiteral("isTop"), i == 0 },
            { QStringLiteral("infoType"), QString::number(infoType) },
            { QStringLiteral("relateCode"), security->code }, { QStringLiteral("secuAbbr"), name },
            { QStringLiteral("viewNum"), 100 + i * 7 } });
    }
    return ok(QJsonObject { { QStringLiteral("total"), total },
        { QStringLiteral("pages"), (total + size - 1) / size }, { QStringLiteral("pageNo"), page },
        { QStringLiteral("pageSize"), size }, { QStringLiteral("rows"), rows } });
}

void RestService::setNewsClock(qint64 secondsSinceEpoch)
{
    s_newsClock.store(secondsSinceEpoch);
}

RestAnswer RestService::rollNews(const QJsonObject &body, const Fixtures::MarketClock &clock)
{
    const int size = pageSize(body, 30);
    const bool important = intField(body, QStringLiteral("recommend"), 0) == 1;
    const QString cursor = field(body, QStringLiteral("publishTime"));
    // Items fall on every tenth minute ; a cursor asks for the items before it.
    qint64 time = newsNow(clock) / kRollNewsStep * kRollNewsStep;
    if (!cursor.isEmpty()) {
        bool valid = false;
        const qint64 before = cursor.toLongLong(&valid);
        // Nothing lies before the first item, nor before a cursor that is no time at all.
        if (!valid || before <= 0)
            return ok(QJsonArray());
        time = std::min(time, (before - 1) / kRollNewsStep * kRollNewsStep);
    }
    const QVector<const Fixtures::Security *> stocks = market().stocks();

    QJsonArray items;
    for (int guard = 0; items.size() < size && guard < size * 3 && time >= 0 && !stocks.isEmpty();
         ++guard) {
        const qint64 slot = time / kRollNewsStep;
        time -= kRollNewsStep;
        const bool recommended = slot % 3 == 0;
        if (important && !recommended)
            continue;
        const Fixtures::Security *first = stocks.at(int(slot % stocks.size()));
        const Fixtures::Security *second = plateFellow(*first, slot);
        if (!second)
            continue;
        const QJsonArray named { QJsonObject { { QStringLiteral("secuCode"), first->code },
                                     { QStringLiteral("secuAbbr"), first->name } },
            QJsonObject { { QStringLiteral("secuCode"), second->code },
                { QStringLiteral("secuAbbr"), second->name } } };
        // Worded for the market's phase when it was published: no intraday move before the
        // open or at night.
        const NewsTexts::RollNewsText text
            = NewsTexts::rollNews(*first, *second, phaseAt(slot * kRollNewsStep), slot);
        items.append(QJsonObject { { QStringLiteral("id"), QString::number(slot) },
            { QStringLiteral("sid"), QStringLiteral("R%1").arg(slot) },
            { QStringLiteral("title"), text.title }, { QStringLiteral("content"), text.content },
            { QStringLiteral("recommend"),
                recommended ? QStringLiteral("1") : QStringLiteral("0") },
            { QStringLiteral("readingNum"), QString::number(slot % 997) },
            // The item's topics: its industry, and the headline mark of an important item.
            { QStringLiteral("topics"),
                recommended ? first->industry + QStringLiteral(",要闻") : first->industry },
            { QStringLiteral("publishTime"), QString::number(slot * kRollNewsStep) },
            { QStringLiteral("stockList"), named } });
    }
    return ok(items);
}

RestAnswer RestService::limitUp(const QJsonObject &body, const Fixtures::MarketClock &clock)
{
    const Fixtures::Security *security = findSecurity(field(body, QStringLiteral("stockCode")));
    if (!security)
        return fail(1, QStringLiteral("没有该股票的涨停数据"));
    // The market's day as far as it has traded (the last one closed before its first trade): a
    // replay's, never the machine's, nor a close still to come.
    Fixtures::MarketClock day = clock;
    day.date = Fixtures::SyntheticMarket::tradingDayOnOrBefore(clock.date);
    if (day.date != clock.date)
        day = Fixtures::MarketClock { day.date, 241 };
    Fixtures::DayBar bar = market().dayAt(*security, day);
    if (!bar.traded()) {
        day = Fixtures::MarketClock { Fixtures::SyntheticMarket::previousTradingDay(day.date),
            241 };
        bar = market().dayAt(*security, day);
    }
    const int date = day.date;
    const bool closed = day.minutesElapsed >= 241;
    // The day's tape as far as the market has it: when it reached the limit and how often the
    // price left it, none while it has not.
    const Fixtures::LimitUpTimes times = Fixtures::limitUpTimes(*security, date, clock);
    const auto timeText = [](int hhmmss) {
        return hhmmss < 0 ? QString()
                          : QStringLiteral("%1:%2:%3")
                                .arg(hhmmss / 10000, 2, 10, QLatin1Char('0'))
                                .arg(hhmmss / 100 % 100, 2, 10, QLatin1Char('0'))
                                .arg(hhmmss % 100, 2, 10, QLatin1Char('0'));
    };
    return ok(QJsonObject { { QStringLiteral("tradeDate"), dateText(date) },
        { QStringLiteral("firstLimitUpTime"), timeText(times.first) },
        { QStringLiteral("lastLimitUpTime"), timeText(times.last) },
        { QStringLiteral("reason"), QStringLiteral("%1板块走强").arg(security->industry) },
        { QStringLiteral("openLimitNum"), QString::number(times.opened) },
        { QStringLiteral("stockLimitUpInfo"),
            QStringLiteral("%1%2涨停，%3%4元。")
                .arg(security->name,
                    date == clock.date ? QStringLiteral("今日") : QStringLiteral("上一交易日"),
                    closed ? QStringLiteral("收于") : QStringLiteral("现报"))
                .arg(bar.close, 0, 'f', 2) },
        { QStringLiteral("limitUpRatio"),
            QStringLiteral("%1%").arg(security->limitRatio() * 100, 0, 'f', 0) },
        { QStringLiteral("stockDraughtNameList"),
            QJsonArray { security->industry, QStringLiteral("两融标的") } } });
}

RestAnswer RestService::marginOverview(const Fixtures::MarketClock &clock)
{
    return ok(Fixtures::marginOverview(clock));
}

RestAnswer RestService::marginTop(const QJsonObject &body, const Fixtures::MarketClock &clock)
{
    return ok(Fixtures::marginTop(intField(body, QStringLiteral("type"), 1), clock));
}

RestAnswer RestService::marginStock(
    const QJsonObject &body, bool daily, const Fixtures::MarketClock &clock)
{
    const QString code = field(body, QStringLiteral("securitycode"));
    const int start = intField(body, QStringLiteral("start"), 0);
    if (!daily)
        return ok(Fixtures::marginStock(code, start, Fixtures::kMarginSeriesDays, clock));
    return ok(
        Fixtures::marginStock(code, start, intField(body, QStringLiteral("limit"), 91), clock));
}

RestAnswer RestService::ipoBriefs(const QJsonObject &body, const Fixtures::MarketClock &clock)
{
    Fixtures::IpoQuery query;
    query.type = intField(body, QStringLiteral("type"), query.type);
    query.pageNo = intField(body, QStringLiteral("pageNo"), query.pageNo);
    query.pageSize = intField(body, QStringLiteral("pageSize"), query.pageSize);
    query.trademarketType = intField(body, QStringLiteral("trademarketType"), 0);
    query.orderKey = field(body, QStringLiteral("orderKey"));
    return ok(Fixtures::ipoCalendar(query, clock));
}

RestAnswer RestService::marketQuotation()
{
    QJsonArray live;
    const QVector<const Fixtures::Security *> stocks = market().stocks();
    for (int i = 0; i < std::min(3, int(stocks.size())); ++i) {
        const QJsonObject sec { { QStringLiteral("fUpPct"), 0.05 },
            { QStringLiteral("sDtSecCode"), stocks.at(i)->code },
            { QStringLiteral("sSecName"), stocks.at(i)->name } };
        live.append(QJsonObject { { QStringLiteral("bDraw"), false },
            { QStringLiteral("bOnline"), true }, { QStringLiteral("bOperation"), false },
            { QStringLiteral("eDrawColor"), 0 }, { QStringLiteral("iMsgType"), 1 },
            { QStringLiteral("iTime"), 1597300000 + i * 60 }, { QStringLiteral("iType"), 1 },
            { QStringLiteral("sDisplayMsg"), QStringLiteral("%1快速拉升").arg(stocks.at(i)->name) },
            { QStringLiteral("sMessage"), QStringLiteral("%1快速拉升").arg(stocks.at(i)->name) },
            { QStringLiteral("sMsgDescribe"), QString() },
            { QStringLiteral("stChangeMsg"),
                QJsonObject { { QStringLiteral("stSec"), sec },
                    { QStringLiteral("vFrontItem"), QJsonArray { sec } } } } });
    }
    const QByteArray content = QJsonDocument(
        QJsonObject { { QStringLiteral("vMarketLive"),
            live } }).toJson(QJsonDocument::Compact);
    return json({ { QStringLiteral("ret"), 0 }, { QStringLiteral("success"), true },
        { QStringLiteral("code"), 0 }, { QStringLiteral("content"), QString::fromUtf8(content) } });
}

} // namespace Viroz
