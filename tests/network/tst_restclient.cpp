/*
 * Checks how the REST client builds a request, sends it and turns failures into a reply. Most
 * cases fill a ProbeRequest, pass it to RestClient::clientRequest() with a RestResponse, and then
 * compare the returned HTTP status, the response fields and what the server saw. The fixture's
 * server covers the ordinary and the faulty replies, while a bare socket or a canned server is
 * used where the raw header bytes matter. Faults and settings are shared by the whole class, so
 * cleanup() puts them back after each test.
 */
#include "common/testcase.h"
#include "resttesting.h"

#include "core/deploymentsettings.h"
#include "network/oauththread.h"
#include "network/restclient.h"
#include "network/restrequest.h"
#include "network/restresponse.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

using namespace Viroz;
using RestTesting::Fixture;

namespace {

// A request to an address of the test's choosing. The using line makes setContentType() callable
// from the tests.
class ProbeRequest : public RestRequest
{
public:
    explicit ProbeRequest(const QString &url) { URL = url; }
    using RestRequest::setContentType;
};

// A field list given as alternating keys and values.
ProbeRequest *withFields(ProbeRequest *request, const QStringList &pairs)
{
    // A last key without a value is left out, as the bound needs both entries of a pair.
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        request->addField(pairs.at(i), pairs.at(i + 1));
    // Hands back the pointer it was given, so the caller can wrap a new request in one expression
    // and stays its owner.
    return request;
}

// Splits first and decodes afterwards, so an encoded ampersand or equals sign inside a value stays
// part of it. Decoding first would make the split see separators that are really data.
QHash<QString, QString> decodeForm(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (const QByteArray &part : body.split('&')) {
        // Only the first equals sign separates name from value.
        const int equals = part.indexOf('=');
        if (equals >= 0)
            fields.insert(QUrl::fromPercentEncoding(part.left(equals)),
                QUrl::fromPercentEncoding(part.mid(equals + 1)));
    }
    // A plus sign is not read as a space, because fromPercentEncoding() leaves it alone. A client
    // that wrote spaces as plus signs would therefore fail the comparison.
    return fields;
}

// A failed QVERIFY leaves only this helper, not the test that called it. The directory belongs to
// the caller and must live for as long as the settings are read.
void writeSettings(QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("viroz.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing writes out the buffered text before the settings code is pointed at the file.
    file.close();
    DeploymentSettings::setSettingsFile(path);
}

} // namespace

class tst_RestClient : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void jsonBody_data();
    void jsonBody();
    void hostileValuesKeepTheirFields_data();
    void hostileValuesKeepTheirFields();
    void transportErrorText_data();
    void transportErrorText();
    void headersAndMethods();
    void controlCharactersNeverReachAHeader_data();
    void controlCharactersNeverReachAHeader();
    void failureModes_data();
    void failureModes();
    void deletingARunningThreadCancelsItsCall();
    void httpsIsNeverDowngraded();

private:
    QString url(const QString &path) const
    {
        return QStringLiteral("http://") + m_fixture.host + path;
    }

    Fixture m_fixture;
};

void tst_RestClient::initTestCase()
{
    QVERIFY(m_fixture.start());
}

// Runs after each data row as well, even a failed one, so a fault or a settings file from one row
// cannot reach the next.
void tst_RestClient::cleanup()
{
    const auto step = endStep();

    m_fixture.server->setFault(HttpServer::Fault::None);
    DeploymentSettings::setSettingsFile(QString());
}

// Fixes which values are written as bare JSON numbers and which as quoted text. Fields are only
// ever given as strings, so the choice rests on the digits themselves.
void tst_RestClient::jsonBody_data()
{
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("number and text")
        << QStringList { "a", "1", "b", "x" } << QByteArray(R"({"a":1,"b":"x"})");
    QTest::newRow("empty value") << QStringList { "a", "" } << QByteArray(R"({"a":""})");
    QTest::newRow("no fields") << QStringList() << QByteArray("{}");
    // This row and the next mark the edge: 999999 is bare, 1000000 is quoted.
    QTest::newRow("largest bare") << QStringList { "v", "999999" } << QByteArray(R"({"v":999999})");
    QTest::newRow("quoted from a million")
        << QStringList { "v", "1000000" } << QByteArray(R"({"v":"1000000"})");
    // One past the largest signed 32-bit value, and bare again. Together with the row above, this
    // rules out replacing the rule by a single threshold.
    QTest::newRow("beyond 32 bits is bare")
        << QStringList { "v", "2147483648" } << QByteArray(R"({"v":2147483648})");
    QTest::newRow("phone number") << QStringList { "phoneNum", "13800000001" }
                                  << QByteArray(R"({"phoneNum":13800000001})");
    // JSON allows no leading zeros in a number, and as text the zeros also survive, which a
    // verification code depends on.
    QTest::newRow("leading zero stays text")
        << QStringList { "v", "000123" } << QByteArray(R"({"v":"000123"})");
    QTest::newRow("zero") << QStringList { "v", "0" } << QByteArray(R"({"v":0})");
    QTest::newRow("negative is text") << QStringList { "v", "-1" } << QByteArray(R"({"v":"-1"})");
    QTest::newRow("equals inside value")
        << QStringList { "k", "a=b" } << QByteArray(R"({"k":"a=b"})");
    // A value that looks like JSON is still only text. Inserted unquoted, it would become a nested
    // object.
    QTest::newRow("brace is not raw json")
        << QStringList { "k", "{\"x\":1}" } << QByteArray(R"({"k":"{\"x\":1}"})");
    // The value is the four characters a, backslash, quote, b. Each of the middle two gets a
    // backslash of its own, and the quote in the key is escaped too.
    QTest::newRow("quote and backslash")
        << QStringList { "k\"", "a\\\"b" } << QByteArray(R"({"k\"":"a\\\"b"})");
}

