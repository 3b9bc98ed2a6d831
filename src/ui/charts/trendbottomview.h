#pragma once

// The stack of up to five intraday indicator panes under the intraday chart, all of one height.
// The volume pane goes on top, every other pane at the bottom; a sixth pane drops the bottom one
// and reports its type. It passes data, cursor and geometry on to every pane.

#include "model/index/trendindexmodel.h"
#include "model/qrr5daysmodel.h"
#include "model/trenddescmodel.h"

#include <QList>
#include <QWidget>

namespace Viroz {

class TrendIndicatorView;

class TrendBottomView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MAX_PANES = 5;

    explicit TrendBottomView(QWidget *parent = nullptr);
    // A stack holding one pane of the type, neither shown nor laid out.
    TrendBottomView(TrendInducatorType type, QWidget *parent = nullptr);

    void pushInducator(TrendIndicatorView *pane);
    // Replaces the pane at position by pane; a position outside the stack changes nothing.
    void pushInducatorFromKeyBoard(TrendIndicatorView *pane, int position);
    void popInducator(TrendInducatorType type);
    const QList<TrendIndicatorView *> &getPanes() const { return panes; }

    void setNeedsLayout(int width, int height);

    // Pass-through operations, applied to every pane in order.
    void setTotalHisDays(int days);
    void setStockNameAndCode(const QString &name, const QString &code);
    void setOpenAutionTick(bool open);
    void setHisDataDyas(int days);
    void setTrendHisDesc(const QList<TrendDescModel> &list);
    void setTrendDesc(const QList<TrendDescModel> &list, bool keepNewest);
    void setDrawCandleIndex(long index);
    void setVLineVisible(bool visible);
    void setVLineGeometry(int x);
    void setSelectedCandleIndex(long index);
    void setAutionWidth(double width);
    void setTrendTickCount(int count);
    void setNumberCurCells(int cells);
    void setOneCurCellWidth(float width);
    void setOneHisCellWidth(float width);
    void setTrendTickDesc(const QList<TrendDescModel> &list);
    void setFVolumeRaio(float ratio);
    void setHisFVolume(const QList<QRR5DaysModel> &list);
    void setDrawCount(long count);
    void reCalculate();
    void clearTrendData();

    QList<TrendDescModel> ticks;
    bool openAutionTick = false;
    int hisDataDays = 0;
    int totalHisDays = 4;
    double autionWidth = 0;
    int trendTickCount = 0;
    // True in the full-page chart: clicks may select a pane.
    bool panesSelectable = false;
    // The cursor as the panes show it, which a pane pushed later takes too: the selected point
    // (-1 for none, the legends then read the newest point) and whether the vertical line shows.
    long selectedIndex = -1;
    bool vLineVisible = false;

signals:
    void hideInducatorType(Viroz::TrendInducatorType type);

public slots:
    void clearViewState();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void attach(TrendIndicatorView *pane);
    // A pane coming into the stack takes the cursor of the others.
    void takeCursor(TrendIndicatorView *pane) const;
    void release(TrendIndicatorView *pane);
    void layoutPanes();

    QList<TrendIndicatorView *> panes;
};

} // namespace Viroz
