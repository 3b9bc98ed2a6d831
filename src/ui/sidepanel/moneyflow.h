#pragma once

// The capital flow of one security in four order-size classes (超大单, 大单, 中单, 小单): one bar
// per class on a common base line, rising for a net inflow and hanging for a net outflow, with
// the net amount under it. It paints only what it was last given.

#include "model/rdquotesortdescmodel.h"

#include <QWidget>

#include <array>

class QLabel;

namespace Viroz {

class MoneyFlow : public QWidget
{
    Q_OBJECT

public:
    explicit MoneyFlow(QWidget *parent = nullptr);

    // Takes the row's eight flow amounts; the largest net sets the scale. A row without any (no
    // continuous trade yet) has no flow: its nets read "--".
    void setStockBaseData(RDQuoteSortDescModel row);
    // Takes the current skin's colours for its title.
    void reloadStyle();

    // Inflow minus outflow of the super-large, large, medium and small orders.
    const std::array<double, 4> &nets() const { return m_nets; }
    // Whether the last row given had any flow.
    bool flowed() const { return m_flowed; }
    double scale() const { return m_scale; }
    float barWidth() const { return m_barWidth; }
    // The bar of a class in view pixels; empty for a net of 0.
    QRectF barRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::array<double, 4> m_nets {};
    bool m_flowed = false;
    double m_scale = 0;
    float m_barWidth = 0;
    QLabel *m_title = nullptr;
};

} // namespace Viroz
