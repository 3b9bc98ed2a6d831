#pragma once

// Finding a drawn text among recorded painter operations. A text whose characters come from
// more than one font (digits and Chinese, for instance) is recorded as consecutive runs on one
// base line; they are joined here.

#include "common/recordingpaintdevice.h"

#include <QString>
#include <QVector>

namespace SidePanelTexts {

// Whether the runs from index i on spell the text, on one base line.
inline bool spellsAt(const QVector<RecordedOp> &ops, int i, const QString &text)
{
    QString joined;
    for (int j = i; j < ops.size() && ops.at(j).kind == RecordedOp::Text
         && ops.at(j).point.y() == ops.at(i).point.y() && joined.size() < text.size();
         ++j)
        joined += ops.at(j).text;
    return joined == text;
}

// The first run of the text drawn whole, or null.
inline const RecordedOp *findText(const QVector<RecordedOp> &ops, const QString &text)
{
    for (int i = 0; i < ops.size(); ++i) {
        if (ops.at(i).kind == RecordedOp::Text && spellsAt(ops, i, text))
            return &ops.at(i);
    }
    return nullptr;
}

// The text drawn whole from the point, or null.
inline const RecordedOp *findTextAt(
    const QVector<RecordedOp> &ops, const QString &text, const QPointF &point)
{
    for (int i = 0; i < ops.size(); ++i) {
        if (ops.at(i).kind == RecordedOp::Text && ops.at(i).point == point
            && spellsAt(ops, i, text))
            return &ops.at(i);
    }
    return nullptr;
}

} // namespace SidePanelTexts
