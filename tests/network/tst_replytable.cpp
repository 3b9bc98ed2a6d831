#include "common/testcase.h"
#include "network/replytable.h"
#include "tars/basestream.h"

#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

const QString kQuote = QStringLiteral("getQuote");
const QString kTick = QStringLiteral("getTick");
const QString kTrend = QStringLiteral("getTrend");

// A reply that tells which one it is and counts the live ones, so that every reply handed to
// the table is seen to be either handed back or freed exactly once.
class Reply : public Quelt::protocol::Message
{
public:
    explicit Reply(int serial)
        : serial(serial)
    {
        ++alive;
    }
    ~Reply() override { --alive; }
    void write(Quelt::protocol::BaseOutputStream &) const override { }
    void read(Quelt::protocol::BaseInputStream &) override { }

    const int serial;
    static int alive;
};

int Reply::alive = 0;

std::unique_ptr<Quelt::protocol::Message> reply(int serial)
{
    return std::make_unique<Reply>(serial);
}

// The serial of what take() hands over; 0 for nothing.
int taken(ReplyTable &table, const QString &function, ulong winId)
{
    const std::unique_ptr<Quelt::protocol::Message> record = table.take(function, winId);
    return record ? static_cast<const Reply &>(*record).serial : 0;
}

bool pending(const ReplyTable &table, int requestId)
{
    ulong winId = 0;
    QString function;
    return table.find(requestId, &winId, &function);
}

} // namespace

class tst_ReplyTable : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void cleanup();

    void requestsAreFoundUntilSupersededOrTaken();
    void newestReplyIsKeptAndOthersFreed();
    void releasingTouchesOnlyItsWindow();
};

void tst_ReplyTable::cleanup()
{
    const auto step = endStep();

    QCOMPARE(Reply::alive, 0);
}

void tst_ReplyTable::requestsAreFoundUntilSupersededOrTaken()
{
    ReplyTable table;
    table.file(kQuote, 7, 101);
    table.file(kTick, 7, 102);
    ulong winId = 0;
    QString function;
    QVERIFY(table.find(102, &winId, &function));
    QCOMPARE(winId, 7ul);
    QCOMPARE(function, kTick);

    // A newer request of the same window and function supersedes the older.
    table.file(kQuote, 7, 103);
    QVERIFY(!pending(table, 101));
    QVERIFY(table.find(103, &winId, &function));
    QCOMPARE(function, kQuote);

    // Taking the answer ends the request it answered...
    table.store(kQuote, 7, 103, reply(1));
    QVERIFY(table.awaits(kQuote, 7));
    QCOMPARE(taken(table, kQuote, 7), 1);
    QVERIFY(!pending(table, 103));
    QVERIFY(!table.awaits(kQuote, 7));
    QVERIFY(pending(table, 102));

    // An answer that waited while the window asked again answers the request before: it is
    // freed, not handed over, and the newer request waits on for its own.
    table.file(kTick, 7, 104);
    table.store(kTick, 7, 104, reply(2));
    table.file(kTick, 7, 105);
    QCOMPARE(taken(table, kTick, 7), 0);
    QCOMPARE(Reply::alive, 0);
    QVERIFY(pending(table, 105));
    QVERIFY(table.awaits(kTick, 7));
    QVERIFY(!table.awaits(kTick, 8));
    // Nothing kept: nothing handed over, and the request still waits for its answer...
    QCOMPARE(taken(table, kTick, 7), 0);
    QVERIFY(pending(table, 105));
    // ...which is handed over.
    table.store(kTick, 7, 105, reply(3));
    QCOMPARE(taken(table, kTick, 7), 3);
    QVERIFY(!table.awaits(kTick, 7));

    table.forgetRequests();
    QVERIFY(!pending(table, 102) && !pending(table, 105));
}

void tst_ReplyTable::newestReplyIsKeptAndOthersFreed()
{
    {
        ReplyTable table;
        table.file(kQuote, 7, 1);
        table.store(kQuote, 7, 1, reply(1));
        table.store(kQuote, 7, 1, reply(2));
        QCOMPARE(Reply::alive, 1);
        QCOMPARE(taken(table, kQuote, 7), 2);
        QCOMPARE(taken(table, kQuote, 7), 0);

        // A reply that failed to decode stands for its request: the one kept before goes.
        table.file(kQuote, 7, 2);
        table.store(kQuote, 7, 2, reply(3));
        table.store(kQuote, 7, 2, nullptr);
        QCOMPARE(Reply::alive, 0);
        QCOMPARE(taken(table, kQuote, 7), 0);
        QVERIFY(!pending(table, 2));

        // Forgetting the requests keeps the replies; clearing frees them.
        table.store(kQuote, 8, 3, reply(4));
        table.forgetRequests();
        QCOMPARE(taken(table, kQuote, 8), 4);
        table.store(kQuote, 8, 4, reply(5));
        table.clear();
        QCOMPARE(Reply::alive, 0);
        QCOMPARE(taken(table, kQuote, 8), 0);

        // What is left when the table goes goes with it (cleanup() counts).
        table.store(kTick, 9, 5, reply(6));
    }
    QCOMPARE(Reply::alive, 0);
}

void tst_ReplyTable::releasingTouchesOnlyItsWindow()
{
    // Window 5 is neither window 51 nor window 50.
    ReplyTable table;
    int requestId = 0;
    for (const ulong winId : { 5ul, 51ul, 50ul }) {
        for (const QString &function : { kQuote, kTick }) {
            table.file(function, winId, ++requestId);
            table.store(function, winId, requestId, reply(requestId));
        }
        // And one still on its way.
        table.file(kTrend, winId, requestId + 100);
    }
    table.releaseWindow(5);
    QCOMPARE(Reply::alive, 4);
    QVERIFY(!pending(table, 1) && !pending(table, 102));
    QCOMPARE(taken(table, kQuote, 5), 0);
    QCOMPARE(taken(table, kQuote, 51), 3);
    QCOMPARE(taken(table, kTick, 50), 6);
    QVERIFY(pending(table, 104) && pending(table, 106));
}

QTEST_GUILESS_MAIN(tst_ReplyTable)
#include "tst_replytable.moc"
