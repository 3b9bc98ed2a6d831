/*
 * Makes up the titles, digests, paragraphs, sources and times of news items from fixed templates.
 * No item is stored: the security, infoType and index choose its wording, and itemCode() and
 * readItemCode() turn them into a code and back, so an item can be built again on request. title()
 * picks a template, puts in the market's move or turnover as of the item's publishMoment(), and
 * leaves the name, industry and figures to fill(). The moves and turnover are read from the
 * synthetic market. rollNews() stands apart, with wording chosen by market phase for a pair of
 * stocks.
 */
#include "localserver/rest/newstexts.h"

#include "core/chinatime.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Viroz {

namespace NewsTexts {

namespace {

// {name}, {industry} and the figures {p} (a percentage), {m} (hundred millions of yuan) and
// {q} (a quarter) of an item.
const char *const kNews[] = {
    "{name}获多家机构调研，{industry}业务成关注焦点",
    "{name}：前三季度营业收入同比增长{p}%",
    "北向资金连续三个交易日增持{name}",
    "{name}新产线投产，产能预计提升约{p}%",
    "{name}回应投资者提问：在手订单饱满，生产经营正常",
    "{move}",
    "{name}控股股东拟于六个月内增持公司股份",
    "{name}中标重大项目，合同金额约{m}亿元",
};

// The order of the texts matters here and in the tables below: pick() goes by position, so
// inserting or moving one changes the title of items whose codes are already in use.
const char *const kAnnouncements[] = {
    "{name}关于召开年度股东大会的通知",
    "{name}关于回购公司股份的进展公告",
    "{name}第{q}季度报告",
    "{name}关于获得政府补助的公告",
    "{name}关于部分董事、高级管理人员减持计划的预披露公告",
    "{name}关于对外投资设立全资子公司的公告",
    "{name}股票交易异常波动公告",
    "{name}关于签订日常经营重大合同的公告",
};

const char *const kReports[] = {
    "{name}深度报告：龙头地位稳固，盈利能力持续提升",
    "{name}点评：业绩符合预期，维持“买入”评级",
    "{name}：新品放量在即，上调盈利预测",
    "{name}跟踪报告：费用率下降，利润率改善",
    "{name}首次覆盖：{industry}细分龙头，给予“增持”评级",
    "{name}第{q}季度点评：营收增速回升，现金流表现亮眼",
};

// An index's items speak of the market it measures, a plate's of its trade: neither has a
// controlling holder, an order book of its own or earnings to report.
const char *const kIndexNews[] = {
    "{turnover}",
    "{name}样本股定期调整结果公布，部分权重股名单微调",
    "北向资金连续三个交易日净流入，{name}权重股受青睐",
    "多家机构认为{name}估值处于历史中枢下方，市场有望震荡向上",
    "监管层表态支持资本市场平稳运行，{name}市场情绪回暖",
    "{move}",
    "{name}成分股前三季度营业收入合计同比增长{p}%",
    "两市融资余额较上周增加约{m}亿元，{name}成分股获融资客加仓",
};

const char *const kIndexAnnouncements[] = {
    "关于调整{name}样本股的公告",
    "关于{name}样本股定期调整结果的公告",
    "{name}编制方案修订说明",
    "关于{name}休市期间行情发布安排的公告",
    "{name}第{q}季度样本股调整预告",
    "关于{name}成分股临时调整的公告",
    "{name}指数行情发布规则说明",
    "关于发布{name}收益指数的公告",
};

const char *const kIndexReports[] = {
    "{name}策略周报：市场情绪回暖，关注结构性机会",
    "A股市场策略：{name}估值修复空间仍存",
    "{name}第{q}季度展望：盈利周期见底，权重板块有望轮动",
    "市场点评：成交温和放大，{name}震荡向上",
    "宏观与市场：流动性合理充裕，{name}中枢有望抬升",
    "{name}成分股盈利跟踪：利润增速回升{p}%",
};

// For infoType 4 an index has these market-wide texts, while plates and companies share kIndustry.
const char *const kIndexMarket[] = {
    "A股市场周报：两市成交回暖，关注估值修复机会",
    "A股市场月报：风险偏好回升，成长与价值均衡配置",
    "A股市场深度：{name}成分股盈利改善，中长期配置价值显现",
    "A股市场点评：政策预期升温，两市迎来催化",
    "A股中期策略：把握结构性机会",
};

const char *const kPlateNews[] = {
    "{name}板块获多家机构调研，行业景气度受关注",
    "{name}板块成分股前三季度营业收入合计同比增长{p}%",
    "北向资金连续三个交易日增持{name}板块",
    "{name}板块多家公司新产线投产，行业产能预计提升约{p}%",
    "{name}板块资金关注度提升，成分股交投活跃",
    "{move}",
    "行业政策细则落地，{name}板块迎来催化",
    "{name}板块多家公司中标重大项目，合同金额合计约{m}亿元",
};

const char *const kPlateAnnouncements[] = {
    "{name}板块成分股调整公告",
    "{name}板块成分股年度股东大会召开情况汇总",
    "{name}板块第{q}季度业绩公告汇总",
    "{name}板块成分股获得政府补助公告汇总",
    "{name}板块成分股增减持计划汇总",
    "{name}板块成分股对外投资公告汇总",
    "{name}板块成分股交易异常波动公告汇总",
    "{name}板块成分股重大合同公告汇总",
};

const char *const kPlateReports[] = {
    "{name}板块深度报告：景气度持续向上，龙头优势扩大",
    "{name}板块点评：业绩符合预期，维持“超配”评级",
    "{name}板块：新品放量在即，上调行业盈利预测",
    "{name}板块跟踪报告：费用率下降，利润率改善",
    "{name}板块首次覆盖：细分龙头集中度提升，给予“增持”评级",
    "{name}板块第{q}季度点评：营收增速回升，现金流表现亮眼",
};

// Used for companies and plates alike: fill() sets {industry} to a company's industry, or to a
// plate's own name where its industry is empty.
const char *const kIndustry[] = {
    "{industry}行业周报：需求回暖，关注估值修复机会",
    "{industry}行业月报：景气度延续，龙头优势扩大",
    "{industry}行业深度：竞争格局优化，集中度有望提升",
    "{industry}行业点评：政策细则落地，板块迎来催化",
    "{industry}行业中期策略：把握结构性机会",
};

// N is taken from the array itself, so a table can grow without a count to update. The index wraps
// round: 9 in a table of eight gives the second text. A negative index counts as 0.
template<std::size_t N>
QString pick(const char *const (&texts)[N], int index)
{
    return QString::fromUtf8(texts[std::size_t(std::max(0, index)) % N]);
}

// The figures look random but depend just on the index and the last three digits of the code, so a
// title, digest and paragraph of one item show the same {p}. Index 2 of a code ending in 001 has
// the seed 2 * 37 + 1 = 75: {p} is 3 + 21 and the digit 5, so 24.5; {m} is 1 + 18 and the digit 0,
// so 19.0; {q} is "四", as 75 % 4 is 3. {p} stays within 3.0 to 29.9 and {m} within 1.0 to 19.9.
QString fill(QString text, const Fixtures::Security &security, int index)
{
    const int seed = std::max(0, index) * 37 + security.code.right(3).toInt();
    return text
        .replace(QStringLiteral("{name}"), security.name)
        // A plate's own name is its industry.
        .replace(QStringLiteral("{industry}"),
            security.industry.isEmpty() ? security.name : security.industry)
        .replace(QStringLiteral("{p}"),
            QString::number(3 + seed % 27) + QLatin1Char('.') + QString::number(seed % 10))
        .replace(QStringLiteral("{m}"),
            QString::number(1 + seed % 19) + QLatin1Char('.') + QString::number(seed / 7 % 10))
        .replace(QStringLiteral("{q}"), QStringLiteral("一二三四").mid(seed % 4, 1));
}

// What a headline published at a moment may report: what the market has done by then. That is
// the session under way (its minutes ended by the moment, the opening match from 09:30, the
// morning's over lunch) or the last one closed: the day's own from 15:00; before the day's open,
// and on a day without trading, the trading day's before.
struct Session
{
    int date = 0;
    int minutes = 0; // 241 once closed
    bool earlier = false; // a trading day before the moment's
};

// Turns a moment in seconds since the epoch into the session a headline of that moment may speak
// of, so that no item reports trades made after it was published.
Session sessionBefore(qint64 moment)
{
    const Fixtures::MarketClock clock
        = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(moment, Qt::UTC));
    // Nothing has traded on the clock's date yet, so the trading day before is reported, as a
    // whole session.
    if (clock.minutesElapsed <= 0)
        return { Fixtures::SyntheticMarket::previousTradingDay(clock.date), 241, true };
    // The clock's date can differ from the calendar day in China; the headline must then say
    // "上一交易日", or the reader would take the move for today's. The minutes are capped because 241
    // is what marks a session as closed below.
    const int today = ChinaTime::dateNumber(ChinaTime::fromSecsSinceEpoch(moment).date());
    return { clock.date, std::min(clock.minutesElapsed, 241), clock.date != today };
}

// What an item is about: a company, the market an index measures, or the trade a plate groups.
enum class Subject { Company, Index, Plate };

// A board that is neither Index nor Plate counts as a company.
Subject subjectOf(const Fixtures::Security &security)
{
    if (security.board == Fixtures::Board::Index)
        return Subject::Index;
    return security.board == Fixtures::Board::Plate ? Subject::Plate : Subject::Company;
}

// A headline on the security's move in the session it reports on: a session under way by the
// farthest its trades went so far ("盘中"), a closed one by its close ("收"), a trading day before
// the item's named as such. The figure is no more than the move, so within its price limits. An
// index or a plate has none: its headline speaks of the market's or its trade's move.
QString moveText(const Fixtures::Security &security, qint64 moment)
{
    const Session session = sessionBefore(moment);
    const Fixtures::DayBar bar = Fixtures::market().day(security, session.date);
    const bool closed = session.minutes >= 241;
    // A closed session takes its close for both ends, so at most one of rise and fall is above 0.
    // One under way starts both at the previous close: if it has traded only above that, low stays
    // there and the fall is 0.
    double high = closed ? bar.close : bar.preClose;
    double low = high;
    if (!closed) {
        for (const Fixtures::MinutePoint &point :
            Fixtures::market().minutes(security, session.date, session.minutes)) {
            high = std::max(high, point.price);
            low = std::min(low, point.price);
        }
    }
    // Without a previous close there is nothing to divide by; both moves become 0 and the headline
    // falls through to the flat wording.
    const double rise = bar.preClose > 0 ? high / bar.preClose - 1 : 0;
    const double fall = bar.preClose > 0 ? 1 - low / bar.preClose : 0;
    const QString when = closed ? QStringLiteral("收") : QStringLiteral("盘中");
    // "逾" is more than: the figure is cut, never rounded up, to a tenth of a percent.
    const auto percent = [](double move) -> QString {
        // A move of 0.0374 gives 37.4, cut to 37, so "3.7%". A move of exactly 0.037 gives "3.6%":
        // the small amount taken off brings 37 just under itself, since a price up 3.7% is not up
        // more than 3.7%.
        return QString::number(std::floor(move * 1000 - 1e-6) / 10, 'f', 1) + QLatin1Char('%');
    };
    const QString text = session.earlier ? QStringLiteral("上一交易日") : QString();
    const Subject subject = subjectOf(security);
    // The {name} and {industry} markers in the texts returned from here on are left for fill(),
    // which title() runs afterwards.
    if (subject != Subject::Company) {
        const QString who
            = subject == Subject::Index ? QStringLiteral("两市") : QStringLiteral("{name}板块");
        const QString what
            = subject == Subject::Index ? QStringLiteral("{name}") : QStringLiteral("板块指数");
        // An index or a plate counts as moving from 0.5%, a company below from 1%. When the
        // session went as far up as down, the rise is told.
        if (rise >= 0.005 && rise >= fall)
            return text + who + QStringLiteral("走强，") + what + when + QStringLiteral("涨逾")
                + percent(rise);
        // No comparison with the rise is needed: had the rise been at least as large, the branch
        // above would have returned.
        if (fall >= 0.005)
            return text + who + QStringLiteral("走弱，") + what + when + QStringLiteral("跌逾")
                + percent(fall);
        return text
            + (closed ? who + QStringLiteral("窄幅震荡，") + what + QStringLiteral("收盘基本持平")
                      : who + QStringLiteral("盘中窄幅震荡，") + what + QStringLiteral("表现平稳"));
    }
    // A limit of 0 is none: a new share's first day on ChiNext and STAR.
    const auto atLimit = [&](double price, bool up) {
        const double limit
            = Fixtures::market().limitPriceOn(security, session.date, bar.preClose, up);
        return limit > 0 && (up ? price >= limit : price <= limit);
    };
    // While the session runs, the high and low are the farthest points so far, so the text says
    // the limit was touched, not that the price still stands there. After the close the same test
    // is on the closing price.
    const QString reached = closed ? QStringLiteral("收盘") : QStringLiteral("盘中触及");
    if (rise >= 0.01 && rise >= fall) {
        // The limit is checked before the percentage, so a stock that reached it is reported by
        // that and not by a figure.
        if (atLimit(high, true))
            return text + QStringLiteral("{industry}板块走强，{name}") + reached
                + QStringLiteral("涨停");
        return text + QStringLiteral("{industry}板块走强，{name}") + when + QStringLiteral("涨逾")
            + percent(rise);
    }
    if (fall >= 0.01) {
        if (atLimit(low, false))
            return text + QStringLiteral("{industry}板块走弱，{name}") + reached
                + QStringLiteral("跌停");
        return text + QStringLiteral("{industry}板块走弱，{name}") + when + QStringLiteral("跌逾")
            + percent(fall);
    }
    // Reached when neither direction came to 1%, so "基本持平" here covers a close up or down by less
    // than that.
    return text
        + (closed ? QStringLiteral("{name}收盘基本持平，{industry}板块表现平稳")
                  : QStringLiteral("{name}盘中窄幅震荡，{industry}板块表现平稳"));
}

// A headline on the two exchanges' turnover in the session it reports on, against the trading
// day's before over the same minutes: a session under way ("盘中", "同期") by its minutes so far,
// a trading day before the item's named as such.
QString turnoverText(qint64 moment)
{
    const Session session = sessionBefore(moment);
    // Both days are counted over the same number of minutes; half a session set against a whole
    // one would always look like a slump.
    const double change = turnoverChange(session.date, session.minutes);
    const bool during = session.minutes < 241;
    QString text = session.earlier ? QStringLiteral("上一交易日两市") : QStringLiteral("两市");
    text += during ? QStringLiteral("盘中成交额较") : QStringLiteral("成交额较");
    // When the session is itself called "上一交易日", the day it is compared with needs another name,
    // "前一交易日".
    text += session.earlier ? QStringLiteral("前一交易日") : QStringLiteral("上一交易日");
    if (during)
        text += QStringLiteral("同期");
    // The steps mirror each other around 0: a change of 0.15 reads "明显放大", 0.05 "温和放大", 0.005
    // "基本持平", -0.05 "有所萎缩" and -0.15 "明显萎缩". Exactly 0.1 and -0.1 belong to the strong wordings,
    // exactly 0.01 and -0.01 to the flat one.
    if (change >= 0.1)
        return text + QStringLiteral("明显放大，{name}成分股交投活跃");
    if (change > 0.01)
        return text + QStringLiteral("温和放大，{name}成分股交投平稳");
    if (change >= -0.01)
        return text + QStringLiteral("基本持平，{name}成分股交投平稳");
    if (change > -0.1)
        return text + QStringLiteral("有所萎缩，{name}成分股交投趋淡");
    return text + QStringLiteral("明显萎缩，{name}成分股交投清淡");
}

// Here infoType 2 means announcements, 3 reports and 4 industry or market reports; any other value
// gets news, so an unknown type still has a title. The text returned still holds its markers,
// {move} and {turnover} among them.
QString templateOf(const Fixtures::Security &security, int infoType, int index)
{
    switch (subjectOf(security)) {
    case Subject::Index:
        switch (infoType) {
        case 2:
            return pick(kIndexAnnouncements, index);
        case 3:
            return pick(kIndexReports, index);
        case 4:
            return pick(kIndexMarket, index);
        default:
            return pick(kIndexNews, index);
        }
    case Subject::Plate:
        switch (infoType) {
        case 2:
            return pick(kPlateAnnouncements, index);
        case 3:
            return pick(kPlateReports, index);
        case 4:
            return pick(kIndustry, index);
        default:
            return pick(kPlateNews, index);
        }
    // Companies leave this switch for the one below.
    case Subject::Company:
        break;
    }
    switch (infoType) {
    case 2:
        return pick(kAnnouncements, index);
    case 3:
        return pick(kReports, index);
    case 4:
        return pick(kIndustry, index);
    default:
        return pick(kNews, index);
    }
}

// Title and content of the rolling news of each phase, in the order of MarketPhase, with the
// stocks {first} and {second} and the plate {industry} of the first. Each phase has its own words
// ("盘前", "竞价", "盘中", "午", "收盘", "休市") and none of another's; none reports a move, which
// the quotes of the moment could belie.
const char *const kRollNews[][3][2] = {
    {
        { "{industry}板块盘前前瞻",
            "盘前提示：{industry}板块隔夜消息面活跃，{first}、{second}开盘前受到关注。" },
        { "{first}盘前公告速递",
            "{first}于盘前发布公告，{industry}板块今日或受关注，{second}同属该板块。" },
        { "{industry}板块盘前要闻",
            "盘前要闻：{industry}行业政策细则陆续落地，{first}、{second}等公司有望受益。" },
    },
    {
        { "{industry}板块集合竞价活跃",
            "集合竞价阶段，{first}、{second}竞价挂单踊跃，{industry}板块匹配量放大。" },
        { "{first}集合竞价异动",
            "{first}集合竞价匹配量较前一交易日明显放大，{industry}板块{second}同步受到关注。" },
        { "{industry}板块竞价关注度上升",
            "集合竞价中，{industry}板块关注度上升，{first}、{second}挂单较为活跃。" },
    },
    {
        { "{industry}板块异动", "{first}、{second}盘中交投活跃，{industry}板块关注度上升。" },
        { "{industry}板块成交放大", "{industry}板块盘中成交放大，{first}、{second}受到资金关注。" },
        { "{first}盘中异动", "{first}盘中成交明显放大，{industry}板块{second}同步活跃。" },
    },
    {
        { "{industry}板块午间回顾",
            "上午收市，{industry}板块交投活跃，{first}、{second}成交居前。" },
        { "午评：{industry}板块受关注",
            "午评：上午{industry}板块关注度较高，{first}、{second}成交较为活跃，下午13:00开市。" },
        { "{first}午间公告", "{first}于午间发布公告，{industry}板块{second}同步受到关注。" },
    },
    {
        { "{industry}板块收盘点评",
            "收盘点评：{first}、{second}今日成交活跃，{industry}板块全天关注度较高。" },
        { "{first}收盘后发布公告",
            "{first}于收盘后发布公告，{industry}板块{second}下一交易日表现值得关注。" },
        { "{industry}板块收盘资金动向",
            "收盘后数据显示，{industry}板块今日成交较为集中，{first}、{second}位居板块成交前列。" },
    },
    {
        { "休市期间{industry}板块要闻",
            "休市期间，{industry}板块消息面受到关注，{first}、{second}下一交易日表现值得留意。" },
        { "{first}休市期间发布公告",
            "{first}于休市期间发布公告，{industry}板块{second}同步受到关注。" },
        { "{industry}行业休市动态",
            "休市期间，{industry}行业多家公司披露经营数据，{first}、{second}受到投资者关注。" },
    },
};

} // namespace