void tst_RestClient::jsonBody()
{
    QFETCH(QStringList, pairs);
    QFETCH(QByteArray, json);
    std::unique_ptr<ProbeRequest> request(withFields(new ProbeRequest(QString()), pairs));
    // Compares the bytes, not the parsed object, so the order in which fields were added counts as
    // well.
    QCOMPARE(request->jsonBody(), json);
}

void tst_RestClient::hostileValuesKeepTheirFields_data()
{
    QTest::addColumn<QString>("contentType");
    // With no content type set, the client falls back to form encoding.
    QTest::newRow("form") << QString();
    QTest::newRow("json") << QStringLiteral("application/json");
}

// Whatever a value holds, the server sees exactly the fields that were added.
void tst_RestClient::hostileValuesKeepTheirFields()
{
    QFETCH(QString, contentType);
    // The first value would add a status field to an unescaped form, the second would close its
    // JSON string and add an admin field. The third mixes a plus sign, a percent sequence, spaces
    // and non-ASCII text, and the last is empty.
    const QStringList pairs { "phoneNum", "138&status=9", "name", "a=b\"},\"admin\":true,{\"",
        "text", "空格 + 百分号%25", "last", "" };
    std::unique_ptr<ProbeRequest> request(withFields(new ProbeRequest(url("/probe")), pairs));
    request->setContentType(contentType);
    RestResponse response;
    RestClient client;
    client.clientRequest(request.get(), &response);

    const RestExchange seen = m_fixture.server->service().lastReceived(QStringLiteral("/probe"));
    QHash<QString, QString> fields;
    if (contentType.isEmpty()) {
        QCOMPARE(seen.contentType, QByteArray("application/x-www-form-urlencoded"));
        fields = decodeForm(seen.body);
    } else {
        QCOMPARE(seen.contentType, QByteArray("application/json"));
        const QJsonObject object = QJsonDocument::fromJson(seen.body).object();
        // toString() gives an empty text for a JSON number. That does no harm here, as none of the
        // values is purely digits.
        for (auto it = object.begin(); it != object.end(); ++it)
            fields.insert(it.key(), it.value().toString());
    }
    // A value that broke out of its field would raise this count.
    QCOMPARE(fields.size(), 4);
    for (int i = 0; i < pairs.size(); i += 2)
        QCOMPARE(fields.value(pairs.at(i)), pairs.at(i + 1));
}

// The texts follow the number bands of QNetworkReply::NetworkError, and the rows at 99, 100, 300
// and 500 sit at the edges. So 99 is still a network error, while 100 falls between the bands and
// is unknown.
void tst_RestClient::transportErrorText_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("connection refused") << int(QNetworkReply::ConnectionRefusedError) << "网络错误";
    QTest::newRow("99") << 99 << "网络错误";
    QTest::newRow("100") << 100 << "未知错误";
    QTest::newRow("proxy") << int(QNetworkReply::ProxyConnectionRefusedError) << "代理错误";
    QTest::newRow("not found") << int(QNetworkReply::ContentNotFoundError) << "请求错误";
    QTest::newRow("authentication")
        << int(QNetworkReply::AuthenticationRequiredError) << "请求错误";
    QTest::newRow("300") << 300 << "未知错误";
    QTest::newRow("server error") << int(QNetworkReply::InternalServerError) << "服务端错误";
    QTest::newRow("unknown server") << int(QNetworkReply::UnknownServerError) << "服务端错误";
    QTest::newRow("500") << 500 << "未知错误";
}

