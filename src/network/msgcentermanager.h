#pragma once

#include "network/ansycsocket.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QTimer;

namespace Quelt::protocol {
class Message;
}

namespace tars {
class MapProtoLite;
}

namespace Viroz {

class Event;
class MsgThread;

// Keeps the message-push connection: subscribes the signed-in account whenever the connection
// comes up and turns every pushed message it knows into an event on the event bus ("doSubscrible"
// into the subscription result, "PortfolioPush" into the watch-list version event).
class MsgCenterManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeartbeatInterval = 30000;

    using MessageFactory = std::function<Quelt::protocol::Message *()>;
    using EventFactory = std::function<Event *(const Quelt::protocol::Message *)>;
    // The signed-in account's user number; called on the GUI thread for every subscription.
    using UserNumberProvider = std::function<QString()>;

    static MsgCenterManager *instance();

    // GUI thread. start() at each sign-in, release() when the account is switched.
    void start();
    void release();
    bool isConnected() const;

    // Test and deployment hooks; they take effect at the next start() (the heartbeat interval
    // at the next connect).
    void setEndpointProvider(AnsycSocket::EndpointProvider provider);
    void setReconnectInterval(int msec);
    void setHeartbeatInterval(int msec);
    // The subscription names the account by this provider's answer; without one it names none
    // and the server refuses it.
    void setUserNumberProvider(UserNumberProvider provider);

signals:
    void startToWork();
    void sendRequest(const QByteArray &frame);
    void sendHeartbeat(const QByteArray &frame);

public slots:
    // Message-push thread, called directly by the thread and the socket.
    void onThreadStarted();
    void onThreadFinished();
    void onConnected();
    void onDisconnected();
    void onReciveData(tars::MapProtoLite *proto);
    // GUI thread, queued from the timer.
    void heartbeat();

private:
    MsgCenterManager();
    ~MsgCenterManager() override;

    void createThread();
    void createSocket();
    void _initMsg();
    void _initEvent();

    // GUI thread: reads the signed-in account and its token.
    void _doScuribe(int operation);
    void _setRequestPacketContext(tars::MapProtoLite *packet);
    Quelt::protocol::Message *_getMessageByFuncName(const QString &function) const;
    Event *_getEventByFuncName(
        const QString &function, const Quelt::protocol::Message *record) const;
    void _resolve(const QString &function, const Quelt::protocol::Message *record);

    QTimer *heartbeatTimer = nullptr;
    AnsycSocket *socket = nullptr;
    MsgThread *thread = nullptr;
    // Written only while the thread is stopped, read on the thread.
    QMap<QString, MessageFactory> messageFactories;
    QMap<QString, EventFactory> eventFactories;

    AnsycSocket::EndpointProvider m_endpointProvider;
    int m_reconnectInterval = AnsycSocket::kDefaultReconnectInterval;
    std::atomic_int m_heartbeatInterval { kDefaultHeartbeatInterval };
    UserNumberProvider m_userNumberProvider;
};

} // namespace Viroz