// The second stock should be of the first one's industry: {industry} comes from the first alone,
// and several wordings place both in that plate. Unlike the file's fill(), there is no fallback
// for an empty industry, which would leave a gap in the text.
RollNewsText rollNews(const Fixtures::Security &first, const Fixtures::Security &second,
    MarketPhase phase, qint64 variant)
{
    // A phase outside the table takes the nearest row. The rows must stay in step with
    // MarketPhase, as its number is the subscript.
    const auto &wordings = kRollNews[std::clamp(int(phase), 0, int(std::size(kRollNews)) - 1)];
    // The variant wraps over the three wordings of a phase: 7 gives the second, as 7 % 3 is 1. A
    // negative one gives the first.
    const auto &wording = wordings[std::size_t(std::max<qint64>(0, variant)) % std::size(wordings)];
    // Hides the file's fill() within this function; the markers here are for two stocks, not one
    // security.
    const auto fill = [&](const char *text) {
        return QString::fromUtf8(text)
            .replace(QStringLiteral("{first}"), first.name)
            .replace(QStringLiteral("{second}"), second.name)
            .replace(QStringLiteral("{industry}"), first.industry);
    };
    return { fill(wording[0]), fill(wording[1]) };
}

QString title(const Fixtures::Security &security, int infoType, int index, qint64 now)
{
    // The order matters: the move and turnover texts bring {name} and {industry} markers of their
    // own, so they must be in place before fill() runs. Looking for the marker first spares
    // reading the market's minutes for templates without it. As publishMoment() depends on now,
    // the same item can report another session when it is asked for later.
    QString text = templateOf(security, infoType, index);
    if (text.contains(QStringLiteral("{move}")))
        text.replace(QStringLiteral("{move}"), moveText(security, publishMoment(index, now)));
    if (text.contains(QStringLiteral("{turnover}")))
        text.replace(QStringLiteral("{turnover}"), turnoverText(publishMoment(index, now)));
    return fill(text, security, index);
}

