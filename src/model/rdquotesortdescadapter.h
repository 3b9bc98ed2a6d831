#pragma once

#include "domain/quotesortdesc.h"
#include "domain/secquote.h"
#include "model/abstractadapter.h"
#include "model/rdquotesortdescmodel.h"

#include <QList>

namespace Viroz {

class RDQuoteSortDescAdapter : public AbstractAdapter
{
public:
    // A new row with its display strings computed.
    RDQuoteSortDescModel getRDQuoteSortDescModel(const RDQuoteSortDesc &wire) const;
    // One row per wire row, same order.
    QList<RDQuoteSortDescModel> getRDQuoteSortDescModelList(
        const QVector<RDQuoteSortDesc> &wires) const;
    // Updates row in place from a pushed quote: the price, volume, value and further-data
    // figures; the current volume, capital flow, seal figures, limit prices, order counters, tags,
    // map and sub-records keep their values, and so does the name unless the quote carries one.
    // Recomputes the display strings.
    void getRDQuoteSortDescModel(RDQuoteSortDescModel &row, const SecQuote &quote) const;
    // The wire row of a quote row; the display strings are not carried.
    RDQuoteSortDesc toRDQuoteSortDesc(const RDQuoteSortDescModel &row) const;
};

} // namespace Viroz
