#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class QObject;

namespace Viroz {

class RestThread;

// Frees a reply with the records it carries: for replies a page drops or has copied from.
template<typename Reply>
void discardReply(Reply *reply)
{
    if (!reply)
        return;
    reply->discardPayload();
    delete reply;
}

// Owns a reply until the handler returns, then frees it as discardReply does.
template<typename Reply>
using OwnedReply = std::unique_ptr<Reply, void (*)(Reply *)>;

// Starts the one-shot REST threads of a page and lets go of them: each thread deletes itself
// once it has finished. When the page goes first, the threads still running are cut off from
// it and cancelled, so their replies are freed instead of being queued to a page that is gone.
class RestThreadKeeper
{
public:
    explicit RestThreadKeeper(QObject *receiver);
    ~RestThreadKeeper();
    RestThreadKeeper(const RestThreadKeeper &) = delete;
    RestThreadKeeper &operator=(const RestThreadKeeper &) = delete;

    // Starts thread; its result signal must already be connected. Once settled, the thread is
    // deleted unstarted instead.
    void start(RestThread *thread);
    // For the page's destructor, while the page is still whole: ends the threads still running
    // and hands the replies already queued to the page's handlers, which must free them
    // untouched once settled() (its parents may be half gone: nothing may be built). A queued
    // reply would otherwise be dropped with the page's events, payload and all.
    void settle();
    bool settled() const { return m_settled; }
    // The threads started that have not finished yet.
    int running() const;

private:
    QObject *m_receiver = nullptr;
    QList<QPointer<RestThread>> m_threads;
    bool m_settled = false;
};

} // namespace Viroz
