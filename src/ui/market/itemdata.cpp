/*
 * Compares cell records by value, builds the table font and registers the record type with Qt.
 */
#include "ui/market/itemdata.h"

namespace Viroz {

bool ItemData::operator==(const ItemData &other) const
{
    // A field left out here could change without the cell being repainted.
    return text == other.text && color == other.color && fontFamily == other.fontFamily
        && fieldId == other.fieldId && align == other.align && signalType == other.signalType
        && hasBackground == other.hasBackground && backgroundColor == other.backgroundColor;
}

QFont quoteTableFont(const QString &family)
{
    QFont font;
    font.setPixelSize(13);
    if (!family.isEmpty())
        font.setFamily(family);
    return font;
}

void registerItemDataType()
{
    // The initialiser of a local static runs once, on the first call.
    static const bool registered = [] {
        qRegisterMetaType<ItemData>("ItemData");
        QMetaType::registerEqualsComparator<ItemData>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace Viroz
