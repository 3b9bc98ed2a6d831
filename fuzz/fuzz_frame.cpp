// Feeds arbitrary bytes to the receiving side of a connection: the frame length check, the
// packet and its named values, and a reply record with nested lists and maps. Any
// std::runtime_error is an orderly rejection; anything else (a crash, a sanitizer report, a
// runaway allocation) is a finding.

#include "fuzzrecords.h"
#include "tars/mapprotolite.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string writtenBytes(const FuzzRecords::Reply &reply)
{
    Quelt::protocol::BaseOutputStream os;
    reply.write(os);
    return std::string(os.buffer()->data(), os.buffer()->size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < tars::kFrameHeaderLength)
        return 0;
    const QByteArray frame(reinterpret_cast<const char *>(data), int(size));
    try {
        tars::checkedFrameLength(frame.constData());
    } catch (const std::runtime_error &) {
        // A connection would drop such a frame; keep fuzzing what follows anyway.
    }
    try {
        tars::MapProtoLite packet;
        packet.decode(frame, tars::kFrameHeaderLength);
        int unnamed = -1;
        packet.read(QString(), unnamed);
        FuzzRecords::Reply reply;
        packet.read(QStringLiteral("rsp"), reply);
        FuzzRecords::Series series;
        packet.read(QStringLiteral("req"), series);
    } catch (const std::runtime_error &) { }
    try {
        // As the subscribe connection reads pushes: the header's maps walked over, not kept.
        tars::MapProtoLite packet;
        packet.decode(frame, int(tars::kFrameHeaderLength),
            frame.size() - int(tars::kFrameHeaderLength), tars::MapProtoLite::SkipHeaderMaps);
        FuzzRecords::Reply reply;
        packet.read(QStringLiteral("rsp"), reply);
    } catch (const std::runtime_error &) { }
    try {
        // As a list that refreshes reads its replies: over the rows of the one before, whatever
        // they held, ending exactly as a fresh read (compared as written bytes, which NaNs do not
        // upset).
        tars::MapProtoLite packet;
        packet.decode(frame, int(tars::kFrameHeaderLength));
        FuzzRecords::Reply fresh;
        packet.read(QStringLiteral("rsp"), fresh);
        FuzzRecords::Reply kept;
        try {
            packet.readReusing(QStringLiteral("req"), kept);
        } catch (const std::runtime_error &) { }
        packet.readReusing(QStringLiteral("rsp"), kept);
        if (writtenBytes(kept) != writtenBytes(fresh))
            __builtin_trap();
    } catch (const std::runtime_error &) { }
    return 0;
}
