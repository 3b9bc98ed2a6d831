#pragma once

#include "domain/SecInfo.pb.h"

#include <QDateTime>
#include <QString>

namespace Viroz {

// A watch-list entry as it is stored when a stock is first added: every price field -1 (no price
// known yet, which 0.0 could not tell apart), all flags off, both times and the comment's times
// set to now, and an empty comment present.
Rindo::ProSecInfo newProSecInfo(const QString &secCode, const QString &secName,
    qint64 now = QDateTime::currentSecsSinceEpoch());

} // namespace Viroz
