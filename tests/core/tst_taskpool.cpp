/*
 * Checks a task pool's idle state, its refusal of a negative size, the ownership rules of
 * SafeList, and the thread a queued callback runs on. The pool is a QObject, so the thread it was
 * moved to decides where a queued call lands, while a direct call runs in the caller and passes
 * exceptions back to it.
 */
#include "common/testcase.h"
#include "core/taskpool.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <stdexcept>

using Viroz::TaskPool;

namespace {

struct Tracked
{
    explicit Tracked(int &deleted)
        : deleted(deleted)
    { }
    ~Tracked() { ++deleted; }
    int &deleted;
};

} // namespace

class TestTaskPool : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void startsIdle()
    {
        QVERIFY(g_taskPool);
        QCOMPARE(g_taskPool->workerCount(), 8);
        QCOMPARE(g_taskPool->pendingTaskCount(), 0);

        auto *pool = new TaskPool(8);
        QCOMPARE(pool->workerCount(), 8);
        QCOMPARE(pool->pendingTaskCount(), 0);
        delete pool; // no worker runs, so nothing has to be joined
    }

    void negativeWorkerCountIsALengthError()
    {
        QVERIFY_EXCEPTION_THROWN(TaskPool(-1), std::length_error);
    }

    void safeListOwnsItsElements()
    {
        int deleted = 0;
        {
            Viroz::SafeList<Tracked> list;
            list.append(new Tracked(deleted));
            list.append(new Tracked(deleted));
            // takeFirst hands the element to the caller, so this delete brings the count to 1;
            // leaving the scope frees the one still held and makes it 2.
            delete list.takeFirst();
            QCOMPARE(deleted, 1);
            QCOMPARE(list.size(), 1);
        }
        QCOMPARE(deleted, 2);
    }

    void queuedCallbackRunsOnPoolThread()
    {
        QThread thread;
        TaskPool pool(2);
        pool.moveToThread(&thread);
        thread.start();

        std::atomic<QThread *> ranOn { nullptr };
        const InvokerFunction function = [&ranOn] { ranOn = QThread::currentThread(); };
        // The slot is looked up by name at run time, so a name that does not match makes this
        // return false.
        QVERIFY(QMetaObject::invokeMethod(
            &pool, "onCallbackExcute", Qt::QueuedConnection, Q_ARG(InvokerFunction, function)));
        QTRY_VERIFY_WITH_TIMEOUT(ranOn.load() != nullptr, 60000);
        QCOMPARE(ranOn.load(), &thread);

        // A QThread must not be destroyed while it runs, so its event loop is stopped and joined
        // first.
        thread.quit();
        QVERIFY(thread.wait(60000));
    }

    void emptyCallbackThrows()
    {
        TaskPool pool(1);
        QVERIFY_EXCEPTION_THROWN(pool.onCallbackExcute(InvokerFunction()), std::bad_function_call);
    }
};

QTEST_GUILESS_MAIN(TestTaskPool)
#include "tst_taskpool.moc"
