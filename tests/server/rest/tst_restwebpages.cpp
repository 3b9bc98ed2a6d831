// The local server's stand-ins for the client's web pages and its news of the synthetic market.

#include "common/testcase.h"
#include "core/chinatime.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/rest/newstexts.h"
#include "localserver/rest/restservice.h"
#include "localserver/wire/localserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace Viroz;

namespace {

RestAnswer get(RestService &service, const QString &target)
{
    RestExchange exchange;
    exchange.method = QStringLiteral("GET");
    exchange.path = target;
    return service.handle(exchange);
}

QJsonObject news(RestService &service, const QString &code, int infoType, int page, int size = 30)
{
    RestExchange exchange;
    exchange.method = QStringLiteral("POST");
    exchange.path = QStringLiteral("/info-news/info/qryNews");
    exchange.contentType = "application/json";
    exchange.body = QJsonDocument(QJsonObject { { "relateCode", code }, { "infoType", infoType },
                                      { "pageNo", page }, { "pageSize", size } })
                        .toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(service.handle(exchange).body)
        .object()
        .value(QStringLiteral("data"))
        .toObject();
}

// The moment the server's news are stamped by: a trading morning at 10:40, China time.
const qint64 kNow
    = QDateTime(QDate(2020, 8, 13), QTime(10, 40), Qt::OffsetFromUTC, 8 * 3600).toSecsSinceEpoch();

} // namespace

class tst_RestWebPages : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void addressValuesNeverReachThePage_data();
    void addressValuesNeverReachThePage();
    void newsBySecurity_data();
    void newsBySecurity();
    void reportsNameSourceAndAuthor();
    void newsStandsByTheMarket_data();
    void newsStandsByTheMarket();
    void moveHeadlinesFitTheirStamp_data();
    void moveHeadlinesFitTheirStamp();
    void indicesAndPlatesSpeakOfTheMarket_data();
    void indicesAndPlatesSpeakOfTheMarket();
    void turnoverHeadlinesFitTheirStamp_data();
    void turnoverHeadlinesFitTheirStamp();
    void advisorsViewTellsTheSessionsFigures();
    void advisorsAdviceFollowsTheStock();

private:
    RestService m_service { RestServiceConfig {} };
};

void tst_RestWebPages::initTestCase()
{
    RestService::setNewsClock(kNow);
}

void tst_RestWebPages::pages_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("shows"); // what the page holds
    QTest::addColumn<bool>("site"); // a page a user sees, or the bridge's test page

    const Fixtures::Security &first = *Fixtures::market().stocks().first();
    const Fixtures::Security &second = *Fixtures::market().stocks().at(1);
    // What every page of the site does with the client.
    const QStringList calls { "prompt('getAccountInfo'", "prompt('refreshToken'",
        "function getLoginInfo(", "function ReqWeb(",
        "href=\"https://www.example.org/investor-education\" target=\"_blank\"" };
    const QStringList home = calls
        + QStringList { "beacon://stock?id=" + first.code,
              "secCode=" + first.code + "\" target=\"_blank\"", first.name, "今日观点" };

    QTest::newRow("advisor page") << "/advisor?from=mac" << home << true;
    QTest::newRow("advisor window")
        << "/advisor/detail?id=50384&tab=1&from=mac&win=adviser" << home << true;
    QTest::newRow("advice on a stock")
        << "/advisor/detail?id=50384&from=mac&secCode=" + second.code
        << calls + QStringList { "beacon://stock?id=" + second.code, second.name + "（" } << true;
    QTest::newRow("advice on an index is the view of the day")
        << "/advisor/detail?secCode=0105000001" << home << true;
    QTest::newRow("news item") << "/stockNews?theme=night&from=pc&stockCode=" + second.code
            + "&type=5&pageNo=1&infoCode=" + NewsTexts::itemCode(second, 3, 7)
                               << calls
            + QStringList { "beacon://stock?id=" + second.code,
                  "<title>" + NewsTexts::title(second, 3, 7, kNow) + "</title>",
                  NewsTexts::paragraphs(second, 3, 7).first() }
                               << true;
    QTest::newRow("news item of another security is its first news")
        << "/stockNews?stockCode=" + second.code + "&infoCode=" + NewsTexts::itemCode(first, 2, 3)
        << calls + QStringList { "<title>" + NewsTexts::title(second, 1, 0, kNow) + "</title>" }
        << true;
    QTest::newRow("the bridge's test page")
        << "/stand-in/web-bridge"
        << QStringList { "prompt('getAccountInfo'", "prompt('refreshToken'", "prompt('selectStock'",
               "window.open(", "var security = '" + first.code + "';",
               "href=\"https://www.example.org/markets\"",
               "<iframe id=\"frame\" src=\"/stand-in/web-bridge/frame\">" }
        << false;
    QTest::newRow("the bridge's test page naming a security")
        << "/stand-in/web-bridge?secCode=0105000001"
        << QStringList { "var security = '0105000001';" } << false;
    QTest::newRow("the test page's frame")
        << "/stand-in/web-bridge/frame"
        << QStringList { "href=\"https://www.example.org/in-frame\"" } << false;
}

