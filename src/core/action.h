#pragma once

#include <string>

namespace Viroz {

// Names the object instance that a history step returns to.
class Action
{
public:
    void setDisplayName(std::string name);
    void setInstanceName(std::string name);
    std::string getDisplayName() const;
    std::string getInstanceName() const;

    // {"instance":"<instance name>"}
    std::string info() const;
    std::string execute() const;

private:
    std::string displayName;
    std::string instanceName;
};

} // namespace Viroz
