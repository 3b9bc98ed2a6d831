#pragma once

#include "domain/platechance.h"
#include "model/platechancetablemodel.h"

namespace Viroz {

// The plate-opportunity table of "getPlateChanceDataEx" rows: as TSSModel, with name and code
// columns and without the trading signal; sorts locally with SortPlateChance.
class TSSZZModel : public PlateChanceTableModel<StPlateChance>
{
    Q_OBJECT

public:
    explicit TSSZZModel(QObject *parent = nullptr);
};

} // namespace Viroz
