#include "common/testcase.h"
#include "fixtures/boundedmemo.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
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

} // namespace

class TestBoundedMemo : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void looksUpWhileAFullMemoIsFreed();
};

// A full memo starts over with what comes next; the thread that makes it start over frees what
// it held without its lock, so that another thread's look-up waits for none of it.
void TestBoundedMemo::looksUpWhileAFullMemoIsFreed()
{
    BoundedMemo<int, std::shared_ptr<SlowToFree>> memo(2);
    QSemaphore freeing;
    QSemaphore mayFinish;
    memo.insert(1, std::make_shared<SlowToFree>(&freeing, &mayFinish));
    QVERIFY(!memo.value(2, [] { return std::shared_ptr<SlowToFree>(); }));

    std::thread full([&memo] { memo.value(3, [] { return std::shared_ptr<SlowToFree>(); }); });
    std::atomic_bool looked { false };
    QSemaphore answered;
    std::thread lookup;
    const auto finish = qScopeGuard([&] {
        mayFinish.release();
        full.join();
        if (lookup.joinable())
            lookup.join();
    });
    QVERIFY(freeing.tryAcquire(1, 60000));

    // While the values it held are being freed, the memo answers.
    lookup = std::thread([&] {
        looked = memo.find(3).has_value() && !memo.find(1).has_value();
        answered.release();
    });
    QVERIFY(answered.tryAcquire(1, 60000));
    QVERIFY(looked);
}

QTEST_GUILESS_MAIN(TestBoundedMemo)
#include "tst_boundedmemo.moc"
