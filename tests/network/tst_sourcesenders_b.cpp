// The senders of the strategy, signal and connect-scheme services: what each one puts on the
// wire, tag by tag, and replies read back through the getters from the local server.

#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "domain/bullbeartrend.h"
#include "domain/capitalflow.h"
#include "domain/duokong.h"
#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/marketanalysis.h"
#include "domain/platechance.h"
#include "domain/stockpolicy.h"
#include "domain/strategydetail.h"
#include "domain/strategylist.h"
#include "domain/userinfo.h"
#include "domain/widthindicator.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/signalfixtures.h"
#include "localserver/wire/localserver.h"
#include "network/sourcemanager.h"
#include "tars/mapprotolite.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Viroz;
using namespace Quelt::protocol;

namespace {

// Every row that sends this code expects it back unchanged at tag 0, and the server test puts it
// into the request record it compares against.
const QString kStock = QStringLiteral("0101600000");

// A nested record, expected as the bytes its own write produces.
struct Embedded
{
    // Holds the fields alone, without the start and end markers that surround a nested record on
    // the wire; embeddedAt() cuts the markers off the other side to match.
    QByteArray bytes;
};

// Serialises at the moment of the call, so a record must be filled in completely before it is
// handed over. Later changes to it do not reach the expected bytes.
template<class R>
Embedded embedded(const R &record)
{
    BaseOutputStream os;
    record.write(os);
    return { QByteArray(os.buffer()->data(), int(os.buffer()->size())) };
}

// One expected field of a request: an int, a QString, a QList<int>, a QStringList or an
// Embedded record.
struct Tag
{
    int tag;
    // The type held here decides how actualAt() reads the wire, so an enum must be cast to int and
    // a list of ints must be a real QList<int>.
    QVariant value;
};
using Tags = QList<Tag>;

using Sender = std::function<void(SourceManager *, ulong winId)>;
// Hands the manager an empty reply under the request id, as the connection would, and takes it
// with the getter; true when the getter returns a record.
using ReplyCheck
    = std::function<bool(SourceManager *, ulong winId, const QString &function, int requestId)>;

} // namespace

// The macro specialises a global Qt template, so it has to stand outside the unnamed namespace,
// which is closed above and reopened below. Without these declarations the types could not travel
// through QVariant or the test's data columns.
Q_DECLARE_METATYPE(Embedded)
Q_DECLARE_METATYPE(Tags)
Q_DECLARE_METATYPE(Sender)
Q_DECLARE_METATYPE(ReplyCheck)

