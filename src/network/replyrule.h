#pragma once

#include <memory>

namespace Quelt::protocol {
class Message;
}

namespace tars {
class MapProtoLite;
}

namespace Viroz {

// The one rule by which every request hub turns a reply that matched a pending request into
// what the reply getter hands over. A record is kept only when the call succeeded (result code
// 0) and carried a non-empty "rsp" that decodes into the function's reply record; otherwise the
// result is null, the hub keeps nothing under the key (dropping what an earlier reply left
// there) and still announces the reply, so that every asking party learns of the failure
// through its getter's null.
//
// Fills record from proto and returns it, or returns null (and logs why) for a failed,
// empty or undecodable reply. hub names the hub in the log line.
std::unique_ptr<Quelt::protocol::Message> decodeReply(const tars::MapProtoLite &proto,
    std::unique_ptr<Quelt::protocol::Message> record, const char *hub);

} // namespace Viroz
