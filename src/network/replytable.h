#pragma once

#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <utility>

namespace Quelt::protocol {
class Message;
}

namespace Viroz {

// A request hub's book of requests in flight and of the replies decoded for them. Requests are
// filed by asking window and function; a newer one of the same window and function supersedes
// the older, whose reply no longer matches. A reply is kept until its window takes it: the
// table owns every reply it keeps and frees those replaced, released or left when it goes.
// Safe to use from any thread.
class ReplyTable
{
public:
    using Message = Quelt::protocol::Message;

    ReplyTable();
    ~ReplyTable();
    Q_DISABLE_COPY(ReplyTable)

    // Files requestId under (function, winId), superseding an older request of that key.
    void file(const QString &function, ulong winId, int requestId);

    // The window and function requestId was filed under; false when no request pending has
    // that id (keep-alive replies, superseded and already taken requests).
    bool find(int requestId, ulong *winId, QString *function) const;

    // Keeps reply as the answer to requestId of (function, winId), freeing the reply kept there
    // before. A null reply (one that failed to decode) leaves nothing to take.
    void store(const QString &function, ulong winId, int requestId, std::unique_ptr<Message> reply);

    // Hands over the reply kept for (function, winId), null when there is none. The request it
    // answered ends with it. A reply to a request superseded since it came (the window asked
    // again, maybe for something else, before it took the reply) is freed instead: the window
    // is shown only the answer to what it asked last, whose reply is still to come.
    std::unique_ptr<Message> take(const QString &function, ulong winId);

    // Whether a request of (function, winId) awaits its reply.
    bool awaits(const QString &function, ulong winId) const;

    // Forgets the window's requests and frees its unfetched replies.
    void releaseWindow(ulong winId);
    // Forgets every request; unfetched replies stay until taken or released.
    void forgetRequests();
    // Forgets every request and frees every unfetched reply.
    void clear();

private:
    using Key = std::pair<ulong, QString>;

    mutable QMutex mutex;
    std::map<Key, int> pending;
    std::map<Key, std::unique_ptr<Message>> replies;
    // The request each kept reply answered: taking a reply ends that request only, not a newer
    // one of the same window filed since.
    std::map<Key, int> answered;
};

} // namespace Viroz
