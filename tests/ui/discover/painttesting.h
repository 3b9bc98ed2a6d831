#pragma once

// Texts as the discover views draw them, from the recording paint device: the runs a font
// fallback splits one drawText call into are joined again, while texts drawn on one base line
// by separate calls (a price and its change beside it) stay apart.

#include "common/recordingpaintdevice.h"

#include <QFontMetricsF>
#include <QWidget>

namespace Viroz::PaintTesting {

inline QVector<RecordedOp> joinedTexts(const RecordingPaintDevice &device)
{
    QVector<RecordedOp> result;
    qreal end = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const bool continues = !result.isEmpty()
            && qFuzzyCompare(result.last().point.y(), op.point.y())
            && qAbs(op.point.x() - end) < 1.0;
        if (continues)
            result.last().text += op.text;
        else
            result.append(op);
        end = op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
    }
    return result;
}

// The texts widget paints, with its children.
inline QVector<RecordedOp> recordTexts(QWidget &widget)
{
    RecordingPaintDevice device(widget.size());
    {
        QPainter painter(&device);
        widget.render(&painter);
    }
    return joinedTexts(device);
}

inline RecordedOp findText(const QVector<RecordedOp> &texts, const QString &text)
{
    for (const RecordedOp &op : texts) {
        if (op.text == text)
            return op;
    }
    return RecordedOp();
}

} // namespace Viroz::PaintTesting
