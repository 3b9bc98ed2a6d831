// Writes a small corpus of valid frames into the folder given as the only argument.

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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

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
        && save(folder, QStringLiteral("fresh-packet"), tars::MapProtoLite().encode());
    return ok ? 0 : 1;
}