// The site's pages do what the client's pages do with it and read as a real service's: the
// bridge's buttons and counters are on the test page only.
void tst_RestWebPages::pages()
{
    QFETCH(QString, target);
    QFETCH(QStringList, shows);
    QFETCH(bool, site);

    const RestAnswer answer = get(m_service, target);
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.contentType.startsWith("text/html"));
    const QString page = QString::fromUtf8(answer.body);
    for (const QString &text : shows)
        QVERIFY2(page.contains(text), qPrintable(text));
    if (site) {
        for (const char *hook : { "<button", "requests.push", "logins.push", "document.title =" })
            QVERIFY2(!page.contains(QLatin1String(hook)), hook);
    }
}

void tst_RestWebPages::addressValuesNeverReachThePage_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("shows");

    QTest::newRow("news") << "/stockNews?stockCode=%27%3Balert(1)%2F%2F&infoCode=%3Cb%3E"
                          << "资讯不存在";
    QTest::newRow("advice") << "/advisor/detail?secCode=%27%3Balert(1)%2F%2F%3Cb%3E"
                            << "今日观点";
    QTest::newRow("test page") << "/stand-in/web-bridge?secCode=%27%3Balert(1)%2F%2F%3Cb%3E"
                               << "var security = '" + Fixtures::market().stocks().first()->code;
}

void tst_RestWebPages::addressValuesNeverReachThePage()
{
    QFETCH(QString, target);
    QFETCH(QString, shows);
    const QString page = QString::fromUtf8(get(m_service, target).body);
    QVERIFY(!page.contains(QStringLiteral("alert(1)")));
    QVERIFY(!page.contains(QStringLiteral("<b>")));
    QVERIFY(page.contains(shows));
    // Other paths are no pages.
    QCOMPARE(get(m_service, QStringLiteral("/advisor/other")).status, 404);
}

void tst_RestWebPages::newsBySecurity_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("total");

    const auto stocks = Fixtures::market().stocks();
    QTest::newRow("the first stock pages far") << stocks.first()->code << 105;
    QTest::newRow("an ordinary stock") << stocks.at(1)->code << 45;
    QTest::newRow("the last stock has none") << stocks.last()->code << 0;
    QTest::newRow("an index") << "0105000001" << 45;
    QTest::newRow("an industry plate") << Fixtures::market().plates().first()->code << 45;
    QTest::newRow("unknown") << "0101999999" << 0;
}

