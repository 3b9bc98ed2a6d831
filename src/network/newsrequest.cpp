/*
 * Fetches one page of information items over REST and turns the JSON answer into StockNewsModel
 * records. The caller fills the fields of a QueryNewsThread and starts it; run() copies them into
 * a request and hands it, with an empty reply and the result signal, to exchange(). packageParam()
 * lays the request out as fields of a JSON body, and parserRespose() fills the reply from the
 * answer. The fields must be set before the thread starts, because run() reads them on the worker
 * thread.
 */
#include "network/newsrequest.h"

#include "network/restjson.h"

#include <QJsonArray>
#include <QLocale>

#include <memory>

namespace Viroz {

QueryNewsReq::QueryNewsReq(const RestEndpoints &endpoints)
{
    URL = endpoints.infoUrl(QStringLiteral("/info-news/info/qryNews"));
}

void QueryNewsReq::packageParam()
{
    // The base class packs first, so that the content type and fields set below come after
    // whatever it puts in.
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("relateCode"), relateCode);
    addField(QStringLiteral("pageNo"), pageNo);
    addField(QStringLiteral("pageSize"), pageSize);
    addField(QStringLiteral("infoType"), infoType);
}

// The early returns leave different states. When bodyObject() fails, the list and the counters
// stay as they were; when the code is not zero, the list is emptied and the counters still keep
// their old values, 0 in a fresh reply.
void QueryNewsRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    // Rows are appended below, so without this a second parse into the same reply would add to the
    // first one's items.
    newsList.clear();
    if (!codeIsZero(object))
        return;
    // Qualified because the local variable named object hides the function of that name which the
    // using directive brings in.
    const QJsonObject data = RestJson::object(object, QStringLiteral("data"));
    total = integer(data, QStringLiteral("total"));
    pages = integer(data, QStringLiteral("pages"));
    pageNo = integer(data, QStringLiteral("pageNo"));
    pageSize = integer(data, QStringLiteral("pageSize"));
    // toArray() gives an empty array when "rows" is missing or is no array; the reply then has the
    // counters above and no items.
    const QJsonArray rows = data.value(QStringLiteral("rows")).toArray();
    for (const QJsonValue &row : rows) {
        // An entry that is not an object is skipped, so newsList can be shorter than "rows" while
        // total and pageSize stay as sent.
        if (!row.isObject())
            continue;
        const QJsonObject o = row.toObject();
        StockNewsModel news;
        news.infoCode = text(o, QStringLiteral("infoCode"));
        news.title = text(o, QStringLiteral("title"));
        news.titleStyle = text(o, QStringLiteral("titleStyle"));
        news.simTitle = text(o, QStringLiteral("simTitle"));
        news.digest = text(o, QStringLiteral("digest"));
        news.image = text(o, QStringLiteral("image"));
        news.simType = text(o, QStringLiteral("simType"));
        news.simSpecial = text(o, QStringLiteral("simSpecial"));
        news.newsType = textToInt(o, QStringLiteral("newsType"));
        news.source = text(o, QStringLiteral("source"));
        news.author = text(o, QStringLiteral("author"));
        news.mediaType = textToInt(o, QStringLiteral("mediaType"));
        news.url = text(o, QStringLiteral("url"));
        news.pcUrl = text(o, QStringLiteral("pcUrl"));
        news.publishTime = text(o, QStringLiteral("publishTime"));
        news.attitude = text(o, QStringLiteral("attitude"));
        news.isTop = boolean(o, QStringLiteral("isTop"));
        news.location = text(o, QStringLiteral("location"));
        news.pdfUrl = text(o, QStringLiteral("pdfUrl"));
        news.infoType = textToInt(o, QStringLiteral("infoType"));
        news.content = text(o, QStringLiteral("content"));
        news.relateCode = text(o, QStringLiteral("relateCode"));
        news.secuAbbr = text(o, QStringLiteral("secuAbbr"));
        news.viewNum = integer(o, QStringLiteral("viewNum"));
        news.btBanner = integer(o, QStringLiteral("btBanner"));
        news.safeTip = integer(o, QStringLiteral("safeTip"));
        news.label = text(o, QStringLiteral("label"));
        news.voteCode = text(o, QStringLiteral("voteCode"));
        // The model keeps this flag as text, so a flag read as false becomes the word "false" and
        // not an empty string.
        news.isVoteTop = boolean(o, QStringLiteral("isVoteTop")) ? QStringLiteral("true")
                                                                 : QStringLiteral("false");
        // Taken only from a JSON number, in the shortest form that reads back as the same double:
        // 0.1 becomes "0.1" and 12 becomes "12". The quoted text "12" is not a number here and
        // leaves remark empty.
        const QJsonValue remark = o.value(QStringLiteral("remark"));
        news.remark = remark.isDouble()
            ? QString::number(remark.toDouble(), 'g', QLocale::FloatingPointShortest)
            : QString();
        news.aimPrice = integer(o, QStringLiteral("aimPrice"));
        news.ratingChange = integer(o, QStringLiteral("ratingChange"));
        news.importanceDegree = text(o, QStringLiteral("importanceDegree"));
        newsList.append(news);
    }
}

QueryNewsThread::QueryNewsThread(QObject *parent)
    : RestThread(parent)
{
    // The signal carries a pointer out of the worker thread, and a queued connection can only
    // carry a type known to the meta-object system under the name in the signal's signature.
    qRegisterMetaType<Viroz::QueryNewsRsp *>("Viroz::QueryNewsRsp*");
}

void QueryNewsThread::run()
{
    auto request = std::make_unique<QueryNewsReq>(endpoints);
    request->relateCode = relateCode;
    request->pageNo = pageNo;
    request->pageSize = pageSize;
    request->infoType = infoType;
    auto *reply = new QueryNewsRsp;
    // parserRespose() does not set this field, so it is copied here; a receiver that asks for
    // several kinds of item can tell by it which request the reply answers.
    reply->infoType = infoType;
    // Ownership of the request moves into exchange(), so it must not be touched after this line.
    exchange(std::move(request), reply, &QueryNewsThread::queryNewsResults);
}

} // namespace Viroz

#include "moc_newsrequest.cpp"
