#include "network/msgcentermanager.h"

#include "cache/cachemanager.h"
#include "core/deploymentsettings.h"
#include "core/eventmanager.h"
#include "core/msgpushreusltevent.h"
#include "core/saveportfolioevent.h"
#include "core/tracelog.h"
#include "domain/portfolio.h"
#include "domain/pushmessage.h"
#include "network/ansycsocket.h"
#include "network/msgthread.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

const QString kPortfolioPush = QStringLiteral("PortfolioPush");

} // namespace

MsgCenterManager *MsgCenterManager::instance()
{
    // Created once, on first use, thread-safely; never destroyed.
    static MsgCenterManager *const manager = new MsgCenterManager;
    return manager;
}

MsgCenterManager::MsgCenterManager()
    : QObject(nullptr)
{
    createThread();
    createSocket();
    _initMsg();
    _initEvent();
}

MsgCenterManager::~MsgCenterManager()
{
    release();
}

void MsgCenterManager::createThread()
{
    thread = new MsgThread;
    connect(
        thread, &QThread::started, this, &MsgCenterManager::onThreadStarted, Qt::DirectConnection);
    connect(thread, &QThread::finished, this, &MsgCenterManager::onThreadFinished,
        Qt::DirectConnection);
}

void MsgCenterManager::createSocket()
{
    socket = new AnsycSocket;
    socket->setSocketType(AnsycSocket::MsgPushSocket);
    // Up only once the server answers, and a stall noticed within the silence probe's bound
    // rather than the heartbeat's: messages come seldom.
    socket->setGreeting(&heartbeatFrame);
    socket->setSilenceProbeInterval(AnsycSocket::kDefaultSilenceProbeInterval);
    socket->moveToThread(thread);

    connect(this, &MsgCenterManager::startToWork, socket, &AnsycSocket::beginToWork);
    connect(this, &MsgCenterManager::sendRequest, socket, &AnsycSocket::send);
    connect(this, &MsgCenterManager::sendHeartbeat, socket, &AnsycSocket::sendHeartbeat);
    connect(socket, &AnsycSocket::msgpushSocketConnected, this, &MsgCenterManager::onConnected,
        Qt::DirectConnection);
    connect(socket, &AnsycSocket::msgPushSocketReceivedData, this, &MsgCenterManager::onReciveData,
        Qt::DirectConnection);
    connect(socket, &AnsycSocket::msgpushSocketDisconnected, this,
        &MsgCenterManager::onDisconnected, Qt::DirectConnection);
}

void MsgCenterManager::_initMsg()
{
    messageFactories.insert(kDoSubscrible, [] { return new SubPushRsp; });
    messageFactories.insert(kPortfolioPush, [] {
        auto *record = new SavePortfolioRsp;
        record->iVersion = 0;
        return record;
    });
}

void MsgCenterManager::_initEvent()
{
    eventFactories.insert(kDoSubscrible,
        [](const Quelt::protocol::Message *record) { return new MsgPushReusltEvent(record); });
    eventFactories.insert(kPortfolioPush,
        [](const Quelt::protocol::Message *record) { return new SavePortfolioEvent(record); });
}

void MsgCenterManager::start()
{
    if (!thread)
        createThread();
    if (!socket) {
        createSocket();
        _initMsg();
        _initEvent();
    }
    if (thread->isRunning())
        return;
    // The thread has not started, so the socket is not yet in use there.
    if (m_endpointProvider)
        socket->setEndpointProvider(m_endpointProvider);
    socket->setReconnectInterval(m_reconnectInterval);

    thread->start(QThread::InheritPriority);
    emit startToWork();
}

void MsgCenterManager::release()
{
    if (thread) {
        thread->quit();
        thread->wait();
        delete thread;
        thread = nullptr;
    }
    // Never started: the socket still waits on the thread that was just deleted.
    delete socket;
    socket = nullptr;
    messageFactories.clear();
    eventFactories.clear();
}

bool MsgCenterManager::isConnected() const
{
    return socket && socket->isConnected();
}

