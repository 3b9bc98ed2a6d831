#pragma once

#include "domain/secquote.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/holders/recentusage.h"
#include "localserver/wire/localserver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace Viroz {

// What the connections' thread and the push thread share of one subscribe connection.
struct PushTarget
{
    PushTarget(quint64 id, QString holder)
        : id(id)
        , holder(std::move(holder))
    { }

    const quint64 id;
    // Who holds the connection (ConnectionBudget::holderOf): the push thread's time is shared
    // out by holder.
    const QString holder;
    // Bytes sent to it wait in the connection's buffer: its client is behind. Set by the
    // connections' thread.
    std::atomic<bool> behind { false };
    // A batch of its pushes waits to be sent. Set by the push thread, cleared by the
    // connections' thread once the batch is written.
    std::atomic<bool> queued { false };
};

// The quote pushes of the subscribe connections, worked out on a thread of their own: the
// thread that reads the connections and answers their heartbeats only writes what is ready.
// Each round takes the market at one moment, builds each code's push once, and hands every
// subscriber that has taken all it was sent a batch of the pushes of its codes that moved; the
// connections' thread takes the batches (takeBatch()) when told (batchesReady()). A subscriber
// still behind is skipped, so it gets each code's latest move once it catches up.
// Each holder (the client's machine user, as the connection budget tells them apart) has rounds
// of its own, a new one at each tick once the last is done, and is charged the processor time
// its subscribers take, halved every few seconds: the next subscriber served is of the holder
// charged least, so that thousands of a stranger's subscribers slow down the stranger's rounds,
// not the owner's. Rounds that start at one tick share the market's moment and its pushes.
// Subscription requests wait in their holder's turn too, applied a slice at a time and charged
// to it: a stranger's subscribers opened by the thousand, each with 2,000 codes to look up,
// hold up the stranger's own requests and rounds, not every round of the thread.
// What waits to be written is bounded by holder, and the holders' batches are taken by turns: a
// holder's rounds rest while many of its batches wait, until the connections' thread has taken
// most of them, and the others' go on.
// Lives on its own thread; its functions but takeBatch() are called there (queued).
class PushEngine : public QObject
{
    Q_OBJECT

public:
    struct Batch
    {
        std::shared_ptr<PushTarget> target;
        QVector<QByteArray> frames;
    };

    explicit PushEngine(QObject *parent = nullptr);
    ~PushEngine() override;

    // The market moment of each round; called on the push thread.
    void setClockSource(LocalServer::ClockSource source);
    // How often a round starts (one still under way takes the tick's place).
    void setInterval(int milliseconds);
    // For tests: each subscriber of holder served holds the thread this much longer.
    void setDelay(const QString &holder, int milliseconds);
    // Starts the rounds, or stops them (the subscriptions stay). The rounds yield to the
    // connections' thread when both want the same processor.
    void start();
    void stop();

    // Takes a subscription request of target's connection (operation 0 subscribes, any other
    // cancels), read at clock, to be applied in its holder's turn, after the connection's
    // earlier ones: codes the market does not know are dropped, and a connection holds at most
    // Fixtures::kMaxCodesPerRequest. A new code's pushes start with its next move. held is what
    // the request holds in memory until it is applied, which subscribed() hands back. The reply
    // frame, when given, goes out once the subscription holds, after the pushes worked out
    // before it and before any after it: a client sees no push of a code after the reply to its
    // cancellation. A request of a connection gone meanwhile is dropped.
    void subscribe(const std::shared_ptr<PushTarget> &target, const QStringList &codes,
        int operation, const Fixtures::MarketClock &clock, qint64 held, const QByteArray &reply);
    // What a subscription request of codes holds in memory while it waits to be applied.
    static qint64 heldBy(const QStringList &codes);
    // The connection is gone.
    void remove(quint64 id);
    // The codes the connections hold subscribed, sorted.
    QStringList subscribedCodes() const;

