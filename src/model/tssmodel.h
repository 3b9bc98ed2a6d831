#pragma once

#include "domain/platechance.h"
#include "model/platechancetablemodel.h"

namespace Viroz {

// The plate-opportunity table of "getProPlateChance" rows: change, trend tags, trading signal,
// opportunity strength, limit-up count, money flow and size figures of each plate. Formats on
// every call; sorts locally with SortPlateChanceItem.
class TSSModel : public PlateChanceTableModel<ProPlateChanceItem>
{
    Q_OBJECT

public:
    explicit TSSModel(QObject *parent = nullptr);
};

} // namespace Viroz