void tst_RestWebPages::newsBySecurity()
{
    QFETCH(QString, code);
    QFETCH(int, total);

    for (int type = 1; type <= 4; ++type) {
        const QJsonObject first = news(m_service, code, type, 1);
        QCOMPARE(first.value(QStringLiteral("total")).toInt(), total);
        const QJsonArray rows = first.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), qMin(total, 30));
        if (!rows.isEmpty()) {
            QCOMPARE(rows.first().toObject().value(QStringLiteral("infoType")).toString(),
                QString::number(type));
            QCOMPARE(rows.first().toObject().value(QStringLiteral("relateCode")).toString(), code);
            // The titles of the items a user reads, the item's page tells the same.
            QCOMPARE(rows.at(1).toObject().value(QStringLiteral("title")).toString(),
                NewsTexts::title(*Fixtures::market().security(code), type, 1, kNow));
        }
    }
    // The last page is short.
    const int lastPage = (total + 29) / 30;
    if (total > 0)
        QCOMPARE(news(m_service, code, 1, lastPage).value(QStringLiteral("rows")).toArray().size(),
            total - (lastPage - 1) * 30);
}

void tst_RestWebPages::reportsNameSourceAndAuthor()
{
    const QString code = Fixtures::market().stocks().at(1)->code;
    QSet<QString> sources;
    QSet<QString> authors;
    for (const QJsonValue &row :
        news(m_service, code, 3, 1).value(QStringLiteral("rows")).toArray()) {
        sources.insert(row.toObject().value(QStringLiteral("source")).toString());
        authors.insert(row.toObject().value(QStringLiteral("author")).toString());
    }
    QVERIFY(sources.size() > 1 && !sources.contains(QString()));
    QVERIFY(authors.size() > 1 && !authors.contains(QString()));
}

void tst_RestWebPages::newsStandsByTheMarket_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::newRow("trading morning")
        << QDateTime(QDate(2020, 8, 13), QTime(10, 40), Qt::OffsetFromUTC, 8 * 3600);
    QTest::newRow("before the open")
        << QDateTime(QDate(2020, 8, 13), QTime(8, 50), Qt::OffsetFromUTC, 8 * 3600);
    QTest::newRow("weekend") << QDateTime(
        QDate(2020, 8, 15), QTime(12, 0), Qt::OffsetFromUTC, 8 * 3600);
}

// The news of a stock never come from after the server's moment, and a headline on a price move
// names no more than the stock moved in the session it reports on: within its price limits.
void tst_RestWebPages::newsStandsByTheMarket()
{
    QFETCH(QDateTime, now);
    RestService::setNewsClock(now.toSecsSinceEpoch());
    // A session under way ("盘中"), or a closed one ("收"), the trading day's before the item's
    // when it says so.
    static const QRegularExpression move(
        QStringLiteral("^(上一交易日)?.*(盘中|收)(涨|跌)逾([0-9.]+)%$"));
    int moves = 0;
    const auto stocks = Fixtures::market().stocks();
    // Every tenth stock: some of each board.
    for (int i = 0; i < stocks.size(); i += 10) {
        const Fixtures::Security *stock = stocks.at(i);
        const QJsonArray rows = news(m_service, stock->code, 1, 1, 45).value("rows").toArray();
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            const QDateTime published = QDateTime::fromString(
                row.value("publishTime").toString() + QStringLiteral(" +08:00"),
                QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
            QVERIFY(published.isValid());
            QVERIFY2(published <= now, qPrintable(row.value("publishTime").toString()));
            const QString title = row.value("title").toString();
            const QRegularExpressionMatch match = move.match(title);
            if (!match.hasMatch())
                continue;
            ++moves;
            const double figure = match.captured(4).toDouble() / 100;
            QVERIFY2(figure < stock->limitRatio(), qPrintable(title));
            const QDateTime china = published.toOffsetFromUtc(8 * 3600);
            int day = china.date().year() * 10000 + china.date().month() * 100 + china.date().day();
            if (!match.captured(1).isEmpty())
                day = Fixtures::SyntheticMarket::previousTradingDay(day);
            const Fixtures::DayBar bar = Fixtures::market().day(*stock, day);
            const bool rise = match.captured(3) == QStringLiteral("涨");
            const double reached = match.captured(2) == QStringLiteral("盘中")
                ? (rise ? bar.high / bar.preClose - 1 : 1 - bar.low / bar.preClose)
                : (rise ? 1 : -1) * (bar.close / bar.preClose - 1);
            QVERIFY2(figure <= reached, qPrintable(title));
        }
    }
    QVERIFY(moves > 5);
    RestService::setNewsClock(kNow);
}

