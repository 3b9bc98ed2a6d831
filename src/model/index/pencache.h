#pragma once

// The pens of one draw, one per colour, each built once. QPainter::setPen(QColor) builds a new
// pen on every call, and a draw that changes colour for every bar or segment spends more on
// that than on the drawing; use() hands the painter a pen it already holds, and none at all
// while the colour stays the same.
//
//     PenCache pens(painter);
//     for (const Bar &bar : bars) {
//         pens.use(bar.color);
//         painter->drawLine(...);
//     }
//
// Only pens of width 1, solid, with Qt's default cap and join: the same pixels as
// setPen(color). Nothing else may set the painter's pen while the cache is in use.

#include <QPen>
#include <QVarLengthArray>

class QPainter;

namespace Viroz {

class PenCache
{
public:
    explicit PenCache(QPainter *painter);

    void use(const QColor &color);

private:
    QPainter *m_painter;
    QVarLengthArray<QColor, 6> m_colors;
    QVarLengthArray<QPen, 6> m_pens;
    int m_current = -1;
};

} // namespace Viroz
