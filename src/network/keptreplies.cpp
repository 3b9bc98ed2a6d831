#include "network/keptreplies.h"

#include <QMutexLocker>

#include <vector>

namespace Viroz {

KeptReplies::~KeptReplies() = default;

void KeptReplies::put(const QString &function, ulong winId,
    std::unique_ptr<Quelt::protocol::Message> record, ReplyRead read)
{
    Kept replaced { std::move(record), read };
    {
        QMutexLocker locker(&mutex);
        std::swap(replies[Key(winId, function)], replaced);
    }
    // The record it replaced is freed outside the lock.
}

std::unique_ptr<Quelt::protocol::Message> KeptReplies::decode(const tars::MapProtoLite &proto,
    const QString &function, ulong winId,
    const std::function<std::unique_ptr<Quelt::protocol::Message>()> &create, const char *hub)
{
    Kept kept;
    {
        QMutexLocker locker(&mutex);
        const auto it = replies.find(Key(winId, function));
        if (it != replies.end()) {
            kept = std::move(it->second);
            replies.erase(it);
        }
    }
    if (!kept.record)
        return decodeReply(proto, create(), hub);
    return decodeReply(proto, std::move(kept.record), hub, kept.read);
}

void KeptReplies::releaseWindow(ulong winId)
{
    std::vector<Kept> freed;
    {
        QMutexLocker locker(&mutex);
        auto it = replies.lower_bound(Key(winId, QString()));
        while (it != replies.end() && it->first.first == winId) {
            freed.push_back(std::move(it->second));
            it = replies.erase(it);
        }
    }
}

void KeptReplies::clear()
{
    std::map<Key, Kept> freed;
    {
        QMutexLocker locker(&mutex);
        freed.swap(replies);
    }
}

} // namespace Viroz
