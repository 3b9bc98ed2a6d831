#pragma once

// A small owner of an intraday chart, as the pages are: it connects the quote and source hubs to
// a local server, asks for the minutes (getTrend) and the snapshot (getQuote) of a security,
// the call-auction ticks (getCallAutionTick) when the chart shows its area, and the history
// days (getRtMinEx) when the chart zooms out, and feeds the replies in.

#include "core/seccodemodel.h"
#include "domain/secquote.h"
#include "domain/trend.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"
#include "model/rdquotesortdescadapter.h"
#include "model/secquoteadapter.h"
#include "model/trendadapter.h"
#include "network/ansycsocket.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "tars/basestream.h"
#include "ui/charts/trendview.h"

#include <QDate>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace Viroz {

// The identity a page hands its chart for one of the market's securities.
inline SecCodeModel codeModelOf(const Fixtures::Security &security)
{
    SecCodeModel code;
    code.dtSecCode = security.code;
    code.market = security.market;
    code.type = security.type;
    code.displayName = security.name;
    return code;
}

// Connects both hubs to server; false when either does not connect in time.
inline bool connectHubs(LocalServer &server)
{
    const quint16 quotePort = server.port(LocalServer::Connection::Quote);
    const quint16 sourcePort = server.port(LocalServer::Connection::Source);
    QuoteManager *quotes = QuoteManager::instance();
    quotes->setEndpointProvider(
        [quotePort] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), quotePort); });
    quotes->setReconnectInterval(100);
    bool sourceUp = false;
    SourceManager *source = SourceManager::instance();
    QObject guard;
    QObject::connect(
        source, &SourceManager::sourceConnected, &guard, [&sourceUp] { sourceUp = true; });
    source->setEndpointProvider(
        [sourcePort] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), sourcePort); });
    quotes->start();
    source->start();
    return QTest::qWaitFor([&] { return quotes->isConnected() && sourceUp; }, 60000);
}

// The request record carried by LocalServer::requestHandled.
template<typename Request>
Request decodeRequest(const QByteArray &bytes)
{
    Request request;
    Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    is.readField(0, request, true);
    return request;
}

// Without Q_OBJECT: a header of the tests is not run through moc; its handlers connect as
// plain member functions.
class TrendTestOwner : public QObject
{
public:
    explicit TrendTestOwner(TrendView *chart, const Fixtures::MarketClock &clock)
        : view(chart)
        , m_clock(clock)
    {
        view->setObjectName(QStringLiteral("4000000018"));
        connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
            &TrendTestOwner::onQuoteReply);
        connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
            &TrendTestOwner::onSourceReply);
        connect(view, &TrendView::autionTickDidShow, this, &TrendTestOwner::requestTicks);
        connect(view, &TrendView::getHisData, this, &TrendTestOwner::requestHistory);
    }

    ulong winId() const { return view->objectName().toULong(); }

    // Loads a security: identity, the chart cleared, minutes and snapshot requested, the
    // hot-money series asked of the chart.
    void load(const SecCodeModel &security)
    {
        m_code = security.dtSecCode;
        view->setSecCode(security);
        view->setStockNameAndCode(security.displayName, security.dtSecCode);
        view->clearTrendData();
        view->clearTrendHisData();
        TrendReq trend;
        trend.sDtSecCode = m_code;
        QuoteManager::instance()->sendTrends(trend, winId());
        QuoteReq quote;
        quote.vSecCode = { m_code };
        QuoteManager::instance()->sendQuote(quote, winId());
        view->getData(m_code);
    }

    int minutesLoaded = 0;
    int quotesLoaded = 0;
    int ticksLoaded = 0;
    int historyLoaded = 0;
    // The last snapshot as the server sent it: what a push of the same moment carries.
    SecQuote snapshot;
    TrendView *view;

private:
    void requestTicks(const QString &code)
    {
        TrendReq request;
        request.sDtSecCode = code;
        QuoteManager::instance()->sendAutionTick(request, winId());
    }

    void requestHistory()
    {
        const QDate day
            = QDate::fromString(QString::number(m_clock.date), QStringLiteral("yyyyMMdd"));
        SourceManager::instance()->sendHistoryTrend(
            m_code, day.toString(QStringLiteral("yyyyMMdd")), winId(), 5);
    }

    void onQuoteReply(ulong id, const QString &function)
    {
        if (id != winId())
            return;
        QuoteManager *hub = QuoteManager::instance();
        if (function == QLatin1String("getTrend")) {
            std::unique_ptr<TrendRsp> reply(hub->getTrendsResult(id, function));
            if (!reply)
                return;
            view->clearTrendData();
            view->setPreClose(reply->fPreClose);
            view->setTrendDesc(adapt(reply->vTrendDesc));
            view->setMaxVolumn(maxVolume(reply->vTrendDesc));
            view->setNeedsDisplay();
            ++minutesLoaded;
        } else if (function == QLatin1String("getQuote")) {
            std::unique_ptr<QuoteRsp> reply(hub->getQuoteResult(id, function));
            if (!reply || reply->vSecQuote.empty())
                return;
            snapshot = reply->vSecQuote.front();
            RDQuoteSortDescModel row;
            RDQuoteSortDescAdapter().getRDQuoteSortDescModel(row, reply->vSecQuote.front());
            view->setTrendBaseData(row);
            view->setQuote(SecQuoteAdapter().getSecQuoteModel(reply->vSecQuote.front()));
            ++quotesLoaded;
        } else if (function == QLatin1String("getCallAutionTick")) {
            std::unique_ptr<TrendRsp> reply(hub->getAutionTickResult(id, function));
            if (!reply)
                return;
            view->setTrendTickDesc(adapt(reply->vTrendDesc));
            view->setMaxVolumn(std::max(view->getMaxVolumn(), maxVolume(reply->vTrendDesc)));
            view->setNeedsDisplay();
            ++ticksLoaded;
        }
    }

    void onSourceReply(ulong id, const QString &function)
    {
        if (id != winId() || function != QLatin1String("getRtMinEx"))
            return;
        std::unique_ptr<RtMinRsp> reply(
            SourceManager::instance()->getHistoryTrendResult(id, function));
        if (!reply)
            return;
        // Newest day first, today included: the days before today, oldest first.
        QList<TrendDescModel> points;
        QList<QString> dates;
        for (int d = reply->vRtMinDesc.size() - 1; d >= 0; --d) {
            const RtMinDesc &day = reply->vRtMinDesc.at(d);
            dates.append(day.sDate);
            if (d == 0)
                break;
            for (TrendDescModel point : adapt(day.vTrendDesc)) {
                point.preClose = day.fPreClose;
                points.append(point);
            }
        }
        view->setTrendHisDesc(points);
        view->hisDates = dates;
        view->setNeedsDisplay();
        ++historyLoaded;
    }

private:
    QList<TrendDescModel> adapt(const QList<TrendDesc> &points) const
    {
        QList<TrendDescModel> result;
        TrendAdapter adapter;
        for (const TrendDesc &point : points)
            result.append(adapter.getTrendModel(point, m_code, 0));
        return result;
    }
    static double maxVolume(const QList<TrendDesc> &points)
    {
        double volume = 0;
        for (const TrendDesc &point : points)
            volume = std::max(volume, double(point.lVolumn));
        return volume;
    }

    Fixtures::MarketClock m_clock;
    QString m_code;
};

} // namespace Viroz
