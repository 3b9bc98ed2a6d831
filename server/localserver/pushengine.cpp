#include "localserver/pushengine.h"

#include "fixtures/quotefixtures.h"
#include "fixtures/requestlimits.h"
#include "localserver/threadniceness.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace Viroz {

namespace {

// How long a round runs before it lets subscriptions and cancellations in.
constexpr qint64 kSliceMs = 5;
// Batches waiting to be written, at most; a round rests beyond, until half of them are.
constexpr size_t kMaxWaitingBatches = 64;

// Whether the market stands the same at a and b: its prices and volumes do, whenever the clocks
// were read.
bool sameMarket(const Fixtures::MarketClock &a, const Fixtures::MarketClock &b)
{
    return a.date == b.date && a.minutesElapsed == b.minutesElapsed
        && a.auctionSecond == b.auctionSecond && a.tradingSecond == b.tradingSecond;
}

} // namespace

// A round: the market at one moment, each code's pushes built once for it, and the subscribers
// still to be served, who are served a slice at a time.
struct PushEngine::Round
{
    // A code's push depends only on its snapshot and on the volume its subscriber saw last: it
    // is built and encoded once a round for each such volume, and every subscriber in step
    // (nearly all of them) is handed the same bytes.
    struct Push
    {
        Sent sent;
        QByteArray frame;
    };

    struct Code
    {
        SecQuote quote;
        QHash<qint64, Push> pushes; // by the volume last sent
    };

    Fixtures::MarketClock clock;
    QHash<QString, Code> codes;
    QList<quint64> waiting;
    // The subscriber being served, the codes it held when its turn came, how many of them are
    // done and their frames so far.
    quint64 serving = 0;
    QVector<QString> servingCodes;
    int nextCode = 0;
    QVector<QByteArray> frames;
};

PushEngine::PushEngine(QObject *parent)
    : QObject(parent)
    , m_clock([] { return LocalServer::realClock(); })
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &PushEngine::startRound);
}

PushEngine::~PushEngine() = default;

void PushEngine::setClockSource(LocalServer::ClockSource source)
{
    m_clock = std::move(source);
}

void PushEngine::setInterval(int milliseconds)
{
    m_timer->setInterval(qMax(1, milliseconds));
}

void PushEngine::start()
{
    // A round is done a little later; a heartbeat answered late may take the client's
    // connection down.
    yieldToConnections();
    m_timer->start();
}

void PushEngine::stop()
{
    m_timer->stop();
    m_round.reset();
}

PushEngine::Sent PushEngine::sentAt(const QString &code, const Fixtures::MarketClock &clock)
{
    if (!sameMarket(clock, m_quotesClock)) {
        m_quotes.clear();
        m_quotesClock = clock;
    }
    auto it = m_quotes.find(code);
    if (it == m_quotes.end()) {
        const SecQuote quote = Fixtures::realtimeQuote(code, clock);
        it = m_quotes.insert(code, { quote.fNow, quote.lVolumn });
    }
    return *it;
}

PushEngine::Held *PushEngine::Subscriber::find(const QString &code)
{
    const auto it = std::lower_bound(codes.begin(), codes.end(), code,
        [](const Held &held, const QString &wanted) { return held.code < wanted; });
    return it != codes.end() && it->code == code ? it : nullptr;
}

qint64 PushEngine::heldBy(const QStringList &codes)
{
    qint64 bytes = 0;
    for (const QString &code : codes)
        bytes += qint64(sizeof(QString) + sizeof(QArrayData)) + code.size() * qint64(sizeof(QChar));
    return bytes;
}

void PushEngine::subscribe(const std::shared_ptr<PushTarget> &target, const QStringList &codes,
    int operation, const Fixtures::MarketClock &clock, qint64 held, const QByteArray &reply)
{
    const auto done = qScopeGuard([this, &target, held, &reply] {
        emit subscribed(target->id, held);
        if (reply.isEmpty())
            return;
        // The pushes of the turn under way so far go first, the rest after the reply.
        QVector<QByteArray> frames;
        if (m_round && m_round->serving == target->id)
            frames = std::exchange(m_round->frames, {});
        frames.append(reply);
        queue(target, std::move(frames));
    });
    Subscriber &subscriber = m_subscribers[target->id];
    subscriber.target = target;
    if (operation != 0) {
        const QSet<QString> cancelled(codes.cbegin(), codes.cend());
        subscriber.codes.erase(std::remove_if(subscriber.codes.begin(), subscriber.codes.end(),
                                   [&cancelled](const Held &held) {
                                       return cancelled.contains(held.code);
                                   }),
            subscriber.codes.end());
        return;
    }
    QVector<Held> added;
    for (const QString &code : Fixtures::distinctCodes(codes)) {
        if (subscriber.codes.size() + added.size() >= Fixtures::kMaxCodesPerRequest)
            break;
        const Fixtures::Security *security = Fixtures::market().security(code);
        // Nothing is ever pushed for a code the market does not know (as nothing is answered
        // for it): kept, it would only cost memory and the rounds' time.
        if (!security || subscriber.find(code))
            continue;
        // The client asks for snapshots itself; pushes start with the next trade.
        added.append(Held { security->code, sentAt(security->code, clock) });
    }
    if (added.isEmpty())
        return;
    subscriber.codes += added;
    std::sort(subscriber.codes.begin(), subscriber.codes.end(),
        [](const Held &a, const Held &b) { return a.code < b.code; });
}

