// viroz-server: the local stand-in for the source, quote, subscribe and message-push services,
// listening on loopback on the ports of the deployment settings.

#include "core/deploymentsettings.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/httpserver/httpserver.h"
#include "localserver/log/serverlogging.h"
#include "localserver/servedenvironments.h"
#include "localserver/store/serverdata.h"
#include "localserver/store/serverkeys.h"
#include "localserver/wire/localserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace {

// The option's port instead of port, when the option is given.
bool readPort(const QCommandLineParser &parser, const QString &option, quint16 &port)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const QString text = parser.value(option);
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535) {
        std::fprintf(stderr, "viroz-server: invalid port \"%s\" for %s\n", qPrintable(text),
            qPrintable(option));
        return false;
    }
    port = quint16(value);
    return true;
}

// Hands the client of this build tree, when there is one and it signs in here (its settings
// name this server's HTTP ports, in either environment), the public key that its sign-ins must
// be enciphered with: in the settings file beside it, which overrides the shipped one key by
// key. A server on other ports leaves it to the server the client does sign in to.
void tellClientTheKey(const Viroz::ServerKeys &keys, const QList<quint16> &httpPorts)
{
    const QDir clientDir(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VIROZ_CLIENT_DIR)));
    if (!QFileInfo(clientDir.filePath(QStringLiteral("viroz"))).isExecutable())
        return;
    const QString settings = QDir::cleanPath(clientDir.filePath(QStringLiteral("viroz.ini")));
    bool signsInHere = false;
    for (const QString &environment : { QStringLiteral("production"), QStringLiteral("test") }) {
        const QList<quint16> wanted = Viroz::HttpServer::portsFromSettings(environment, settings);
        signsInHere = signsInHere
            || (!wanted.isEmpty() && std::all_of(wanted.cbegin(), wanted.cend(), [&](quint16 port) {
                   return httpPorts.contains(port);
               }));
    }
    if (!signsInHere) {
        qCInfo(lcLocalServer,
            "the client beside this server signs in elsewhere: %s keeps its public key",
            qPrintable(settings));
        return;
    }
    QString error;
    if (keys.writeClientSettings(settings, &error))
        qCInfo(lcLocalServer, "the client beside this server takes its public key from %s",
            qPrintable(settings));
    else
        qCWarning(lcLocalServer, "%s: the client beside this server cannot sign in to it",
            qPrintable(error));
}

} // namespace

