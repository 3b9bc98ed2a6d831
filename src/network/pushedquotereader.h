#pragma once

#include "domain/secquote.h"
#include "tars/basestream.h"
#include "tars/packetshape.h"

#include <QString>

namespace Viroz {

// Reads pushed quotes straight from their packets (frames without their length word), each over
// a quote that went before, where the general decode would build the packet's maps and a new
// record for every frame. Keeps one stream for every push, so that a name or code that keeps
// coming is shared rather than decoded again: one reader per thread.
class PushedQuoteReader
{
public:
    enum Outcome {
        NotAPush, // another packet, for the general decode; quote untouched
        Read, // quote holds the push, as a read into a blank quote gives it
        Undecodable, // a push whose quote cannot be read; quote holds anything
    };

    PushedQuoteReader();
    ~PushedQuoteReader();
    Q_DISABLE_COPY(PushedQuoteReader)

    // Reads the push in bytes[0, length) over quote; for Undecodable, error says why. Throws
    // std::runtime_error for a malformed packet, as MapProtoLite::decode would.
    Outcome read(const char *bytes, int length, SecQuote &quote, QString *error = nullptr);

private:
    Quelt::protocol::BaseInputStream m_stream;
    // A push with the header and trailer of the last one is found without reading them.
    tars::PacketShape m_shape;
};

} // namespace Viroz
