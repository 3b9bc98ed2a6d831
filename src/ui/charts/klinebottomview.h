#pragma once

// The stack of up to five K-line indicator panes under the candle pane, all of equal height,
// top to bottom in the order they were added; those that do not keep their least height in the
// stack are hidden. The chart forwards bars, signal series, zoom,
// scroll and cursor through it; the stack reports a pane it dropped by itself with
// hideInducatorType.

#include "core/seccodemodel.h"
#include "domain/bullbeartrend.h"
#include "model/klinedescmodel.h"
#include "ui/charts/klineindicatorview.h"

#include <QList>
#include <QWidget>

namespace Viroz {

class KlineBottomView : public QWidget
{
    Q_OBJECT

public:
    explicit KlineBottomView(QWidget *parent = nullptr);
    KlineBottomView(quint32 type, QWidget *parent);

    static constexpr int MAX_PANES = 5;

    void pushInducator(KlineIndicatorView *pane);
    void pushInducatorFromKeyBoard(KlineIndicatorView *pane, int position);
    void popInducator(quint32 type);
    void clearIndicatorData();

    void setIndexChecked(int x, int y);
    void clearIndexChecked();

    void setSecCode(const SecCodeModel &model);
    void setNeedsLayout(int width, int height);
    // The panes shown, the first ones of panes.
    int shownPaneCount() const;

    void setKLineDesc(const QVector<KlineDescModel> &list, bool keepPosition);
    void setBullBearTrendSignalList(const QList<BullBearTrendSigParam> &list);
    void setDrawCandleIndex(long index);
    void setSpecialCandleIndex(long long date);
    void setSelectedCandleIndex(long index);
    void setVLineGeometry(int x);
    void setVLineVisible(bool visible);
    void setCandleWidth(float width);
    void setCandleSpace(float space);
    void setDrawCount(long count);
    void reCalculate();
    void clearKlineData();
    void clearBullBearData();

    QList<KlineIndicatorView *> panes;
    SecCodeModel secCodeModel;

signals:
    void hideInducatorType(quint32 type);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanes();
    void markPane(KlineIndicatorView *pane);
    int handsFor() const;
};

} // namespace Viroz
