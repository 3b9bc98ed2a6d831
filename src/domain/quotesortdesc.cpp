#include "domain/quotesortdesc.h"

#include "tars/recordcodec.h"

Viroz::RDQuoteSortDesc::~RDQuoteSortDesc() = default;

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::RDQuoteLeadCode>;
template class Quelt::protocol::Record<Viroz::RDQuoteSortDesc>;
