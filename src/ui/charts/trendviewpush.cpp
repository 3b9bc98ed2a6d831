// The intraday chart's live updates from pushed quotes.

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/logmanager.h"
#include "core/tracelog.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/klinebars.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendindicatorview.h"
#include "ui/charts/trendinfo.h"
#include "ui/charts/trendview.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

// What a push did to today's points.
enum class PushChange {
    None, // accepted, no point changed
    Rebuilt, // ticks or the first point: the panes recompute
    LastChanged, // the newest minute was overwritten
    Appended, // one or more minutes were added at the end
};

// The point a minute without pushes gets: the last price and average, no trade, the running
// totals kept.
TrendDescModel flatPointOf(const TrendDescModel &last, int minute)
{
    TrendDescModel point;
    point.time = minute;
    point.price = last.price;
    point.avgPrice = last.avgPrice;
    point.totalVolume = last.totalVolume;
    point.totalAmount = last.totalAmount;
    return point;
}

} // namespace

float TrendView::lineHigh() const
{
    float high = -2147483648.0f;
    for (int i = std::max(0, firstShownHisIndex()); i < hisTrendList.size(); ++i)
        high = std::max(high, hisTrendList.at(i).price);
    for (int i = std::clamp(trendTickCount, 0, int(trendList.size())); i < trendList.size(); ++i)
        high = std::max(high, trendList.at(i).price);
    return high;
}

void TrendView::clearChartForOpen()
{
    logmanager::instance()->logInfo(QStringLiteral("开盘前清空分时数据"));
    trendList.clear();
    // The new day has no trade yet: no latest price, no average.
    nowPrice = 0;
    averagePrice = 0;
    tickTrendList.clear();
    trendTickCount = 0;
    auctionTicksLoaded = false;
    refeedPanes(0);
    bottomView->setVLineVisible(false);
    vLine->hide();
    hLine->hide();
    if (!hideHoverPanel)
        hoverPanel->hide();
    priceLabel->hide();
    percentLabel->hide();
    timeLabel->hide();
    update();
}

void TrendView::refeedPanes(float volumeRatio)
{
    bottomView->clearTrendData();
    bottomView->setTrendTickCount(trendTickCount);
    bottomView->setTrendTickDesc(tickTrendList);
    bottomView->setTrendDesc(trendList, true);
    for (TrendIndicatorView *pane : bottomView->getPanes()) {
        pane->fVolumeRatio = volumeRatio;
        if (TrendIndexModel *model = pane->getModel())
            model->volumeRatio = volumeRatio;
        pane->setNeedsLayout();
        pane->update();
    }
}

void TrendView::refreshHoverForLast()
{
    if (!hoverPanel->isVisible() || selectOnHis || selectIndex != trendList.size() - 1)
        return;
    hoverPanel->colorList = getColorList(trendList.last(), todayPreClose);
    hoverPanel->valueList = getLabelList(trendList.last(), todayPreClose);
    hoverPanel->setNeedsDisplay();
}

