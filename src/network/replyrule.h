#pragma once

#include "tars/mapprotolite.h"

#include <memory>

namespace Viroz {

// The one rule by which every request hub turns a reply that matched a pending request into
// what the reply getter hands over. A record is kept only when the call succeeded (result code
// 0) and carried a non-empty "rsp" that decodes into the function's reply record; otherwise the
// result is null, the hub keeps nothing under the key (dropping what an earlier reply left
// there) and still announces the reply, so that every asking party learns of the failure
// through its getter's null.
//
// How a reply's "rsp" is read into its record.
using ReplyRead = void (*)(const tars::MapProtoLite &proto, Quelt::protocol::Message &record);

// Fills record from proto and returns it, or returns null (and logs why) for a failed,
// empty or undecodable reply. hub names the hub in the log line. read, when given, reads the
// record instead of a read into a blank one (see readReplyOver).
std::unique_ptr<Quelt::protocol::Message> decodeReply(const tars::MapProtoLite &proto,
    std::unique_ptr<Quelt::protocol::Message> record, const char *hub, ReplyRead read = nullptr);

// A ReplyRead for a record R kept from an earlier reply to the same request: the result is that
// of a fresh read, but its rows are read again in place and its texts that did not change stay
// as they are (still shared with whatever copied them), so a list refreshed every few seconds
// takes almost nothing from the heap. record must be an R.
template<typename R>
void readReplyOver(const tars::MapProtoLite &proto, Quelt::protocol::Message &record)
{
    proto.readReusing(QStringLiteral("rsp"), static_cast<R &>(record));
}

} // namespace Viroz
