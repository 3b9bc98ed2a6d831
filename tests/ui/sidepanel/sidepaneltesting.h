#pragma once

// The local server (its TCP side at a fixed clock and its HTTP side) and a host that drives a
// side panel the way the stock detail page does: the security's quote row, its snapshot and its
// pushed quotes.

#include "fixtures/quotesortfixtures.h"
#include "fixtures/sidepanelfixtures.h"
#include "model/rdquotesortdescadapter.h"
#include "network/resttesting.h"
#include "network/utils.h"
#include "ui/charts/boxtesting.h"
#include "ui/sidepanel/stockbaseview.h"

#include <QDir>

#include <memory>

namespace Viroz {
namespace SidePanelTesting {

// Both sides of the local server, the managers and the REST hosts pointed at them.
struct Servers
{
    RestTesting::Fixture rest;
    BoxTesting::Server tcp;

    bool start()
    {
        if (!rest.start())
            return false;
        return tcp.start();
    }

    Fixtures::MarketClock clock() const { return tcp.server->clock(); }
};

// The quote row of a code as a list of the market would give it.
inline RDQuoteSortDescModel rowOf(const QString &code, const Fixtures::MarketClock &clock)
{
    RDQuoteSortDesc wire;
    Fixtures::quoteSortRowOf(code, clock, &wire);
    return RDQuoteSortDescAdapter().getRDQuoteSortDescModel(wire);
}

// A stock sealed at its limit-up by the clock's moment.
inline const Fixtures::Security *sealedStock(const Fixtures::MarketClock &clock)
{
    for (const Fixtures::Security *stock : Fixtures::sidePanelSealedStocks(clock.date)) {
        if (Fixtures::sidePanelSealPoint(*stock, clock.date) < clock.minutesElapsed - 5)
            return stock;
    }
    return nullptr;
}

class Host : public QObject
{
public:
    explicit Host(const QSize &size = QSize(245, 800))
        : m_winId(ulong(makeRandomViewId()))
    {
        applyFrame();
        panel.show();
        panel.resize(size);
        connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
            [this](ulong winId, const QString &function) {
                if (winId != m_winId || function != QLatin1String("getQuote"))
                    return;
                const std::unique_ptr<QuoteRsp> reply(
                    QuoteManager::instance()->getQuoteResult(winId, function));
                if (reply && !reply->vSecQuote.empty()) {
                    panel.setQuote(reply->vSecQuote.front());
                    ++snapshots;
                }
            });
        connect(SubscribeManager::instance(), &SubscribeManager::pushedArrived, this,
            [this](const SecQuote &quote) {
                if (followPushes)
                    panel.quotePushed(quote);
            });
    }
    ~Host() override { SubscribeManager::instance()->setCodes(this, {}); }

    // The frame the stock detail page gives the panel, in the current skin.
    void applyFrame()
    {
        const CacheManager *cache = CacheManager::instance();
        panel.setAttribute(Qt::WA_StyledBackground);
        panel.setStyleSheet(
            QStringLiteral("Viroz--StockBaseView{border-radius:5px;background-color: ")
            + cache->backgroundColor + QStringLiteral(";border:1px solid ") + cache->borderColor
            + QLatin1Char('}'));
    }

    // Shows the security: its row, an empty snapshot at once and the server's once it comes.
    // Without listed, the row names the security alone, as a pick of the code search does.
    bool open(const QString &code, const Fixtures::MarketClock &clock, bool listed = true)
    {
        RDQuoteSortDescModel row = rowOf(code, clock);
        if (!listed) {
            RDQuoteSortDescModel named;
            named.dtSecCode = row.dtSecCode;
            named.name = row.name;
            row = named;
        }
        SecQuote empty;
        empty.sDtSecCode = code;
        empty.sSecName = row.name;
        panel.setStockBaseData(row);
        panel.setQuote(empty);
        const int before = snapshots;
        QuoteReq request;
        request.vSecCode = { code };
        QuoteManager::instance()->sendQuote(request, m_winId);
        if (!QTest::qWaitFor([&] { return snapshots > before; }, BoxTesting::Server::TIMEOUT))
            return false;
        SubscribeManager::instance()->setCodes(this, { code });
        return true;
    }

    StockBaseView panel;
    bool followPushes = true;
    int snapshots = 0;

private:
    const ulong m_winId;
};

// Where the pictures of real screens go: screens/sidepanel under the build folder.
inline QString screensFolder()
{
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/../../../screens/sidepanel");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

inline QString saveScreen(QWidget *widget, const QString &name)
{
    const QString path = screensFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

} // namespace SidePanelTesting
} // namespace Viroz
