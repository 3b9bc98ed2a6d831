#pragma once

#include "network/restrequest.h"
#include "network/restresponse.h"
#include "network/restthread.h"

#include <QList>
#include <QMetaType>

namespace Viroz {

// One line of a new share's lottery result: its label (lastfigure) and the winning numbers
// separated by "," (lotnum).
struct SignInModel
{
    QString securitycode;
    QString securityname;
    QString lastfigure;
    QString lotnum;
    QString numgeneratemethod;
    QString lastfiguretype;
};

// One new share of the IPO calendar. The winning numbers are held by value, so copies of a
// row never share them.
class InfoBriefModel
{
public:
    QString securitycode;
    QString securityname;
    QString trademarket;
    QString trademarketcode;
    QString subcode;
    double issueprice = 0;
    float ycjg = 0;
    float ycjg1 = 0;
    float ycjg2 = 0;
    double shareissued = 0;
    double shareissueon = 0;
    QString purchasedate;
    double applyont = 0;
    double applyontyc = 0;
    double needmvalue = 0;
    double needmvalueyc = 0;
    QString matchdate;
    QString payday;
    QString lwrandate;
    double lwr = 0;
    double peissuea = 0;
    float stockpe = 0;
    float ycpe = 0;
    double industrype = 0;
    double industrypegg = 0;
    QString listingdate;
    QString industry;
    QString compprofile;
    qint32 connecteddays = 0;
    float price = 0; // sent as a JSON string
    double profit = 0;
    float gain = 0;
    double openGain = 0;
    double closeGain = 0;
    QList<SignInModel> licoFpLotnums;
    qint32 status = 0;
};

// One page of new shares: "/info-briefing/NewStockCenter/getData", on the second URL scheme.
class InfoBriefReq : public RestRequest
{
public:
    explicit InfoBriefReq(const RestEndpoints &endpoints);
    void packageParam() override;

    qint32 type = 0;
    qint32 pageNo = 0;
    qint32 pageSize = 0;
    qint32 trademarketType = 0;
    QString orderKey;
};

// As many rows as the server's array holds; an element that is not an object gives an empty
// row. The receiver takes the rows over and deletes them.
class InfoBriefRsp : public RestResponse
{
public:
    void parserRespose() override;
    void discardPayload() override;

    qint32 total = 0;
    QList<InfoBriefModel *> rows;
    qint32 pages = 0;
    qint32 pageNo = 0;
    qint32 pageSize = 0;
};

class InfoBriefThread : public RestThread
{
    Q_OBJECT

public:
    explicit InfoBriefThread(QObject *parent = nullptr);

    qint32 type = 2;
    qint32 pageNo = 1;
    qint32 pageSize = 100;
    qint32 trademarketType = 0;
    QString orderKey = QStringLiteral("purchasedate");

signals:
    void InfoBriefResults(Viroz::InfoBriefRsp *reply);

protected:
    void run() override;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::InfoBriefRsp *)
