#include "localserver/wire/pushengine.h"

#include "fixtures/memoholder.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/requestlimits.h"
#include "localserver/wire/threadniceness.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <time.h>

#include <algorithm>

namespace Viroz {

namespace {

// How long a round runs before it lets subscriptions and cancellations in.
constexpr qint64 kSliceMs = 5;
// Batches of one holder waiting to be written, at most; its rounds rest beyond, until half of
// them are.
constexpr size_t kMaxWaitingBatches = 64;

// Whether the market stands the same at a and b: its prices and volumes do, whenever the clocks
// were read.
// The processor time of the calling thread, in milliseconds: what a holder is charged, where the
// wall clock would charge it the time the thread waited for a busy processor too.
double threadMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

bool sameMarket(const Fixtures::MarketClock &a, const Fixtures::MarketClock &b)
{
    return a.date == b.date && a.minutesElapsed == b.minutesElapsed
        && a.auctionSecond == b.auctionSecond && a.tradingSecond == b.tradingSecond;
}

} // namespace

// The market at one moment, each code's pushes built once for it, shared by the rounds that
// start at one tick.
struct PushEngine::Moment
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
};

// A holder's round: its subscribers still to be served at the round's moment, who are served a
// slice at a time.
struct PushEngine::Round
{
    QString holder;
    std::shared_ptr<Moment> moment;
    QList<quint64> waiting;
    // The subscriber being served, the codes it held when its turn came, how many of them are
    // done and their frames so far.
    quint64 serving = 0;
    QVector<QString> servingCodes;
    int nextCode = 0;
    QVector<QByteArray> frames;

    bool isDone() const { return serving == 0 && waiting.isEmpty(); }
};

PushEngine::PushEngine(QObject *parent)
    : QObject(parent)
    , m_clock([] { return LocalServer::realClock(); })
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &PushEngine::startRound);
    m_steady.start();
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

void PushEngine::setDelay(const QString &holder, int milliseconds)
{
    if (milliseconds > 0)
        m_delays.insert(holder, milliseconds);
    else
        m_delays.remove(holder);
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
    m_rounds.clear();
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
    // Only taken here: the codes are looked up in the holder's turn.
    Subscriber &subscriber = m_subscribers[target->id];
    subscriber.target = target;
    Request request;
    request.codes = codes;
    request.operation = operation;
    request.clock = clock;
    request.held = held;
    request.reply = reply;
    subscriber.requests.push_back(std::move(request));
    m_requests[target->holder].push_back(target->id);
    scheduleSlice();
}

void PushEngine::applyRequest(const QString &holder, const QElapsedTimer &spent)
{
    const auto waiting = m_requests.find(holder);
    if (waiting == m_requests.end())
        return;
    std::deque<quint64> &ids = waiting->second;
    while (!ids.empty()) {
        const auto subscriber = m_subscribers.find(ids.front());
        // The connection is gone, and its requests with it.
        if (subscriber == m_subscribers.end() || subscriber->requests.empty()) {
            ids.pop_front();
            continue;
        }
        if (apply(*subscriber, spent))
            ids.pop_front();
        break;
    }
    if (ids.empty())
        m_requests.erase(waiting);
}

