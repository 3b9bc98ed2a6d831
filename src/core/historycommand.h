#pragma once

#include "core/command.h"

namespace Viroz {

class Action;

// A history step that returns to the instance its action names.
class HistoryCommand : public Command
{
public:
    HistoryCommand() = default;
    // The action is not owned.
    explicit HistoryCommand(Action *action);

    std::string info() override;
    std::string undo() override;
    std::string redo() override;

private:
    Action *action = nullptr;
};

} // namespace Viroz
