#pragma once

#include "localserver/localserver.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

class QTcpSocket;

namespace tars {
class MapProtoLite;
}

namespace Viroz {

// One accepted client connection of the local server: cuts the byte stream into frames, decodes
// each into a packet and remembers who the client is and what it subscribed to. A stream that
// does not make valid frames closes the connection.
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    ServerConnection(LocalServer::Connection kind, QTcpSocket *socket, QObject *parent = nullptr);
    ~ServerConnection() override;

    LocalServer::Connection kind() const { return m_kind; }
    bool isOpen() const { return m_open; }

    // Writes raw bytes at once (see writeNow); does nothing once the connection is closed.
    void send(const QByteArray &bytes);
    // Drops the connection at once; closed() follows.
    void close();
    // Logs why the client is cut off, reports it and closes the connection.
    void reject(const QString &reason);

    // The user number the client subscribed pushed messages for; empty when none.
    QString userNumber() const { return m_userNumber; }
    void setUserNumber(const QString &userNumber) { m_userNumber = userNumber; }

    // What a subscribed code last looked like when it was sent.
    struct Sent
    {
        float price = 0;
        qint64 volume = 0;
    };
    // Subscribed codes with the price and cumulative volume last sent for each.
    QHash<QString, Sent> &subscriptions() { return m_subscriptions; }

signals:
    // One decoded packet; valid only during the emission. Receivers connect directly.
    void packetReceived(Viroz::ServerConnection *connection, const tars::MapProtoLite &packet);
    void malformed(Viroz::ServerConnection *connection);
    // The connection is gone; the object deletes itself later.
    void closed(Viroz::ServerConnection *connection);

private:
    void readFrames();
    void onDisconnected();

    LocalServer::Connection m_kind;
    QTcpSocket *m_socket;
    QByteArray m_buffer;
    bool m_open = true;
    QString m_userNumber;
    QHash<QString, Sent> m_subscriptions;
};

} // namespace Viroz