QRect TrendView::priceColumnsRect(int index) const
{
    double x0 = sideMargin;
    double v = width() - 2 * sideMargin;
    if (openAutionTick) {
        x0 += autionWidth;
        v -= autionWidth;
    }
    const double cell = v / (hisDataDays * TrendIndexModel::POINTS_PER_DAY + 240);
    const int shown = std::max(0, int(hisTrendList.size()) - std::max(0, firstShownHisIndex()));
    const int i = shown + index - std::clamp(trendTickCount, 0, int(trendList.size()));
    const double x1 = pointX(i, x0, v);
    const double x = x1 - cell;
    // The segment into the previous point and the one into the newest, with the pen's width.
    const int left = int(std::floor(x - cell)) - 2;
    const int right = int(std::ceil(x1 + cell)) + 2;
    const int top = int(topMargin) - 2;
    const int bottom = int(std::ceil(topMargin + numberRows * rowHeight)) + 2;
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

void TrendView::quotePushed(SecQuote quote)
{
    pushRegion = QRegion();
    if (quote.sDtSecCode.size() < 4 || quote.sDtSecCode != dtSecCode)
        return;
    if (lastQuote.fNow == 0)
        lastQuote = quote;

    const QDateTime clock = ChinaTime::fromSecsSinceEpoch(quote.iTime);
    const int h = clock.time().hour();
    const int m = clock.time().minute();
    const int s = clock.time().second();
    const int M = m + 1;
    const int t = h * 60 + M;
    // A tick carries the clock time of its push, as the auction ticks of the reply do: one a
    // minute ahead would stand after the later ticks and be timed past the clock.
    const int K = 90000 + m * 100 + s;
    const QString price = QString::number(quote.fNow, 'g', 6);
    qCDebug(lcTrace).noquote() << (QStringLiteral(
        "行情推送-分时：%1:%2:%3;现价:%4;成交量:%5;集合竞价时间:%6;现价:%7")
                                       .arg(h)
                                       .arg(M)
                                       .arg(s)
                                       .arg(price)
                                       .arg(quote.lCurVolumn)
                                       .arg(t)
                                       .arg(price));

    if (trendList.size() >= 2) {
        const int lastTime = trendList.last().time;
        if (lastTime >= 571 && lastTime <= 89999 && lastTime > t) {
            // One reload request until new points arrive: pushes keep coming while the owner
            // reloads.
            if (!refreshPending) {
                refreshPending = true;
                qCDebug(lcTrace).noquote() << (QStringLiteral("刷新一次界面"));
                emit refreshData();
            }
            return;
        }
    }

    if (h == 9 && m == 0 && quote.fOpen == 0 && quote.fHigh == 0 && quote.fLow == 0) {
        // Every push before the auction says so: the chart is cleared once for the day, and
        // again only if points have come into it since.
        const bool holdsPoints
            = !trendList.isEmpty() || !tickTrendList.isEmpty() || trendTickCount != 0;
        if (holdsPoints || clock.date() != openClearedDay) {
            openClearedDay = clock.date();
            clearChartForOpen();
        }
        return;
    }
    if ((h == 9 && m < 15) || (h == 15 && m >= 1))
        return;
    if (t >= 691 && t <= 779)
        return;
    if (t > 900)
        return;
    if (!(t <= 565 || quote.lVolumn != lastQuote.lVolumn))
        return;

    // The scale and the line's extremes before the push: when neither moves, only the newest
    // columns, the header and the pane legends repaint.
    const TrendPriceScale scaleBefore = computeScale(nullptr, nullptr);
    const float highBefore = lineHigh();

    // A price widens the range; a range of 0 (a snapshot from before the first trade) holds none.
    if (quote.fNow > 0) {
        if (quote.fNow > maxPrice)
            maxPrice = quote.fNow;
        if (minPrice <= 0 || quote.fNow < minPrice)
            minPrice = quote.fNow;
    }
    if (!crossVisible || selectIndex == -1) {
        nowPrice = quote.fNow;
        averagePrice = quote.fAvgPrice;
    }
    qCDebug(lcTrace).noquote() << (QStringLiteral("分时界面的数据集合数量:")
        + QString::number(trendList.size()));

    // The day's figures so far. A minute takes what they gained since the figures before it,
    // never price × volume (an index's or a plate's price is a level in points), and its volume
    // counts lots for every kind of security, as the quote's does.
    const qint64 dayVolume = KlineBars::dayVolumeOf(quote, 1);
    const qint64 dayAmount = KlineBars::dayAmountOf(quote);
    const float average = quote.fAvgPrice != 0 ? quote.fAvgPrice : quote.fNow;

    const auto widen = [this](const TrendDescModel &point) {
        if (double(point.volume) > maxVolumn)
            maxVolumn = double(point.volume);
        const double p = point.price;
        if (p > scaleTop)
            scaleTop = p;
        if (p < 2 * refPrice - scaleTop)
            scaleTop = 2 * refPrice - p;
    };
    // A minute that follows the point before, whose totals are the day's figures before it; the
    // day's first minute follows none.
    const auto newPoint = [&](int time, const TrendDescModel *before) {
        TrendDescModel point;
        point.time = time;
        point.price = quote.fNow;
        point.avgPrice = average;
        point.volume = KlineBars::gained(dayVolume, before ? before->totalVolume : 0);
        point.amount = float(KlineBars::gained(dayAmount, before ? before->totalAmount : 0));
        point.totalVolume = dayVolume;
        point.totalAmount = dayAmount;
        point.buyVolume = quote.lOuterVolumn;
        point.sellVolume = quote.lInnerVolumn;
        return point;
    };
    // The newest point takes the push: the match of the call auction, which is all the day has
    // traded, or what the day gained since the same minute's figures.
    const auto updateLast = [&](bool sameMinute) {
        TrendDescModel &point = trendList.last();
        point.price = quote.fNow;
        point.avgPrice = average;
        if (sameMinute) {
            point.volume += KlineBars::gained(dayVolume, point.totalVolume);
            point.amount += float(KlineBars::gained(dayAmount, point.totalAmount));
        } else {
            point.volume = dayVolume;
            point.amount = float(dayAmount);
        }
        point.value6 = 0;
        point.totalVolume = dayVolume;
        point.totalAmount = dayAmount;
        point.buyVolume = quote.lOuterVolumn;
        point.sellVolume = quote.lInnerVolumn;
        widen(point);
        refreshHoverForLast();
    };
    // The day's opening point (09:30) from the call auction's match: the last tick, which the
    // match's push updated, or without one the quote's open with nothing traded before it.
    const auto openingPoint = [&](const TrendDescModel *match) {
        TrendDescModel point;
        if (match) {
            point = *match;
        } else {
            point.price = quote.fOpen > 0 ? quote.fOpen : quote.fNow;
            point.avgPrice = point.price;
        }
        point.time = 570;
        if (quote.fOpen > 0)
            point.price = quote.fOpen;
        return point;
    };
    const auto newTick = [&]() {
        TrendDescModel tick = newPoint(K, nullptr);
        if (quote.vBuyVolumn.size() >= 2 && quote.vBuyVolumn.at(1) > 0) {
            tick.totalVolume = quote.vBuyVolumn.at(0);
            tick.buyVolume = quote.vBuyVolumn.at(1);
            tick.sellVolume = 0;
        } else if (quote.vSellVolumn.size() >= 2 && quote.vSellVolumn.at(1) > 0) {
            tick.totalVolume = quote.vSellVolumn.at(0);
            tick.sellVolume = quote.vSellVolumn.at(1);
            tick.buyVolume = 0;
        } else {
            tick.totalVolume = quote.lVolumn;
            tick.buyVolume = 0;
            tick.sellVolume = 0;
        }
        return tick;
    };

    PushChange change = PushChange::None;
    int appended = 0;
    const bool auctionTime = t >= 555 && t <= 565;
    if (trendList.isEmpty()) {
        qCDebug(lcTrace).noquote() << (QStringLiteral("分时空图添加新点"));
        if (auctionTime) {
            qCDebug(lcTrace).noquote() << (QStringLiteral("进入分时空图的集合竞价判断"));
            trendList.append(newTick());
            trendTickCount = 1;
        } else if (t <= 570) {
            // A match before 09:30 opens the day's first position, the opening point.
            trendList.append(newPoint(570, nullptr));
        } else {
            // A minute of the session on an empty chart: the opening point stands before it, as
            // in the day's minutes of a reply, so that the minute is drawn where it belongs.
            const TrendDescModel opening = openingPoint(nullptr);
            trendList.append(opening);
            trendList.append(newPoint(t, &opening));
        }
        change = PushChange::Rebuilt;
    } else if (t <= 569) {
        qCDebug(lcTrace).noquote() << (QStringLiteral("快照时间小于570,进入集合竞价判断逻辑"));
        if (auctionTime) {
            qCDebug(lcTrace).noquote()
                << (QStringLiteral("快照时间处于9.15-9.25之间,属于集合竞价报价时间"));
            // Ticks stay in time order after the ticks held, before any minute point.
            const int at = std::clamp(trendTickCount, 0, int(trendList.size()));
            trendList.insert(at, newTick());
            ++trendTickCount;
            change = PushChange::Rebuilt;
        } else {
            qCDebug(lcTrace).noquote()
                << (QStringLiteral("快照时间处于9.25-9.30之间,属于集合竞价撮合时间"));
            updateLast(false);
            change
                = trendList.size() > trendTickCount ? PushChange::LastChanged : PushChange::Rebuilt;
        }
    } else {
        qCDebug(lcTrace).noquote() << (QStringLiteral("快照时间处于盘中交易时间"));
        const TrendDescModel last = trendList.last();
        const int lastPosition = trendMinutePosition(last.time);
        const int position = trendMinutePosition(t);
        if (last.time >= 90000) {
            // Only ticks so far: the minute opens the day's points. The call auction's match
            // folded into the last tick; a minute of the session follows it as the opening
            // point (09:30), or the first minute would stand alone, a line of one point that
            // draws nothing, at the opening point's place.
            qCDebug(lcTrace).noquote() << (QStringLiteral("分时数据新增"));
            const TrendDescModel *before = nullptr;
            TrendDescModel opening;
            if (t > 570) {
                opening = openingPoint(&last);
                trendList.append(opening);
                widen(opening);
                before = &opening;
            }
            const TrendDescModel point = newPoint(t, before);
            trendList.append(point);
            widen(point);
            change = PushChange::Rebuilt;
        } else if (last.time == t) {
            qCDebug(lcTrace).noquote() << (QStringLiteral("分时同分钟数据补全"));
            updateLast(true);
            change = PushChange::LastChanged;
        } else if (position > lastPosition && lastPosition >= 0) {
            qCDebug(lcTrace).noquote() << (QStringLiteral("分时数据新增"));
            const qint64 before = trendList.size() - 1;
            // Minutes without a push stay flat at the last price rather than joining the
            // neighbours with one long segment.
            for (int p = lastPosition + 1; p < position; ++p) {
                trendList.append(flatPointOf(last, trendPositionMinute(p)));
                ++appended;
            }
            const TrendDescModel point = newPoint(t, &last);
            trendList.append(point);
            ++appended;
            widen(point);
            change = PushChange::Appended;
            if (!selectOnHis && selectIndex == before) {
                selectIndex = trendList.size() - 1;
                moveToNext(true);
            }
        }
    }
    if (change != PushChange::None)
        refreshPending = false;

    const float ratio = quote.fVolumnRatio;
    pushRegion = QRegion();
    const TrendPriceScale scaleAfter = computeScale(nullptr, nullptr);
    const bool incremental = change == PushChange::LastChanged || change == PushChange::Appended
        || change == PushChange::None;
    if (!incremental) {
        refeedPanes(ratio);
        update();
        pushRegion = QRegion(rect());
        lastQuote = quote;
        return;
    }

    const QRect header = invalidateHeader();
    QRegion region = header;
    for (TrendIndicatorView *pane : bottomView->getPanes()) {
        bool whole = false;
        if (pane->fVolumeRatio != ratio) {
            pane->fVolumeRatio = ratio;
            if (TrendIndexModel *model = pane->getModel())
                model->volumeRatio = ratio;
            pane->setNeedsLayout();
            whole = true;
        }
        if (change == PushChange::LastChanged) {
            whole = pane->updateLastPoint(trendList.last()) || whole;
        } else if (change == PushChange::Appended) {
            for (int i = int(trendList.size()) - appended; i < trendList.size(); ++i)
                whole = pane->appendNewPoint(trendList.at(i)) || whole;
        }
        const QPoint offset = pane->mapTo(this, QPoint(0, 0));
        if (whole) {
            region += QRect(offset, pane->size());
            pane->update();
        } else if (change != PushChange::None) {
            const QRect legend = pane->legendRect();
            const QRect columns = pane->newestColumnsRect(int(trendList.size()) - 1);
            pane->update(legend);
            pane->update(columns);
            region += legend.translated(offset);
            region += columns.translated(offset);
        } else {
            region += pane->legendRect().translated(offset);
            pane->update(pane->legendRect());
        }
    }

    // The fill's gradient spans the line's height: a new high moves all of it.
    const bool fillMoved = CacheManager::instance()->skinId == 1 && lineHigh() != highBefore;
    if (scaleAfter != scaleBefore || fillMoved) {
        if (scaleAfter != scaleBefore)
            followCursor();
        update();
        pushRegion = QRegion(rect());
    } else {
        QRegion chart = header;
        if (change != PushChange::None) {
            const int newest = int(trendList.size()) - 1;
            for (int i = newest - appended; i <= newest; ++i)
                chart += priceColumnsRect(i);
        }
        update(chart);
        pushRegion = region + chart;
    }
    lastQuote = quote;
}

} // namespace Viroz