// The turnover of both exchanges over the first minutes of a day. If one index is absent from the
// market the sum holds the other's alone, and with neither it is 0.
double marketAmount(int date, int minutes)
{
    double amount = 0;
    // Shanghai's and Shenzhen's composite indices: every A share of their exchange.
    for (const char *code : { "0105000001", "0005399001" }) {
        const Fixtures::Security *index = Fixtures::market().security(QLatin1String(code));
        if (!index)
            continue;
        for (const Fixtures::MinutePoint &point : Fixtures::market().minutes(*index, date, minutes))
            amount += point.amount;
    }
    return amount;
}

// The change as a fraction: 9000 after 8000 gives 0.125. A previous day without turnover gives 0,
// which turnoverText() words as flat.
double turnoverChange(int date, int minutes)
{
    const double before
        = marketAmount(Fixtures::SyntheticMarket::previousTradingDay(date), minutes);
    return before > 0 ? marketAmount(date, minutes) / before - 1 : 0;
}

// Takes no moment, so its texts must not speak of a day's move or turnover as title() may.
QString digest(const Fixtures::Security &security, int infoType, int index)
{
    const Subject subject = subjectOf(security);
    // An index and a plate tell announcements from everything else; the remaining types share one
    // sentence.
    if (subject == Subject::Index)
        return fill(infoType == 2
                ? QStringLiteral("{name}样本股调整及行情发布事项公告如下，敬请投资者留意。")
                : QStringLiteral("两市交投平稳，{name}成分股盈利稳步改善，市场估值处于合理区间。"),
            security, index);
    if (subject == Subject::Plate)
        return fill(infoType == 2
                ? QStringLiteral("{name}板块成分股近期公告汇总如下，敬请投资者留意。")
                : QStringLiteral("{name}板块景气度延续，成分股经营稳健，板块关注度上升。"),
            security, index);
    switch (infoType) {
    case 2:
        return fill(QStringLiteral("{name}董事会及全体董事保证公告内容真实、准确、完整。"),
            security, index);
    case 3:
        return fill(QStringLiteral("公司主营业务稳健，{industry}需求回暖带动收入增长，"
                                   "预计未来三年利润复合增速约{p}%。"),
            security, index);
    case 4:
        return fill(QStringLiteral("本周{industry}板块跑赢大盘，行业景气度延续，"
                                   "龙头公司订单充足。"),
            security, index);
    default:
        return fill(QStringLiteral("{name}近期经营情况良好，{industry}业务保持稳定增长。"),
            security, index);
    }
}

