// The intraday panes drawn from the local server's synthetic market, in both skins, into PNGs
// beside the test (intraday-panes-<skin>-<variant>.png): today with its call-auction area, and
// two history days before today.

#include "cache/cachemanager.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/signalfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "model/index/bollfsmodel.h"
#include "model/index/kdjfsmodel.h"
#include "model/index/macdfsmodel.h"
#include "model/index/obvfsmodel.h"
#include "model/index/quantityradiofsmodel.h"
#include "model/index/quoteadaptddzfsmodel.h"
#include "model/index/rsifsmodel.h"
#include "model/index/volumnfsmodel.h"
#include "model/qrr5daysadapter.h"
#include "model/secquoteadapter.h"
#include "model/trendadapter.h"

#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Viroz;

namespace {

constexpr int kWidth = 900;
constexpr int kPaneHeight = 150;

struct MarketDay
{
    QString code;
    QList<TrendDescModel> ticks;
    QList<TrendDescModel> minutes;
    QList<TrendDescModel> history; // four days, oldest first
    SecQuoteModel quote;
    QList<QRR5DaysModel> ratios;
    QList<CapitalDDZDesc> hotMoney;
    QList<CapitalDDZDesc> hotMoneyHistory; // oldest first
};

QList<TrendDescModel> adapt(const QList<TrendDesc> &points, const QString &code)
{
    TrendAdapter adapter;
    QList<TrendDescModel> result;
    for (const TrendDesc &point : points)
        result.append(adapter.getTrendModel(point, code, 0));
    return result;
}

MarketDay marketDay()
{
    const Fixtures::MarketClock clock;
    MarketDay day;
    day.code = Fixtures::market().stocks().first()->code;

    TrendReq trend;
    trend.sDtSecCode = day.code;
    day.minutes = adapt(Fixtures::trendReply(trend, clock).vTrendDesc, day.code);
    trend.setCallAutionTick();
    day.ticks = adapt(Fixtures::callAuctionReply(trend, clock).vTrendDesc, day.code);

    RtMinReq history;
    history.sDtSecCode = day.code;
    history.iDays = 5;
    const RtMinRsp days = Fixtures::rtMinReply(history, clock);
    // Newest day first, today included.
    for (int d = days.vRtMinDesc.size() - 1; d >= 1; --d)
        day.history += adapt(days.vRtMinDesc.at(d).vTrendDesc, day.code);

    QuoteReq quote;
    quote.vSecCode = { day.code };
    day.quote
        = SecQuoteAdapter().getSecQuoteModel(Fixtures::quoteReply(quote, clock).vSecQuote.front());

    QRR5DayReq ratios;
    ratios.sDtSecCode = day.code;
    day.ratios
        = QRR5DaysAdapter().getQRR5DaysModel(Fixtures::qrr5DaysReply(ratios, clock).vQRRTrend);

    CapitalDDZReq hotMoney;
    hotMoney.sDtSecCode = day.code;
    hotMoney.eSeriesType = 1;
    day.hotMoney = Fixtures::capitalDDZReply(hotMoney, clock).vDDZDesc;
    std::reverse(day.hotMoney.begin(), day.hotMoney.end());
    QuoteAdapt5DayCapitalReq fiveDays;
    fiveDays.sDtSecCode = day.code;
    const QuoteAdapt5DayCapitalRsp reply = Fixtures::fiveDayCapitalReply(fiveDays, clock);
    for (int d = reply.vDayDDZDesc.size() - 1; d >= 0; --d) {
        QList<CapitalDDZDesc> records = reply.vDayDDZDesc.at(d);
        std::reverse(records.begin(), records.end());
        day.hotMoneyHistory += records;
    }
    return day;
}

} // namespace

class tst_IntradayRendering : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void panes_data();
    void panes();

private:
    QTemporaryDir m_home;
    MarketDay m_day;
};

void tst_IntradayRendering::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    QLoggingCategory::setFilterRules(QStringLiteral("viroz.index.volume.debug=false"));
    m_day = marketDay();
    QCOMPARE(m_day.minutes.size(), 241);
    QCOMPARE(m_day.history.size(), 4 * 241);
    QVERIFY(!m_day.ticks.isEmpty());
}

