/*
 * Fetches one page of the new-share calendar and turns it into row objects. The thread copies the
 * page and filter settings into the request, and the response parser reads the paging numbers and
 * builds each row through fill(). Rows are allocated one by one and held by raw pointer in the
 * reply, so they need an explicit release, which discardPayload() gives.
 */
#include "network/infobriefrequest.h"

#include "network/restjson.h"

#include <QJsonArray>

#include <memory>

namespace Viroz {

namespace {

// Rows beyond this are not read: no page of the calendar comes near it.
constexpr int kMaxRows = 10000;

// Copies one JSON row into the model. Each key is spelled like the member it fills, so renaming a
// member must not change its key.
void fill(InfoBriefModel &row, const QJsonObject &o)
{
    using namespace RestJson;
    row.securitycode = text(o, QStringLiteral("securitycode"));
    row.securityname = text(o, QStringLiteral("securityname"));
    row.trademarket = text(o, QStringLiteral("trademarket"));
    row.trademarketcode = text(o, QStringLiteral("trademarketcode"));
    row.subcode = text(o, QStringLiteral("subcode"));
    row.issueprice = number(o, QStringLiteral("issueprice"));
    row.ycjg = float(number(o, QStringLiteral("ycjg")));
    row.ycjg1 = float(number(o, QStringLiteral("ycjg1")));
    row.ycjg2 = float(number(o, QStringLiteral("ycjg2")));
    row.shareissued = number(o, QStringLiteral("shareissued"));
    row.shareissueon = number(o, QStringLiteral("shareissueon"));
    row.purchasedate = text(o, QStringLiteral("purchasedate"));
    row.applyont = number(o, QStringLiteral("applyont"));
    row.applyontyc = number(o, QStringLiteral("applyontyc"));
    row.needmvalue = number(o, QStringLiteral("needmvalue"));
    row.needmvalueyc = number(o, QStringLiteral("needmvalueyc"));
    row.matchdate = text(o, QStringLiteral("matchdate"));
    row.payday = text(o, QStringLiteral("payday"));
    row.lwrandate = text(o, QStringLiteral("lwrandate"));
    row.lwr = number(o, QStringLiteral("lwr"));
    row.peissuea = number(o, QStringLiteral("peissuea"));
    row.stockpe = float(number(o, QStringLiteral("stockpe")));
    row.ycpe = float(number(o, QStringLiteral("ycpe")));
    row.industrype = number(o, QStringLiteral("industrype"));
    row.industrypegg = number(o, QStringLiteral("industrypegg"));
    row.listingdate = text(o, QStringLiteral("listingdate"));
    row.industry = text(o, QStringLiteral("industry"));
    row.compprofile = text(o, QStringLiteral("compprofile"));
    row.connecteddays = integer(o, QStringLiteral("connecteddays"));
    bool ok = false;
    // The price is read as text and converted here: "12.50" gives 12.5. Text that is no number, or
    // one too large for a float, gives 0, since ok is then false.
    const float price = text(o, QStringLiteral("price")).toFloat(&ok);
    row.price = ok ? price : 0;
    row.profit = number(o, QStringLiteral("profit"));
    row.gain = float(number(o, QStringLiteral("gain")));
    row.status = integer(o, QStringLiteral("status"));
    row.openGain = number(o, QStringLiteral("openGain"));
    row.closeGain = number(o, QStringLiteral("closeGain"));
    // Lot numbers are nested in the row and stored by value, so they go away with it. Entries that
    // are not objects are skipped, and a missing list adds nothing.
    for (const QJsonValue &value : o.value(QStringLiteral("licoFpLotnums")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject l = value.toObject();
        SignInModel lot;
        lot.securitycode = text(l, QStringLiteral("securitycode"));
        lot.securityname = text(l, QStringLiteral("securityname"));
        lot.lastfigure = text(l, QStringLiteral("lastfigure"));
        lot.lotnum = text(l, QStringLiteral("lotnum"));
        lot.numgeneratemethod = text(l, QStringLiteral("numgeneratemethod"));
        lot.lastfiguretype = text(l, QStringLiteral("lastfiguretype"));
        row.licoFpLotnums.append(lot);
    }
}

} // namespace

InfoBriefReq::InfoBriefReq(const RestEndpoints &endpoints)
{
    URL = endpoints.briefUrl(QStringLiteral("/info-briefing/NewStockCenter/getData"));
}

void InfoBriefReq::packageParam()
{
    // The base goes first here too, before this request's content type and fields are set.
    RestRequest::packageParam();
    contentType = QStringLiteral("application/json");
    addField(QStringLiteral("type"), type);
    addField(QStringLiteral("pageNo"), pageNo);
    addField(QStringLiteral("pageSize"), pageSize);
    addField(QStringLiteral("trademarketType"), trademarketType);
    addField(QStringLiteral("orderKey"), orderKey);
}

void InfoBriefRsp::parserRespose()
{
    using namespace RestJson;
    RestResponse::parserRespose();
    QJsonObject object;
    if (!bodyObject(object))
        return;
    // Taken before the code check, so the success flag is recorded even when a nonzero code ends
    // the parse without paging numbers or rows.
    status = boolean(object, QStringLiteral("success"));
    if (!codeIsZero(object))
        return;
    // The qualifier is needed: the local variable object hides the helper's name in spite of the
    // using directive.
    const QJsonObject data = RestJson::object(object, QStringLiteral("data"));
    total = integer(data, QStringLiteral("total"));
    pages = integer(data, QStringLiteral("pages"));
    pageNo = integer(data, QStringLiteral("pageNo"));
    pageSize = integer(data, QStringLiteral("pageSize"));
    const QJsonArray array = data.value(QStringLiteral("rows")).toArray();
    // Indexes 0 to 9999 are read at most; total still reports what the server said, so it can
    // exceed the number of rows held.
    for (int i = 0; i < array.size() && i < kMaxRows; ++i) {
        // An entry that is not an object still gets a row, with the model's defaults, so positions
        // match the reply: an object, a null and an object give three rows.
        auto *row = new InfoBriefModel;
        if (array.at(i).isObject())
            fill(*row, array.at(i).toObject());
        rows.append(row);
    }
}

// Deletes the rows themselves, so nobody may still be using their pointers. Clearing the list
// afterwards makes a second call harmless.
void InfoBriefRsp::discardPayload()
{
    qDeleteAll(rows);
    rows.clear();
}

InfoBriefThread::InfoBriefThread(QObject *parent)
    : RestThread(parent)
{
    // Needed for queued delivery of the reply pointer to a receiver on another thread.
    qRegisterMetaType<Viroz::InfoBriefRsp *>("Viroz::InfoBriefRsp*");
}

void InfoBriefThread::run()
{
    // The request gets copies of the settings, so they must be set before the thread starts.
    auto request = std::make_unique<InfoBriefReq>(endpoints);
    request->type = type;
    request->pageNo = pageNo;
    request->pageSize = pageSize;
    request->trademarketType = trademarketType;
    request->orderKey = orderKey;
    auto *reply = new InfoBriefRsp;
    exchange(std::move(request), reply, &InfoBriefThread::InfoBriefResults);
}

} // namespace Viroz

#include "moc_infobriefrequest.cpp"
