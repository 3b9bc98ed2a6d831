// The local server's stand-ins for the client's web pages and its news of the synthetic market.

#include "fixtures/syntheticmarket.h"
#include "localserver/restservice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Viroz;

namespace {

// Drives a RestService in process, with no socket: get and news each build a RestExchange, pass it
// to handle and return what comes back. The page tests look for strings in the HTML, the news
// tests count and read JSON rows. Expected codes come from the shared synthetic market, so both
// sides must agree on its order of stocks and plates.
RestAnswer get(RestService &service, const QString &target)
{
    RestExchange exchange;
    exchange.method = QStringLiteral("GET");
    exchange.path = target;
    return service.handle(exchange);
}

// The status is dropped, and a body without a data object comes back as an empty object, whose
// total reads as 0 and whose rows are empty.
QJsonObject news(RestService &service, const QString &code, int infoType, int page, int size = 30)
{
    RestExchange exchange;
    exchange.method = QStringLiteral("POST");
    exchange.path = QStringLiteral("/info-news/info/qryNews");
    exchange.contentType = "application/json";
    exchange.body = QJsonDocument(QJsonObject { { "relateCode", code }, { "infoType", infoType },
                                      { "pageNo", page }, { "pageSize", size } })
                        .toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(service.handle(exchange).body)
        .object()
        .value(QStringLiteral("data"))
        .toObject();
}

} // namespace

class tst_RestWebPages : public QObject
{
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void addressValuesNeverReachThePage();
    void newsBySecurity_data();
    void newsBySecurity();
    void reportsNameSourceAndAuthor();

private:
    // One service answers every test function and data row, so whatever state it keeps carries
    // over from one to the next.
    RestService m_service { RestServiceConfig {} };
};

void tst_RestWebPages::pages_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("security");

    const QString first = Fixtures::market().stocks().first()->code;
    // This address names no security, so the page must fall back on the market's first stock.
    QTest::newRow("advisor") << "/advisor/detail?id=50384&tab=1&from=mac&win=adviser" << first;
    QTest::newRow("advisor naming a security") << "/advisor/detail?secCode=0105000001"
                                               << "0105000001";
    QTest::newRow("news item") << "/stockNews?theme=night&from=pc&stockCode=0001000002&type=1"
                                  "&pageNo=1&infoCode=N1"
                               << "0001000002";
}

void tst_RestWebPages::pages()
{
    QFETCH(QString, target);
    QFETCH(QString, security);

    const RestAnswer answer = get(m_service, target);
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.contentType.startsWith("text/html"));
    const QString page = QString::fromUtf8(answer.body);
    // What the client's pages do with it.
    for (const char *call : { "prompt('getAccountInfo'", "prompt('refreshToken'",
             "prompt('selectStock'", "window.open(" })
        QVERIFY2(page.contains(QLatin1String(call)), call);
    // The script joins the code on from its variable, so this text is the same for every row; the
    // next check pins the variable's value.
    QVERIFY(page.contains(QStringLiteral("secCode=' + security")));
    QVERIFY(page.contains(QStringLiteral("var security = '%1';").arg(security)));
    QVERIFY(page.contains(QStringLiteral("href=\"https://www.example.org/markets\"")));
}

// Decoded, stockCode starts with a quote and a semicolon, which would end the quoted script string
// that pages() looks for, and infoCode is a bold tag. Neither may be echoed; the first stock's
// code stands in.
void tst_RestWebPages::addressValuesNeverReachThePage()
{
    const QString page = QString::fromUtf8(
        get(m_service, QStringLiteral("/stockNews?stockCode=%27%3Balert(1)%2F%2F&infoCode=%3Cb%3E"))
            .body);
    // Searched for without the leading quote, so a copy with only its quote escaped fails too.
    QVERIFY(!page.contains(QStringLiteral("alert(1)")));
    QVERIFY(!page.contains(QStringLiteral("<b>")));
    QVERIFY(page.contains(Fixtures::market().stocks().first()->code));
    // Other paths are no pages.
    QCOMPARE(get(m_service, QStringLiteral("/advisor/other")).status, 404);
}

// The total holds for each info type separately, not for the four together.
void tst_RestWebPages::newsBySecurity_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("total");

    const auto stocks = Fixtures::market().stocks();
    QTest::newRow("the first stock pages far") << stocks.first()->code << 105;
    QTest::newRow("an ordinary stock") << stocks.at(1)->code << 45;
    QTest::newRow("the last stock has none") << stocks.last()->code << 0;
    QTest::newRow("an index") << "0105000001" << 45;
    QTest::newRow("an industry plate") << Fixtures::market().plates().first()->code << 45;
    QTest::newRow("unknown") << "0101999999" << 0;
}

void tst_RestWebPages::newsBySecurity()
{
    QFETCH(QString, code);
    QFETCH(int, total);

    for (int type = 1; type <= 4; ++type) {
        const QJsonObject first = news(m_service, code, type, 1);
        QCOMPARE(first.value(QStringLiteral("total")).toInt(), total);
        const QJsonArray rows = first.value(QStringLiteral("rows")).toArray();
        // With 30 to a page, totals of 105 and 45 both fill the first page, and 0 gives no rows.
        QCOMPARE(rows.size(), qMin(total, 30));
        if (!rows.isEmpty()) {
            QCOMPARE(rows.first().toObject().value(QStringLiteral("infoType")).toString(),
                QString::number(type));
            QCOMPARE(rows.first().toObject().value(QStringLiteral("relateCode")).toString(), code);
        }
    }
    // The last page is short.
    const int lastPage = (total + 29) / 30;
    // Rounding up, 105 gives page 4 with 105 - 90 = 15 rows, and 45 gives page 2 with 15. A total
    // of 0 would give page 0, so it is left out.
    if (total > 0)
        QCOMPARE(news(m_service, code, 1, lastPage).value(QStringLiteral("rows")).toArray().size(),
            total - (lastPage - 1) * 30);
}

void tst_RestWebPages::reportsNameSourceAndAuthor()
{
    // The second stock has 45 items of each type, so its first page offers 30 rows to compare.
    const QString code = Fixtures::market().stocks().at(1)->code;
    QSet<QString> sources;
    QSet<QString> authors;
    for (const QJsonValue &row :
        news(m_service, code, 3, 1).value(QStringLiteral("rows")).toArray()) {
        sources.insert(row.toObject().value(QStringLiteral("source")).toString());
        authors.insert(row.toObject().value(QStringLiteral("author")).toString());
    }
    // A set keeps one of each value, so more than one means the rows differ. A missing field reads
    // as an empty string, which the second half rejects.
    QVERIFY(sources.size() > 1 && !sources.contains(QString()));
    QVERIFY(authors.size() > 1 && !authors.contains(QString()));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_RestWebPages)
#include "tst_restwebpages.moc"
