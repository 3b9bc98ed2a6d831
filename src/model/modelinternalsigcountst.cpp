#include "model/modelinternalsigcountst.h"

namespace Viroz {
namespace ModelInternal {

SigCountSt &SigCountSt::operator=(const Viroz::SigCountSt &wire)
{
    count1 = wire.iSigCount1;
    count2 = wire.iSigCount2;
    return *this;
}

Viroz::SigCountSt SigCountSt::toJce() const
{
    Viroz::SigCountSt wire;
    wire.iSigCount1 = count1;
    wire.iSigCount2 = count2;
    return wire;
}

} // namespace ModelInternal
} // namespace Viroz