namespace {

// The body of the record stored as "req": the bytes between its start and end markers.
QByteArray requestBody(const tars::MapProtoLite &packet)
{
    const std::string value = packet.namedValues().values().value(QStringLiteral("req"));
    BaseInputStream is(value.data(), value.size());
    // The record is wrapped as a structure at tag 0. The last argument makes it mandatory, and
    // afterwards the cursor stands just behind the start marker.
    is.skipToField(0, FT_MESSAGE_START, FT_MESSAGE_START, true);
    const char *start = is.buffer()->current();
    is.skipToStructEnd();
    // skipToStructEnd() also consumes the one-byte end marker, which the -1 takes off again: for
    // five bytes of fields the cursor moves six, and five are returned.
    return QByteArray(start, int(is.buffer()->current() - start) - 1);
}

// Returns the tags in ascending order, so the expected tags of a row must be listed in ascending
// order too. Only tags 0 to 31 are probed; a field with a higher tag would go unnoticed.
QList<int> presentTags(const QByteArray &body)
{
    QList<int> tags;
    for (uint16_t tag = 0; tag < 32; ++tag) {
        // A search moves the cursor forward, so each tag gets a new stream that starts at the
        // first field.
        BaseInputStream is(body.constData(), size_t(body.size()));
        try {
            // A type no field has: a present tag makes the search throw.
            if (is.skipToField(tag, 0xFE, 0xFE, false) != FT_NONE)
                tags.append(tag);
        } catch (const std::runtime_error &) {
            // This is the usual path for a field that exists: its type lies outside the requested
            // range and the stream throws. An absent tag is optional here and comes back as
            // FT_NONE without an exception.
            tags.append(tag);
        }
    }
    return tags;
}

// Reads one field from a stream of its own, so tags can be asked for in any order. The field is
// mandatory: a missing one is an error instead of a silent default value.
template<class T>
T readTag(const QByteArray &body, int tag)
{
    T value {};
    BaseInputStream is(body.constData(), size_t(body.size()));
    is.readField(uint16_t(tag), value, true);
    return value;
}

// Works like requestBody() one level further in: finds the nested record at the given tag and
// returns its bytes without markers, the form embedded() produces for the expected side.
QByteArray embeddedAt(const QByteArray &body, int tag)
{
    BaseInputStream is(body.constData(), size_t(body.size()));
    is.skipToField(uint16_t(tag), FT_MESSAGE_START, FT_MESSAGE_START, true);
    const char *start = is.buffer()->current();
    is.skipToStructEnd();
    return QByteArray(start, int(is.buffer()->current() - start) - 1);
}

// The value found at tag, in the form of expected, for QCOMPARE.
QVariant actualAt(const QByteArray &body, const Tag &expected)
{
    // The expected value picks the branch, and each branch returns the same QVariant type that
    // comparable() gives for that value. A new kind of expected value needs a matching branch in
    // both functions.
    const int type = expected.value.userType();
    if (type == qMetaTypeId<Embedded>())
        return QVariant::fromValue(embeddedAt(body, expected.tag));
    if (type == QMetaType::QString)
        return readTag<QString>(body, expected.tag);
    if (type == QMetaType::QStringList) {
        const QList<QString> list = readTag<QList<QString>>(body, expected.tag);
        // Converted so that the variant holds a QStringList, the type the rows are written with.
        return QStringList(list);
    }
    if (type == qMetaTypeId<QList<int>>()) {
        // A list of variants is compared element by element, which does not depend on a comparison
        // being available for QList<int> inside a QVariant.
        QVariantList list;
        for (int value : readTag<QList<int32_t>>(body, expected.tag))
            list.append(value);
        return list;
    }
    // Whatever matches no branch above is read as a 64-bit integer, whatever width the sender
    // used; comparable() widens the expected int to the same type.
    return QVariant::fromValue(readTag<qint64>(body, expected.tag));
}

// Counterpart of actualAt() for the expected side. For the tag { 6, 20200813 } the variant holds
// an int; it becomes a qlonglong of 20200813, which equals what readTag<qint64>() returns for tag
// 6.
QVariant comparable(const QVariant &expected)
{
    // Embedded has no equality operator, so its byte array is taken out and compared instead.
    if (expected.userType() == qMetaTypeId<Embedded>())
        return QVariant::fromValue(expected.value<Embedded>().bytes);
    if (expected.userType() == qMetaTypeId<QList<int>>()) {
        QVariantList list;
        for (int value : expected.value<QList<int>>())
            list.append(value);
        return list;
    }
    if (expected.userType() == QMetaType::Int || expected.userType() == QMetaType::UInt)
        return QVariant::fromValue(expected.toLongLong());
    // Strings and string lists already have the type that actualAt() returns.
    return expected;
}

// Text for the failure message: nested records as spaced hex bytes, lists joined with commas, so
// that { 7, 9 } reads 7,9.
QString describe(const QVariant &value)
{
    if (value.userType() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex(' '));
    if (value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Deduces the reply record from the getter's return type, so a row names only the getter. The
// reply sent is a default-constructed record: the check shows that it arrives under the right key,
// not that its contents survive.
template<class Rsp>
ReplyCheck takenBy(Rsp *(SourceManager::*getter)(ulong, const QString &))
{
    return [getter](SourceManager *manager, ulong winId, const QString &function, int requestId) {
        tars::MapProtoLite reply;
        reply.setFuncName(function);
        reply.setRequestId(requestId);
        reply.write(QStringLiteral("rsp"), Rsp());
        tars::MapProtoLite received;
        // The packet goes through encode() and decode() so that the manager receives one read from
        // bytes; decoding starts behind the frame header.
        received.decode(reply.encode(), int(tars::kFrameHeaderLength));
        manager->onSourceReciveData(&received);
        // The getter hands over ownership, so the temporary unique_ptr deletes the record once it
        // has been compared with null.
        return std::unique_ptr<Rsp>((manager->*getter)(winId, function)) != nullptr;
    };
}

// Global because a Qt message handler is a plain function pointer and cannot carry a capture.
QStringList s_debugLines;

// Messages of other severities are dropped while this handler is installed, so it should stay in
// place only for the call under test.
void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg)
        s_debugLines.append(text);
}

// Records the manager's reply notifications on the test thread.
class Listener : public QObject
{
public:
    explicit Listener(SourceManager *manager)
    {
        // Connected with this as context, so the connections end with the listener.
        connect(manager, &SourceManager::onSourceReceiveData, this,
            [this](ulong winId, const QString &function) {
                replies.append({ winId, function });
            });
        connect(manager, &SourceManager::sourceConnected, this, [this] { ++connects; });
    }
    // Entries are never removed, so a second request for the same function and window would look
    // answered at once. The server test therefore asks for each function once per window id.
    bool has(ulong winId, const QString &function) const
    {
        return replies.contains(qMakePair(winId, function));
    }