void tst_RestClient::transportErrorText()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(RestClient::transportErrorText(error), text);
}

void tst_RestClient::headersAndMethods()
{
    RestClient client;
    {
        // The server's parser drops empty header values, so this one is read off the socket.
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost));
        // Collects over several reads, since the request need not arrive in one piece.
        QByteArray head;
        connect(&raw, &QTcpServer::newConnection, &raw, [&] {
            QTcpSocket *socket = raw.nextPendingConnection();
            // The socket pointer is captured by value because the local variable is gone by the
            // time data arrives.
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                head += socket->readAll();
                if (head.contains("\r\n\r\n")) {
                    // The length counts the ten characters of the object and the line feed.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"code\":0}\n");
                    socket->disconnectFromHost();
                }
            });
        });
        ProbeRequest request(QStringLiteral("http://127.0.0.1:%1/probe").arg(raw.serverPort()));
        RestResponse response;
        // The raw server lives on this same thread, so it can answer only while clientRequest()
        // lets events run. A client that blocked without doing so would never get its reply.
        QCOMPARE(client.clientRequest(&request, &response), 200);
        QVERIFY2(head.startsWith("POST /probe "), head.constData());
        // The header is sent even when no authorization was set, with nothing after the colon and
        // space.
        QVERIFY2(head.contains("\r\nAuthorization: \r\n"), head.constData());
        QVERIFY(head.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
    }
    {
        ProbeRequest request(url("/probe"));
        // A method value of 7 goes out as a GET, and the field added below then does not appear in
        // a body.
        request.setMethodType(RequestMethodType(7));
        request.addField(QStringLiteral("a"), QStringLiteral("1"));
        request.setAuthorization(QStringLiteral("Bearer T"));
        RestResponse response;
        client.clientRequest(&request, &response);
        const RestExchange seen
            = m_fixture.server->service().lastReceived(QStringLiteral("/probe"));
        QCOMPARE(seen.method, QStringLiteral("GET"));
        QVERIFY(seen.body.isEmpty());
        QCOMPARE(seen.authorization, QByteArray("Bearer T"));
    }
}

void tst_RestClient::controlCharactersNeverReachAHeader_data()
{
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<QString>("contentType");
    const QString json = QStringLiteral("application/json");
    QTest::newRow("CR LF in a token") << QStringLiteral("Bearer tok\r\nX-Injected: yes") << json;
    QTest::newRow("LF in a token") << QStringLiteral("Bearer tok\nX-Injected: yes") << json;
    QTest::newRow("NUL in a token") << (QStringLiteral("Bearer tok") + QChar(0) + "x") << json;
    // DEL lies above the printable characters, so a check for codes below a space alone would let
    // it through.
    QTest::newRow("DEL in a token") << (QStringLiteral("Bearer tok") + QChar(0x7f)) << json;
    QTest::newRow("CR LF in the content type")
        << QStringLiteral("Bearer tok") << QStringLiteral("application/json\r\nX-Injected: yes");
}

// A header value holding a control character never goes out: the call fails before it is sent.
void tst_RestClient::controlCharactersNeverReachAHeader()
{
    QFETCH(QString, authorization);
    QFETCH(QString, contentType);
    // Records the head of each request it receives, which is how the test can tell that nothing
    // was sent.
    RestTesting::CannedHttpServer raw(QByteArrayLiteral(R"({"code":0})"));
    ProbeRequest request(QStringLiteral("http://") + raw.host() + QStringLiteral("/probe"));
    request.setAuthorization(authorization);
    request.setContentType(contentType);
    RestResponse response;
    RestClient client;
    // The result is 0 because no HTTP status was ever received.
    QCOMPARE(client.clientRequest(&request, &response), 0);
    QCOMPARE(response.getStatus(), false);
    QCOMPARE(response.getErrorInfo(), QStringLiteral("请求错误"));
    QVERIFY(raw.heads.isEmpty());

    // The same request with a clean value goes out.
    request.setAuthorization(QStringLiteral("Bearer tok"));
    request.setContentType(QStringLiteral("application/json"));
    QCOMPARE(client.clientRequest(&request, &response), 200);
    // Exactly one head: the refused request was dropped, not held back and sent along with this
    // one.
    QCOMPARE(raw.heads.size(), 1);
    QVERIFY(raw.heads.first().contains("\r\nAuthorization: Bearer tok\r\n"));
}

