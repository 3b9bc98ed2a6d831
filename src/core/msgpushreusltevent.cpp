/*
 * Reduces the reply to one flag at construction, so a clone has only that flag to copy.
 */
#include "msgpushreusltevent.h"

#include "domain/pushmessage.h"

namespace Viroz {

MsgPushReusltEvent::MsgPushReusltEvent(const Quelt::protocol::Message *record)
    : Event(MsgPushResult)
{
    // A null record or one of another type casts to null and counts as failure.
    const auto *rsp = dynamic_cast<const SubPushRsp *>(record);
    success = rsp && rsp->iRet == 0;
}

MsgPushReusltEvent::MsgPushReusltEvent()
    : Event(MsgPushResult)
{ }

Event *MsgPushReusltEvent::clone() const
{
    auto *copy = new MsgPushReusltEvent;
    copy->success = success;
    return copy;
}

} // namespace Viroz
