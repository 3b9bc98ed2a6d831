#pragma once

// Parsing as a careful protobuf user does it for a stream of replies: each message on an arena
// whose first block is one buffer kept from message to message, so that a parse takes nothing
// from the heap and throwing a message away costs nothing.

#include <google/protobuf/arena.h>

#include <string>
#include <vector>

namespace Bench {

template<typename Proto>
class ArenaParser
{
public:
    // Sizes the kept block from one parse of bytes, with room to spare.
    explicit ArenaParser(const std::string &bytes)
    {
        google::protobuf::Arena arena;
        google::protobuf::Arena::CreateMessage<Proto>(&arena)->ParseFromString(bytes);
        m_block.resize(size_t(arena.SpaceAllocated()) * 5 / 4 + 4096);
    }

    // Parses bytes and hands the message to use; false when they do not parse.
    template<typename Use>
    bool parse(const std::string &bytes, Use &&use)
    {
        google::protobuf::ArenaOptions options;
        options.initial_block = m_block.data();
        options.initial_block_size = m_block.size();
        google::protobuf::Arena arena(options);
        Proto *message = google::protobuf::Arena::CreateMessage<Proto>(&arena);
        if (!message->ParseFromString(bytes))
            return false;
        use(*message);
        return true;
    }

private:
    std::vector<char> m_block;
};

} // namespace Bench