void tst_RestWebPages::moveHeadlinesFitTheirStamp_data()
{
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<int>("session"); // the day the headline reports on
    QTest::addColumn<int>("minutes"); // of it that have traded, 241 once closed
    QTest::addColumn<QString>("prefix"); // how it names that day
    const auto at = [](int day, QTime time) {
        return QDateTime(QDate(2026, 12, day), time, Qt::OffsetFromUTC, 8 * 3600);
    };
    // Monday 2026-12-14, China time: before the open the news speak of Friday's close, in the
    // session of the trades so far (the opening match from 09:30, the morning's over lunch),
    // after the close of the day's close; at the weekend of Friday's close again.
    const QString before = QStringLiteral("上一交易日");
    QTest::newRow("01:30, at night") << at(14, QTime(1, 30)) << 20261211 << 241 << before;
    QTest::newRow("08:30, before the auction") << at(14, QTime(8, 30)) << 20261211 << 241 << before;
    QTest::newRow("09:30, the opening match") << at(14, QTime(9, 30)) << 20261214 << 1 << QString();
    QTest::newRow("10:30") << at(14, QTime(10, 30)) << 20261214 << 61 << QString();
    QTest::newRow("11:30, the morning's close")
        << at(14, QTime(11, 30)) << 20261214 << 121 << QString();
    QTest::newRow("12:30, lunch") << at(14, QTime(12, 30)) << 20261214 << 121 << QString();
    QTest::newRow("13:30") << at(14, QTime(13, 30)) << 20261214 << 151 << QString();
    QTest::newRow("14:30") << at(14, QTime(14, 30)) << 20261214 << 211 << QString();
    QTest::newRow("15:30, after the close")
        << at(14, QTime(15, 30)) << 20261214 << 241 << QString();
    QTest::newRow("23:30") << at(14, QTime(23, 30)) << 20261214 << 241 << QString();
    QTest::newRow("Saturday 12:30") << at(19, QTime(12, 30)) << 20261218 << 241 << before;
    QTest::newRow("Sunday 23:30") << at(20, QTime(23, 30)) << 20261218 << 241 << before;
}

