// How what holders keep and ask for is shared out between them: the places of a bounded pool
// (HolderShares) and the turns of the requests waiting to be handed out (RequestTurns).

#include "common/testcase.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/holders/holdershares.h"
#include "localserver/holders/requestturns.h"

#include <QStringList>
#include <QTest>

using namespace Viroz;

namespace {

// Connections stand for themselves only: never looked into.
ServerConnection *connection(int n)
{
    return reinterpret_cast<ServerConnection *>(quintptr(n) * 16);
}

} // namespace

class tst_HolderShares : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void sharesAPoolOutByHolder();
    void dropsAHoldersGoneKeysFirst();
    void handsRequestsOutByTurns();
};

// One holder takes half of the pool, the unknown user a sixteenth; once all is taken, a holder
// holding fewer takes the oldest place of the one holding the most, until the two hold alike.
void tst_HolderShares::sharesAPoolOutByHolder()
{
    HolderShares shares(64);
    QStringList dropped;
    const auto live = [](const QString &) { return true; };
    const auto drop = [&dropped](const QString &holder, const QString &key) {
        dropped << holder + QLatin1Char('/') + key;
    };
    const auto fill = [&](const QString &holder, int count) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if (!shares.makeRoom(holder, live, drop))
                continue;
            shares.push(holder, QString::number(i));
            ++kept;
        }
        return kept;
    };
    QCOMPARE(fill(QStringLiteral("user 1001"), 100), 32);
    QCOMPARE(fill(ConnectionBudget::unknownUser(), 100), 4);
    QVERIFY(dropped.isEmpty());
    QCOMPARE(fill(QStringLiteral("user 1002"), 100), 30);
    QCOMPARE(shares.held(), size_t(64));
    // user 1002 took the rest (28), then user 1001's two oldest.
    QCOMPARE(dropped, QStringList({ "user 1001/0", "user 1001/1" }));
    QCOMPARE(shares.heldBy(QStringLiteral("user 1001")), size_t(30));
    // A newcomer still has its place, from the largest.
    QCOMPARE(fill(QStringLiteral("user 1000"), 1), 1);
    QCOMPARE(dropped.size(), 3);
    QCOMPARE(shares.held(), size_t(64));
}

// What the caller says is gone leaves the holder's own share first, oldest first.
void tst_HolderShares::dropsAHoldersGoneKeysFirst()
{
    HolderShares shares(8);
    const QString holder = QStringLiteral("user 1001");
    for (int i = 0; i < 4; ++i) {
        QVERIFY(shares.makeRoom(
            holder, [](const QString &) { return true; }, [](const QString &, const QString &) {}));
        shares.push(holder, QString::number(i));
    }
    QVERIFY(!shares.makeRoom(
        holder, [](const QString &) { return true; }, [](const QString &, const QString &) {}));
    QStringList dropped;
    QVERIFY(shares.makeRoom(
        holder, [](const QString &key) { return key != QLatin1String("0"); },
        [&dropped](const QString &, const QString &key) { dropped << key; }));
    QCOMPARE(dropped, QStringList { "0" });
    QCOMPARE(shares.heldBy(holder), size_t(3));
}

// Holders take turns, and within each its connections: a newcomer's request waits for one turn
// of each of its holder's other connections at most, whatever they have waiting.
void tst_HolderShares::handsRequestsOutByTurns()
{
    RequestTurns turns;
    const QString flood = QStringLiteral("user 1001");
    const QString owner = QStringLiteral("user 1000");
    for (int i = 1; i <= 3; ++i)
        turns.add(connection(i), flood);
    turns.add(connection(1), flood); // waiting already: nothing changes
    turns.add(connection(10), owner);
    QList<ServerConnection *> order;
    // Each of the flood's connections has more waiting whenever its turn comes.
    const auto takeTurn = [&] {
        ServerConnection *next = turns.take();
        order << next;
        if (next != connection(10) && next != connection(4))
            turns.add(next, flood);
        return next;
    };
    takeTurn();
    turns.add(connection(4), flood);
    while (!order.contains(connection(4)))
        QVERIFY(takeTurn());
    QCOMPARE(order,
        QList<ServerConnection *>({ connection(1), connection(10), connection(2), connection(3),
            connection(1), connection(4) }));
    // A connection that closed waits no more.
    turns.remove(connection(2));
    QCOMPARE(turns.take(), connection(3));
    QCOMPARE(turns.take(), connection(1));
    QVERIFY(turns.isEmpty());
    QCOMPARE(turns.take(), nullptr);
}

QTEST_GUILESS_MAIN(tst_HolderShares)
#include "tst_holdershares.moc"
