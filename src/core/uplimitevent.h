#pragma once

#include "core/event.h"

namespace Viroz {

// A limit-up/limit-down display setting was saved: settingType 2 is the highlighting in the
// lists, 3 the switch of the quote side panel.
class UplimitEvent : public Event
{
public:
    UplimitEvent();

    Event *clone() const override;

    bool enabled = true;
    int settingType = 0;
};

} // namespace Viroz
