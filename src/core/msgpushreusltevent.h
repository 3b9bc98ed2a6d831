#pragma once

#include "core/event.h"

namespace Quelt::protocol {
class Message;
}

namespace Viroz {

// Result of the message-push subscription.
class MsgPushReusltEvent : public Event
{
public:
    // success is true only for a SubPushRsp whose result is 0; the record is not kept.
    explicit MsgPushReusltEvent(const Quelt::protocol::Message *record);

    Event *clone() const override;

    bool success = false;

private:
    MsgPushReusltEvent();
};

} // namespace Viroz
