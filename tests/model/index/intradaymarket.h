#pragma once

// One trading day of the local server's synthetic market for the intraday pane tests: today's
// call-auction ticks and minutes, four history days, the quote, the volume ratios and the
// hot-money records; and a model set up over it as the intraday chart and its pane hand it over.

#include "fixtures/quotefixtures.h"
#include "fixtures/signalfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "model/index/quoteadaptddzfsmodel.h"
#include "model/index/trendindexmodel.h"
#include "model/qrr5daysadapter.h"
#include "model/secquoteadapter.h"
#include "model/trendadapter.h"

#include <QList>

#include <algorithm>

namespace IntradayTest {

using namespace Viroz;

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

inline QList<TrendDescModel> adapt(const QList<TrendDesc> &points, const QString &code)
{
    TrendAdapter adapter;
    QList<TrendDescModel> result;
    for (const TrendDesc &point : points)
        result.append(adapter.getTrendModel(point, code, 0));
    return result;
}

inline MarketDay marketDay()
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

// The pane's geometry: its size, the history days shown before today and the call-auction
// area's width (0 without it).
struct PaneLayout
{
    int width = 900;
    int height = 150;
    int historyDays = 0;
    double auctionWidth = 0;
    float leftMargin = 60;
    float rightMargin = 60;
};

// Hands model the day and the layout as the intraday chart and its pane do, computes it and
// places it for drawing.
inline void prepare(TrendIndexModel &model, const MarketDay &day, const PaneLayout &layout)
{
    const bool auction = layout.auctionWidth > 0;
    const float dayWidth
        = float(layout.width - layout.leftMargin - layout.rightMargin - layout.auctionWidth)
        / float(layout.historyDays + 1);
    const int tickCount = auction ? day.ticks.size() : 0;
    const QList<TrendDescModel> today
        = (auction ? day.ticks : QList<TrendDescModel>()) + day.minutes;

    model.openAutionTick = auction;
    model.autionWidth = layout.auctionWidth;
    model.trendTickCount = tickCount;
    model.hisDataDays = layout.historyDays;
    model.totalHisDays = 4;
    model.numberCurCells = 4;
    model.oneCurCellWidth = dayWidth / 4;
    model.oneHisCellWidth = dayWidth;
    model.volumeRatio = day.quote.volumeRatio;
    model.stockCode = day.code;
    model.setBaseQuoteInfo(day.quote);
    model.setGridCount(2);
    model.columnCount = 4;
    model.leftMargin = layout.leftMargin;
    model.rightMargin = layout.rightMargin;
    model.trendDesc = today;
    model.hisFVolume = day.ratios;
    model.setSelectIndex(-1);
    const int from = (4 - layout.historyDays) * TrendIndexModel::POINTS_PER_DAY;
    if (layout.historyDays > 0)
        model.calculateHis(day.history, from, day.history.size() - from);
    model.calculate(today, 0, TrendIndexModel::POINTS_PER_DAY);
    if (auto hotMoney = dynamic_cast<QuoteAdaptDDZFSModel *>(&model)) {
        hotMoney->calculateHis(
            day.hotMoneyHistory, (5 - layout.historyDays) * TrendIndexModel::POINTS_PER_DAY, 0);
        hotMoney->calculate(day.hotMoney, 0, 0);
        hotMoney->setSelectIndex(tickCount + day.hotMoney.size() - 1);
    }
    model.setChartPos(float(layout.width), float(layout.height));
}

} // namespace IntradayTest
