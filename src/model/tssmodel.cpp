/*
 * Builds the table by passing the parent to its ProPlateChanceItem template base.
 */
#include "model/tssmodel.h"

namespace Viroz {

TSSModel::TSSModel(QObject *parent)
    : PlateChanceTableModel<ProPlateChanceItem>(parent)
{ }

} // namespace Viroz

#include "moc_tssmodel.cpp"
