#pragma once

// One indicator pane under the candle pane of the K-line panel. It owns the model of its
// indicator bit (an ordinary indicator computed from bars, a signal strip computed from signal
// lists, or a width series), lays it out, lets it compute over the visible bars and paint, and
// shows a vertical cursor line at the selected bar. The week and month trend-line panes hold
// their own bars and follow the chart's cursor by date.

#include "domain/bullbeartrend.h"
#include "domain/capitalddz.h"
#include "domain/hshkholding.h"
#include "domain/widthindicator.h"
#include "model/klinebarsource.h"
#include "model/klinedescmodel.h"
#include "model/secquotemodel.h"

#include <QList>
#include <QMap>
#include <QRegion>
#include <QWidget>

namespace Viroz {

class BullBearTrendSigModel;
class KLineIndexModel;
class WidthModel;
class BullBearPeriodBS;

class KlineIndicatorView : public QWidget
{
    Q_OBJECT

public:
    explicit KlineIndicatorView(QWidget *parent = nullptr);
    ~KlineIndicatorView() override;

    void setInducatorType(quint32 type);

    void setKLineDesc(const QVector<KlineDescModel> &list, bool keepPosition);
    void setBullBearTrendSignalList(const QList<BullBearTrendSigParam> &list);
    void setBullBearTrendSignal2List(const QList<BullBearTrendSigParam> &list);
    void setBullBearTrendSignal3List(const QList<BullBearTrendSigParam> &list);
    void setCapitalAllDDZDesc(const QList<CapitalAllDDZDesc> &list);
    void setCapitalDDZDesc(const QList<CapitalDDZDesc> &list);
    void setWidthIndicatorList(const QList<WidthIndicatorVlaue> &list);
    void setHoadStockList(const QList<HSHKPositionKline> &list);

    void setBaseQuoteInfo(const SecQuoteModel &quote);
    void setHands(int hands);
    void setSigType(const QMap<int, int> &types);
    void setBullBearPeriodList(const QList<BullBearPeriodBS> &list);
    void setBullBearTrendParam(const QList<BullBearTrendSigParam> &list);

    void setSelectedCandleIndex(long index);
    void setSpecialCandleIndex(long long date);
    void setVLineGeometry(int unused = 0);
    void setVLineVisible(bool visible);

    void setNeedsLayout();
    // The legend's lines for a pane this wide: 2 where a volume pane's total and averages of
    // four-digit figures would not fit after its title, else 1.
    int legendRowsFor(int width) const;
    // Takes the legend's lines: with 2 the legend goes on under the title, and the plot starts
    // a line lower (topMargin). Only a volume pane takes a second line.
    void setLegendRows(int rows);
    void setNeedsDisplay();
    void clearData();
    void clearBullBearData();
    void setFullscreen();

    // A pushed bar: the model follows incrementally when only the newest bar changed or one was
    // appended, else recomputes. Returns the region to repaint: the two newest columns and the
    // legend line while the range stays, the whole pane otherwise.
    QRegion pushBars(const QVector<KlineDescModel> &list);
    // The chart's list, read in place whenever it is handed over.
    void setBarOwner(const QVector<KlineDescModel> *owner) { m_bars.setOwner(owner); }
    const QVector<KlineDescModel> &bars() const { return m_bars.list(); }

    double getDrawHeight() const { return rows * rowHeight; }
    int getNumberOfCounts() const { return rows; }
    double getShowMaxValue() const;
    double getShowMinValue() const;
    KLineIndexModel *mainModel() const { return model; }

    QWidget *vLine = nullptr;
    WidthModel *widthModel = nullptr;
    KLineIndexModel *model = nullptr;
    BullBearTrendSigModel *signalModel = nullptr;
    quint32 inducatorType = 0x80000000u;
    bool fullscreen = false;
    int savedGeometry[4] = { 0, 0, 0, 0 };
    int leftMargin = 10;
    int rightMargin = 60;
    static constexpr int kTopMargin = 20;
    int topMargin = kTopMargin;
    double drawWidth = 0;
    double rowHeight = 0;
    int rows = 0;
    float candleWidth = 8.0f;
    float candleSpace = 2.0f;
    qint64 drawCount = 0;
    qint64 selectedIndex = -1;
    qint64 startIndex = 0;
    QList<BullBearTrendSigParam> signalList;
    QList<BullBearTrendSigParam> signal2List;
    QList<BullBearTrendSigParam> signal3List;
    QList<CapitalAllDDZDesc> capitalAllDDZ;
    QList<CapitalDDZDesc> capitalDDZ;
    QList<WidthIndicatorVlaue> widthValues;
    QList<HSHKPositionKline> holdings;
    bool selected = false;

    bool isPeriodType() const { return inducatorType == 0x10000 || inducatorType == 0x20000; }
    bool isSignalType() const
    {
        return inducatorType == 0x1000 || inducatorType == 0x2000 || inducatorType == 0x4000
            || inducatorType == 0x80000;
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void computeDrawCount();
    int lineX() const;

    KlineBarSource m_bars;
};

} // namespace Viroz