void MsgCenterManager::setEndpointProvider(AnsycSocket::EndpointProvider provider)
{
    m_endpointProvider = std::move(provider);
}

void MsgCenterManager::setReconnectInterval(int msec)
{
    m_reconnectInterval = msec;
}

void MsgCenterManager::setHeartbeatInterval(int msec)
{
    m_heartbeatInterval = msec;
}

void MsgCenterManager::setUserNumberProvider(UserNumberProvider provider)
{
    m_userNumberProvider = std::move(provider);
}

void MsgCenterManager::onThreadStarted()
{
    if (heartbeatTimer)
        return;
    heartbeatTimer = new QTimer;
    // Queued: the beat is sent from the manager's own (GUI) thread.
    connect(heartbeatTimer, &QTimer::timeout, this, &MsgCenterManager::heartbeat);
}

void MsgCenterManager::onThreadFinished()
{
    delete heartbeatTimer;
    heartbeatTimer = nullptr;
    // The socket lives on this thread; it is closed here, before the thread is gone.
    if (socket) {
        socket->disconnect(this);
        delete socket;
        socket = nullptr;
    }
}

void MsgCenterManager::onConnected()
{
    if (heartbeatTimer && !heartbeatTimer->isActive())
        heartbeatTimer->start(m_heartbeatInterval);
    // The account and its token belong to the GUI thread, so the subscription is built there.
    QMetaObject::invokeMethod(
        this, [this] { _doScuribe(0); }, Qt::QueuedConnection);
}

void MsgCenterManager::onDisconnected()
{
    if (heartbeatTimer)
        heartbeatTimer->stop();
}

void MsgCenterManager::_doScuribe(int operation)
{
    SubPushReq request(m_userNumberProvider ? m_userNumberProvider() : QString());
    request.iType = operation;

    tars::MapProtoLite packet;
    packet.setFuncName(request.funcName());
    packet.setServantName(request.servantName());
    packet.setRequestId(Utils::generateRequestId());
    _setRequestPacketContext(&packet);
    packet.write(QStringLiteral("req"), request);
    emit sendRequest(packet.encode());
}

void MsgCenterManager::_setRequestPacketContext(tars::MapProtoLite *packet)
{
    if (!packet)
        return;
    packet->setRequestPacketContext(QStringLiteral("GUID"), DeploymentSettings::appGuid());
    packet->setRequestPacketContext(QStringLiteral("TOKEN"), CacheManager::instance()->accessToken);
}

void MsgCenterManager::heartbeat()
{
    emit sendHeartbeat(heartbeatFrame());
}

Quelt::protocol::Message *MsgCenterManager::_getMessageByFuncName(const QString &function) const
{
    const auto it = messageFactories.constFind(function);
    return it == messageFactories.constEnd() ? nullptr : (*it)();
}

Event *MsgCenterManager::_getEventByFuncName(
    const QString &function, const Quelt::protocol::Message *record) const
{
    const auto it = eventFactories.constFind(function);
    return it == eventFactories.constEnd() ? nullptr : (*it)(record);
}

void MsgCenterManager::_resolve(const QString &function, const Quelt::protocol::Message *record)
{
    if (Event *event = _getEventByFuncName(function, record))
        EventManager::instance()->post(event);
}

void MsgCenterManager::onReciveData(tars::MapProtoLite *proto)
{
    if (!proto)
        return;
    const QString function = proto->getFuncName();
    qCDebug(lcTrace).noquote() << "fun:" + function;
    if (function.isEmpty())
        return;

    const std::unique_ptr<Quelt::protocol::Message> record(_getMessageByFuncName(function));
    if (!record)
        return;
    try {
        BusinessPushData envelope;
        proto->read(QStringLiteral("rsp"), envelope);
        envelope.readData(*record);
    } catch (const std::exception &error) {
        qWarning().noquote() << "MsgCenterManager dropped undecodable" << function
                             << "message:" << error.what();
        return;
    }
    _resolve(function, record.get());
}

} // namespace Viroz

#include "moc_msgcentermanager.cpp"
#include "moc_msgthread.cpp"