// A headline on a move speaks only of what the market has done by its stamp: a session under way
// by its trades so far, a closed one by its close, and the trading day's before the item's as such,
// for an index, a plate and stocks of each board alike. Its figure is the move cut to a tenth of a
// percent.
void tst_RestWebPages::moveHeadlinesFitTheirStamp()
{
    QFETCH(QDateTime, stamp);
    QFETCH(int, session);
    QFETCH(int, minutes);
    QFETCH(QString, prefix);
    // News item 5 of a security is its move; the newest item is stamped on the last full hour
    // before the moment, each older one 90 minutes before the next.
    constexpr int kMoveItem = 5;
    const qint64 now = stamp.toSecsSinceEpoch() + kMoveItem * 5400;
    QCOMPARE(NewsTexts::publishTime(kMoveItem, now),
        stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    QVector<const Fixtures::Security *> securities { Fixtures::market().security(
                                                         QStringLiteral("0105000001")),
        Fixtures::market().plates().first() };
    const auto stocks = Fixtures::market().stocks();
    for (int i = 0; i < stocks.size(); i += 15)
        securities.append(stocks.at(i));
    static const QRegularExpression figure(QStringLiteral("(涨|跌)逾([0-9.]+)%$"));
    const bool closed = minutes == 241;
    for (const Fixtures::Security *security : qAsConst(securities)) {
        const QString title = NewsTexts::title(*security, 1, kMoveItem, now);
        const QString what = security->code + QLatin1Char(' ') + title;
        QCOMPARE(title.startsWith(QStringLiteral("上一交易日")), !prefix.isEmpty());
        QVERIFY2(title.contains(QStringLiteral("盘中")) != closed, qPrintable(what));
        QVERIFY2(title.contains(QStringLiteral("收")) == closed, qPrintable(what));
        // The move: the session's close against the close before, or the farthest its trades so
        // far went.
        const Fixtures::DayBar bar = Fixtures::market().day(*security, session);
        double rise = bar.close / bar.preClose - 1;
        double fall = -rise;
        if (!closed) {
            rise = fall = 0;
            for (const Fixtures::MinutePoint &point :
                Fixtures::market().minutes(*security, session, minutes)) {
                rise = std::max(rise, point.price / bar.preClose - 1);
                fall = std::max(fall, 1 - point.price / bar.preClose);
            }
        }
        const QRegularExpressionMatch match = figure.match(title);
        if (!match.hasMatch()) {
            // At a limit, or hardly moved.
            const bool up = title.contains(QStringLiteral("涨停"));
            if (up || title.contains(QStringLiteral("跌停"))) {
                const double limit
                    = Fixtures::market().limitPriceOn(*security, session, bar.preClose, up);
                const double price = bar.preClose * (up ? 1 + rise : 1 - fall);
                QVERIFY2(limit > 0 && (up ? price >= limit - 1e-9 : price <= limit + 1e-9),
                    qPrintable(what));
            } else {
                QVERIFY2(std::max(rise, fall) < 0.01, qPrintable(what));
            }
            continue;
        }
        const double moved = match.captured(1) == QStringLiteral("涨") ? rise : fall;
        QVERIFY2(moved >= std::max(rise, fall) - 1e-12, qPrintable(what));
        const double shown = match.captured(2).toDouble();
        QVERIFY2(shown < moved * 100 && moved * 100 < shown + 0.1 + 1e-9,
            qPrintable(what + QStringLiteral(": moved %1%").arg(moved * 100)));
    }
}

void tst_RestWebPages::indicesAndPlatesSpeakOfTheMarket_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("names"); // how its items name it
    QTest::newRow("an index") << "0105000001" << QStringLiteral("上证指数");
    const Fixtures::Security &plate = *Fixtures::market().plates().first();
    QTest::newRow("an industry plate") << plate.code << plate.name + QStringLiteral("板块");
}

// An index measures a market and a plate groups a trade: their news, announcements and reports
// speak of that, never as of a company with holders, a board, orders of its own or a price limit.
void tst_RestWebPages::indicesAndPlatesSpeakOfTheMarket()
{
    QFETCH(QString, code);
    QFETCH(QString, names);
    const Fixtures::Security &security = *Fixtures::market().security(code);
    const QStringList companyWords { QStringLiteral("控股股东"), QStringLiteral("公司股份"),
        QStringLiteral("董事会"), QStringLiteral("在手订单"), QStringLiteral("投资者提问"),
        QStringLiteral("涨停"), QStringLiteral("跌停"), QStringLiteral("本公司") };
    int naming = 0;
    for (int type = 1; type <= 4; ++type) {
        for (int index = 0; index < 12; ++index) {
            QStringList texts = NewsTexts::paragraphs(security, type, index);
            texts << NewsTexts::title(security, type, index, kNow)
                  << NewsTexts::digest(security, type, index);
            for (const QString &text : qAsConst(texts)) {
                for (const QString &word : companyWords)
                    QVERIFY2(!text.contains(word), qPrintable(text));
            }
            naming += texts.at(texts.size() - 2).contains(names) ? 1 : 0;
        }
    }
    // Its items are about it.
    QVERIFY(naming > 24);
}