void PushEngine::remove(quint64 id)
{
    m_subscribers.remove(id);
}

QStringList PushEngine::subscribedCodes() const
{
    QSet<QString> held;
    for (const Subscriber &subscriber : m_subscribers) {
        for (const Held &code : subscriber.codes)
            held.insert(code.code);
    }
    QStringList sorted(held.cbegin(), held.cend());
    sorted.sort();
    return sorted;
}

std::optional<PushEngine::Batch> PushEngine::takeBatch()
{
    QMutexLocker locker(&m_outboxMutex);
    if (m_outbox.empty())
        return std::nullopt;
    Batch batch = std::move(m_outbox.front());
    m_outbox.pop_front();
    if (m_roundWaits && m_outbox.size() <= kMaxWaitingBatches / 2) {
        m_roundWaits = false;
        QMetaObject::invokeMethod(this, &PushEngine::resumeRound, Qt::QueuedConnection);
    }
    return batch;
}

bool PushEngine::mayQueue()
{
    QMutexLocker locker(&m_outboxMutex);
    m_roundWaits = m_outbox.size() >= kMaxWaitingBatches;
    return !m_roundWaits;
}

void PushEngine::queue(const std::shared_ptr<PushTarget> &target, QVector<QByteArray> frames)
{
    target->queued = true;
    bool wasEmpty = false;
    {
        QMutexLocker locker(&m_outboxMutex);
        wasEmpty = m_outbox.empty();
        m_outbox.push_back({ target, std::move(frames) });
    }
    if (wasEmpty)
        emit batchesReady();
}

void PushEngine::startRound()
{
    // A round still under way takes this tick's place.
    if (m_round)
        return;
    auto round = std::make_unique<Round>();
    for (auto it = m_subscribers.cbegin(); it != m_subscribers.cend(); ++it) {
        if (!it->codes.isEmpty())
            round->waiting.append(it.key());
    }
    if (round->waiting.isEmpty())
        return;
    round->clock = m_clock();
    m_round = std::move(round);
    pushSlice();
}

void PushEngine::resumeRound()
{
    if (m_round)
        pushSlice();
}

void PushEngine::pushSlice()
{
    if (!m_round)
        return;
    Round &round = *m_round;
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < kSliceMs) {
        auto subscriber = m_subscribers.find(round.serving);
        if (round.serving != 0 && subscriber == m_subscribers.end())
            round.serving = 0;
        if (round.serving == 0) {
            if (round.waiting.isEmpty())
                break;
            // The round rests while the connections' thread has much to write.
            if (!mayQueue())
                return;
            round.serving = round.waiting.takeFirst();
            subscriber = m_subscribers.find(round.serving);
            // A client still behind with earlier pushes gets each code's latest move once it
            // has caught up: what was last sent stays as it was until then.
            if (subscriber == m_subscribers.end() || subscriber->target->behind
                || subscriber->target->queued) {
                round.serving = 0;
                continue;
            }
            round.servingCodes.clear();
            round.servingCodes.reserve(subscriber->codes.size());
            for (const Held &held : qAsConst(subscriber->codes))
                round.servingCodes.append(held.code);
            round.nextCode = 0;
            round.frames.clear();
        }
        // Codes dropped since the turn came are skipped; codes added wait for the next round.
        while (round.nextCode < round.servingCodes.size() && spent.elapsed() < kSliceMs) {
            const QString &key = round.servingCodes.at(round.nextCode++);
            Held *held = subscriber->find(key);
            if (!held)
                continue;
            auto code = round.codes.find(key);
            if (code == round.codes.end())
                code = round.codes.insert(key, { Fixtures::realtimeQuote(key, round.clock), {} });
            // A trade at the same price moves the volume: it is pushed too.
            if (code->quote.fNow == held->sent.price && code->quote.lVolumn == held->sent.volume)
                continue;
            auto push = code->pushes.find(held->sent.volume);
            if (push == code->pushes.end()) {
                // One trade a round: a client takes a burst of one code's pushes as its last
                // alone.
                const SecQuote trade
                    = Fixtures::nextTradePush(code->quote, round.clock, held->sent.volume);
                push = code->pushes.insert(held->sent.volume,
                    { { trade.fNow, trade.lVolumn }, Fixtures::realtimePush(trade) });
            }
            held->sent = push->sent;
            round.frames.append(push->frame);
        }
        if (round.nextCode < round.servingCodes.size())
            break;
        if (!round.frames.isEmpty())
            queue(subscriber->target, std::exchange(round.frames, {}));
        round.serving = 0;
    }
    if (round.serving == 0 && round.waiting.isEmpty()) {
        m_round.reset();
        return;
    }
    // The rest after the subscriptions that arrived meanwhile.
    QTimer::singleShot(0, this, &PushEngine::pushSlice);
}

} // namespace Viroz

#include "moc_pushengine.cpp"
