#pragma once

namespace Viroz {

// The common root of the stateless adapters that turn wire records into display records. Pages
// create an adapter on the stack whenever they need one.
class AbstractAdapter
{
public:
    AbstractAdapter() = default;
};

} // namespace Viroz
