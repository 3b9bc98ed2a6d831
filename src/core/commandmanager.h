#pragma once

#include <string>
#include <vector>

namespace Viroz {

class Command;

// A linear undo/redo history. Commands are not owned and stay with their creator.
class CommandManager
{
public:
    CommandManager() = default;
    ~CommandManager();

    // Appends at the end, whatever the current position, and moves the position up by one.
    void addCommand(Command *command);
    void setCurrentIndex(int index);
    int getCurrentIndex() const;

    // One step back: {"preCommand":<info of the left step>, "command":<undo of the new one>},
    // empty when there is no step back.
    std::string undo();
    // One step forward: the redo text of the new step, empty when there is none.
    std::string redo();

private:
    std::vector<Command *> commands;
    int currentIndex = -1;
};

} // namespace Viroz
