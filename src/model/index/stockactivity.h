#pragma once

#include "model/index/bullbeartrendsigmodel.h"

#include <QPoint>
#include <QVector>

class QColor;
class QPainterPath;

namespace Viroz {

// "股性强弱": the "BUYSIG" value of every bar as filled areas between the curve and the strip's
// middle line, positive runs in the buy colour and negative runs in the sell colour, the sign
// change placed on the middle line between the two bars.
class StockActivity : public BullBearTrendSigModel
{
public:
    StockActivity();

    void calculate(QList<BullBearTrendSigParam> records, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<double> buySigList;
    QList<double> selSigList;
    QList<int> dateList;

protected:
    // What the hot-money activity strip does differently.
    struct Style
    {
        QString title;
        QString legendLabel;
        int labelGap;
        bool filled; // areas closed along the middle line and filled, or lines only
        bool keepOnEmpty; // an empty record list keeps the previous values
        bool upMarker; // a marker at every upward sign change
    };
    explicit StockActivity(const Style &style);

    virtual void drawActivity(
        QPainter *painter, QPainterPath *path, QVector<QPoint> points, const QColor &color);

private:
    Style m_style;
};

// "游资动向": the same runs as lines, with a marker at every upward change of sign.
class IdelCapital : public StockActivity
{
public:
    IdelCapital();

protected:
    void drawActivity(QPainter *painter, QPainterPath *path, QVector<QPoint> points,
        const QColor &color) override;
};

} // namespace Viroz
