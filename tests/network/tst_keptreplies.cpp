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

} // namespace

class tst_KeptReplies : public QObject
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
        auto record = std::make_unique<KLineRsp>(bars(3));
        const void *address = record.get();
        kept.keep(function, winId, std::move(record));
        return address;
    };
    const KLineRsp next = bars(2);
    tars::MapProtoLite packet;
    receiveReply(packet, kKLine, next);

    keepNew(kKLine, 5);
    const void *of51 = keepNew(kKLine, 51);
    const void *otherOf5 = keepNew(kOther, 5);
    kept.releaseWindow(5);

    std::unique_ptr<Quelt::protocol::Message> record
        = kept.decode(packet, kKLine, 5, create, "test");
    QCOMPARE(created, 1);
    QVERIFY(record && *static_cast<KLineRsp *>(record.get()) == next);
    QVERIFY(record.get() != otherOf5);

    record = kept.decode(packet, kKLine, 51, create, "test");
    QCOMPARE(created, 1);
    QCOMPARE(static_cast<const void *>(record.get()), of51);
    QVERIFY(*static_cast<KLineRsp *>(record.get()) == next);
    // Taken by its reply: the next one starts afresh.
    record = kept.decode(packet, kKLine, 51, create, "test");
    QCOMPARE(created, 2);

    // Kept again over a record kept before, and cleared with the hub.
    keepNew(kKLine, 9);
    keepNew(kKLine, 9);
    kept.clear();
    record = kept.decode(packet, kKLine, 9, create, "test");
    QCOMPARE(created, 3);
}

QTEST_GUILESS_MAIN(tst_KeptReplies)
#include "tst_keptreplies.moc"
