#pragma once

#include <string>

namespace Viroz {

// One step of a CommandManager history; each operation answers a short JSON text.
class Command
{
public:
    virtual ~Command() = default;

    virtual std::string info() = 0;
    virtual std::string undo() = 0;
    virtual std::string redo() = 0;
};

} // namespace Viroz
