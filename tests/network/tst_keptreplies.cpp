#include "common/testcase.h"
#include "domain/kline.h"
#include "network/keptreplies.h"
#include "tars/mapprotolite.h"

#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

const QString kKLine = QStringLiteral("getKLine");
const QString kOther = QStringLiteral("getTrend");

// Decodes into in a packet carrying rsp as the reply to function, as a hub receives it.
void receiveReply(tars::MapProtoLite &in, const QString &function, const KLineRsp &rsp)
{
    tars::MapProtoLite out;
    out.setServantName(QStringLiteral("quote"));
    out.setFuncName(function);
    out.setRequestId(7);
    out.write(QStringLiteral("rsp"), rsp);
    in.decode(out.encode(), 4);
}

KLineRsp bars(int count)
{
    KLineRsp rsp;
    rsp.eKLineType = 4;
    for (int i = 0; i < count; ++i) {
        KLineDesc bar;
        bar.lDate = 20240102 + i;
        bar.fClose = 10.0f + float(i);
        rsp.vKLineDesc.append(bar);
    }
    return rsp;
}

// A kept reply that counts how many records of its kind are alive, so that a test sees which
// ones were freed without looking at addresses, which the allocator hands out again.
class CountedBars : public KLineRsp
{
public:
    explicit CountedBars(const KLineRsp &rows)
        : KLineRsp(rows)
    {
        ++alive;
    }
    CountedBars(const CountedBars &) = delete;
    CountedBars &operator=(const CountedBars &) = delete;
    ~CountedBars() override { --alive; }

    static int alive;
};

int CountedBars::alive = 0;

} // namespace

class tst_KeptReplies : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Each kept record is read over only by its own window's reply to its own function, and a
    // window that goes away takes only its own records (window 5 is not window 51).
    void keptRecordBelongsToItsWindowAndFunction();
};

void tst_KeptReplies::keptRecordBelongsToItsWindowAndFunction()
{
    KeptReplies kept;
    int created = 0;
    const auto create = [&created] {
        ++created;
        return std::unique_ptr<Quelt::protocol::Message>(new KLineRsp);
    };
    const auto keepNew = [&kept](const QString &function, ulong winId) {
        kept.keep(function, winId, std::unique_ptr<KLineRsp>(new CountedBars(bars(3))));
    };
    const KLineRsp next = bars(2);
    tars::MapProtoLite packet;
    receiveReply(packet, kKLine, next);
    tars::MapProtoLite otherPacket;
    receiveReply(otherPacket, kOther, next);

    keepNew(kKLine, 5);
    keepNew(kKLine, 51);
    keepNew(kOther, 5);
    QCOMPARE(CountedBars::alive, 3);
    // Both of window 5's records go with it; window 51's stays.
    kept.releaseWindow(5);
    QCOMPARE(CountedBars::alive, 1);

    std::unique_ptr<Quelt::protocol::Message> record
        = kept.decode(packet, kKLine, 5, create, "test");
    QCOMPARE(created, 1);
    QVERIFY(record && *static_cast<KLineRsp *>(record.get()) == next);
    record = kept.decode(otherPacket, kOther, 5, create, "test");
    QCOMPARE(created, 2);
    QVERIFY(record && *static_cast<KLineRsp *>(record.get()) == next);

    // Window 51's reply is read over its kept record, which it takes along.
    record = kept.decode(packet, kKLine, 51, create, "test");
    QCOMPARE(created, 2);
    QVERIFY(dynamic_cast<CountedBars *>(record.get()));
    QVERIFY(*static_cast<KLineRsp *>(record.get()) == next);
    record.reset();
    QCOMPARE(CountedBars::alive, 0);
    // Taken by its reply: the next one starts afresh.
    record = kept.decode(packet, kKLine, 51, create, "test");
    QCOMPARE(created, 3);

    // Kept again over a record kept before, which is freed, and cleared with the hub.
    keepNew(kKLine, 9);
    keepNew(kKLine, 9);
    QCOMPARE(CountedBars::alive, 1);
    kept.clear();
    QCOMPARE(CountedBars::alive, 0);
    record = kept.decode(packet, kKLine, 9, create, "test");
    QCOMPARE(created, 4);
}

QTEST_GUILESS_MAIN(tst_KeptReplies)
#include "tst_keptreplies.moc"
