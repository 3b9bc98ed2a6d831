#include "common/testcase.h"
#include "fixtures/boundedmemo.h"
#include "fixtures/memoholder.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace Viroz::Fixtures;

namespace {

// A value whose freeing waits until the test lets it go on, as a day's tapes by the thousand
// take long to free on a busy machine.
struct SlowToFree
{
    explicit SlowToFree(QSemaphore *freeing, QSemaphore *mayFinish)
        : freeing(freeing)
        , mayFinish(mayFinish)
    { }
    ~SlowToFree()
    {
        freeing->release();
        mayFinish->acquire();
    }
    SlowToFree(const SlowToFree &) = delete;
    SlowToFree &operator=(const SlowToFree &) = delete;

    QSemaphore *freeing;
    QSemaphore *mayFinish;
};

// Hands keep a value whose freeing waits, and has forget free it on a thread of its own; while
// it is being freed, asks meanwhile on another thread. Whether meanwhile answered true within a
// minute, the freeing still waiting.
bool answersWhileFreeing(const std::function<void(std::shared_ptr<SlowToFree>)> &keep,
    const std::function<void()> &forget, const std::function<bool()> &meanwhile)
{
    QSemaphore freeing;
    QSemaphore mayFinish;
    keep(std::make_shared<SlowToFree>(&freeing, &mayFinish));
    std::thread forgetting(forget);
    std::atomic_bool answer { false };
    QSemaphore answered;
    std::thread asking;
    const auto finish = qScopeGuard([&] {
        mayFinish.release();
        forgetting.join();
        if (asking.joinable())
            asking.join();
    });
    if (!freeing.tryAcquire(1, 60000))
        return false;
    asking = std::thread([&] {
        answer = meanwhile();
        answered.release();
    });
    return answered.tryAcquire(1, 60000) && answer;
}

} // namespace

class TestBoundedMemo : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void looksUpWhileAFullMemoIsFreed();
    void keepsEachHoldersEntriesApart_data();
    void keepsEachHoldersEntriesApart();
    void makesAMemoWhileAllAreForgotten();
};

// A full memo starts over with what comes next; the thread that makes it start over frees what
// it held without its lock, so that another thread's look-up waits for none of it.
void TestBoundedMemo::looksUpWhileAFullMemoIsFreed()
{
    BoundedMemo<int, std::shared_ptr<SlowToFree>> memo(2);
    const auto none = [] { return std::shared_ptr<SlowToFree>(); };
    QVERIFY(answersWhileFreeing(
        [&memo](std::shared_ptr<SlowToFree> slow) {
            memo.insert(1, std::move(slow));
            memo.insert(2, nullptr);
        },
        [&memo, &none] { memo.value(3, none); },
        [&memo] { return memo.find(3).has_value() && !memo.find(1).has_value(); }));
}

void TestBoundedMemo::keepsEachHoldersEntriesApart_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("ownersKeys");
    QTest::addColumn<int>("strangersKeys");
    QTest::addColumn<bool>("ownersKept");
    // The stranger asks for new keys by the thousand; the owner keeps asking for its own.
    QTest::newRow("a stranger's flood") << 16 << 4 << 10000 << true;
    QTest::newRow("a stranger's flood beside an owner at half") << 16 << 8 << 10000 << true;
    QTest::newRow("a stranger's flood beside an owner of one") << 2 << 1 << 100 << true;
    // Alone, a holder that asks for more than the memo keeps starts over, as a whole memo did.
    QTest::newRow("the owner alone beyond the bound") << 16 << 17 << 0 << false;
}

// A memo made full by one holder's new keys makes room out of that holder's entries: another
// holder's stay, however many new keys come, and the memo keeps no more than its bound.
void TestBoundedMemo::keepsEachHoldersEntriesApart()
{
    QFETCH(int, capacity);
    QFETCH(int, ownersKeys);
    QFETCH(int, strangersKeys);
    QFETCH(bool, ownersKept);

    BoundedMemo<int, int> memo(capacity);
    int builds = 0;
    const auto valueOf = [&memo, &builds](int key) {
        return memo.value(key, [&builds, key] {
            ++builds;
            return key * 10;
        });
    };
    {
        const MemoHolder owner(QStringLiteral("owner"));
        for (int key = 0; key < ownersKeys; ++key)
            QCOMPARE(valueOf(key), key * 10);
    }
    {
        const MemoHolder stranger(QStringLiteral("stranger"));
        for (int key = ownersKeys; key < ownersKeys + strangersKeys; ++key)
            QCOMPARE(valueOf(key), key * 10);
    }
    QCOMPARE(builds, ownersKeys + strangersKeys);

    int kept = 0;
    for (int key = 0; key < ownersKeys + strangersKeys; ++key)
        kept += memo.find(key).has_value();
    QVERIFY2(kept <= capacity, qPrintable(QString::number(kept)));
    const MemoHolder owner(QStringLiteral("owner"));
    if (ownersKept) {
        for (int key = 0; key < ownersKeys; ++key)
            QCOMPARE(valueOf(key), key * 10);
        QCOMPARE(builds, ownersKeys + strangersKeys);
        // What the stranger built last is there for the owner too.
        const int strangersLast = ownersKeys + strangersKeys - 1;
        QCOMPARE(memo.find(strangersLast), std::optional<int>(strangersLast * 10));
    } else {
        QVERIFY(!memo.find(0).has_value());
        QCOMPARE(memo.find(ownersKeys - 1), std::optional<int>((ownersKeys - 1) * 10));
    }
}

// Every memo is forgotten at once, and what they held is freed after the list of memos is given
// back: a memo used for the first time meanwhile is made without waiting for it.
void TestBoundedMemo::makesAMemoWhileAllAreForgotten()
{
    BoundedMemo<int, std::shared_ptr<SlowToFree>> held(4);
    QVERIFY(answersWhileFreeing(
        [&held](std::shared_ptr<SlowToFree> slow) { held.insert(1, std::move(slow)); },
        [] { ForgettingMemo::forgetAll(); },
        [] {
            BoundedMemo<int, int> fresh(4);
            return fresh.value(7, [] { return 70; }) == 70;
        }));
    QVERIFY(!held.find(1).has_value());
}

QTEST_GUILESS_MAIN(TestBoundedMemo)
#include "tst_boundedmemo.moc"
