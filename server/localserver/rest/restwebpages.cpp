// Stand-ins for the pages of the client's web site that its embedded browser shows: the
// strategy advisor's page, a security's advice page and a news item's page. They do what the
// real pages do with the client: ask for the account, renew the access token, name a
// security, open a page of the site in a window of its own (naming a security in its address)
// and link outside the site.
//
// The bridge's test page ("/stand-in/web-bridge", with a frame of its own) offers each of these
// calls as a button and keeps what the client sent it, for the tests; no page links to it.

#include "fixtures/connectfixtures.h"
#include "fixtures/publishing.h"
#include "fixtures/signalsupport.h"
#include "fixtures/stockreview.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/rest/newstexts.h"
#include "localserver/rest/restservice.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace Viroz {

namespace {

const QString kAdvisor = QStringLiteral("/advisor/detail");
const QString kAdvisorHome = QStringLiteral("/advisor");
const QString kNews = QStringLiteral("/stockNews");
const QString kBridgeTest = QStringLiteral("/stand-in/web-bridge");
const QString kBridgeTestFrame = QStringLiteral("/stand-in/web-bridge/frame");
const QString kOutside = QStringLiteral("https://www.example.org/markets");
const QString kOutsideInFrame = QStringLiteral("https://www.example.org/in-frame");
const QString kEducation = QStringLiteral("https://www.example.org/investor-education");
const QString kAdvisorBrand = QStringLiteral("Marvok 投顾");
const QString kNewsBrand = QStringLiteral("维罗资讯");

// A security code from the address when it is one of the market's, else null: nothing the
// address carries reaches the page unchecked.
const Fixtures::Security *securityIn(const QUrlQuery &query, const QString &key)
{
    static const QRegularExpression code(QStringLiteral("^[0-9]{10}$"));
    const QString value = query.queryItemValue(key, QUrl::FullyDecoded);
    return code.match(value).hasMatch() ? Fixtures::market().security(value) : nullptr;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The trading day of the advisor's latest view: published before the day's call auction, by the
// market's moment, so that a replayed day reads the view a live one does.
int viewDay(const Fixtures::MarketClock &clock)
{
    return Fixtures::Publishing::latestDayOut(Fixtures::Publishing::kAdvisorView, clock);
}

QString viewDateText(int yyyymmdd)
{
    return Fixtures::SignalSupport::toDate(yyyymmdd).toString(QStringLiteral("yyyy年M月d日"));
}

QString percentFigure(double fraction)
{
    return QString::number(std::abs(fraction) * 100, 'f', 2) + QLatin1Char('%');
}

// The view's review of the session before its day, in the figures the other pages show of it:
// the two exchanges' turnover, the northbound flow of the 陆股通 pages and the Shanghai index's
// close.
QString sessionReview(int day)
{
    const int session = Fixtures::SyntheticMarket::previousTradingDay(day);
    const bool yesterday = Fixtures::SignalSupport::toDate(session).addDays(1)
        == Fixtures::SignalSupport::toDate(day);
    QString text = yesterday ? QStringLiteral("昨日") : QStringLiteral("上一交易日");

    const double turnover = NewsTexts::turnoverChange(session);
    text += QStringLiteral("两市成交额较前一交易日");
    if (std::abs(turnover) < 0.0005)
        text += QStringLiteral("基本持平");
    else
        text += (turnover > 0 ? QStringLiteral("放大") : QStringLiteral("萎缩"))
            + percentFigure(turnover);

    const Fixtures::NorthboundFlow flow = Fixtures::northboundFlowOf(session);
    const double north = flow.sh + flow.sz;
    text += (north >= 0 ? QStringLiteral("，北向资金净流入") : QStringLiteral("，北向资金净流出"))
        + QString::number(std::abs(north), 'f', 2) + QStringLiteral("亿元");

    const Fixtures::Security *index = Fixtures::market().security(QStringLiteral("0105000001"));
    const double change
        = index ? Fixtures::SignalSupport::changeOf(Fixtures::market().day(*index, session)) : 0;
    if (std::abs(change) < 0.00005)
        return text + QStringLiteral("，上证指数收平。");
    return text + (change > 0 ? QStringLiteral("，上证指数收涨") : QStringLiteral("，上证指数收跌"))
        + percentFigure(change) + QStringLiteral("。");
}

const QString kStyle = QStringLiteral(R"css(
body{background:#080b12;color:#d3d8df;font-family:sans-serif;margin:0;font-size:14px;line-height:1.7}
header{display:flex;justify-content:space-between;align-items:center;padding:14px 28px;
background:#10151d;border-bottom:1px solid #191e25}
.brand{font-size:18px;color:#f5a623}#user{color:#9aa1ab}
main{padding:8px 28px 24px 28px}h2{font-size:20px;margin:16px 0 4px 0}
h3{font-size:16px;margin:20px 0 6px 0;color:#e8ecf1}.meta{color:#7d8590;font-size:12px}
a{color:#0096ff;text-decoration:none}a:hover{text-decoration:underline}
table{border-collapse:collapse;width:100%}td,th{padding:6px 10px;border-bottom:1px solid #191e25;
text-align:left}th{color:#7d8590;font-weight:normal}
footer{margin:24px 28px;padding-top:10px;border-top:1px solid #191e25;color:#7d8590;font-size:12px}
)css");

// The client's side of a site page: the account at loading and from the client, the token the
// client renews, and a renewal before the token grows old.
const QString kSiteScript = QStringLiteral(R"js(
var session = {user: null, ticket: '', token: ''};
function takeAccount(text) {
  var data;
  try { data = JSON.parse(text); } catch (e) { return; }
  session.user = data.stAccountInfo || {};
  session.ticket = (data.stAccountTicket || {}).sTicket || '';
  session.token = session.user.sAccessToken || session.token;
  var name = session.user.sUserName || (session.user.sUserNumber ? '用户' + session.user.sUserNumber : '');
  document.getElementById('user').textContent = name ? '您好，' + name : '';
}
function getLoginInfo(text) { takeAccount(text); }
function ReqWeb(name, data) {
  if (name === 'refreshTokenSuccess' && data && data.token)
    session.token = data.token;
}
function renewToken() {
  prompt('refreshToken', JSON.stringify({callbackId: 'renew-' + Date.now()}));
}
setInterval(renewToken, 20 * 60 * 1000);
var text = prompt('getAccountInfo', '');
if (text)
  takeAccount(text);
)js");

QString sitePage(const QString &title, const QString &main, const QString &brand = kAdvisorBrand)
{
    return QStringLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>%1</title><style>%2</style></head>
<body><header><span class="brand">%6</span><span id="user"></span></header>
<main>%3</main>
<footer>风险提示：以上内容仅供参考，不构成投资建议。股市有风险，投资需谨慎。<a id="education" href="%4" target="_blank">投资者教育</a></footer>
<script>%5</script></body></html>
)html")
        .arg(escaped(title), kStyle, main, kEducation, kSiteScript, brand);
}

QString detailAddress(const Fixtures::Security &security)
{
    return QStringLiteral("/advisor/detail?id=50384&amp;from=mac&amp;secCode=") + security.code;
}

QString quoteLink(const Fixtures::Security &security)
{
    return QStringLiteral("<a class=\"quote\" href=\"beacon://stock?id=%1\">%2</a>")
        .arg(security.code, escaped(security.name));
}

// The advisor's view of the day with the securities the advisor follows.
QString advisorHome(const Fixtures::MarketClock &clock)
{
    static const char *const views[] = {
        "回踩均线获支撑，量能温和放大，可逢低关注。",
        "业绩确定性较高，估值处于历史中枢下方。",
        "行业景气度回升，短线注意冲高回落风险。",
        "资金持续流入，趋势向好，持股为主。",
    };
    const int day = viewDay(clock);
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    QString rows;
    for (int i = 0; i < stocks.size() && i < 4; ++i) {
        const Fixtures::Security &security = *stocks.at(i);
        rows
            += QStringLiteral("<tr><td>%1 <span class=\"meta\">%2</span></td><td>%3</td><td>%4</td>"
                              "<td><a class=\"detail\" href=\"%5\" target=\"_blank\">观点详情</a>"
                              "</td></tr>\n")
                   .arg(quoteLink(security), security.shortCode(), escaped(security.industry),
                       QString::fromUtf8(views[i]), detailAddress(security));
    }
    return sitePage(QStringLiteral("Marvok 投顾"),
        QStringLiteral("<h2>今日观点</h2>\n"
                       "<div class=\"meta\">%1 · 首席投资顾问 周以衡</div>\n"
                       "<p>%3"
                       "短线市场以结构性机会为主，建议仓位控制在五成左右，"
                       "回避前期涨幅过大、缺乏业绩支撑的题材股。</p>\n"
                       "<p>方向上，关注业绩确定性较高的消费龙头与高端制造；"
                       "科技板块分化加剧，以低吸为主，不追高。</p>\n"
                       "<h3>重点关注</h3>\n"
                       "<table><tr><th>证券</th><th>行业</th><th>观点</th><th></th></tr>\n"
                       "%2</table>")
            .arg(viewDateText(day), rows, sessionReview(day)));
}

// Yuan in 万元 or, from a hundred million on, in 亿元, two decimals.
QString amountFigure(double yuan)
{
    const double value = std::abs(yuan);
    return value >= 1e8 ? QString::number(value / 1e8, 'f', 2) + QStringLiteral("亿元")
                        : QString::number(value / 1e4, 'f', 2) + QStringLiteral("万元");
}

// The advice's reading of the session before its day, in the figures the stock's quotes, bars and
// list row show of it: its trend against the medium-term average, its volume, its main-force
// money; and the advice that follows from them.
struct Reading
{
    QString view;
    QString advice;
};

Reading readingOf(const Fixtures::Security &security, int day)
{
    const Fixtures::StockReview review
        = Fixtures::stockReview(security, Fixtures::SyntheticMarket::previousTradingDay(day));
    const bool yesterday = Fixtures::SignalSupport::toDate(review.date).addDays(1)
        == Fixtures::SignalSupport::toDate(day);
    const QString cautious
        = QStringLiteral("短线以观望为主，已持有者注意控制仓位，跌破前期低点应及时止损；"
                         "未持有者宜等待企稳信号，单只个股仓位不宜超过两成。");
    if (review.close <= 0)
        return { QStringLiteral("公司新近上市，尚无可供回顾的交易日。"), cautious };
    const bool above = review.close >= review.average;
    QString trend;
    if (above && review.fiveDays > 0)
        trend = QStringLiteral("近期股价运行在中期均线之上，近五日上涨%1，走势偏强");
    else if (above)
        trend = QStringLiteral("近期股价回踩中期均线后企稳，近五日下跌%1");
    else if (review.fiveDays < 0)
        trend = QStringLiteral("近期股价跌破中期均线，近五日下跌%1，走势偏弱");
    else
        trend = QStringLiteral("近期股价有所反弹，近五日上涨%1，但仍运行在中期均线下方");
    trend = trend.arg(percentFigure(review.fiveDays));
    QString session = yesterday ? QStringLiteral("昨日") : QStringLiteral("上一交易日");
    session += std::abs(review.change) < 0.00005
        ? QStringLiteral("收平")
        : (review.change > 0 ? QStringLiteral("收涨") : QStringLiteral("收跌"))
            + percentFigure(review.change);
    QString volume = review.volumeRatio >= 1.3 ? QStringLiteral("成交量明显放大")
        : review.volumeRatio >= 1.05           ? QStringLiteral("成交量温和放大")
        : review.volumeRatio >= 0.8            ? QStringLiteral("成交量与前期基本持平")
                                               : QStringLiteral("成交量有所萎缩");
    QString money;
    if (std::abs(review.mainNet) < 5e5)
        money = QStringLiteral("主力资金进出基本平衡，资金面多空均衡");
    else if (review.mainNet > 0)
        money = QStringLiteral("主力资金净流入%1，资金面呈现净流入态势")
                    .arg(amountFigure(review.mainNet));
    else
        money = QStringLiteral("主力资金净流出%1，资金面呈现净流出态势")
                    .arg(amountFigure(review.mainNet));
    Reading reading;
    reading.view = QStringLiteral("%1；%2，%3，%4。").arg(trend, session, volume, money);
    reading.advice = above && review.mainNet >= 0
        ? QStringLiteral("已持有者可继续持有，以中期均线作为止损参考；未持有者可在回调时分批关注，"
                         "单只个股仓位不宜超过两成。")
        : cautious;
    return reading;
}

QString advisorOnSecurity(const Fixtures::Security &security, const Fixtures::MarketClock &clock)
{
    const QString name = escaped(security.name);
    const QString industry = escaped(security.industry);
    const int day = viewDay(clock);
    const Reading reading = readingOf(security, day);
    return sitePage(QStringLiteral("Marvok 投顾 · %1").arg(security.name),
        QStringLiteral("<h2>%1（%2）观点详情</h2>\n"
                       "<div class=\"meta\">%3 · 首席投资顾问 周以衡</div>\n"
                       "<h3>核心观点</h3>\n"
                       "<p>%1是%4行业的代表性公司。%6公司基本面稳健，行业景气度有望延续。</p>\n"
                       "<h3>操作建议</h3>\n"
                       "<p>%7</p>\n"
                       "<p>%5</p>")
            .arg(name, security.shortCode(), viewDateText(day), industry,
                quoteLink(security) + QStringLiteral(" 查看行情"), reading.view, reading.advice));
}

// The item the news list gave for the security of "stockCode" under the code of "infoCode"; its
// first news item when the code names no item of that security.
QString newsPage(const QUrlQuery &query, qint64 now)
{
    const Fixtures::Security *security = securityIn(query, QStringLiteral("stockCode"));
    if (!security) {
        return sitePage(QStringLiteral("资讯详情"),
            QStringLiteral("<h2>资讯不存在</h2><p>该资讯已下线或链接有误。</p>"), kNewsBrand);
    }
    QString shortCode;
    int infoType = 0;
    int index = 0;
    if (!NewsTexts::readItemCode(
            query.queryItemValue(QStringLiteral("infoCode"), QUrl::FullyDecoded), &shortCode,
            &infoType, &index)
        || shortCode != security->shortCode()) {
        infoType = 1;
        index = 0;
    }
    QString text;
    for (const QString &paragraph : NewsTexts::paragraphs(*security, infoType, index))
        text += QStringLiteral("<p>") + escaped(paragraph) + QStringLiteral("</p>\n");
    const QString title = NewsTexts::title(*security, infoType, index, now);
    return sitePage(title,
        QStringLiteral("<h2 id=\"item\">%1</h2><div class=\"meta\">%2　%3　%4</div>%5<p>%6</p>")
            .arg(escaped(title), escaped(NewsTexts::source(infoType, index)),
                escaped(NewsTexts::author(infoType, index)), NewsTexts::publishTime(index, now),
                text, quoteLink(*security) + QStringLiteral(" 查看行情")),
        kNewsBrand);
}

// The test page: each bridge call as a button, what the client ran kept in logins and
// requests, the account in the title. What the client sends is shown below the buttons and the
// frame, so nothing the user clicks moves under the pointer.
QString bridgeTestPage(const Fixtures::Security &security)
{
    return QStringLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title>
<style>body{font-family:sans-serif;margin:16px}a,button{display:inline-block;margin:4px;
padding:4px 10px;font-size:14px}iframe{width:600px;height:90px;border:1px solid #888}</style>
</head><body>
<p>
<button id="refresh" onclick="refreshToken()">refreshToken</button>
<button id="select" onclick="selectStock()">selectStock %1</button>
<button id="window" onclick="openWindow()">window</button>
<a id="outside" href="%2" target="_blank">outside, new window</a>
<a id="outsideHere" href="%2">outside</a>
<a id="beacon" href="beacon://stock?id=%1">beacon %1</a>
</p>
<iframe id="frame" src="%3"></iframe>
<div id="account"></div><div id="login"></div><div id="reqweb"></div>
<script>
var security = '%1';
function account() {
  var text = prompt('getAccountInfo', '');
  if (!text) { document.title = 'anonymous'; return; }
  var info = JSON.parse(text).stAccountInfo || {};
  document.getElementById('account').textContent = info.sUserNumber || '';
  document.title = 'account:' + (info.sUserNumber || '');
}
function refreshToken() { prompt('refreshToken', JSON.stringify({callbackId: 'cb' + Date.now()})); }
function selectStock() { prompt('selectStock', JSON.stringify({code: security})); }
function openWindow() {
  window.open(location.origin + '%4?secCode=' + security);
}
function openOutside() { window.open('%2'); }
var logins = [], requests = [];
function getLoginInfo(text) {
  logins.push(text);
  document.getElementById('login').textContent = 'getLoginInfo #' + logins.length;
}
function ReqWeb(name, data) {
  requests.push({name: name, data: data});
  document.getElementById('reqweb').textContent = name + ' #' + requests.length;
}
account();
</script></body></html>
)html")
        .arg(security.code, kOutside, kBridgeTestFrame, kBridgeTest);
}

// The test page's frame: a link outside the site and one on it.
QString bridgeTestFrame()
{
    return QStringLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>frame</title>
<style>a{display:inline-block;margin:4px;padding:4px 10px;font-size:14px}</style></head>
<body><a id="outside" href="%1">outside, in a frame</a>
<a id="site" href="%2">site, in a frame</a></body></html>
)html")
        .arg(kOutsideInFrame, kBridgeTestFrame);
}

} // namespace

bool RestService::isWebPage(const QString &path)
{
    return path == kAdvisor || path == kAdvisorHome || path == kNews || path == kBridgeTest
        || path == kBridgeTestFrame;
}

RestAnswer RestService::webPage(
    const QString &path, const QString &target, const Fixtures::MarketClock &clock)
{
    const QUrlQuery query(QUrl(target).query());
    RestAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    QString html;
    if (path == kNews) {
        html = newsPage(query, newsNow(clock));
    } else if (path == kBridgeTest || path == kBridgeTestFrame) {
        const Fixtures::Security *security = securityIn(query, QStringLiteral("secCode"));
        html = path == kBridgeTestFrame
            ? bridgeTestFrame()
            : bridgeTestPage(security ? *security : *Fixtures::market().stocks().first());
    } else {
        // The advice on a stock its address names; the view of the day otherwise.
        const Fixtures::Security *security
            = path == kAdvisor ? securityIn(query, QStringLiteral("secCode")) : nullptr;
        const bool stock = security && (security->type == 1 || security->type == 7);
        html = stock ? advisorOnSecurity(*security, clock) : advisorHome(clock);
    }
    answer.body = html.toUtf8();
    return answer;
}

} // namespace Viroz
