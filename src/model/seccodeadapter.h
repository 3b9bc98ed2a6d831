#pragma once

#include "core/seccodemodel.h"
#include "domain/secinfo.h"
#include "model/abstractadapter.h"

namespace Viroz {

class SecCodeAdapter : public AbstractAdapter
{
public:
    // An empty record with the code, market and type of the wire code record.
    SecCodeModel getSecQuoteModel(const SecCode &code) const;
};

} // namespace Viroz
