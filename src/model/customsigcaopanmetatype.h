#pragma once

// A strategy's trading signal travels from the strategy-pool model to its painter in a QVariant.

#include "domain/strategydetail.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Viroz::stCustomSigCaopan)