// The body of an item, always three paragraphs. For an index or a plate infoType plays no part;
// for a company it picks one of three sets.
QStringList paragraphs(const Fixtures::Security &security, int infoType, int index)
{
    QStringList texts;
    const Subject subject = subjectOf(security);
    if (subject != Subject::Company) {
        const bool ofIndex = subject == Subject::Index;
        texts = QStringList {
            ofIndex ? QStringLiteral("近期两市成交温和放大，{name}成分股整体交投活跃，"
                                     "北向资金保持净流入。")
                    : QStringLiteral("近期{name}板块成交温和放大，成分股整体交投活跃，"
                                     "板块关注度有所上升。"),
            ofIndex ? QStringLiteral("多家机构认为，随着上市公司盈利回升，{name}估值存在修复空间，"
                                     "成分股利润增速有望回升约{p}%。")
                    : QStringLiteral("多家机构认为，随着行业景气度回升，{name}板块成分股业绩"
                                     "有望稳步增长，利润增速有望回升约{p}%。"),
            QStringLiteral("风险提示：宏观经济不及预期；市场波动加剧；政策变化超出预期。"),
        };
        // Changes the strings in place, hence the reference; a copy would leave the markers in the
        // text. This branch returns by itself, so the loop at the end is for companies.
        for (QString &text : texts)
            text = fill(text, security, index);
        return texts;
    }
    switch (infoType) {
    case 2:
        texts = QStringList {
            QStringLiteral("本公司董事会及全体董事保证本公告内容不存在任何虚假记载、误导性陈述"
                           "或者重大遗漏，并对其内容的真实性、准确性和完整性承担法律责任。"),
            QStringLiteral("{name}根据相关法律法规及公司章程的规定，现将有关事项公告如下。"
                           "本次事项已经公司董事会审议通过，无需提交股东大会审议。"),
            QStringLiteral("敬请广大投资者理性投资，注意投资风险。"),
        };
        break;
    // Stock reports and industry reports share one body, so an industry report opened from a
    // company names that company too.
    case 3:
    case 4:
        texts = QStringList {
            QStringLiteral("核心观点：{industry}需求边际改善，行业集中度持续提升，"
                           "{name}凭借渠道与成本优势有望率先受益。"),
            QStringLiteral("盈利预测：我们预计公司未来三年归母净利润复合增速约{p}%，"
                           "当前估值处于历史中枢下方，具备一定安全边际。"),
            QStringLiteral("风险提示：下游需求不及预期；原材料价格大幅波动；行业竞争加剧。"),
        };
        break;
    default:
        texts = QStringList {
            QStringLiteral("{name}近日在投资者关系活动中表示，公司{industry}业务订单饱满，"
                           "产能利用率保持高位。"),
            QStringLiteral("公司相关负责人介绍，今年以来公司持续加大研发投入，新产品陆续"
                           "导入客户，预计将为全年业绩提供支撑。"),
            QStringLiteral("多家机构认为，随着行业景气度回升，公司业绩有望稳步增长，"
                           "估值存在修复空间。"),
        };
        break;
    }
    // Paragraphs without markers pass through unchanged.
    for (QString &text : texts)
        text = fill(text, security, index);
    return texts;
}

