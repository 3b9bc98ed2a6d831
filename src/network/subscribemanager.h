#pragma once

#include "domain/secquote.h"

#include "network/ansycsocket.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

namespace tars {
class MapProtoLite;
}

namespace Viroz {

class SubscribeThread;

// Keeps the live-quote subscription of the subscribe connection and delivers on the GUI thread
// every pushed quote, and the snapshots of the codes a subscription starts pushing, to the owners
// that hold their codes: each owner's receiver gets the quotes of its own codes and no others.
// Each batch also goes out as quotesArrived, then each of its quotes as pushedArrived. Pushes are
// gathered on the subscribe thread and cross to the GUI thread a batch at a time; a code pushed
// again before its batch was delivered is delivered once, in its newest state.
class SubscribeManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeartbeatInterval = 30000;

    // Takes one quote of a code its owner holds: pushed by the server, or (pushed false) the
    // snapshot that a subscription asked for. Called directly on the GUI thread: copy what you
    // keep.
    using QuoteReceiver = std::function<void(const Viroz::SecQuote &quote, bool pushed)>;

    // Added to every subscription and never cancelled, in this order.
    static const QStringList &indexCodes();

    static SubscribeManager *instance();

    // GUI thread. start() once per sign-in, release() when the account is switched.
    void start();
    void release();
    bool isConnected() const;

    // Test and deployment hooks; they take effect at the next start() (the heartbeat interval
    // at the next connect).
    void setEndpointProvider(AnsycSocket::EndpointProvider provider);
    void setReconnectInterval(int msec);
    void setHeartbeatInterval(int msec);

    // GUI thread. The codes that owner wants pushed, replacing what it wanted before; an empty
    // list withdraws it, as does its destruction. The connection subscribes only codes that no
    // owner held before and cancels only codes that no owner holds any more, so owners never
    // undo each other and an unchanged list sends nothing. The union is subscribed again
    // whenever the connection comes up. Returns the codes whose snapshots the subscription
    // asked for, or asks for as the connection comes up, and those of codes taken from other
    // owners whose snapshots are on their way (each comes as quotesArrived with pushed false), so
    // that an owner needs no request of its own for them.
    QStringList setCodes(const QObject *owner, const QStringList &codes);
    // GUI thread. Where the quotes of owner's codes go, from now on and whatever codes it holds
    // later; an empty receiver, or the owner's destruction, removes it. An owner without one
    // keeps its codes subscribed but is handed nothing.
    void setReceiver(const QObject *owner, QuoteReceiver receiver);
    // The codes of every owner, each once, in the order they were first wanted.
    const QStringList &subscribedCodes() const { return m_union; }
    QStringList codesOf(const QObject *owner) const { return m_owned.value(owner); }

    // GUI thread. Operation 0 subscribes the codes, any other value cancels them, on the wire
    // only: owners go through setCodes. Does nothing while the connection is down. A
    // subscription asks for the snapshots of its codes, of the indices only when they were not
    // pushed on this connection yet; a cancellation asks for none. Returns the codes whose
    // snapshots it asked for.
    QStringList pushService(QList<QString> codes, int operation);
    // Asks the quote manager for snapshots of the codes, which come back as a delivery of
    // snapshots.
    void sendQuote(const QList<QString> &codes);
    // GUI thread. Hands quotes out as a delivery of the connection does: each to the receivers
    // of the owners holding its code, then the batch as quotesArrived and pushedArrived. Also
    // for tools and tests that make quotes of their own.
    void deliver(const QVector<Viroz::SecQuote> &quotes, bool pushed);

signals:
    // GUI thread, directly from the delivery: copy what you keep. quotesArrived comes first,
    // with each code at most once; pushed tells the server's pushes from snapshots.
    void quotesArrived(const QVector<Viroz::SecQuote> &quotes, bool pushed);
    void pushedArrived(const Viroz::SecQuote &quote);
    void subscribeConnected();
    void onSubscribeReceiveData(const QString &data);
    void sendSubscribeMessage(const QByteArray &frame);
    void sendSubscribeHeartbeat(const QByteArray &frame);
    void startToWork();

public slots:
    // Subscribe thread, called directly by the socket and the timer.
    void onSubscribeocketConnected();
    void onSubscribeSocketDisconnected();
    // Reads a pushed quote from its packet (the frame without its length word) where it lies;
    // false, to have it decoded and handed to onSubscribeReciveData, for any other packet.
    // Throws std::runtime_error for a malformed packet.
    bool readPushedPacket(const char *bytes, int length);
    void onSubscribeReciveData(tars::MapProtoLite *proto);
    // Sends what the last read brought on to the GUI thread, unless a batch is already on its
    // way there (then those quotes join it).
    void passOnPushed();
    void processHeartbeat();
    // GUI thread: the quote manager's reply notifications.
    void getQuoteData(ulong winId, const QString &function);

private:
    SubscribeManager();
    ~SubscribeManager() override;

