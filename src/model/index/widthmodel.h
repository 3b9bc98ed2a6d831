#pragma once

#include "domain/widthindicator.h"
#include "model/index/baseindexmodel.h"

namespace Viroz {

// The market-width panes: one value per bar on a fixed 0 … 100 scale, drawn red where it rises
// from below 20 and green where it falls from above 80. Value i belongs to bar i.
class WidthModel : public BaseIndexModel
{
public:
    void setLabel(const QString &text) { label = text; }
    // An empty list keeps the previous values.
    void calculate(QList<WidthIndicatorVlaue> values, int from, int count);
    void draw(QPainter *painter, int from, int count) override;

    QList<WidthIndicatorVlaue> widthList;
    QString label;
};

} // namespace Viroz
