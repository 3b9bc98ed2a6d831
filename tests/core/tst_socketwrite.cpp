#include "common/testcase.h"
#include "core/socketwrite.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace Viroz;

class TestSocketWrite : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void keepsTheOrderOfWhatTheSystemDoesNotTakeAtOnce();
};

// A peer that does not read fills the system's buffers: a large write goes out only partly at
// once and the rest waits in the socket's buffer. Once the peer has taken all that went out, the
// system has room again, yet whatever is written next must still go out behind that rest;
// nothing may be lost or doubled.
void TestSocketWrite::keepsTheOrderOfWhatTheSystemDoesNotTakeAtOnce()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket writer;
    writer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(writer.waitForConnected(60000));
    QVERIFY(server.waitForNewConnection(60000));
    std::unique_ptr<QTcpSocket> reader(server.nextPendingConnection());
    QVERIFY(reader);

    QByteArray large(16 << 20, Qt::Uninitialized);
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 251);
    const QByteArray expected = QByteArrayLiteral("head") + large + QByteArrayLiteral("tail");
    writeNow(&writer, QByteArrayLiteral("head"));
    writeNow(&writer, large);
    const qint64 kept = writer.bytesToWrite();
    QVERIFY2(kept > 0, "the system took the whole write: nothing was kept back");

    // The writer's event loop does not run here, so what it kept stays kept.
    const qint64 wentOut = 4 + large.size() - kept;
    QByteArray received;
    while (received.size() < wentOut && reader->waitForReadyRead(60000))
        received += reader->readAll();
    QCOMPARE(qint64(received.size()), wentOut);
    writeNow(&writer, QByteArrayLiteral("tail"));

    QTRY_VERIFY_WITH_TIMEOUT(
        (received += reader->readAll(), received.size() >= expected.size()), 60000);
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

QTEST_GUILESS_MAIN(TestSocketWrite)

#include "tst_socketwrite.moc"
