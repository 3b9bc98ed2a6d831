#pragma once

#include <QFont>
#include <QMetaType>
#include <QString>

namespace Viroz {

// The display record of one quote-table cell, kept in its item under ItemDataRole. Writers fill
// it when a row or a push arrives; the cell painter only reads it.
struct ItemData
{
    QString text; // a figure, "--", a row number, "rise:flat:fall", or name and code on two lines
    QString color; // text colour name
    QString fontFamily; // empty: the default family
    int fieldId = 0; // SEC_QUOTE_PCSORT_FIELD of the column; picks the way the cell is drawn
    int align = 0; // 0 left, 1 centre, anything else right; always vertically centred
    int signalType = 0; // icon of the trend-signal columns 56 and 57
    bool hasBackground = false; // change-percent column: a box behind the text
    QString backgroundColor;

    bool operator==(const ItemData &other) const;
    bool operator!=(const ItemData &other) const { return !(*this == other); }
};

// Qt::UserRole + 1.
constexpr int ItemDataRole = 257;

// The quote table's 13-pixel font (the size the column widths are made for), in the family
// given or the default one.
QFont quoteTableFont(const QString &family = QString());

// Registers ItemData with the meta-type system under its name, with its comparison, so that
// storing an unchanged record changes nothing and repaints nothing; safe to call often.
void registerItemDataType();

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::ItemData)
