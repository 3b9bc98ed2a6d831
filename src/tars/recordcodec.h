#pragma once

// The codec of Record<Derived>. Include it only where a record's codec is to be compiled: see
// Record in tars/record.h.

#include "tars/record.h"

namespace Quelt::protocol {

template<typename Derived>
void Record<Derived>::write(BaseOutputStream &os) const
{
    writeFields(os, static_cast<const Derived &>(*this));
}

template<typename Derived>
void Record<Derived>::read(BaseInputStream &is)
{
    readFields(is, static_cast<Derived &>(*this));
}

} // namespace Quelt::protocol
