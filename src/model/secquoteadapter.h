#pragma once

#include "domain/secquote.h"
#include "model/abstractadapter.h"
#include "model/secquotemodel.h"

namespace Viroz {

class SecQuoteAdapter : public AbstractAdapter
{
public:
    // Wire fields 0 to 43 (the order book as copies), 201, and fields 0 to 12 of the further data.
    SecQuoteModel getSecQuoteModel(const SecQuote &quote) const;
};

} // namespace Viroz