int main(int argc, char *argv[])
{
    // Request bodies of up to 1 MiB pass through many threads (the HTTP side's workers). Left
    // to itself, the allocator raises its threshold for mapping large blocks after the first one
    // is freed and then keeps such blocks in the arenas: hundreds of megabytes held for nothing.
    // Fixed, large blocks go back to the system when freed; and the threads share a few arenas
    // instead of one each, up to eight per core, each holding freed memory of its own. What is
    // freed at the top of an arena beyond the fixed threshold goes back with the free itself,
    // a step at a time; the rest is kept for what comes next (BackgroundRelease says why).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 4);
    // Every client connection costs a descriptor: take all the system allows, and keep the
    // connections under it.
    Viroz::ConnectionBudget::raiseOpenFileLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("viroz-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves the client's source, quote, subscribe and message-push connections on "
        "127.0.0.1 from a synthetic market."));
    parser.addHelpOption();
    const QCommandLineOption environment(QStringLiteral("environment"),
        QStringLiteral("Ports of which environments of the settings: production, test or both "
                       "(the default; the client switches between them)."),
        QStringLiteral("name"), QStringLiteral("both"));
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("A viroz.ini whose keys override the shipped settings."),
        QStringLiteral("file"));
    const QCommandLineOption replay(QStringLiteral("replay"),
        QStringLiteral("Replay the latest trading day at any hour, so that prices move at night "
                       "and on weekends, instead of following the exchange's clock."));
    const QCommandLineOption demoPace(QStringLiteral("demo-seconds-per-minute"),
        QStringLiteral("With --replay, real seconds per replayed market minute."),
        QStringLiteral("seconds"), QStringLiteral("3"));
    const QCommandLineOption httpPort(QStringLiteral("http-port"),
        QStringLiteral("Port of the REST services instead of the settings' ones (0: any free)."),
        QStringLiteral("port"));
    const QCommandLineOption privateKey(QStringLiteral("rsa-private-key"),
        QStringLiteral("PEM private key to use instead of the key pair the data folder keeps "
                       "(made there at the first start)."),
        QStringLiteral("file"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder of the files that keep accounts, sessions, watch lists and the "
                       "server's key pair (default: the working folder)."),
        QStringLiteral("folder"), QStringLiteral("."));
    parser.addOptions({ environment, settings, replay, demoPace, httpPort, privateKey, dataDir });
    const QStringList portOptions { QStringLiteral("source-port"), QStringLiteral("quote-port"),
        QStringLiteral("subscribe-port"), QStringLiteral("message-push-port") };
    for (const QString &name : portOptions)
        parser.addOption(QCommandLineOption(name,
            QStringLiteral("Port instead of the first environment's one (0: any free port)."),
            QStringLiteral("port")));
    parser.process(app);

    if (parser.isSet(settings))
        Viroz::DeploymentSettings::setSettingsFile(parser.value(settings));
    Viroz::ServedEnvironments served;
    QString error;
    if (!Viroz::ServedEnvironments::fromSettings(parser.value(environment), &served, &error)) {
        std::fprintf(stderr, "viroz-server: %s\n", qPrintable(error));
        return 2;
    }
    Viroz::LocalServer::Ports &ports = served.tcp;
    quint16 *targets[] = { &ports.source, &ports.quote, &ports.subscribe, &ports.messagePush };
    for (int i = 0; i < 4; ++i) {
        if (!readPort(parser, portOptions[i], *targets[i]))
            return 2;
    }
    bool paceOk = false;
    const int secondsPerMinute = parser.value(demoPace).toInt(&paceOk);
    if (!paceOk || secondsPerMinute < 1) {
        std::fprintf(stderr, "viroz-server: invalid --demo-seconds-per-minute\n");
        return 2;
    }

    // Accounts, sessions and watch lists outlive the process; both sides share them.
    const auto data = std::make_shared<Viroz::ServerData>();
    if (!data->open(parser.value(dataDir))) {
        std::fprintf(stderr, "viroz-server: %s\n", qPrintable(data->errorString()));
        return 1;
    }

    // The clients' passwords are enciphered for this server alone: its key pair is its data
    // folder's own, made (a fraction of a second) before any port opens, so that whoever finds
    // a port answering finds the pair too.
    QString keyError;
    const Viroz::ServerKeys keys = parser.isSet(privateKey)
        ? Viroz::ServerKeys::fromFile(parser.value(privateKey), &keyError)
        : Viroz::ServerKeys::inFolder(parser.value(dataDir), &keyError);
    if (!keys.isValid()) {
        std::fprintf(stderr, "viroz-server: %s\n", qPrintable(keyError));
        return 1;
    }

    // The market follows the exchange's clock unless asked to replay a day.
    Viroz::LocalServer::ClockSource clock = &Viroz::LocalServer::realClock;
    if (parser.isSet(replay))
        clock = [secondsPerMinute] { return Viroz::LocalServer::replayClock(secondsPerMinute); };

    Viroz::LocalServer server;
    server.setData(data);
    server.setClockSource(clock);
    // A code's trades go out one a push round: a round per replayed snapshot keeps up with them.
    if (parser.isSet(replay))
        server.setPushInterval(Viroz::LocalServer::replayPushInterval(secondsPerMinute));
    if (!server.start(ports)) {
        std::fprintf(stderr, "viroz-server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    for (const Viroz::LocalServer::Ports &also : qAsConst(served.alsoTcp)) {
        if (!server.listenAlso(also)) {
            std::fprintf(stderr, "viroz-server: %s\n", qPrintable(server.errorString()));
            return 1;
        }
    }

    QList<quint16> httpPorts = served.http;
    if (httpPorts.isEmpty())
        httpPorts.append(0);
    if (!readPort(parser, QStringLiteral("http-port"), httpPorts[0]))
        return 2;
    Viroz::HttpServer http(Viroz::RestServiceConfig::fromSettings(keys.privatePem()), data);
    http.service().setClockSource(clock);
    if (!http.start(httpPorts)) {
        std::fprintf(stderr, "viroz-server: %s\n", qPrintable(http.errorString()));
        return 1;
    }
    // Message-push subscriptions are checked against the tokens the REST side issued.
    Viroz::RestService &service = http.service();
    server.setTokenOwner(
        [&service](const QString &token) { return service.accountOfToken(token); });
    // A password reset ends the subscriptions that the account's tokens opened.
    service.setSessionsEnded(
        [&server](qint32 account) { server.endMessageSubscriptions(account); });
    // Only a server that listens on every port takes the client's key over.
    tellClientTheKey(keys, http.ports());
    const int status = app.exec();
    // The TCP side asks the REST side, which goes first: nothing may ask it any more.
    server.stop();
    return status;
}
