/*
 * Checks which ports HttpServer works out from the deployment settings, and how it binds and frees
 * them. The settings test writes a viroz.ini into a temporary directory and hands its path to the
 * static DeploymentSettings, which portsFromSettings() then reads. The listening test uses real
 * sockets on ports chosen by the system.
 */
#include "core/deploymentsettings.h"
#include "localserver/httpserver.h"

#include <QTemporaryDir>
#include <QtTest>

using Viroz::DeploymentSettings;
using Viroz::HttpServer;

class tst_HttpServer : public QObject
{
    Q_OBJECT

private slots:
    void portsFromSettings_data();
    void portsFromSettings();
    void listensOnEveryPortAndStops();
};

void tst_HttpServer::portsFromSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QList<quint16>>("ports");
    QTest::newRow("shipped production") << QByteArray() << "production" << QList<quint16> { 18099 };
    QTest::newRow("shipped test") << QByteArray() << "test" << QList<quint16> { 18099, 18081 };
    // The account and log hosts share 2001, so three hosts give two ports, in order of first use.
    QTest::newRow("split hosts") << QByteArray(
        "[production]\naccountApiHost=127.0.0.1:2001\n"
        "infoApiHost=127.0.0.1:2002\nlogApiHost=127.0.0.1:2001\n")
                                 << "production" << QList<quint16> { 2001, 2002 };
    // Host "a" names no port, so the https scheme supplies 443, once for all three hosts.
    QTest::newRow("default https port")
        << QByteArray("[production]\napiScheme=https://\n"
                      "accountApiHost=a\ninfoApiHost=a\nlogApiHost=a\n")
        << "production" << QList<quint16> { 443 };
}

void tst_HttpServer::portsFromSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, environment);
    QFETCH(QList<quint16>, ports);
    QTemporaryDir dir;
    if (!settings.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("viroz.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        // Closing flushes the text to disk before the settings are read.
        file.close();
        DeploymentSettings::setSettingsFile(file.fileName());
    }
    QCOMPARE(HttpServer::portsFromSettings(environment), ports);
    // The path is static state and the directory goes with this call, so the next row must not
    // inherit it.
    DeploymentSettings::setSettingsFile(QString());
}

void tst_HttpServer::listensOnEveryPortAndStops()
{
    HttpServer server(Viroz::RestServiceConfig {});
    // Port 0 lets the system pick a free port, so the real numbers must be read back from ports().
    QVERIFY(server.start({ 0, 0 }));
    const QList<quint16> bound = server.ports();
    QCOMPARE(bound.size(), 2);
    QVERIFY(bound.at(0) != 0 && bound.at(1) != 0 && bound.at(0) != bound.at(1));

    // A taken port fails the whole start and leaves nothing listening.
    HttpServer second(Viroz::RestServiceConfig {});
    // Port 0 comes first and can be bound, so the failure on the second port has to release the
    // first as well.
    QVERIFY(!second.start({ 0, bound.at(0) }));
    QVERIFY(!second.isRunning());
    QVERIFY(!second.errorString().isEmpty());

    server.stop();
    QVERIFY(!server.isRunning());
    // A server whose start failed can be started again, and stop() has really freed the port.
    QVERIFY(second.start({ bound.at(0) }));
}

QTEST_GUILESS_MAIN(tst_HttpServer)
#include "tst_httpserver.moc"
