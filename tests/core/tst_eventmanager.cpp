/*
 * Exercises the event bus with QObject receivers that log what reaches them. A test registers
 * receivers for an event type, posts or sends an event, runs the posted-event queue and compares
 * the logs. The registrations live in the single EventManager and the counters of CountingEvent
 * are static, so both outlast a test: init() clears registrations and the clone count beforehand,
 * while cleanup() flushes the queue and demands that no counted event is still alive.
 */
#include "common/testcase.h"
#include "core/eventmanager.h"
#include "core/optionalstockevent.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using Viroz::Event;
using Viroz::EventManager;
using Viroz::OptionalStockEvent;

namespace {

// Records every bus event it receives, the way the program's receivers do: in an event filter
// installed on itself.
class Receiver : public QObject
{
public:
    // What was seen of one event, copied out because a posted event is deleted once it has been
    // delivered. The pointer is kept as an address to compare and must not be dereferenced later.
    struct Delivery
    {
        const QEvent *event;
        int type;
        QThread *thread;
        bool isOptionalStockEvent;
        int kind;
        QString secCode;
        QString groupName;
        int sequence;
    };

    // Shared by all receivers, so the numbers logged by two of them tell who was served first. It
    // is not reset between tests; only the order of the numbers has a meaning.
    static inline std::atomic<int> sequence { 0 };

    // Qt requires a filter and the object it watches to live in the same thread. As the object
    // filters itself, this still holds after moveToThread().
    Receiver() { installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt's own events, such as the one moveToThread() causes, lie below QEvent::User. They go
        // on to normal handling and stay out of the count.
        if (watched != this || event->type() < QEvent::User)
            return false;
        Delivery d { event, event->type(), QThread::currentThread(), false, -1, {}, {},
            ++sequence };
        // The class is tested, not the type number, since a CountingEvent can carry any type. For
        // other classes kind stays -1 and the texts stay empty.
        if (const auto *stock = dynamic_cast<const OptionalStockEvent *>(event)) {
            d.isOptionalStockEvent = true;
            d.kind = stock->kind;
            d.secCode = stock->secCode;
            d.groupName = stock->groupName;
        }
        // A receiver moved to a worker thread appends there while the test thread polls count().
        QMutexLocker locker(&m_mutex);
        m_deliveries.append(d);
        return true;
    }

    QList<Delivery> deliveries() const
    {
        // The list is copied under the lock, so the caller can read its copy while deliveries go
        // on.
        QMutexLocker locker(&m_mutex);
        return m_deliveries;
    }
    int count() const { return deliveries().size(); }

private:
    mutable QMutex m_mutex;
    QList<Delivery> m_deliveries;
};

// Counts how many events of its class exist and how many were cloned.
class CountingEvent : public Event
{
public:
    explicit CountingEvent(EventType type = PageWillShow)
        : Event(type)
    {
        ++alive;
    }
    ~CountingEvent() override { --alive; }
    Event *clone() const override
    {
        // The copy is made by the constructor, so it raises alive as well: one posted event with
        // two clones counts 3 alive.
        ++clones;
        return new CountingEvent(eventType());
    }

    // Atomic because events are created and deleted in different threads: one test posts from a
    // worker, another has an event delivered there.
    static inline std::atomic<int> alive { 0 };
    static inline std::atomic<int> clones { 0 };
};

} // namespace

class TestEventManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!startStep())
            return;

        // Drops the registrations left by the test before. alive needs no reset, since cleanup()
        // has already demanded that it is 0.
        EventManager::instance()->release();
        CountingEvent::clones = 0;
    }
    void cleanup()
    {
        // Held until the function ends, so it is destroyed after the checks below, also when
        // QCOMPARE returns early.
        const auto step = endStep();

        EventManager::instance()->release();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(CountingEvent::alive.load(), 0);
    }

    void instanceIsSingle()
    {
        QCOMPARE(EventManager::instance(), EventManager::instance());
        QVERIFY(EventManager::instance());
    }

    void firstReceiverGetsOriginalOthersGetClones()
    {
        Receiver homePage, watchList, sidePanel;
        auto *bus = EventManager::instance();
        for (Receiver *r : { &homePage, &watchList, &sidePanel })
            bus->regist(r, Event::OptionalStockChanged);

        auto *event = new OptionalStockEvent(OptionalStockEvent::DeleteStock);
        event->secCode = QStringLiteral("0105000001");
        event->groupName = QStringLiteral("自选");
        // The bus owns the event from post() on and it is gone after delivery, so only its address
        // is kept for the comparisons.
        const QEvent *posted = event;
        bus->post(event);

        // Delivery is asynchronous, even on the receivers' own thread.
        QCOMPARE(homePage.count(), 0);
        QCoreApplication::sendPostedEvents();

        QCOMPARE(homePage.count(), 1);
        QCOMPARE(watchList.count(), 1);
        QCOMPARE(sidePanel.count(), 1);
        QCOMPARE(homePage.deliveries().first().event, posted);
        QVERIFY(watchList.deliveries().first().event != posted);
        QVERIFY(sidePanel.deliveries().first().event != posted);
        // The copies are made inside post(), while the original still exists, so different
        // addresses do mean different objects.
        QVERIFY(watchList.deliveries().first().event != sidePanel.deliveries().first().event);
        for (Receiver *r : { &homePage, &watchList, &sidePanel }) {
            const auto d = r->deliveries().first();
            QCOMPARE(d.type, int(Event::OptionalStockChanged));
            QVERIFY(d.isOptionalStockEvent);
            QCOMPARE(d.kind, int(OptionalStockEvent::DeleteStock));
            QCOMPARE(d.secCode, QStringLiteral("0105000001"));
            QCOMPARE(d.groupName, QStringLiteral("自选"));
        }
    }

    void clonesAndDeletion()
    {
        Receiver a, b, c;
        auto *bus = EventManager::instance();
        for (Receiver *r : { &a, &b, &c })
            bus->regist(r, Event::PageWillShow);
        bus->post(new CountingEvent);
        // Three receivers need two clones besides the original, which makes 3 events alive before
        // anything is delivered. Running the queue then deletes each one after its delivery.
        QCOMPARE(CountingEvent::clones.load(), 2);
        QCOMPARE(CountingEvent::alive.load(), 3);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(CountingEvent::alive.load(), 0);
    }

    void eventWithoutReceiverIsDeleted()
    {
        Receiver other;
        // Registered for another type, so the bus is not empty but has nobody for MsgPushResult.
        // The event must be deleted within post(), as the queue is not run before the check.
        EventManager::instance()->regist(&other, Event::TokenRefreshed);
        EventManager::instance()->post(new CountingEvent(Event::MsgPushResult));
        QCOMPARE(CountingEvent::alive.load(), 0);
        QCOMPARE(CountingEvent::clones.load(), 0);

        EventManager::instance()->release();
        EventManager::instance()->post(new CountingEvent(Event::TokenRefreshed));
        QCOMPARE(CountingEvent::alive.load(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(other.count(), 0);
    }

    void registrationRules()
    {
        Receiver r, stranger;
        auto *bus = EventManager::instance();
        bus->regist(&r, Event::UplimitChanged);
        // A second registration must not add a second entry: that would need a clone and bring r a
        // second delivery. The two unregist() calls that follow match no registration and must
        // leave r's in place.
        bus->regist(&r, Event::UplimitChanged);
        bus->unregist(&stranger, Event::UplimitChanged);
        bus->unregist(&r, Event::TokenRefreshed);
        bus->post(new CountingEvent(Event::UplimitChanged));
        QCOMPARE(CountingEvent::clones.load(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(r.count(), 1);

        // One call is enough although r was registered twice; the next event finds no receiver and
        // is deleted at once.
        bus->unregist(&r, Event::UplimitChanged);
        bus->post(new CountingEvent(Event::UplimitChanged));
        QCOMPARE(CountingEvent::alive.load(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(r.count(), 1);
    }

    void deliveredOnReceiverThread()
    {
        QThread worker;
        worker.start();
        auto workerReceiver = std::make_unique<Receiver>();
        workerReceiver->moveToThread(&worker);
        Receiver guiReceiver;

        auto *bus = EventManager::instance();
        bus->regist(&guiReceiver, Event::SavePortfolio);
        bus->regist(workerReceiver.get(), Event::SavePortfolio);
        bus->post(new CountingEvent(Event::SavePortfolio));

        // The worker's own event loop delivers here, so the test can only wait. Waiting also runs
        // this thread's events, so guiReceiver may be served already; the sendPostedEvents() below
        // covers the case where it is not.
        QTRY_COMPARE_WITH_TIMEOUT(workerReceiver->count(), 1, 60000);
        QCOMPARE(workerReceiver->deliveries().first().thread, &worker);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(guiReceiver.count(), 1);
        QCOMPARE(guiReceiver.deliveries().first().thread, QThread::currentThread());

        // The order matters: first the bus forgets the receiver, then the thread ends, and only
        // then is the receiver destroyed, when no delivery to it can be running.
        bus->unregist(workerReceiver.get(), Event::SavePortfolio);
        worker.quit();
        worker.wait();
        workerReceiver.reset();
    }

    void postFromWorkerReachesGuiThread()
    {
        Receiver guiReceiver;
        EventManager::instance()->regist(&guiReceiver, Event::TokenNotRecognized);
        std::unique_ptr<QThread> poster(QThread::create(
            [] { EventManager::instance()->post(new CountingEvent(Event::TokenNotRecognized)); }));
        poster->start();
        // wait() blocks without running this thread's events, so the count of 0 below shows that
        // post() left the event in the queue instead of delivering it from the worker.
        QVERIFY(poster->wait(60000));
        QCOMPARE(guiReceiver.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(guiReceiver.count(), 1, 60000);
        QCOMPARE(guiReceiver.deliveries().first().thread, QThread::currentThread());
    }

    void sendIsSynchronousAndInOrder()
    {
        Receiver a, b;
        auto *bus = EventManager::instance();
        // b is registered before a, against the order of declaration, so the sequence check shows
        // that delivery follows registration.
        bus->regist(&b, Event::PageDidHide);
        bus->regist(&a, Event::PageDidHide);
        Event event(Event::PageDidHide);
        // send() does not take the event over, so it may live on the stack. Both receivers must
        // see this very object before the call returns.
        bus->send(&event);
        QCOMPARE(a.count(), 1);
        QCOMPARE(b.count(), 1);
        QCOMPARE(a.deliveries().first().event, &event);
        QCOMPARE(b.deliveries().first().event, &event);
        QVERIFY(b.deliveries().first().sequence < a.deliveries().first().sequence);
        QCOMPARE(CountingEvent::clones.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEventManager)
#include "tst_eventmanager.moc"
