/*
 * Fetches one page of short news on a worker thread and turns the JSON reply into a list of
 * records. The cursor decides between a refresh and the page after it; both go through fetch(),
 * which builds the request, makes the blocking call, marks the reply with the kind of page and
 * delivers it. The body is parsed during that call, so a receiver gets a filled reply.
 */
#include "network/rollnewsrequest.h"

#include "network/restclient.h"
#include "network/restjson.h"

#include <QJsonArray>

#include <memory>

namespace Viroz {

QueryRollNewsReq::QueryRollNewsReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(QStringLiteral("/info-news/info/qryRollNews"));
}

void QueryRollNewsReq::packageParam()
{
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("pageNo"), pageNo);
    addField(QStringLiteral("pageSize"), pageSize);
    // A sentinel rather than 0 means "not set", so a recommend of 0 is still sent.
    if (recommend != kRollNewsAbsent)
        addField(QStringLiteral("recommend"), recommend);
    // In jsonBody() a pageSize of 30 travels as a number, but a publishTime of 1700000000 as a
    // string, since it lies between 1000000 and 2147483647.
    if (publishTime != kRollNewsAbsent64)
        addField(QStringLiteral("publishTime"), publishTime);
}

void QueryRollNewsRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object) || !readEnvelope(object))
        return;
    // Missing or wrongly typed data gives an empty array, so a successful reply may hold no news.
    const QJsonArray items = object.value(QStringLiteral("data")).toArray();
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        RollNews news;
        news.id = text(o, QStringLiteral("id"));
        news.sid = text(o, QStringLiteral("sid"));
        news.content = text(o, QStringLiteral("content"));
        news.title = text(o, QStringLiteral("title"));
        news.topics = text(o, QStringLiteral("topics"));
        news.labelUrl = text(o, QStringLiteral("labelUrl"));
        // These values are expected as JSON strings: "12" gives 12, while the JSON number 12 gives
        // 0.
        news.recommend = textToInt(o, QStringLiteral("recommend"));
        news.readingNum = textToInt(o, QStringLiteral("readingNum"));
        news.publishTime = textToInt(o, QStringLiteral("publishTime"));
        for (const QJsonValue &stock : o.value(QStringLiteral("stockList")).toArray()) {
            if (!stock.isObject())
                continue;
            RollNewsStock named;
            named.secuAbbr = text(stock.toObject(), QStringLiteral("secuAbbr"));
            named.secuCode = text(stock.toObject(), QStringLiteral("secuCode"));
            news.stockList.append(named);
        }
        newsList.append(news);
    }
}

QueryRollNewsThread::QueryRollNewsThread(QObject *parent)
    : RestThread(parent)
{
    qRegisterMetaType<Viroz::QueryRollNewsRsp *>("Viroz::QueryRollNewsRsp*");
}

void QueryRollNewsThread::run()
{
    if (cursor == kRollNewsAbsent64)
        refreshCurrentPage();
    else
        loadNextPage();
}

void QueryRollNewsThread::refreshCurrentPage()
{
    fetch(pageNo, kRollNewsAbsent64, 0);
}

void QueryRollNewsThread::loadNextPage()
{
    // The cursor moves the window, not the page number, so this asks for page 1 whatever pageNo
    // holds.
    fetch(1, cursor, 1);
}

void QueryRollNewsThread::fetch(int page, qint64 publishTime, int isNextPage)
{
    auto request = std::make_unique<QueryRollNewsReq>(endpoints);
    if (recommend != kRollNewsAbsent)
        request->recommend = recommend;
    request->pageNo = page;
    request->pageSize = pageSize;
    request->publishTime = publishTime;
    request->packageParam();
    auto *reply = new QueryRollNewsRsp;
    RestClient client;
    bindClient(client);
    client.clientRequest(request.get(), reply);
    request.reset();
    reply->isNextPage = isNextPage;
    // The reply is given away here and may already be deleted when deliver() returns, so
    // isNextPage has to be set before.
    deliver(&QueryRollNewsThread::queryRollNewsResults, reply);
}

} // namespace Viroz

#include "moc_rollnewsrequest.cpp"