void tst_IntradayRendering::panes_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<int>("historyDays");
    QTest::newRow("dark-today") << 1 << 0;
    QTest::newRow("classic-today") << 2 << 0;
    QTest::newRow("dark-history") << 1 << 2;
    QTest::newRow("classic-history") << 2 << 2;
}

void tst_IntradayRendering::panes()
{
    QFETCH(int, skin);
    QFETCH(int, historyDays);
    CacheManager *cache = CacheManager::instance();
    skin == 2 ? cache->setClassicStyle() : cache->setDeepStyle();

    const bool auction = historyDays == 0;
    const float leftMargin = 60;
    const float rightMargin = 60;
    const double auctionWidth = auction ? 60 : 0;
    const float dayWidth
        = float(kWidth - leftMargin - rightMargin - auctionWidth) / (historyDays + 1);
    const int tickCount = auction ? m_day.ticks.size() : 0;
    const QList<TrendDescModel> today
        = (auction ? m_day.ticks : QList<TrendDescModel>()) + m_day.minutes;

    std::vector<std::unique_ptr<TrendIndexModel>> models;
    models.emplace_back(new VolumnFSModel);
    models.emplace_back(new MACDFSModel);
    models.emplace_back(new KDJFSModel);
    models.emplace_back(new RSIFSModel);
    models.emplace_back(new BOLLFSModel);
    models.emplace_back(new OBVFSModel);
    models.emplace_back(new quantityradioFSModel);
    models.emplace_back(new QuoteAdaptDDZFSModel);

    QImage image(kWidth, kPaneHeight * int(models.size()), QImage::Format_RGB32);
    image.fill(QColor(cache->backgroundColor));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < models.size(); ++i) {
        TrendIndexModel &model = *models[i];
        // As the intraday chart and its pane hand them over.
        model.openAutionTick = auction;
        model.autionWidth = auctionWidth;
        model.trendTickCount = tickCount;
        model.hisDataDays = historyDays;
        model.totalHisDays = 4;
        model.numberCurCells = 4;
        model.oneCurCellWidth = dayWidth / 4;
        model.oneHisCellWidth = dayWidth;
        model.volumeRatio = m_day.quote.volumeRatio;
        model.stockCode = m_day.code;
        model.setBaseQuoteInfo(m_day.quote);
        model.setGridCount(2);
        model.columnCount = 4;
        model.leftMargin = leftMargin;
        model.rightMargin = rightMargin;
        model.trendDesc = today;
        model.hisFVolume = m_day.ratios;
        model.setSelectIndex(-1);
        const int from = (4 - historyDays) * 241;
        if (historyDays > 0)
            model.calculateHis(m_day.history, from, m_day.history.size() - from);
        model.calculate(today, 0, 241);
        if (auto hotMoney = dynamic_cast<QuoteAdaptDDZFSModel *>(&model)) {
            hotMoney->calculateHis(m_day.hotMoneyHistory, (5 - historyDays) * 241, 0);
            hotMoney->calculate(m_day.hotMoney, 0, 0);
            hotMoney->setSelectIndex(tickCount + m_day.hotMoney.size() - 1);
        }

        painter.save();
        painter.translate(0, int(i) * kPaneHeight);
        painter.setClipRect(0, 0, kWidth, kPaneHeight);
        model.setChartPos(kWidth, kPaneHeight);
        model.drawGrid(&painter);
        model.draw(&painter, 0, 241);
        painter.restore();

        // Something of the series stands inside each pane's plot.
        const QRect plot(int(leftMargin) + 2, int(i) * kPaneHeight + model.top + 2,
            int(kWidth - leftMargin - rightMargin) - 4, int(2 * model.rowHeight) - 4);
        int drawn = 0;
        const QRgb background = QColor(cache->backgroundColor).rgb();
        const QRgb grid = QColor(cache->chartLineColor).rgb();
        for (int y = plot.top(); y < plot.bottom(); y += 2) {
            for (int x = plot.left(); x < plot.right(); x += 2) {
                const QRgb pixel = image.pixel(x, y);
                drawn += pixel != background && pixel != grid;
            }
        }
        QVERIFY2(drawn > 100, qPrintable(QStringLiteral("pane %1").arg(i)));
    }
    painter.end();
    const QString name = QStringLiteral("intraday-panes-%1.png").arg(QTest::currentDataTag());
    QVERIFY(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
}

QTEST_MAIN(tst_IntradayRendering)
#include "tst_intradayrendering.moc"
