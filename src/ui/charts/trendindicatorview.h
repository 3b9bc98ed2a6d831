#pragma once

// One indicator pane under the intraday chart. It owns one intraday indicator model, chosen by a
// TrendInducatorType bit, hands it today's minutes, the history days and the side series, lets it
// compute and paint, and shows a horizontal cursor line with the values of its height while the
// mouse moves over it. The vertical cursor line is placed by the chart through the pane stack.

#include "domain/capitalddz.h"
#include "domain/secquote.h"
#include "model/index/trendindexmodel.h"
#include "model/qrr5daysmodel.h"
#include "model/secquotemodel.h"
#include "model/trenddescmodel.h"
#include "ui/charts/trendgridkey.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QLabel;

namespace Viroz {

// No indicator chosen yet.
constexpr quint32 TREND_INDUCATOR_NONE = 0x80000000u;

class TrendIndicatorView : public QWidget
{
    Q_OBJECT

public:
    explicit TrendIndicatorView(QWidget *parent = nullptr);
    ~TrendIndicatorView() override;

    // Stores the type; the first type of the table creates the pane's model, which it keeps.
    void setInducatorType(TrendInducatorType type);
    // The pane's bit; TREND_INDUCATOR_NONE before a type was given.
    quint32 getInducatorType() const { return inducatorType; }
    TrendIndexModel *getModel() const { return model; }

    // Data setters that recompute.
    void setTrendDesc(QList<TrendDescModel> list, bool keepNewest);
    void setTrendHisDesc(QList<TrendDescModel> list);
    void setHisFVolume(QList<QRR5DaysModel> list);
    void setFVolumeRaio(float ratio);

    // Data setters that only store.
    void setCapitalDDZDesc(QList<CapitalDDZDesc> list);
    void setCapitalAllDDZDesc(QList<CapitalAllDDZDesc> list);
    void setCapitalDDZHisDesc(QList<CapitalDDZDesc> list);
    void setCapitalAllDDZHisDesc(QList<CapitalAllDDZDesc> list);
    void setTrendTickDesc(QList<TrendDescModel> list);
    void setBaseQuoteInfo(const SecQuoteModel &quote);
    void setStockNameAndCode(const QString &name, const QString &stockCode);

    // Model parameters; ignored without a model.
    void setHands(int hands);
    void setOpenAutionTick(bool open);
    void setAutionWidth(double width);
    void setTrendTickCount(int count);
    void setNumberCurCells(int cells);
    void setOneCurCellWidth(float width);
    void setOneHisCellWidth(float width);
    void setTotalHisDays(int days);
    void setHisDataDyas(int days);

    // Cursor.
    void setVLineGeometry(int x);
    void setVLineVisible(bool visible);
    bool isVLineVisible() const;
    void setSelectedCandleIndex(long index);

    void setNeedsLayout();
    void setNeedsDisplay();
    void clearData();
    void setFullscreen();

    double getDrawHeight() const { return height() - topMargin; }
    int getNumberOfCounts() const { return rows; }
    double getShowMaxValue() const;
    double getShowMinValue() const;

    // Pushed minutes: the newest minute changed, or a new one began. The model updates its
    // series in place; the return value tells whether its value scale moved, in which case the
    // whole pane must repaint.
    bool updateLastPoint(const TrendDescModel &point);
    bool appendNewPoint(const TrendDescModel &point);
    // The band of the legend (title and values) at the top of the pane; empty for a pane
    // without one.
    QRect legendRect() const;
    // The columns of today's points index − 1 and index (indexes counted with the ticks, as in
    // the chart's list), to repaint after a push.
    QRect newestColumnsRect(int index) const;

    // Whether widget's styled background (its style sheet's or the one it inherits) covers
    // it opaquely; a border alone leaves the parent showing through.
    static bool hasOpaqueStyledBackground(QWidget *widget);
    // The style sheets that reach widget: the application's and those of widget and its
    // ancestors.
    static QString styleSheetChain(const QWidget *widget);

    int totalHisDays = 0;
    int leftMargin = 60;
    int rightMargin = 60;
    int topMargin = 20;
    int hisDataDays = 0;
    int rows = 0;
    int columns = 0;
    qint64 drawCount = 241;
    qint64 selectedIndex = -1;
    qint64 startIndex = 0;
    QList<TrendDescModel> points;
    QList<TrendDescModel> hisPoints;
    QString code;
    QList<CapitalAllDDZDesc> capitalAllDDZ;
    QList<CapitalDDZDesc> capitalDDZ;
    QList<CapitalDDZDesc> capitalDDZHis;
    QList<CapitalAllDDZDesc> capitalAllDDZHis;
    QList<QRR5DaysModel> hisFVolumes;
    float fVolumeRatio = 0;
    bool selected = false;
    bool selectable = false;

signals:
    void clearViewState();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool scaleMoved(double maxBefore, double minBefore) const;

    // The styled background with the grid lines, painted once for a size, device pixel ratio,
    // style and grid layout; scale labels and series go over it at every paint.
    TrendGridKey gridKey() const;
    const QPixmap &gridLayer();

    TrendIndexModel *model = nullptr;
    quint32 inducatorType = TREND_INDUCATOR_NONE;
    TrendGridKey m_gridKey;
    // Null when the styled background lets the parent show through: the pane then paints
    // background and grid directly.
    QPixmap m_gridLayer;
    bool fullscreen = false;
    QRect savedGeometry;
    QWidget *hLine = nullptr;
    QWidget *vLine = nullptr;
    QLabel *leftLabel = nullptr;
    QLabel *rightLabel = nullptr;
};

} // namespace Viroz
