#pragma once

#include "network/replyrule.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace Viroz {

// Replies their windows handed back once they took the rows out, each to be decoded over by
// the window's next reply to the same function (see readReplyOver) instead of a new record.
// A request hub holds one; it is safe to use from any thread.
class KeptReplies
{
public:
    KeptReplies() = default;
    ~KeptReplies();
    Q_DISABLE_COPY(KeptReplies)

    // Keeps reply for (function, winId), freeing one kept there before. A null reply keeps
    // nothing and leaves what is kept.
    template<typename R>
    void keep(const QString &function, ulong winId, std::unique_ptr<R> reply)
    {
        if (reply)
            put(function, winId, std::move(reply), &readReplyOver<R>);
    }

    // Decodes proto's reply to (function, winId) through decodeReply: over the record kept for
    // it, which it takes, or without one into the record create makes (null: nothing to
    // decode). A reply that fails to decode takes the kept record with it, so the next one
    // starts afresh.
    std::unique_ptr<Quelt::protocol::Message> decode(const tars::MapProtoLite &proto,
        const QString &function, ulong winId,
        const std::function<std::unique_ptr<Quelt::protocol::Message>()> &create, const char *hub);

    // Frees what is kept for the window.
    void releaseWindow(ulong winId);
    void clear();

private:
    struct Kept
    {
        std::unique_ptr<Quelt::protocol::Message> record;
        ReplyRead read = nullptr;
    };
    using Key = std::pair<ulong, QString>;

    void put(const QString &function, ulong winId, std::unique_ptr<Quelt::protocol::Message> record,
        ReplyRead read);

    QMutex mutex;
    std::map<Key, Kept> replies;
};

} // namespace Viroz