// Each row sets up one failure and lists what the caller must see. statusCode is 0 when no usable
// HTTP answer came, and events counts the forced-logout announcements.
void tst_RestClient::failureModes_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("statusCode");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("errorInfo");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("events");

    const QString malformed = RestClient::malformedReplyText();
    QTest::newRow("html body") << int(HttpServer::Fault::HtmlBody) << QByteArray() << false << 200
                               << false << malformed << 0 << 0;
    QTest::newRow("500") << int(HttpServer::Fault::ServerError) << QByteArray() << false << 500
                         << false << "服务端错误" << 0 << 0;
    // The HTTP exchange itself succeeds here. The failure is told by code 10007 and one
    // announcement, with no error text.
    QTest::newRow("forced logout") << int(HttpServer::Fault::ForcedLogout) << QByteArray() << false
                                   << 200 << false << QString() << 10007 << 1;
    // The client gives up after one second while the server waits ten, so no status line arrives
    // and the code stays 0.
    QTest::newRow("slow reply") << int(HttpServer::Fault::SlowReply)
                                << QByteArray("[rest]\ntimeoutSeconds=1\n") << false << 0 << false
                                << "网络错误" << 0 << 0;
    // The status line had already arrived when the size limit cut the reply off, hence 200
    // together with a network error.
    QTest::newRow("oversized reply")
        << int(HttpServer::Fault::None) << QByteArray("[rest]\nmaxReplyBytes=200\n") << false << 200
        << false << "网络错误" << 0 << 0;
    QTest::newRow("connection refused") << int(HttpServer::Fault::None) << QByteArray() << true << 0
                                        << false << "网络错误" << 0 << 0;
}

// Every failure of the server reaches the caller as a failed reply with a text, never as a
// success, and the call returns.
void tst_RestClient::failureModes()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, settings);
    QFETCH(bool, refused);
    QFETCH(int, statusCode);
    QFETCH(bool, status);
    QFETCH(QString, errorInfo);
    QFETCH(int, code);
    QFETCH(int, events);

    QTemporaryDir dir;
    // Must come before the request, so that the client works under the row's limits.
    if (!settings.isEmpty())
        writeSettings(dir, settings);
    m_fixture.server->setFault(HttpServer::Fault(fault));
    m_fixture.server->setSlowReplyMilliseconds(10000);
    QString target = url("/info-news/info/qryNews");
    if (refused) {
        // Listening briefly yields a free port. The server is destroyed at the end of this block,
        // so the port is closed when the client connects.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        target = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
    }

    RestTesting::ForcedLogoutCounter counter;
    ProbeRequest request(target);
    request.setContentType(QStringLiteral("application/json"));
    request.addField(QStringLiteral("relateCode"), QStringLiteral("0101600000"));
    request.addField(QStringLiteral("pageSize"), QStringLiteral("30"));
    RestResponse response;
    RestClient client;
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(client.clientRequest(&request, &response), statusCode);
    // Stays below the server's ten seconds, so waiting for the slow reply to its end would fail
    // here.
    QVERIFY(elapsed.elapsed() < 8000);

    QCOMPARE(response.getStatus(), status);
    QCOMPARE(response.getStatusCode(), statusCode);
    QCOMPARE(response.getErrorInfo(), errorInfo);
    QCOMPARE(response.code, code);
    // Lets an announcement that is still queued be delivered before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, events);
}

// A page may delete an old request thread at any time; the call is cut short, not awaited.
void tst_RestClient::deletingARunningThreadCancelsItsCall()
{
    m_fixture.server->setFault(HttpServer::Fault::SlowReply);
    m_fixture.server->setSlowReplyMilliseconds(10000);
    // The server's counter runs on across tests, so the wait below looks for one more than this
    // starting value.
    const int slowed = m_fixture.server->slowedRequests();
    auto *thread = new OAuthThread;
    thread->grant_type = QStringLiteral("client_credentials");
    thread->start();
    // The call is under way once the server holds its request.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.server->slowedRequests(), slowed + 1, 60000);
    QElapsedTimer elapsed;
    elapsed.start();
    // Destroying a running QThread is fatal in Qt, so the request class has to end its call and
    // its thread first. The limit below is half the server's delay, which tells cancelling from
    // waiting.
    delete thread;
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
}

// An https address that does not speak TLS fails; nothing falls back to plain http.
void tst_RestClient::httpsIsNeverDowngraded()
{
    // The host is the fixture's plain HTTP server, so the TLS handshake cannot succeed. Status 0
    // shows that no HTTP answer was taken from it.
    ProbeRequest request(QStringLiteral("https://") + m_fixture.host + QStringLiteral("/probe"));
    RestResponse response;
    RestClient client;
    QCOMPARE(client.clientRequest(&request, &response), 0);
    QCOMPARE(response.getStatus(), false);
    QCOMPARE(response.getErrorInfo(), QStringLiteral("网络错误"));
}

QTEST_GUILESS_MAIN(tst_RestClient)
#include "tst_restclient.moc"
