/*
 * Walks a list of commands by an index and returns the JSON texts the commands give; an index
 * outside the list makes undo() and redo() return an empty string.
 */
#include "commandmanager.h"

#include "core/command.h"

namespace Viroz {

CommandManager::~CommandManager()
{
    currentIndex = -1;
}

void CommandManager::addCommand(Command *command)
{
    commands.push_back(command);
    ++currentIndex;
}

void CommandManager::setCurrentIndex(int index)
{
    currentIndex = index;
}

int CommandManager::getCurrentIndex() const
{
    return currentIndex;
}

std::string CommandManager::undo()
{
    const int count = static_cast<int>(commands.size());
    if (currentIndex < 1 || currentIndex >= count)
        return std::string();
    // Read before the index moves, since it describes the step being left: from index 2, info()
    // comes from command 2 and undo() from command 1.
    const std::string previous = commands[currentIndex]->info();
    --currentIndex;
    const std::string current = commands[currentIndex]->undo();
    return "{\"preCommand\":" + previous + ", \"command\":" + current + "}";
}

std::string CommandManager::redo()
{
    const int count = static_cast<int>(commands.size());
    if (currentIndex < 0 || currentIndex >= count - 1)
        return std::string();
    ++currentIndex;
    return commands[currentIndex]->redo();
}

} // namespace Viroz
