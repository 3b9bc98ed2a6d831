/*
 * Holds two names and turns the instance name into a small JSON text; execute() returns the same
 * text as info() and changes nothing in the object.
 */
#include "action.h"

#include <utility>

namespace Viroz {

void Action::setDisplayName(std::string name)
{
    displayName = std::move(name);
}

void Action::setInstanceName(std::string name)
{
    instanceName = std::move(name);
}

std::string Action::getDisplayName() const
{
    return displayName;
}

std::string Action::getInstanceName() const
{
    return instanceName;
}

std::string Action::info() const
{
    return "{\"instance\":\"" + instanceName + "\"}";
}

std::string Action::execute() const
{
    return info();
}

} // namespace Viroz