    void heartBeat();
    void resubscribe();
    // GUI thread, as the quote connection comes back: asks for the snapshots owed of the codes
    // still held on the subscription still up.
    void askOwedSnapshots();
    void forgetOwner(const QObject *owner);
    // Forgets owner's codes and receiver when it is destroyed.
    void watchOwner(const QObject *owner);
    // Under m_pendingMutex: the slot of code, made on its first push; -1 when the table is full
    // and cannot start over yet.
    int slotOf(const QString &code);
    // GUI thread: takes the quotes kept and delivers them.
    void deliverPushed();
    void handOut(const SecQuote &quote, bool pushed);

    // Pushed quotes on their way to the GUI thread, under m_pendingMutex: a slot number per code
    // ever pushed (bounded: the numbers start over when too many), the batch the GUI thread is
    // to take next with each code at most once, its codes' slots and each slot's place in it
    // (-1 when absent), and the quotes of a delivery handed back for their storage.
    static constexpr int kMaxPushSlots = 1 << 16;
    QMutex m_pendingMutex;
    QHash<QString, int> m_slots;
    QVector<SecQuote> m_ready;
    QVector<int> m_readySlots;
    QVector<int> m_placeInReady;
    QVector<SecQuote> m_returned;
    bool m_deliveryPosted = false;
    // GUI thread: the quotes last delivered, kept for their texts' and lists' storage, which
    // later pushes are read into.
    QVector<SecQuote> m_spent;

    // GUI thread: each owner's codes, the owners holding each code (in the order they took it),
    // their union, and each owner's receiver. A receiver is shared so that a delivery keeps it
    // alive while it runs, whatever the call does to the owners.
    QHash<const QObject *, QStringList> m_owned;
    QHash<const QObject *, QMetaObject::Connection> m_ownerWatch;
    QHash<QString, QVector<const QObject *>> m_holders;
    QStringList m_union;
    QHash<const QObject *, std::shared_ptr<const QuoteReceiver>> m_receivers;
    // GUI thread: the codes of each snapshot request (by its id) whose reply has yet to come.
    QHash<ulong, QStringList> m_snapshotsOnTheWay;
    // GUI thread: snapshots due while the quote connection was down, asked for as it comes back.
    QStringList m_snapshotsOwed;
    // GUI thread: the indices were subscribed on the connection now up.
    bool m_indicesSubscribed = false;
    // GUI thread: the connection now up was given the union; until then owners' changes only
    // change the union.
    bool m_unionOnWire = false;

    AnsycSocket *socket = nullptr;
    SubscribeThread *thread = nullptr;
    QTimer *heartbeatTimer = nullptr;
    // Snapshot requests take the ids from m_ownWinId on in turn.
    static constexpr int kSnapshotWindows = 8;
    const ulong m_ownWinId;
    std::atomic_uint m_nextSnapshotWindow { 0 };
    AnsycSocket::EndpointProvider m_endpointProvider;
    int m_reconnectInterval = AnsycSocket::kDefaultReconnectInterval;
    std::atomic_int m_heartbeatInterval { kDefaultHeartbeatInterval };
};

} // namespace Viroz
