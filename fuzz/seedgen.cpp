// Writes small corpora of valid frames: replies into the folder given first, streams of pushes
// as the local server writes them into the folder given second, and streams of HTTP requests as
// the client sends them into the folder given third.

#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "fuzzrecords.h"
#include "tars/mapprotolite.h"

#include <QDir>
#include <QFile>

using namespace FuzzRecords;

namespace {

bool save(const QString &folder, const QString &name, const QByteArray &frame)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(frame) == frame.size();
}

QByteArray frameOf(const Reply &reply, const QString &func, int requestId)
{
    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("quote"));
    packet.setFuncName(func);
    packet.setRequestId(requestId);
    packet.write(QString(), 0);
    packet.write(QStringLiteral("rsp"), reply);
    return packet.encode();
}

// Pushes of the synthetic market: a code pushed again a minute later (its order book read in
// place), codes in turn, the call auction's quotes before the open, other packets between.
bool savePushes(const QString &folder)
{
    using namespace Viroz::Fixtures;
    const auto code = [](int index) { return market().stocks().at(index)->code; };
    const auto at = [](int minute) {
        MarketClock clock;
        clock.minutesElapsed = minute;
        return clock;
    };
    MarketClock auction;
    auction.auctionSecond = 33300 + 120;
    tars::MapProtoLite heartbeat;
    heartbeat.setServantName(QStringLiteral("SubscribleObj"));
    heartbeat.setFuncName(QStringLiteral("heartbeat"));
    heartbeat.setRequestId(1);

    const QByteArray first = realtimePush(realtimeQuote(code(0), at(100)));
    const QByteArray again = realtimePush(realtimeQuote(code(0), at(101)));
    const QByteArray other = realtimePush(realtimeQuote(code(1), at(101)));
    return save(folder, QStringLiteral("push-one"), first)
        && save(folder, QStringLiteral("push-again"), first + again)
        && save(folder, QStringLiteral("push-codes"), first + other + again)
        && save(folder, QStringLiteral("push-auction"),
            realtimePush(realtimeQuote(code(2), auction))
                + realtimePush(realtimeQuote(code(2), at(1))))
        && save(folder, QStringLiteral("push-unknown-code"),
            realtimePush(realtimeQuote(QStringLiteral("0199999999"), at(5))) + first)
        && save(folder, QStringLiteral("push-between"), first + heartbeat.encode() + again);
}

// Requests as the client and the tools send them: a page, a JSON body by its length, one in
// chunks with an extension and a trailer, two on one kept-alive connection.
bool saveRequests(const QString &folder)
{
    const QByteArray page = "GET /thirdLogin/qq HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const QByteArray json = "POST /info-news/info/qryNews HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/json\r\nContent-Length: 13\r\n\r\n"
                            "{\"pageNo\": 1}";
    const QByteArray chunks = "POST /market/stockDraught HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                              "2;part=1\r\n{}\r\n0\r\nX-Sum: 1\r\n\r\n";
    const QByteArray old = "POST /auth/oauth/token HTTP/1.0\r\nContent-Length: 4\r\n\r\na=b&";
    return save(folder, QStringLiteral("http-page"), page)
        && save(folder, QStringLiteral("http-json"), json)
        && save(folder, QStringLiteral("http-chunks"), chunks)
        && save(folder, QStringLiteral("http-old"), old)
        && save(folder, QStringLiteral("http-kept-alive"), json + page + chunks);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString pushFolder = QString::fromLocal8Bit(argv[2]);
    const QString httpFolder = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(folder);
    QDir().mkpath(pushFolder);
    QDir().mkpath(httpFolder);

    Reply empty;
    Reply full;
    for (int s = 0; s < 3; ++s) {
        Series series;
        series.sCode = QStringLiteral("010500000%1").arg(s);
        for (int i = 0; i < 4; ++i) {
            Point p;
            p.iTime = 570 + i;
            p.dPrice = 10.5 + i;
            p.lVolume = 1000LL * i;
            p.sNote = i % 2 ? QStringLiteral("涨") : QString();
            series.vPoints.push_back(p);
            series.mByTime[p.iTime] = p;
        }
        series.vGrid = { { 1.0f, 2.0f }, {} };
        series.mExt.insert(QStringLiteral("pe"), 12.5);
        series.vtRaw = { 1, 2, 3 };
        series.bFlag = s % 2;
        series.iCount = uint32_t(s);
        series.stLast = series.vPoints.last();
        full.vSeries.push_back(series);
        full.mGroups.insert(s, series.vPoints);
    }

    tars::MapProtoLite heartbeat;
    heartbeat.setServantName(QStringLiteral("quote"));
    heartbeat.setFuncName(QStringLiteral("heartbeat"));
    heartbeat.setRequestId(1);

    const bool ok
        = save(folder, QStringLiteral("empty-reply"), frameOf(empty, QStringLiteral("getQuote"), 2))
        && save(folder, QStringLiteral("full-reply"), frameOf(full, QStringLiteral("getTrend"), 3))
        && save(folder, QStringLiteral("heartbeat"), heartbeat.encode())
        && save(folder, QStringLiteral("fresh-packet"), tars::MapProtoLite().encode())
        && savePushes(pushFolder) && saveRequests(httpFolder);
    return ok ? 0 : 1;
}