void tst_RestWebPages::turnoverHeadlinesFitTheirStamp_data()
{
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<int>("session"); // the day the headline reports on
    QTest::addColumn<int>("minutes"); // of it that have traded, 241 once closed
    QTest::addColumn<bool>("before"); // named as the trading day before the stamp's
    const auto at = [](int day, int hour) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, 0), Qt::OffsetFromUTC, 8 * 3600);
    };
    // Monday 2026-12-14, China time, and the weekend before it.
    QTest::newRow("Sunday 15:00") << at(13, 15) << 20261211 << 241 << true;
    QTest::newRow("03:00, at night") << at(14, 3) << 20261211 << 241 << true;
    QTest::newRow("09:00, before the auction") << at(14, 9) << 20261211 << 241 << true;
    QTest::newRow("10:00") << at(14, 10) << 20261214 << 31 << false;
    QTest::newRow("12:00, lunch") << at(14, 12) << 20261214 << 121 << false;
    QTest::newRow("14:00") << at(14, 14) << 20261214 << 181 << false;
    QTest::newRow("16:00, after the close") << at(14, 16) << 20261214 << 241 << false;
}

// An index's headline on the two exchanges' turnover speaks only of a session traded by its
// stamp: the one under way by its minutes so far against the same minutes of the day before
// ("盘中", "同期"), a closed one whole, and at night, before the open and at the weekend the
// trading day's before the stamp's, named so. Its words follow the figures.
void tst_RestWebPages::turnoverHeadlinesFitTheirStamp()
{
    QFETCH(QDateTime, stamp);
    QFETCH(int, session);
    QFETCH(int, minutes);
    QFETCH(bool, before);
    // The index's newest news item speaks of the turnover, stamped on the last full hour.
    const Fixtures::Security &index = *Fixtures::market().security(QStringLiteral("0105000001"));
    const qint64 now = stamp.toSecsSinceEpoch();
    QCOMPARE(NewsTexts::publishMoment(0, now), now);
    const QString title = NewsTexts::title(index, 1, 0, now);

    const auto traded = [minutes](int day) {
        double amount = 0;
        for (const char *code : { "0105000001", "0005399001" })
            for (const Fixtures::MinutePoint &point : Fixtures::market().minutes(
                     *Fixtures::market().security(QLatin1String(code)), day, minutes))
                amount += point.amount;
        return amount;
    };
    const double change
        = traded(session) / traded(Fixtures::SyntheticMarket::previousTradingDay(session)) - 1;
    QString words = QStringLiteral("明显萎缩");
    if (change >= 0.1)
        words = QStringLiteral("明显放大");
    else if (change > 0.01)
        words = QStringLiteral("温和放大");
    else if (change >= -0.01)
        words = QStringLiteral("基本持平");
    else if (change > -0.1)
        words = QStringLiteral("有所萎缩");
    const QString expected = (before ? QStringLiteral("上一交易日两市") : QStringLiteral("两市"))
        + (minutes < 241 ? QStringLiteral("盘中成交额较上一交易日同期")
                : before ? QStringLiteral("成交额较前一交易日")
                         : QStringLiteral("成交额较上一交易日"))
        + words;
    QVERIFY2(title.startsWith(expected),
        qPrintable(title + QStringLiteral(", turnover %1%").arg(change * 100)));
}

