#pragma once

// What the discover page tests share: a server clock of their own, a log of every request the
// hubs send (in the order sent, both connections), replies handed to the hubs as a connection
// would, and colour checks of rendered pixels.

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "domain/capitalflow.h"
#include "domain/trend.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "tars/mapprotolite.h"
#include "ui/discover/discoverclock.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QtTest>

namespace Viroz {
namespace DiscoverTesting {

// The server clock at a China-time moment; seconds may move it on.
class Clock
{
public:
    Clock()
    {
        DiscoverClock::setSource([this] { return m_seconds; });
    }
    ~Clock() { DiscoverClock::setSource({}); }
    void set(const QDate &date, const QTime &time)
    {
        m_seconds = ChinaTime::toSecsSinceEpoch(date, time);
    }
    void advance(qint64 seconds) { m_seconds += seconds; }
    qint64 seconds() const { return m_seconds; }

private:
    qint64 m_seconds = 0;
};

struct Sent
{
    QString function;
    int requestId = 0;
    bool quote = false; // sent on the quote connection
    QByteArray frame;

    template<typename Request>
    Request request() const
    {
        tars::MapProtoLite packet;
        packet.decode(frame, int(tars::kFrameHeaderLength));
        Request record;
        packet.read(QStringLiteral("req"), record);
        return record;
    }
};

// Every frame the source and quote hubs send from now on, heartbeats left out, and the
// holdings panes' and subscription snapshots' requests, which their owners send under ids of
// their own.
class WireLog : public QObject
{
public:
    WireLog()
    {
        connect(
            SourceManager::instance(), &SourceManager::sendSourceMessage, this,
            [this](const QByteArray &frame) { add(frame, false); }, Qt::DirectConnection);
        connect(
            QuoteManager::instance(), &QuoteManager::sendQuoteMessage, this,
            [this](const QByteArray &frame) { add(frame, true); }, Qt::DirectConnection);
    }

    QStringList functions() const
    {
        QStringList names;
        for (const Sent &entry : sent)
            names.append(entry.function);
        return names;
    }
    int count(const QString &function) const { return functions().count(function); }
    // The last request of a function since the last clear(); an empty one when none was sent.
    Sent last(const QString &function) const { return lastOf(sent, function); }
    void clear() { sent.clear(); }

    // Hands reply to the hub as the connection would, as the answer to the last request of the
    // function; false when there is none or the hub no longer waits for it.
    template<typename Reply>
    bool answer(const QString &function, const Reply &reply) const
    {
        const Sent request = lastOf(all, function);
        if (request.function.isEmpty())
            return false;
        tars::MapProtoLite packet;
        packet.setServantName(QStringLiteral("any"));
        packet.setFuncName(function);
        packet.setRequestId(request.requestId);
        packet.write(QStringLiteral("rsp"), reply);
        tars::MapProtoLite received;
        received.decode(packet.encode(), int(tars::kFrameHeaderLength));
        int announced = 0;
        QObject counter;
        connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, &counter,
            [&announced] { ++announced; });
        connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, &counter,
            [&announced] { ++announced; });
        if (request.quote)
            QuoteManager::instance()->onQuoteReciveData(&received);
        else
            SourceManager::instance()->onSourceReciveData(&received);
        return announced > 0;
    }

    QList<Sent> sent;

private:
    static Sent lastOf(const QList<Sent> &list, const QString &function)
    {
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i).function == function)
                return list.at(i);
        }
        return Sent();
    }

    void add(const QByteArray &frame, bool quote)
    {
        tars::MapProtoLite packet;
        packet.decode(frame, int(tars::kFrameHeaderLength));
        static const QStringList ignored { QStringLiteral("heartbeat"), QString(),
            QStringLiteral("getHSHKPositionKline"), QStringLiteral("getQuote") };
        if (ignored.contains(packet.getFuncName()))
            return;
        Sent entry;
        entry.function = packet.getFuncName();
        entry.requestId = packet.getRequestId();
        entry.quote = quote;
        entry.frame = frame;
        sent.append(entry);
        all.append(entry);
    }

    QList<Sent> all; // clear() keeps these: replies may still answer them
};

inline HSHKCapitalFlowKline flowDay(int date, float sh, float sz)
{
    HSHKCapitalFlowKline day;
    day.iDate = date;
    day.fSHNetInflow = sh;
    day.fSZNetInflow = sz;
    return day;
}

inline SHZHCapitalFlowTrendInfo flowMinute(int hhmm, float sh, float sz)
{
    SHZHCapitalFlowTrendInfo flow;
    flow.iExtra = hhmm;
    flow.fSHNetInflow = sh;
    flow.fSZNetInflow = sz;
    return flow;
}

inline TrendDesc indexPoint(int minute, float price)
{
    TrendDesc point;
    point.iMinute = minute;
    point.fNow = price;
    return point;
}

inline int colourDistance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// True when some pixel in rect is within tolerance of colour.
inline bool hasColour(
    const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 30)
{
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (colourDistance(image.pixelColor(x, y), colour) < tolerance)
                return true;
        }
    }
    return false;
}

inline void useSkin(int skin)
{
    skin == 1 ? CacheManager::instance()->setDeepStyle()
              : CacheManager::instance()->setClassicStyle();
}

} // namespace DiscoverTesting
} // namespace Viroz
