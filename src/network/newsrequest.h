#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QList>
#include <QMetaType>

namespace Viroz {

// One information item (news, announcement, report, industry news) of a security or plate.
class StockNewsModel
{
public:
    StockNewsModel() = default;

    QString infoCode;
    QString title;
    QString titleStyle;
    QString simTitle;
    QString digest;
    QString image;
    QString simType;
    QString simSpecial;
    int newsType = 0;
    QString source;
    QString author;
    int mediaType = 0;
    QString url;
    QString pcUrl;
    QString publishTime;
    QString attitude;
    bool isTop = false;
    QString location;
    QString pdfUrl;
    int infoType = 0;
    QString content;
    QString relateCode;
    QString secuAbbr;
    int viewNum = 0;
    int btBanner = 0;
    int safeTip = 0;
    QString label;
    QString voteCode;
    QString isVoteTop; // "true" or "false"
    QString remark; // the number in decimal, empty when it was not a number
    int aimPrice = 0;
    int ratingChange = 0;
    QString importanceDegree;
};

// One page of information items: "/info-news/info/qryNews".
class QueryNewsReq : public RestRequest
{
public:
    explicit QueryNewsReq(const RestEndpoints &endpoints);
    void packageParam() override;

    QString relateCode;
    int pageSize = 0;
    int pageNo = 0;
    int infoType = 1;
};

class QueryNewsRsp : public RestResponse
{
public:
    void parserRespose() override;

    int infoType = 0; // the request's, not the server's
    int total = 0;
    int pages = 0;
    int pageNo = 0;
    int pageSize = 0;
    QList<StockNewsModel> newsList;
};

class QueryNewsThread : public RestThread
{
    Q_OBJECT

public:
    explicit QueryNewsThread(QObject *parent = nullptr);

    QString relateCode;
    int pageSize = 0;
    int pageNo = 1;
    int infoType = 1;

signals:
    void queryNewsResults(Viroz::QueryNewsRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::QueryNewsRsp *)