// The advisor's view of a trading day, out before its call auction, reviews the session before it
// in the figures the other pages show: the two exchanges' turnover of their indices' quotes, the
// northbound flow of the 陆股通 history and the Shanghai index's close. Its words follow them, on
// days of inflow and of outflow alike.
void tst_RestWebPages::advisorsViewTellsTheSessionsFigures()
{
    static const QRegularExpression review(QStringLiteral(
        "<div class=\"meta\">([0-9]+年[0-9]+月[0-9]+日) · 首席投资顾问 周以衡</div>\n<p>"
        "(昨日|上一交易日)两市成交额较前一交易日(?:基本持平|(放大|萎缩)([0-9.]+)%)，"
        "北向资金净(流入|流出)([0-9.]+)亿元，上证指数(?:收平|收(涨|跌)([0-9.]+)%)。"));
    const auto quoteOf = [](const char *code, int day) {
        HisQuoteReq req;
        req.iDate = day;
        req.vSecCode = { QLatin1String(code) };
        return Fixtures::hisQuoteReply(req, Fixtures::MarketClock { day, 241 })
            .vSecHisQuote.value(0)
            .stSecQuote;
    };
    const auto turnover = [&quoteOf](int day) {
        return double(quoteOf("0105000001", day).fAmount)
            + double(quoteOf("0005399001", day).fAmount);
    };
    const auto signedFigure = [](const QRegularExpressionMatch &match, int sign, int figure,
                                  const QString &negative) {
        return match.captured(figure).toDouble() * (match.captured(sign) == negative ? -1 : 1);
    };
    RestService service { RestServiceConfig {} };
    RestExchange advisor;
    advisor.method = QStringLiteral("GET");
    advisor.path = QStringLiteral("/advisor");
    int inflows = 0;
    int outflows = 0;
    for (const int day : Fixtures::SyntheticMarket::tradingDays(20261218, 15)) {
        // 08:59 is the day before's view yet, 09:00 the day's own.
        for (const int minute : { 8 * 60 + 59, 9 * 60 }) {
            const Fixtures::MarketClock clock = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(
                ChinaTime::toSecsSinceEpoch(QDate(day / 10000, day / 100 % 100, day % 100),
                    QTime(minute / 60, minute % 60)),
                Qt::UTC));
            service.setClockSource([clock] { return clock; });
            const QString page = QString::fromUtf8(service.handle(advisor).body);
            const QRegularExpressionMatch match = review.match(page);
            QVERIFY2(match.hasMatch(), qPrintable(page.left(1200)));
            const int viewed
                = minute < 9 * 60 ? Fixtures::SyntheticMarket::previousTradingDay(day) : day;
            const int session = Fixtures::SyntheticMarket::previousTradingDay(viewed);
            const QString what = QString::number(day) + QLatin1Char(' ') + match.captured(0);
            QCOMPARE(match.captured(1),
                QDate(viewed / 10000, viewed / 100 % 100, viewed % 100)
                    .toString(QStringLiteral("yyyy年M月d日")));
            QCOMPARE(match.captured(2) == QStringLiteral("昨日"),
                QDate(session / 10000, session / 100 % 100, session % 100).addDays(1)
                    == QDate(viewed / 10000, viewed / 100 % 100, viewed % 100));

            const double amount = turnover(session)
                    / turnover(Fixtures::SyntheticMarket::previousTradingDay(session))
                - 1;
            // Figures to a hundredth of a percent; "基本持平" within a twentieth.
            QVERIFY2(std::abs(signedFigure(match, 3, 4, QStringLiteral("萎缩")) - amount * 100)
                    < (match.captured(3).isEmpty() ? 0.05 : 0.006),
                qPrintable(what + QStringLiteral(" against %1%").arg(amount * 100)));

            HSHKCapitalFlowKlineReq flows;
            flows.iCount = 10;
            double north = 0;
            for (const HSHKCapitalFlowKline &record :
                Fixtures::hshkCapitalFlowKlineReply(flows, clock).vCapitalFlowKline)
                if (record.iDate == session)
                    north = double(record.fSHNetInflow) + double(record.fSZNetInflow);
            QVERIFY2(std::abs(signedFigure(match, 5, 6, QStringLiteral("流出")) - north) < 0.006,
                qPrintable(what + QStringLiteral(" against %1").arg(north)));
            (north < 0 ? outflows : inflows) += 1;

            const SecQuote index = quoteOf("0105000001", session);
            const double change = (double(index.fNow) / index.fPreClose - 1) * 100;
            QVERIFY2(std::abs(signedFigure(match, 7, 8, QStringLiteral("跌")) - change)
                    < (match.captured(7).isEmpty() ? 0.005 : 0.006),
                qPrintable(what + QStringLiteral(" against %1%").arg(change)));
        }
    }
    QVERIFY(inflows > 0 && outflows > 0);
}