    QList<QPair<ulong, QString>> replies;
    int connects = 0;
};

} // namespace

// The first test works on the frames the manager emits and feeds replies back by hand; the second
// runs the same manager against a local server. Both share the SourceManager singleton.
class tst_SourceSendersB : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sendersWriteTheirRequests_data();
    void sendersWriteTheirRequests();

    void connectFlowAndSignalSeriesFromTheServer();
};

void tst_SourceSendersB::initTestCase()
{
    // The trace lines are what is checked here.
    QLoggingCategory::setFilterRules(QStringLiteral("viroz.trace.debug=true"));
}

void tst_SourceSendersB::cleanupTestCase()
{
    // The server test releases the manager itself on its normal path. This call also covers a run
    // in which a failed check returned from that test early.
    SourceManager::instance()->release();
}

void tst_SourceSendersB::sendersWriteTheirRequests_data()
{
    using M = SourceManager;
    QTest::addColumn<Sender>("sender");
    QTest::addColumn<QString>("servant");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("trace"); // null: no trace line
    QTest::addColumn<Tags>("tags"); // every tag on the wire
    QTest::addColumn<ReplyCheck>("reply");

    // Passing nullptr as trace gives a null QString, which the test tells apart from text with
    // isNull(). The literals hold Chinese text, hence fromUtf8.
    const auto row = [](const char *name, const Sender &sender, const char *servant,
                         const char *function, const char *trace, const Tags &tags,
                         const ReplyCheck &reply) {
        QTest::newRow(name) << sender << QString::fromUtf8(servant) << QString::fromUtf8(function)
                            << (trace ? QString::fromUtf8(trace) : QString()) << tags << reply;
    };
    // Wraps the braces in a QList<int>, the exact type that actualAt() and comparable() test for.
    const auto ints
        = [](std::initializer_list<int> values) { return QVariant::fromValue(QList<int>(values)); };
    const auto record = [](const auto &value) { return QVariant::fromValue(embedded(value)); };
    const QStringList codes = { QStringLiteral("0105000001"), QStringLiteral("0005399001") };

    // The sort records carry a few non-default values, so the bytes at their tag differ from those
    // of a record that was never filled in.
    BullBearTrendSortAttr trendSort;
    trendSort.iSortKey = 2;
    trendSort.iSortOrder = 1;
    BullBearSortAttr policySort;
    policySort.iSortKey = 5;
    policySort.iSortOrder = 1;
    DuoKongSortAttr duoKongSort;
    duoKongSort.iExtra0 = 8;

    // The user record expected at tag 0 of getBullBearPolicyCalendar, the one row here that
    // expects one. Guid and package name come from the manager and the serial from the settings,
    // so the expectation follows the configuration.
    UserInfo identity;
    const QByteArray guid = SourceManager::instance()->getGUID();
    identity.vtGuid.assign(guid.cbegin(), guid.cend());
    identity.sClientInfo = QStringLiteral("SN=")
        + DeploymentSettings::value(QStringLiteral("identity/clientSerial")).toString()
        + QStringLiteral("&VN=275061417&BN=0&VC=APPLE&MO=iPhone&RL=414_896&CHID=appstore&LCID=0"
                         "&RV=&OS=12.4&DV=V1");
    // The fixed text has 3 + 87 = 90 characters, so 102 holds only when the configured serial has
    // 12. A missing serial stops the test here, before any row is added.
    QCOMPARE(identity.sClientInfo.size(), 102);
    identity.sAppId = SourceManager::instance()->packageName;
    // With an empty id the comparison could not show whether the sender fills the field in.
    QVERIFY(!identity.sAppId.isEmpty());
    identity.bExtra9 = true;

    // getHSHKSort takes a complete request, so these fields appear directly as tags 0 to 5 of the
    // body instead of as a nested record.
    HSHKSortReq ranking;
    ranking.eSortSet = E_HSHK_SORT_SZ;
    ranking.eSortField = 9;
    ranking.eSortDir = 1;
    ranking.iStart = 20;
    ranking.iCount = 30;
    ranking.vFieldId = { 0, 3, 7 };

    // Distinct ints wherever the order matters, so that a swapped pair shows.
    row(
        "sendBullBearTrendSig",
        [](M *m, ulong w) { m->sendBullBearTrendSig(kStock, 11, 12, 13, 14, 15, w); },
        "bullbeartrend", "getBullBearTrendSecSignal", "Marvok",
        { { 0, kStock }, { 1, 12 }, { 2, 15 }, { 3, 14 }, { 4, 13 }, { 5, 11 } },
        takenBy(&M::getBullBearTrendSignalResult));
    // The list argument comes second in the call but goes out last, at tag 5; of the four ints,
    // the 2 and the 4 trade places, at tags 4 and 2.
    row(
        "sendBullBearTrendSigExt",
        [](M *m, ulong w) {
            m->sendBullBearTrendSigExt(kStock, { 7, 9 }, 1, 2, 3, 4, w);
        },
        "bullbeartrend", "getBullBearTrendSecSignalExt", "MarvokExt",
        { { 0, kStock }, { 1, 1 }, { 2, 4 }, { 3, 3 }, { 4, 2 }, { 5, ints({ 7, 9 }) } },
        takenBy(&M::getBullBearTrendSignalExtResult));
    // Tag 1 is left out on purpose of the check: the list sits at tag 0 and the next argument at
    // tag 2, so a field written at tag 1 fails the row.
    row(
        "sendBullBearTrendList",
        [trendSort](M *m, ulong w) {
            m->sendBullBearTrendList({ 1, 3 }, 21, 22, trendSort, 23, 20200813, 25, w);
        },
        "bullbeartrend", "getBullBearTrendList", "Marvok股票池",
        { { 0, ints({ 1, 3 }) }, { 2, 21 }, { 3, 22 }, { 4, record(trendSort) }, { 5, 23 },
            { 6, 20200813 }, { 7, 25 } },
        takenBy(&M::getBullBearTrendListResult));
    row(
        "sendBullBearCalendar",
        [](M *m, ulong w) {
            m->sendBullBearCalendar(31, 32, 33, { 4, 5 }, w);
        },
        "bullbeartrend", "getBullBearCalendar", "Marvok股票池日期",
        { { 0, 31 }, { 1, 32 }, { 2, 33 }, { 3, ints({ 4, 5 }) } },
        takenBy(&M::getBullBearCalendarResult));
    row(
        "sendBullBearBSPoint", [](M *m, ulong w) { m->sendBullBearBSPoint(kStock, 41, 42, 43, w); },
        "bullbeartrend", "getBullBearBSPoint", "三斧信号：",
        { { 0, kStock }, { 1, 41 }, { 2, 42 }, { 3, 43 } }, takenBy(&M::getBullBearBSPointResult));
    row(
        "getBullBearSimpleSignal",
        [](M *m, ulong w) { m->getBullBearSimpleSignal(kStock, 51, 52, w); }, "stockpolicy",
        "getBullBearSimpleSignal", "牛熊信号：", { { 0, kStock }, { 1, 51 }, { 2, 52 } },
        takenBy(&M::getBullBearSimpleSignalResult));
    // The third and fourth arguments cross over: 3 is expected at tag 3 and 4 at tag 2.
    row(
        "getBullBearPolicyList",
        [policySort](M *m, ulong w) { m->getBullBearPolicyList(1, 2, 3, 4, policySort, 5, w); },
        "stockpolicy", "getBullBearPolicyList", "牛熊信号股票池：",
        { { 0, 1 }, { 1, 2 }, { 2, 4 }, { 3, 3 }, { 4, record(policySort) }, { 5, 5 } },
        takenBy(&M::getBullBearPolicyListResult));
    // The two leading ints are swapped on the wire: 7, given first, lands at tag 1 and 9 at tag 0.
    row(
        "getBullBearMonitorList",
        [policySort](M *m, ulong w) { m->getBullBearMonitorList(7, 9, policySort, w); },
        "stockpolicy", "getBullBearMonitorList", "选股监控：",
        { { 0, 9 }, { 1, 7 }, { 2, record(policySort) } },
        takenBy(&M::getBullBearMonitorListResult));
    // The function on the wire ends in BS, unlike the sender's name. Replies are filed under the
    // wire name, so that is the one a getter must be given.
    row(
        "getBullBearPeriod", [](M *m, ulong w) { m->getBullBearPeriod(kStock, 6, 61, 62, w); },
        "stockpolicy", "getBullBearPeriodBS", "BS点查询：",
        { { 0, kStock }, { 1, 6 }, { 2, 61 }, { 3, 62 } }, takenBy(&M::getBullBearPeriodBSResult));
    row(
        "getBullBearPolicyCalendar",
        [](M *m, ulong w) { m->getBullBearPolicyCalendar(71, 72, 73, w); }, "stockpolicy",
        "getBullBearPolicyCalendar", "Marvok股池日历",
        { { 0, record(identity) }, { 1, 71 }, { 2, 72 }, { 3, 73 } },
        takenBy(&M::getBullBearPolicyCalendarResult));
    row(
        "getDuoKongBSPoint", [](M *m, ulong w) { m->getDuoKongBSPoint(kStock, 81, 82, 83, w); },
        "duokongserver", "getDuoKongBSPoint", "线下Marvok买卖点：",
        { { 0, kStock }, { 1, 81 }, { 2, 82 }, { 3, 83 } }, takenBy(&M::getDuoKongBSPointResult));
    row(
        "getDuoKongSecSignal",
        [](M *m, ulong w) { m->getDuoKongSecSignal(kStock, 84, 85, 86, 87, 88, w); },
        "duokongserver", "getDuoKongSecSignal", "线下Marvok：",
        { { 0, kStock }, { 1, 84 }, { 2, 85 }, { 3, 86 }, { 4, 87 }, { 5, 88 } },
        takenBy(&M::getDuoKongSigResult));
    // Expects no trace line, and the first field on the wire is tag 2; tags 0 and 1 must be
    // absent.
    row(
        "getDuoKongList",
        [duoKongSort](M *m, ulong w) { m->getDuoKongList(91, 92, duoKongSort, 93, 94, 95, w); },
        "duokongserver", "getDuoKongList", nullptr,
        { { 2, 91 }, { 3, 92 }, { 4, record(duoKongSort) }, { 5, 93 }, { 6, 94 }, { 7, 95 } },
        takenBy(&M::getDuoKongListResult));
    row(
        "getProPlateChance", [](M *m, ulong w) { m->getProPlateChance(20, w); },
        "MarketAnalysisServer", "getProPlateChance", "getProPlateChance：", { { 0, 20 } },
        takenBy(&M::getProPlateChanceResult));
    row(
        "getMarketAnalysis",
        [codes](M *m, ulong w) { m->getMarketAnalysis(QStringLiteral("20200813"), codes, w); },
        "MarketAnalysisServer", "getMarketAnalysis", "市场分析",
        { { 0, QStringLiteral("20200813") }, { 1, codes } }, takenBy(&M::getMarketAnalysisResult));
    // Sender, wire function and getter all have different names here; only the wire name takes
    // part in finding the reply.
    row(
        "getMasterMarketAnalysis", [codes](M *m, ulong w) { m->getMasterMarketAnalysis(codes, w); },
        "MarketAnalysisServer", "getProMarketAnalysis", "Marvok大盘分析", { { 0, codes } },
        takenBy(&M::getMasterMarketAnasisResult));
    row(
        "getPlateChanceDataEx", [](M *m, ulong w) { m->getPlateChanceDataEx(21, w); },
        "MarketAnalysisServer", "getPlateChanceDataEx", "getPlateChanceDataEx", { { 0, 21 } },
        takenBy(&M::getPlateChanceDataExResult));
    row(
        "getMarketAnalysisOtherEx",
        [](M *m, ulong w) { m->getMarketAnalysisOtherEx(3, 1, 101, 102, w); },
        "MarketAnalysisServer", "getMarketAnalysisOtherEx", "大盘分析获取更多数据",
        { { 0, 3 }, { 1, 1 }, { 2, 101 }, { 3, 102 } },
        takenBy(&M::getMarketAnalysisOtherExResult));
    row(
        "getStrategyPCDetail", [](M *m, ulong w) { m->getStrategyPCDetail(1007, 20200812, w); },
        "StrategySelect", "getStrategyPCDetail", "精选策略股", { { 0, 1007 }, { 1, 20200812 } },
        takenBy(&M::getStrategyPcDetailResult));
    row(
        "getStrategySelectList",
        [](M *m, ulong w) { m->getStrategySelectList(1, QStringLiteral("4242"), 2, w); },
        "StrategySelect", "getStrategySelectList", "精选策略股获取列表",
        { { 0, 1 }, { 1, QStringLiteral("4242") }, { 2, 2 } },
        takenBy(&M::getStrategySelectListResult));
    row(
        "getWidthIndicatorCalc",
        [](M *m, ulong w) { m->getWidthIndicatorCalc(kStock, 5, 17, 1, 500, w); },
        "WidthIndicatorCalcserver", "getWidthIndicator",
        "宽度指标: ", { { 0, kStock }, { 1, 5 }, { 2, 17 }, { 3, 1 }, { 4, 500 } },
        takenBy(&M::getWidthIndicatorCalcResult));

    row(
        "sendSHZHCapitalFlowTrend",
        [](M *m, ulong w) { m->sendSHZHCapitalFlowTrend(20200813, 3, w); }, "statinfo",
        "getSHZHCapitalFlowTrend", "沪深股通：", { { 0, 20200813 }, { 1, 3 } },
        takenBy(&M::getSHZHCapitalFlowResult));
    // Uses the same getter as the row before; the function name alone separates a past day's flow
    // from the current one.
    row(
        "getSHZHCapitalFlowHis", [](M *m, ulong w) { m->getSHZHCapitalFlowHis(20200812, w); },
        "statinfo", "getSHZHCapitalFlowHis",
        "获取沪深股通资金流历史分时数据, 返回数据: ", { { 0, 20200812 } },
        takenBy(&M::getSHZHCapitalFlowResult));
    row(
        "getGgtTopTen", [](M *m, ulong w) { m->getGgtTopTen(20200811, w); }, "statinfo",
        "getGgtTopTen", "获取陆股通top10, 返回数据: ", { { 0, 20200811 } },
        takenBy(&M::getGgtTopTenResult));
    // The first two arguments change places: 0 goes to tag 1 and 4 to tag 0. The server test's
    // call with the same arguments relies on this when it expects iType 4.
    row(
        "getHSHKCapitalFlowKline", [](M *m, ulong w) { m->getHSHKCapitalFlowKline(0, 4, 90, w); },
        "statinfo", "getHSHKCapitalFlowKline",
        "获取北向资金数据总览数据, 返回数据: ", { { 0, 4 }, { 1, 0 }, { 2, 90 } },
        takenBy(&M::getHSHKCapitalFlowKlineResult));
    row(
        "getGgtTradeDate", [](M *m, ulong w) { m->getGgtTradeDate(5, 90, w); }, "statinfo",
        "getGgtTradeDate", "获取港股通交易日请求, 返回数据: ", { { 0, 5 }, { 1, 90 } },
        takenBy(&M::getGgtTradeDateResult));
    // The date travels as a decimal number: 2020 * 10000 + 3 * 100 + 5 = 20200305. Tag 1 is not
    // written.
    row(
        "getHSHKPositionKline",
        [](M *m, ulong w) { m->getHSHKPositionKline(kStock, QDate(2020, 3, 5), 120, w); },
        "statinfo", "getHSHKPositionKline", "陆股通持仓量数据",
        { { 0, kStock }, { 2, 20200305 }, { 3, 120 } }, takenBy(&M::getHSHKPositionKlineResult));
    // An invalid date is sent as an explicit 0 at tag 2; the field is not dropped.
    row(
        "getHSHKPositionKline, invalid date",
        [](M *m, ulong w) { m->getHSHKPositionKline(kStock, QDate(), 120, w); }, "statinfo",
        "getHSHKPositionKline", "陆股通持仓量数据", { { 0, kStock }, { 2, 0 }, { 3, 120 } },
        takenBy(&M::getHSHKPositionKlineResult));
    row(
        "getHSHKSort", [ranking](M *m, ulong w) { m->getHSHKSort(ranking, w); }, "HshkSort",
        "getHSHKSort", "行情排序请求",
        { { 0, int(E_HSHK_SORT_SZ) }, { 1, 9 }, { 2, 1 }, { 3, 20 }, { 4, 30 },
            { 5, ints({ 0, 3, 7 }) } },
        takenBy(&M::getHSHKSortResult));
}