QString source(int infoType, int index)
{
    static const char *const houses[] = { "维罗证券研究所", "恒岳证券", "东澜证券", "北辰研究" };
    static const char *const sources[] = { "维罗财经", "交易所公告", "维罗研究", "行业观察" };
    // Reports are signed by a research house, which changes with the index and repeats after four.
    if (infoType == 3 || infoType == 4)
        return QString::fromUtf8(houses[std::max(0, index) % 4]);
    // Types 3 and 4 have returned by now. A type below 1 is read as 1 and one above 4 as 4, which
    // keeps the subscript within the four names.
    return QString::fromUtf8(sources[std::clamp(infoType, 1, 4) - 1]);
}

QString author(int infoType, int index)
{
    static const char *const analysts[] = { "林晓舟", "周以衡", "沈若溪", "韩知远", "陆清和" };
    // Five names against four houses in source(): indices 0 and 4 share a house but not an
    // analyst, and a pair comes back after 20 items.
    if (infoType == 3 || infoType == 4)
        return QString::fromUtf8(analysts[std::max(0, index) % 5]);
    return QStringLiteral("维罗编辑部");
}

// Items lie 90 minutes apart, counted back from the last full hour. At 10:15 index 0 is dated
// 10:00, index 1 08:30 and index 2 07:00. The times therefore hold still within an hour and all
// move on at the next. The product is made in 64 bits because the largest index readItemCode()
// lets through, 999999, times 5400 does not fit in 32.
qint64 publishMoment(int index, qint64 now)
{
    return now / 3600 * 3600 - qint64(std::max(0, index)) * 5400;
}

