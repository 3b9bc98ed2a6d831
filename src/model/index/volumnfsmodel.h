#pragma once

// The intraday volume pane: one bar per minute of the shown history days and of today, coloured
// by the price move from the minute before, and, with the call-auction area shown, each tick's
// matched volume rising from the bottom and its unmatched volume hanging from the top. Both
// sides carry volume scales that switch to the unit 万.

#include "model/index/indexpalette.h"
#include "model/index/trendindexmodel.h"

#include <QColor>

namespace Viroz {

struct VolumnBar
{
    double volumn = 0;
    // The price move from the minute before: 1 up, -1 down, 0 level (and the first minute).
    // The colour is the skin's at paint time, so a skin switch recolours the bars drawn.
    int move = 0;
};

struct AutionTickBar
{
    qint64 matchedVolumn = 0;
    qint64 sellVolumn = 0; // unmatched sell volume
    qint64 buyVolumn = 0; // unmatched buy volume
    int time = 0; // HHMMSS
};

class VolumnFSModel : public TrendIndexModel
{
public:
    // Below any volume: the scales read 0 until a calculation has seen a minute.
    static constexpr double UNSET_VOLUME = -2147483648.0;

    VolumnFSModel();

    // The colour a bar is painted in with the given skin palette.
    static QColor barColor(const VolumnBar &bar, const IndexPalette &palette);

    void draw(QPainter *painter, int from, int count) override;
    bool hasLegend() const override { return false; }
    QString getLeftScale(double y) override;
    QString getRightScale(double y) override;
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void calculateHis(QList<TrendDescModel> points, int from, int count) override;
    void drawLeftDelta(QPainter *painter) override;
    void drawRightDelta(QPainter *painter) override;
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    double autionMaxVolumn = UNSET_VOLUME;
    double unitValue = 10000.0;
    QList<TrendDescModel> historyPoints;
    QList<VolumnBar> volumnList;
    QList<AutionTickBar> autionTickList;

private:
    struct State
    {
        int count = 0;
        float lastPrice = 0;
        double maxValue = UNSET_VOLUME;
        double minValue = 0;
    };

    void push(const TrendDescModel &point);
    void _drawAutionTick(QPainter *painter, int from, int count);
    void _drawVolumn(QPainter *painter, int from, int count);
    void _drawLeftScale(QPainter *painter);
    void _drawRightScale(QPainter *painter);
    void drawScale(QPainter *painter, double topValue, bool left);
    int volumeDecimals(double divisor) const;

    State m_state;
    State m_beforeLast;
};

} // namespace Viroz