void tst_SourceSendersB::sendersWriteTheirRequests()
{
    QFETCH(Sender, sender);
    QFETCH(QString, servant);
    QFETCH(QString, function);
    QFETCH(QString, trace);
    QFETCH(Tags, tags);
    QFETCH(ReplyCheck, reply);

    SourceManager *manager = SourceManager::instance();
    // Larger than the greatest signed 32-bit number, 2147483647, so an id squeezed through an int
    // on the way would not keep its value.
    const ulong winId = 4100000001ul;
    QSignalSpy frames(manager, &SourceManager::sendSourceMessage);
    s_debugLines.clear();
    // Installed around the sender alone, so the test framework's own messages are not swallowed.
    // No check stands in between, since a failing one would return with the handler still in
    // place.
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    sender(manager, winId);
    qInstallMessageHandler(previous);

    // One call must emit exactly one frame; the line below relies on there being a first one.
    QCOMPARE(frames.count(), 1);
    const QByteArray frame = frames.at(0).at(0).toByteArray();
    tars::MapProtoLite packet;
    packet.decode(frame, int(tars::kFrameHeaderLength));
    QCOMPARE(packet.getServantName(), servant);
    QCOMPARE(packet.getFuncName(), function);
    QVERIFY(packet.packet().mContext.isEmpty());

    // Prefix, function and size of the whole frame, header included. A frame of 120 bytes in the
    // first row would give "MarvokgetBullBearTrendSecSignal send len: 120". Comparing the full
    // list also catches a second debug line.
    const QStringList expectedTrace = trace.isNull()
        ? QStringList()
        : QStringList { trace + function + QStringLiteral(" send len: ")
              + QString::number(frame.size()) };
    QCOMPARE(s_debugLines, expectedTrace);

    const QByteArray body = requestBody(packet);
    QList<int> expectedTags;
    for (const Tag &tag : qAsConst(tags))
        expectedTags.append(tag.tag);
    // Compared before any value is read: it catches additional fields, and it ensures that the
    // mandatory reads below find their tags.
    QCOMPARE(presentTags(body), expectedTags);
    for (const Tag &tag : qAsConst(tags)) {
        const QVariant actual = actualAt(body, tag);
        const QVariant expected = comparable(tag.value);
        QVERIFY2(actual == expected,
            qPrintable(QStringLiteral("tag %1: %2 instead of %3")
                           .arg(tag.tag)
                           .arg(describe(actual), describe(expected))));
    }

    // The request is pending under (function, winId) and its reply reaches the getter.
    QVERIFY(reply(manager, winId, function, packet.getRequestId()));
}