// Written in China's time by a fixed offset of eight hours, whatever time zone the machine is set
// to.
QString publishTime(int index, qint64 now)
{
    return QDateTime::fromSecsSinceEpoch(publishMoment(index, now), QTimeZone(8 * 3600))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The parts are joined without separators: short code 123456, type 2 and index 15 give
// "N123456215". It reads back just when the short code has six digits, the type is 1 to 4 and the
// index is 0 to 999999.
QString itemCode(const Fixtures::Security &security, int infoType, int index)
{
    return QStringLiteral("N%1%2%3").arg(security.shortCode()).arg(infoType).arg(index);
}

// The outputs are written only on a match, so after false they hold what the caller put there;
// none of the pointers may be null.
bool readItemCode(const QString &code, QString *shortCode, int *infoType, int *index)
{
    // The fixed widths of the first two parts settle where the index begins. At most six digits
    // are taken for it, so toInt() cannot overflow.
    static const QRegularExpression pattern(QStringLiteral("^N([0-9]{6})([1-4])([0-9]{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(code);
    if (!match.hasMatch())
        return false;
    *shortCode = match.captured(1);
    *infoType = match.captured(2).toInt();
    *index = match.captured(3).toInt();
    return true;
}

} // namespace NewsTexts

} // namespace Viroz
