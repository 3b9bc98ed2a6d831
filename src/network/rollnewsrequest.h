#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QList>
#include <QMetaType>

namespace Viroz {

// Values that mark a rolling-news field as absent (left out of the request body).
constexpr qint32 kRollNewsAbsent = -2147483647; // 0x80000001
constexpr qint64 kRollNewsAbsent64 = -9223372036854775807LL; // 0x8000000000000001

struct RollNewsStock
{
    QString secuCode;
    QString secuAbbr;
};

struct RollNews
{
    QString id;
    QString sid;
    QString content;
    QString title;
    int recommend = 0;
    QString labelUrl;
    int readingNum = 0;
    QString topics;
    qint64 publishTime = 0; // seconds since the epoch
    QList<RollNewsStock> stockList;
};

// One page of short market news: "/info-news/info/qryRollNews".
class QueryRollNewsReq : public RestRequest
{
public:
    explicit QueryRollNewsReq(const RestEndpoints &endpoints);
    void packageParam() override;

    qint32 recommend = kRollNewsAbsent;
    int pageNo = 0;
    int pageSize = 0;
    qint64 publishTime = kRollNewsAbsent64;
};

class QueryRollNewsRsp : public RestResponse
{
public:
    void parserRespose() override;

    QList<RollNews> newsList;
    int isNextPage = 0; // 1 for the page that follows a cursor
};

// A refresh of the first page while cursor is absent, else the page after cursor.
class QueryRollNewsThread : public RestThread
{
    Q_OBJECT

public:
    explicit QueryRollNewsThread(QObject *parent = nullptr);

    qint32 recommend = kRollNewsAbsent;
    int pageNo = 1;
    int pageSize = 30;
    qint64 cursor = kRollNewsAbsent64;

    void refreshCurrentPage();
    void loadNextPage();

signals:
    void queryRollNewsResults(Viroz::QueryRollNewsRsp *reply);

protected:
    void run() override;

private:
    void fetch(int page, qint64 publishTime, int isNextPage);
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::QueryRollNewsRsp *)