void tst_SourceSendersB::connectFlowAndSignalSeriesFromTheServer()
{
    LocalServer server;
    const Fixtures::MarketClock clock; // a fixed trading day after the close
    // Set before start(), so that the replies are built for the same moment as the expected
    // records below.
    server.setFixedClock(clock);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const quint16 port = server.port(LocalServer::Connection::Source);

    SourceManager *manager = SourceManager::instance();
    // The endpoint must be known before start() opens the connection. The port is captured by
    // value, so the provider stays usable after this function has returned.
    manager->setEndpointProvider(
        [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); });
    // Created before start(), so that the first sourceConnected is counted.
    Listener listener(manager);
    manager->start();
    QTRY_VERIFY_WITH_TIMEOUT(listener.connects > 0, 60000);

    // Beyond the 32-bit range, whose limit is 4294967295. Where ulong has 64 bits, an id cut to 32
    // bits would come back different and the waits on has() would time out.
    const ulong page = 5200000001ul;
    const QString tradeDates = QStringLiteral("getGgtTradeDate");
    const QString kline = QStringLiteral("getHSHKCapitalFlowKline");
    const QString today = QStringLiteral("getSHZHCapitalFlowTrend");
    const QString history = QStringLiteral("getSHZHCapitalFlowHis");
    const QString topTen = QStringLiteral("getGgtTopTen");
    const QString signal = QStringLiteral("getBullBearTrendSecSignal");

    // What the connect capital-flow page asks for when it is built.
    manager->getGgtTradeDate(0, 90, page);
    manager->getHSHKCapitalFlowKline(0, 4, 90, page);
    manager->sendSHZHCapitalFlowTrend(0, 0, page);
    // Waits for all three together because the replies may arrive in any order.
    QTRY_VERIFY_WITH_TIMEOUT(
        listener.has(page, tradeDates) && listener.has(page, kline) && listener.has(page, today),
        60000);

    const std::unique_ptr<GgtTradeDateRsp> dates(manager->getGgtTradeDateResult(page, tradeDates));
    QVERIFY(dates);
    QCOMPARE(dates->vTradeDate.size(), 90);
    // The day's top-ten deals come out in its evening: at the close the newest are the day
    // before's.
    QCOMPARE(dates->vTradeDate.last(), Fixtures::SyntheticMarket::previousTradingDay(clock.date));
    // Oldest first, which is what makes last() above the newest day and lets the picked day below
    // be counted from the end.
    QVERIFY(std::is_sorted(dates->vTradeDate.cbegin(), dates->vTradeDate.cend()));

    const std::unique_ptr<HSHKCapitalFlowKlineRsp> flows(
        manager->getHSHKCapitalFlowKlineResult(page, kline));
    QVERIFY(flows);
    HSHKCapitalFlowKlineReq klineReq;
    klineReq.iType = 4;
    klineReq.iCount = 90;
    // The expected record is built by the fixture from an equal request and the same clock; fields
    // not set in klineReq keep their defaults.
    QCOMPARE(*flows, Fixtures::hshkCapitalFlowKlineReply(klineReq, clock));
    QCOMPARE(flows->iType, 4);
    QCOMPARE(flows->vCapitalFlowKline.size(), 90);
    QCOMPARE(flows->vCapitalFlowKline.last().iDate, clock.date);

    const std::unique_ptr<SHZHCapitalFlowTrendRsp> minutes(
        manager->getSHZHCapitalFlowResult(page, today));
    QVERIFY(minutes);
    // The current day's series is as long as the clock says the session has run, whereas the past
    // day further down is checked against a fixed 241 points.
    QCOMPARE(int(minutes->vFlowTrend.size()), clock.minutesElapsed);

    // A day picked in the calendar, then its top-ten deals: one getter serves both flows, told
    // apart by the function name.
    const int picked = dates->vTradeDate.at(dates->vTradeDate.size() - 2);
    manager->getSHZHCapitalFlowHis(picked, page);
    manager->getGgtTopTen(picked, page);
    QTRY_VERIFY_WITH_TIMEOUT(listener.has(page, history) && listener.has(page, topTen), 60000);
    // The reply under today's name was already taken above, so null is expected: a getter hands
    // out a reply once, and the history reply must not turn up under this name.
    QVERIFY(
        !std::unique_ptr<SHZHCapitalFlowTrendRsp>(manager->getSHZHCapitalFlowResult(page, today)));
    const std::unique_ptr<SHZHCapitalFlowTrendRsp> earlier(
        manager->getSHZHCapitalFlowResult(page, history));
    QVERIFY(earlier);
    SHZHCapitalFlowHisReq hisReq;
    hisReq.iDate = picked;
    QCOMPARE(*earlier, Fixtures::shzhCapitalFlowHisReply(hisReq, clock));
    QCOMPARE(int(earlier->vFlowTrend.size()), 241);

    const std::unique_ptr<GgtTopTenRsp> deals(manager->getGgtTopTenResult(page, topTen));
    QVERIFY(deals);
    QCOMPARE(deals->iExtra, picked);
    // The keys of the map come in ascending order, so the list can be compared directly.
    QCOMPARE(deals->mTopTen.keys(), (QList<int32_t> { 1, 3 }));
    QVERIFY(!deals->mTopTen.value(1).vGgtItem.isEmpty());

    // The K-line chart's weekly trend signal: period first, bar count fifth.
    const ulong chart = 5200000002ul;
    // By the tag order in the first data row, 5 goes to tag 5, 3 to tag 4 and 120 to tag 2. The
    // request record below sets the same three values by name and leaves the zeros at their
    // defaults.
    manager->sendBullBearTrendSig(kStock, 5, 0, 3, 0, 120, chart);
    QTRY_VERIFY_WITH_TIMEOUT(listener.has(chart, signal), 60000);
    const std::unique_ptr<BullBearTrendSigRsp> series(
        manager->getBullBearTrendSignalResult(chart, signal));
    QVERIFY(series);
    QVERIFY(!series->mTrendSig.isEmpty());
    BullBearTrendSigReq signalReq;
    signalReq.sDtSecCode = kStock;
    signalReq.ePeriod = 5;
    signalReq.eAdjustType = 3;
    signalReq.iCount = 120;
    QCOMPARE(*series, Fixtures::bullBearTrendSigReply(signalReq, clock));
    const QList<BullBearTrendSigParam> bars = series->mTrendSig.first();
    // Two bars are the minimum for the date comparison that follows; 120 is the number asked for.
    QVERIFY(bars.size() >= 2 && bars.size() <= 120);
    const QDate first
        = QDate::fromString(QString::number(bars.at(0).iDate), QStringLiteral("yyyyMMdd"));
    const QDate second
        = QDate::fromString(QString::number(bars.at(1).iDate), QStringLiteral("yyyyMMdd"));
    // Counts from the second bar to the first, so the result is positive only if the newer bar
    // comes first. Two successive Fridays give 7; neighbouring daily bars would give 1, or 3
    // across a weekend, and fail.
    QVERIFY2(second.daysTo(first) >= 5, "weekly bars, newest first, expected");

    // Released while the server and the listener still exist; both are destroyed when the function
    // returns.
    manager->release();
}

// Runs with a QCoreApplication, which supplies the event loop the waits need without requiring a
// display.
QTEST_GUILESS_MAIN(tst_SourceSendersB)

#include "tst_sourcesenders_b.moc"