// The advice on a stock reads the session before its day as the stock's own pages show it: its
// close against the average of its last twenty, its change, and the 主力净额 of its list row, so
// that a stock that fell on an outflow is not said to draw money in, nor its trend to hold.
void tst_RestWebPages::advisorsAdviceFollowsTheStock()
{
    static const QRegularExpression reading(QStringLiteral(
        "<p>[^<]*是[^<]*行业的代表性公司。近期股价(运行在中期均线之上|回踩中期均线后企稳|"
        "跌破中期均线|有所反弹)[^；]*；(昨日|上一交易日)(?:收平|收(涨|跌)([0-9.]+)%)，"
        "成交量[^，]+，(?:主力资金进出基本平衡，资金面多空均衡|主力资金净(流入|流出)([0-9.]+)"
        "(万元|亿元)，资金面呈现净(流入|流出)态势)。"));
    RestService service { RestServiceConfig {} };
    int inflows = 0;
    int outflows = 0;
    int weak = 0;
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    for (const int day : Fixtures::SyntheticMarket::tradingDays(20261216, 3)) {
        const Fixtures::MarketClock clock = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(
            ChinaTime::toSecsSinceEpoch(
                QDate(day / 10000, day / 100 % 100, day % 100), QTime(10, 0)),
            Qt::UTC));
        service.setClockSource([clock] { return clock; });
        const int session = Fixtures::SyntheticMarket::previousTradingDay(day);
        for (int i = 0; i < stocks.size(); i += 9) {
            const Fixtures::Security &stock = *stocks.at(i);
            const QString page = QString::fromUtf8(
                get(service, QStringLiteral("/advisor/detail?secCode=") + stock.code).body);
            const QRegularExpressionMatch match = reading.match(page);
            const QString what = stock.code + QLatin1Char(' ') + QString::number(day);
            QVERIFY2(match.hasMatch(), qPrintable(what + QLatin1Char(' ') + page.left(1500)));

            KLineReq request;
            request.sDtSecCode = stock.code;
            request.iCount = 20;
            const QVector<KLineDesc> bars
                = Fixtures::klineReply(request, Fixtures::MarketClock { session, 241 }).vKLineDesc;
            double average = 0;
            for (const KLineDesc &bar : bars)
                average += double(bar.fClose) / bars.size();
            const KLineDesc &last = bars.last();
            const bool above = double(last.fClose) >= average - 1e-4;
            QVERIFY2(above
                    == (match.captured(1).contains(QStringLiteral("之上"))
                        || match.captured(1).contains(QStringLiteral("企稳"))),
                qPrintable(what + QStringLiteral(": %1 against %2").arg(last.fClose).arg(average)));
            const double change = (double(last.fClose) / last.fPreClose - 1) * 100;
            const double shownChange = match.captured(4).toDouble()
                * (match.captured(3) == QStringLiteral("跌") ? -1 : 1);
            QVERIFY2(std::abs(shownChange - change) < 0.006, qPrintable(what));

            const RDQuoteSortDesc row
                = Fixtures::quoteSortRow(stock, Fixtures::MarketClock { session, 241 });
            const double net
                = double(row.fMainBuy1) + row.fMainBuy2 - row.fMainSell1 - row.fMainSell2;
            if (match.captured(5).isEmpty()) {
                QVERIFY2(std::abs(net) < 5e5 + 1e3, qPrintable(what));
                continue;
            }
            const double shown = match.captured(6).toDouble()
                * (match.captured(7) == QStringLiteral("亿元") ? 1e8 : 1e4)
                * (match.captured(5) == QStringLiteral("流出") ? -1 : 1);
            QVERIFY2(std::abs(shown - net)
                    <= 0.006 * (match.captured(7) == QStringLiteral("亿元") ? 1e8 : 1e4)
                        + 1e-4 * std::abs(net),
                qPrintable(what + QStringLiteral(": %1 against %2").arg(shown).arg(net)));
            QCOMPARE(match.captured(8), match.captured(5));
            (net < 0 ? outflows : inflows) += 1;
            weak += !above;
        }
    }
    QVERIFY(inflows > 5 && outflows > 5 && weak > 5);
}

QTEST_GUILESS_MAIN(tst_RestWebPages)
#include "tst_restwebpages.moc"