    // Any thread: the oldest batch waiting to be written, none when none waits.
    std::optional<Batch> takeBatch();

signals:
    // Batches wait where there were none.
    void batchesReady();
    // A subscription of held bytes (subscribe()) is applied.
    void subscribed(quint64 id, qint64 held);

private:
    // What a subscribed code last looked like when it was sent.
    struct Sent
    {
        float price = 0;
        qint64 volume = 0;
    };
    // A subscribed code, in the market's own text, which every subscriber shares.
    struct Held
    {
        QString code;
        Sent sent;
    };
    // A subscription request waiting to be applied (subscribe()), and how far it is.
    struct Request
    {
        QStringList codes;
        int operation = 0;
        Fixtures::MarketClock clock;
        qint64 held = 0;
        QByteArray reply;
        // Once under way: its codes each once, how many of them are looked at, and those to add.
        bool started = false;
        QVector<QString> distinct;
        int next = 0;
        QVector<Held> added;
    };
    struct Subscriber
    {
        std::shared_ptr<PushTarget> target;
        // In the order of the codes: thousands of subscribers of 2,000 codes each hold a few
        // bytes a code.
        QVector<Held> codes;
        // Its requests still to be applied, oldest first.
        std::deque<Request> requests;
        Held *find(const QString &code);
    };
    struct Moment;
    struct Round;

    // How a code stands at clock, worked out once while the market stands so, however many
    // subscribers ask.
    Sent sentAt(const QString &code, const Fixtures::MarketClock &clock);
    // Starts a round for each holder whose subscribers have none under way.
    void startRound();
    // Has pushSlice() called from the event loop, unless it is already due.
    void scheduleSlice();
    // Works for the holders charged least for a few milliseconds, each time on the next
    // subscription request or else the round of the holder chosen, then lets what arrived
    // meanwhile in.
    void pushSlice();
    // Of the holders with requests waiting or a round under way that may go on, the one charged
    // least (drops the rounds done); null when none.
    const QString *nextHolder();
    // Applies holder's oldest subscription request until it is done or spent reaches the slice.
    void applyRequest(const QString &holder, const QElapsedTimer &spent);
    // Goes on with subscriber's oldest request; whether it is done.
    bool apply(Subscriber &subscriber, const QElapsedTimer &spent);
    // Serves round's subscriber in turn until it is done or spent reaches the slice.
    void serve(Round &round, const QElapsedTimer &spent);
    // Called queued once the connections' thread has taken most of a resting holder's batches.
    void resumeRound();
    // Whether another batch of holder may wait; when not, its rounds rest until resumeRound().
    bool mayQueue(const QString &holder);
    void queue(const std::shared_ptr<PushTarget> &target, QVector<QByteArray> frames);

    LocalServer::ClockSource m_clock;
    QTimer *m_timer;
    QHash<quint64, Subscriber> m_subscribers;
    // The rounds under way, by holder.
    std::map<QString, std::unique_ptr<Round>> m_rounds;
    // The subscribers with requests waiting, by holder, one entry a request, in the order they
    // came; a subscriber gone meanwhile is passed over.
    std::map<QString, std::deque<quint64>> m_requests;
    // What each holder with subscribers was charged, on m_steady's clock.
    QHash<QString, RecentUsage> m_charges;
    QElapsedTimer m_steady;
    QHash<QString, int> m_delays; // by holder, in milliseconds (setDelay())
    // How the codes asked for stand at the latest moment asked for.
    Fixtures::MarketClock m_quotesClock;
    QHash<QString, Sent> m_quotes;

    bool m_sliceDue = false; // pushSlice() is called queued
    mutable QMutex m_outboxMutex;
    // The batches waiting to be written, by holder, taken by turns.
    std::map<QString, std::deque<Batch>> m_outbox;
    size_t m_waitingBatches = 0; // in m_outbox, all together
    QString m_lastTaken; // the holder whose batch was taken last
    QSet<QString> m_resting; // holders whose rounds wait for their batches to be taken
};

} // namespace Viroz