bool PushEngine::apply(Subscriber &subscriber, const QElapsedTimer &spent)
{
    Request &request = subscriber.requests.front();
    if (request.operation != 0) {
        const QSet<QString> cancelled(request.codes.cbegin(), request.codes.cend());
        subscriber.codes.erase(
            std::remove_if(subscriber.codes.begin(), subscriber.codes.end(),
                [&cancelled](const Held &held) { return cancelled.contains(held.code); }),
            subscriber.codes.end());
    } else {
        if (!request.started) {
            request.started = true;
            request.distinct = Fixtures::distinctCodes(request.codes);
            request.codes.clear();
        }
        while (request.next < request.distinct.size() && spent.elapsed() < kSliceMs) {
            const QString &code = request.distinct.at(request.next++);
            if (subscriber.codes.size() + request.added.size() >= Fixtures::kMaxCodesPerRequest) {
                request.next = request.distinct.size();
                break;
            }
            const Fixtures::Security *security = Fixtures::market().security(code);
            // Nothing is ever pushed for a code the market does not know (as nothing is
            // answered for it): kept, it would only cost memory and the rounds' time.
            if (!security || subscriber.find(code))
                continue;
            // The client asks for snapshots itself; pushes start with the next trade.
            request.added.append(Held { security->code, sentAt(security->code, request.clock) });
        }
        if (request.next < request.distinct.size())
            return false;
        if (!request.added.isEmpty()) {
            subscriber.codes += request.added;
            std::sort(subscriber.codes.begin(), subscriber.codes.end(),
                [](const Held &a, const Held &b) { return a.code < b.code; });
        }
    }
    const std::shared_ptr<PushTarget> target = subscriber.target;
    const qint64 held = request.held;
    const QByteArray reply = request.reply;
    subscriber.requests.pop_front();
    emit subscribed(target->id, held);
    if (!reply.isEmpty()) {
        // The pushes of the turn under way so far go first, the rest after the reply.
        QVector<QByteArray> frames;
        const auto round = m_rounds.find(target->holder);
        if (round != m_rounds.end() && round->second->serving == target->id)
            frames = std::exchange(round->second->frames, {});
        frames.append(reply);
        queue(target, std::move(frames));
    }
    return true;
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
    // One batch of each holder in turn, so that the owner's waits behind one of the stranger's
    // at most, not behind all of them.
    auto turn = m_outbox.upper_bound(m_lastTaken);
    if (turn == m_outbox.end())
        turn = m_outbox.begin();
    m_lastTaken = turn->first;
    Batch batch = std::move(turn->second.front());
    turn->second.pop_front();
    --m_waitingBatches;
    const size_t left = turn->second.size();
    if (left == 0)
        m_outbox.erase(turn);
    if (left <= kMaxWaitingBatches / 2 && m_resting.remove(m_lastTaken))
        QMetaObject::invokeMethod(this, &PushEngine::resumeRound, Qt::QueuedConnection);
    return batch;
}

bool PushEngine::mayQueue(const QString &holder)
{
    QMutexLocker locker(&m_outboxMutex);
    const auto waiting = m_outbox.find(holder);
    if (waiting == m_outbox.end() || waiting->second.size() < kMaxWaitingBatches)
        return true;
    m_resting.insert(holder);
    return false;
}

void PushEngine::queue(const std::shared_ptr<PushTarget> &target, QVector<QByteArray> frames)
{
    target->queued = true;
    bool wasEmpty = false;
    {
        QMutexLocker locker(&m_outboxMutex);
        wasEmpty = m_waitingBatches == 0;
        m_outbox[target->holder].push_back({ target, std::move(frames) });
        ++m_waitingBatches;
    }
    if (wasEmpty)
        emit batchesReady();
}

void PushEngine::startRound()
{
    // A holder's round still under way takes this tick's place.
    QHash<QString, QList<quint64>> waiting;
    QSet<QString> holders;
    for (auto it = m_subscribers.cbegin(); it != m_subscribers.cend(); ++it) {
        const QString &holder = it->target->holder;
        holders.insert(holder);
        if (!it->codes.isEmpty() && m_rounds.count(holder) == 0)
            waiting[holder].append(it.key());
    }
    for (auto it = m_charges.begin(); it != m_charges.end();)
        it = holders.contains(it.key()) ? std::next(it) : m_charges.erase(it);
    if (waiting.isEmpty())
        return;
    auto moment = std::make_shared<Moment>();
    moment->clock = m_clock();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        auto round = std::make_unique<Round>();
        round->holder = it.key();
        round->moment = moment;
        round->waiting = std::move(it.value());
        m_rounds.emplace(it.key(), std::move(round));
    }
    // Other rounds may be under way, their slices due, or resting.
    if (!m_sliceDue)
        pushSlice();
}

void PushEngine::scheduleSlice()
{
    if (m_sliceDue)
        return;
    m_sliceDue = true;
    QTimer::singleShot(0, this, &PushEngine::pushSlice);
}

void PushEngine::resumeRound()
{
    if (!m_sliceDue && !m_rounds.empty())
        pushSlice();
}

