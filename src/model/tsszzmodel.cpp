/*
 * Builds the table by passing the parent to its StPlateChance template base.
 */
#include "model/tsszzmodel.h"

namespace Viroz {

TSSZZModel::TSSZZModel(QObject *parent)
    : PlateChanceTableModel<StPlateChance>(parent)
{ }

} // namespace Viroz

#include "moc_tsszzmodel.cpp"
