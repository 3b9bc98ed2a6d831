// Feeds arbitrary bytes to the subscribe connection's push reader as a stream of frames, each
// read over the quote the frames before left behind, as the connection reads a code pushed
// again (its order book read in place when the lists keep their lengths). Whatever that quote
// held, a push must read as it does into a blank quote, and as the general decode reads it; a
// malformed packet must be rejected the same way. Anything else (a crash, a sanitizer report, a
// runaway allocation, a differing read) is a finding.

#include "network/pushedquotereader.h"
#include "tars/mapprotolite.h"

#include <cstddef>
#include <cstdint>
#include <string>

using Viroz::PushedQuoteReader;
using Viroz::SecQuote;

namespace {

// A stream of more frames finds nothing one frame after the other does not.
constexpr int kMaxFrames = 8;

std::string writtenBytes(const SecQuote &quote)
{
    Quelt::protocol::BaseOutputStream os;
    quote.write(os);
    return std::string(os.buffer()->data(), os.buffer()->size());
}

// The outcome of reading packet over quote; -1 for a malformed packet.
int readOver(PushedQuoteReader &reader, const char *packet, int length, SecQuote &quote)
{
    try {
        return reader.read(packet, length, quote);
    } catch (const std::runtime_error &) {
        return -1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    PushedQuoteReader reader;
    SecQuote kept;
    for (int frame = 0; frame < kMaxFrames && size >= tars::kFrameHeaderLength; ++frame) {
        quint32 length = 0;
        try {
            length = tars::checkedFrameLength(bytes);
        } catch (const std::runtime_error &) {
            return 0; // the connection drops it
        }
        if (length > size)
            return 0;
        const char *packet = bytes + tars::kFrameHeaderLength;
        const int packetLength = int(length - tars::kFrameHeaderLength);

        const int over = readOver(reader, packet, packetLength, kept);
        PushedQuoteReader freshReader;
        SecQuote fresh;
        const int anew = readOver(freshReader, packet, packetLength, fresh);
        if (over != anew)
            __builtin_trap();
        if (over == PushedQuoteReader::Read) {
            if (writtenBytes(kept) != writtenBytes(fresh))
                __builtin_trap();
            SecQuote general;
            bool decoded = true;
            try {
                tars::MapProtoLite whole;
                whole.decode(QByteArray::fromRawData(bytes, int(length)),
                    int(tars::kFrameHeaderLength), packetLength,
                    tars::MapProtoLite::SkipHeaderMaps);
                whole.read(QStringLiteral("rsp"), general);
            } catch (const std::runtime_error &) {
                decoded = false;
            }
            if (!decoded || writtenBytes(general) != writtenBytes(fresh))
                __builtin_trap();
        }
        bytes += length;
        size -= length;
    }
    return 0;
}