const QString *PushEngine::nextHolder()
{
    const qint64 clock = m_steady.elapsed();
    const QString *chosen = nullptr;
    double least = 0;
    const auto consider = [&](const QString &holder) {
        const double charged = m_charges.value(holder).at(clock);
        if (!chosen || charged < least) {
            chosen = &holder;
            least = charged;
        }
    };
    for (const auto &waiting : m_requests)
        consider(waiting.first);
    for (auto it = m_rounds.begin(); it != m_rounds.end();) {
        Round &round = *it->second;
        if (!m_subscribers.contains(round.serving)) {
            // None in turn, or it left: the next one's turn, unless the connections' thread has
            // much of its holder's to write.
            round.serving = 0;
            if (round.isDone()) {
                it = m_rounds.erase(it);
                continue;
            }
            if (!mayQueue(round.holder)) {
                ++it;
                continue;
            }
        }
        consider(it->first);
        ++it;
    }
    return chosen;
}

void PushEngine::pushSlice()
{
    m_sliceDue = false;
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < kSliceMs) {
        const QString *next = nextHolder();
        // Nothing waits, or all the rounds rest until resumeRound().
        if (!next)
            return;
        const QString holder = *next;
        // What its turn works out is kept among its own entries of the market's memos.
        const Fixtures::MemoHolder lookups(holder);
        const double began = threadMilliseconds();
        // A holder's requests before its round: a cancelled code is not pushed a round longer.
        if (m_requests.count(holder) != 0) {
            applyRequest(holder, spent);
        } else {
            const auto round = m_rounds.find(holder);
            serve(*round->second, spent);
            if (round->second->isDone())
                m_rounds.erase(round);
        }
        m_charges[holder].add(m_steady.elapsed(), threadMilliseconds() - began);
    }
    if (m_rounds.empty() && m_requests.empty())
        return;
    // The rest after what arrived meanwhile.
    scheduleSlice();
}

void PushEngine::serve(Round &round, const QElapsedTimer &spent)
{
    auto subscriber = m_subscribers.find(round.serving);
    if (subscriber == m_subscribers.end()) {
        round.serving = round.waiting.takeFirst();
        subscriber = m_subscribers.find(round.serving);
        // A client still behind with earlier pushes gets each code's latest move once it has
        // caught up: what was last sent stays as it was until then.
        if (subscriber == m_subscribers.end() || subscriber->target->behind
            || subscriber->target->queued) {
            round.serving = 0;
            return;
        }
        round.servingCodes.clear();
        round.servingCodes.reserve(subscriber->codes.size());
        for (const Held &held : qAsConst(subscriber->codes))
            round.servingCodes.append(held.code);
        round.nextCode = 0;
        round.frames.clear();
        if (const int delay = m_delays.value(round.holder))
            QThread::msleep(ulong(delay));
    }
    Moment &moment = *round.moment;
    // Codes dropped since the turn came are skipped; codes added wait for the next round.
    while (round.nextCode < round.servingCodes.size() && spent.elapsed() < kSliceMs) {
        const QString &key = round.servingCodes.at(round.nextCode++);
        Held *held = subscriber->find(key);
        if (!held)
            continue;
        auto code = moment.codes.find(key);
        if (code == moment.codes.end())
            code = moment.codes.insert(key, { Fixtures::realtimeQuote(key, moment.clock), {} });
        // A trade at the same price moves the volume: it is pushed too.
        if (code->quote.fNow == held->sent.price && code->quote.lVolumn == held->sent.volume)
            continue;
        auto push = code->pushes.find(held->sent.volume);
        if (push == code->pushes.end()) {
            // One trade a round: a client takes a burst of one code's pushes as its last alone.
            const SecQuote trade
                = Fixtures::nextTradePush(code->quote, moment.clock, held->sent.volume);
            push = code->pushes.insert(held->sent.volume,
                { { trade.fNow, trade.lVolumn }, Fixtures::realtimePush(trade) });
        }
        held->sent = push->sent;
        round.frames.append(push->frame);
    }
    if (round.nextCode < round.servingCodes.size())
        return;
    if (!round.frames.isEmpty())
        queue(subscriber->target, std::exchange(round.frames, {}));
    round.serving = 0;
}

} // namespace Viroz

#include "moc_pushengine.cpp"
