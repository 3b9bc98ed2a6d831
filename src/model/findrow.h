#pragma once

#include <QList>
#include <QString>

namespace Viroz {

// The row whose field (code or name) holds text, trying hintRow first; -1 at once for a hint at
// or beyond the rows. The tables' findStockByCode and findStockByName.
template<typename Row>
int findRow(const QList<Row> &rows, const QString &text, int hintRow, QString Row::*field)
{
    if (hintRow >= rows.size())
        return -1;
    if (hintRow >= 0 && rows.at(hintRow).*field == text)
        return hintRow;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).*field == text)
            return i;
    }
    return -1;
}

} // namespace Viroz
