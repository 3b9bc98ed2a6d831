#pragma once

// The market's rise/fall distribution (涨跌分布): the stocks of the latest point of a series in
// eleven change ranges from limit-down on the left to limit-up on the right, one bar each, with
// the range and its count as the tooltip of a bar.

#include "domain/marketbreadth.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;

namespace Viroz {

class PlateChangeStatView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BucketCount = 11;

    explicit PlateChangeStatView(QWidget *parent = nullptr);

    // Takes the series; its last point gives the counts, and the largest count the scale.
    void setValue(QList<ChangeStatDesc> series);
    // True, with the tooltip text set, when x lies on a bar (both edges included).
    bool isInPos(const QPoint &point);

    const std::array<int, BucketCount> &counts() const { return m_counts; }
    double scale() const { return m_scale; }
    float step() const { return m_step; }
    QString tipText() const { return m_tipText; }
    // The bar of a bucket in view pixels; empty while there is no scale.
    QRectF barRect(int bucket) const;

    // Where a bucket stands, counted in steps from the left margin.
    static int position(int bucket);
    static QString tipPrefix(int bucket);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<ChangeStatDesc> m_series;
    double m_scale = 0;
    float m_step = 0;
    std::array<int, BucketCount> m_counts {};
    QString m_tipText;
    QLabel *m_title = nullptr;
};

} // namespace Viroz
