/*
 * Adapts an Action to the Command interface: undo() and redo() both execute the same action, and
 * without one the three methods return an empty string.
 */
#include "historycommand.h"

#include "core/action.h"

namespace Viroz {

HistoryCommand::HistoryCommand(Action *action)
    : action(action)
{ }

std::string HistoryCommand::info()
{
    return action ? action->info() : std::string();
}

std::string HistoryCommand::undo()
{
    return action ? action->execute() : std::string();
}

std::string HistoryCommand::redo()
{
    return action ? action->execute() : std::string();
}

} // namespace Viroz
