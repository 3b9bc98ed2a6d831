/*
 * Matches replies to requests by three maps under one mutex, sharing the key (window id,
 * function). file() records the newest request id, find() leads from a reply's id back to its key,
 * store() keeps the reply with the id it answered, and take() compares that id with the pending
 * one before handing the reply over. Replies are moved out of the maps under the lock and
 * destroyed after it, so their destructors never hold up other threads.
 */
#include "network/replytable.h"

#include "tars/basestream.h"

#include <QMutexLocker>

#include <vector>

namespace Viroz {

namespace {

// Erases the window's entries of map, handing what they held to out when there is one.
template<typename Map, typename Out>
void eraseWindow(Map &map, ulong winId, Out *out)
{
    // Keys sort by window first and a null string sorts before other names, so this finds the
    // window's first entry. With keys (5, a), (7, a), (7, b), (9, a) and window 7, the loop erases
    // the middle two and stops at 9.
    auto it = map.lower_bound(typename Map::key_type(winId, QString()));
    while (it != map.end() && it->first.first == winId) {
        if (out)
            out->push_back(std::move(it->second));
        it = map.erase(it);
    }
}

} // namespace

ReplyTable::ReplyTable() = default;

ReplyTable::~ReplyTable() = default;

void ReplyTable::file(const QString &function, ulong winId, int requestId)
{
    QMutexLocker locker(&mutex);
    pending[Key(winId, function)] = requestId;
}

bool ReplyTable::find(int requestId, ulong *winId, QString *function) const
{
    QMutexLocker locker(&mutex);
    // The map is ordered by key, not by id, so the lookup has to walk it.
    for (const auto &entry : pending) {
        if (entry.second == requestId) {
            *winId = entry.first.first;
            *function = entry.first.second;
            return true;
        }
    }
    return false;
}

void ReplyTable::store(
    const QString &function, ulong winId, int requestId, std::unique_ptr<Message> reply)
{
    const Key key(winId, function);
    std::unique_ptr<Message> replaced;
    {
        QMutexLocker locker(&mutex);
        const auto it = replies.find(key);
        if (it != replies.end()) {
            replaced = std::move(it->second);
            replies.erase(it);
        }
        if (reply)
            replies.emplace(key, std::move(reply));
        // Recorded for a null reply too: take() then ends the failed request instead of treating
        // it as one still unanswered.
        answered[key] = requestId;
    }
    // The reply it replaced is freed outside the lock.
}

std::unique_ptr<Quelt::protocol::Message> ReplyTable::take(const QString &function, ulong winId)
{
    const Key key(winId, function);
    std::unique_ptr<Message> reply;
    bool superseded = false;
    {
        QMutexLocker locker(&mutex);
        const auto kept = replies.find(key);
        if (kept != replies.end()) {
            reply = std::move(kept->second);
            replies.erase(kept);
        }
        int answeredId = 0;
        const auto answer = answered.find(key);
        if (answer != answered.end()) {
            answeredId = answer->second;
            answered.erase(answer);
        }
        const auto request = pending.find(key);
        // If request 7 was answered and 8 filed before the take, the ids differ: 8 stays pending
        // and the reply to 7 is dropped. With no request pending, as after forgetRequests(), the
        // kept reply is still handed over.
        if (request != pending.end() && request->second == answeredId)
            pending.erase(request);
        else if (request != pending.end())
            superseded = true;
    }
    // The reply of a request since replaced answers what the window no longer asks: it goes,
    // freed outside the lock, and the window waits for the newer one's.
    if (superseded)
        reply.reset();
    return reply;
}

bool ReplyTable::awaits(const QString &function, ulong winId) const
{
    QMutexLocker locker(&mutex);
    return pending.find(Key(winId, function)) != pending.end();
}

void ReplyTable::releaseWindow(ulong winId)
{
    std::vector<std::unique_ptr<Message>> freed;
    {
        QMutexLocker locker(&mutex);
        // The typed null pointer only lets the template compile; plain ids need no freeing outside
        // the lock.
        eraseWindow(pending, winId, static_cast<std::vector<int> *>(nullptr));
        eraseWindow(answered, winId, static_cast<std::vector<int> *>(nullptr));
        eraseWindow(replies, winId, &freed);
    }
}

void ReplyTable::forgetRequests()
{
    QMutexLocker locker(&mutex);
    pending.clear();
    // Cleared together with pending, so an old id is not compared with a request filed later.
    answered.clear();
}

void ReplyTable::clear()
{
    std::map<Key, std::unique_ptr<Message>> freed;
    {
        QMutexLocker locker(&mutex);
        pending.clear();
        answered.clear();
        freed.swap(replies);
    }
}

} // namespace Viroz
