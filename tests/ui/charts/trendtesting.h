/*
 * Gives tests direct references to a TrendView's members and direct calls to its zoom steps, so a
 * state can be set up or checked without replaying the input that leads to it. The wrapper keeps
 * no state besides the chart's pointer, so a value written through it is at once the chart's own.
 * The free functions touch no chart: they build minute points, a whole day of them, and pushed
 * quotes, which the test then hands over itself.
 */
#pragma once

// Test access to the intraday chart's private state, and small builders of points and pushes.

#include "core/chinatime.h"
#include "domain/secquote.h"
#include "model/trenddescmodel.h"
#include "ui/charts/trendview.h"

#include <QLabel>

namespace Viroz {

// Does not own the chart, which must outlive this object and any reference taken from it.
class TrendViewTesting
{
public:
    explicit TrendViewTesting(TrendView *view)
        : v(view)
    { }

// The accessor returns a reference, so one call serves to read and to assign; assigning runs no
// setter and asks for no repaint. The type has to match the member's: a double & cannot bind to a
// float member, so a mismatch fails to compile.
#define VIROZ_TREND_FIELD(type, name)                                                              \
    type &name()                                                                                   \
    {                                                                                              \
        return v->name;                                                                            \
    }
    VIROZ_TREND_FIELD(QList<TrendDescModel>, trendList)
    VIROZ_TREND_FIELD(QList<TrendDescModel>, hisTrendList)
    VIROZ_TREND_FIELD(int, trendTickCount)
    VIROZ_TREND_FIELD(int, hisDataDays)
    VIROZ_TREND_FIELD(int, totalHisDays)
    VIROZ_TREND_FIELD(float, refPrice)
    VIROZ_TREND_FIELD(float, todayPreClose)
    VIROZ_TREND_FIELD(float, maxPrice)
    VIROZ_TREND_FIELD(float, minPrice)
    VIROZ_TREND_FIELD(float, nowPrice)
    VIROZ_TREND_FIELD(float, averagePrice)
    VIROZ_TREND_FIELD(double, cellWidth)
    VIROZ_TREND_FIELD(double, autionWidth)
    VIROZ_TREND_FIELD(double, rowHeight)
    VIROZ_TREND_FIELD(double, topMargin)
    VIROZ_TREND_FIELD(int, numberCells)
    VIROZ_TREND_FIELD(int, numberRows)
    VIROZ_TREND_FIELD(int, numberCurCells)
    VIROZ_TREND_FIELD(int, oneCurCellWidth)
    VIROZ_TREND_FIELD(int, oneHisCellWidth)
    VIROZ_TREND_FIELD(qint64, selectIndex)
    VIROZ_TREND_FIELD(bool, selectOnHis)
    VIROZ_TREND_FIELD(bool, crossVisible)
    VIROZ_TREND_FIELD(bool, openAutionTick)
    VIROZ_TREND_FIELD(bool, autionWasOpen)
    VIROZ_TREND_FIELD(bool, isStockIn)
    VIROZ_TREND_FIELD(bool, autionAllowed)
    VIROZ_TREND_FIELD(quint32, inducatorTypes)
    VIROZ_TREND_FIELD(double, maxVolumn)
    VIROZ_TREND_FIELD(SecQuote, lastQuote)
    VIROZ_TREND_FIELD(QString, stockName)
    VIROZ_TREND_FIELD(RDQuoteSortDescModel, baseData)
    VIROZ_TREND_FIELD(SecQuoteModel, baseQuote)
    VIROZ_TREND_FIELD(QList<QRR5DaysModel>, hisFVolumeList)
    VIROZ_TREND_FIELD(QList<CapitalDDZDesc>, capitalDDZList)
    VIROZ_TREND_FIELD(QList<CapitalAllDDZDesc>, capitalAllDDZList)
    VIROZ_TREND_FIELD(QList<CapitalDDZDesc>, capitalDDZHisList)
#undef VIROZ_TREND_FIELD

    QLabel *timeLabel()
    {
        return v->timeLabel;
    }
    QLabel *priceLabel()
    {
        return v->priceLabel;
    }
    QLabel *percentLabel()
    {
        return v->percentLabel;
    }
    QWidget *vLine()
    {
        return v->vLine;
    }
    QWidget *hLine()
    {
        return v->hLine;
    }
    QPushButton *button(TrendInducatorType type)
    {
        return v->buttonOf(type);
    }
    QAction *autionAction()
    {
        return v->autionAction;
    }
    QAction *myStockAction()
    {
        return v->myStockAction;
    }
    QPushButton *optionButton()
    {
        return v->optionButton;
    }
    void zoomIn()
    {
        v->_zoomIn();
    }
    void zoomOut()
    {
        v->_zoomOut();
    }

private:
    TrendView *v;
};

namespace TrendTesting {

// A minute point of today; time is the minute number.
inline TrendDescModel minute(int time, float price, float average = 0, qint64 volume = 100)
{
    TrendDescModel point;
    point.time = time;
    point.price = price;
    // An average of 0 means none was given and takes the price: minute(570, 10.5) has an average
    // of 10.5.
    point.avgPrice = average == 0 ? price : average;
    point.volume = volume;
    return point;
}

// A whole day of 241 minutes from 570, at a constant price unless step is given.
inline QList<TrendDescModel> day(float price, float preClose = 0, float step = 0)
{
    QList<TrendDescModel> points;
    for (int i = 0; i < 241; ++i) {
        // Minutes count from midnight and skip the lunch break: i = 0 gives 570 (9:30), 120 gives
        // 690 (11:30), 121 gives 781 (13:01) and 240 gives 900 (15:00).
        const int time = i <= 120 ? 570 + i : 660 + i;
        // No average is passed, so it follows the price at each step.
        TrendDescModel point = minute(time, price + step * i);
        point.preClose = preClose;
        points.append(point);
    }
    return points;
}

// A pushed quote of code at the China time hh:mm:ss of 2020-08-13.
inline SecQuote push(
    const QString &code, int hh, int mm, int ss, float price, qint64 volume, qint64 current = 10)
{
    SecQuote quote;
    quote.sDtSecCode = code;
    // One price fills all five fields, so a test that needs a high or low apart from it sets that
    // on the returned quote.
    quote.fNow = price;
    quote.fOpen = price;
    quote.fHigh = price;
    quote.fLow = price;
    quote.fAvgPrice = price;
    quote.lVolumn = volume;
    quote.lCurVolumn = current;
    // Volume counts lots of 100, as iLotSize says, so the two must change together: 50 lots at 10
    // make 50000.
    quote.fAmount = float(volume) * price * 100;
    quote.iLotSize = 100;
    quote.iTime = int(ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(hh, mm, ss)));
    return quote;
}

} // namespace TrendTesting
} // namespace Viroz
