#pragma once

#include "network/hubthread.h"
#include "network/restendpoints.h"
#include "network/restrequest.h"

#include <QMetaMethod>
#include <QThread>

#include <atomic>
#include <memory>

namespace Viroz {

class RestClient;
class RestResponse;

// Base of the one-shot REST worker threads. It copies the endpoint values of the cache
// manager when it is constructed (on the GUI thread), so run() never reads the shared
// strings. Deleting a thread that is still running cancels its call and waits for it, which
// takes at most a few tens of milliseconds, but only once the subclass's part is destroyed,
// while run() may still be reading its fields (as it starts, it builds its request from
// them): an owner that deletes a thread that may still run calls cancelAndWait() first, as
// Qt's deleting a parent's children does not. Subclasses whose run() reads their fields after
// the first call end the thread in their own destructor.
class RestThread : public QThread
{
    Q_OBJECT

public:
    explicit RestThread(QObject *parent = nullptr);
    ~RestThread() override;

    // Ends the running call as a network error; the thread still emits its reply.
    void cancel();
    // Cancels the call and waits for the thread to finish: before its owner deletes it.
    void cancelAndWait();

    // Starts thread, which deletes itself once it has finished: for starters that keep no
    // pointer to it.
    static void startOneShot(RestThread *thread);

    // Copied at construction; a starter that keeps a thread may refresh them before start().
    RestEndpoints endpoints;

protected:
    // A client bound to this thread's cancel flag.
    void bindClient(RestClient &client) const;

    // Hands reply to the receivers of signal, or frees it (payload and all) when nothing is
    // connected, so replies that nobody takes do not pile up. The signal is emitted on the
    // thread this object lives on (its starter's), not on the worker: receivers there are called
    // directly, rather than each through a queued call that Qt 5 leaks when its receiver is
    // destroyed at that moment. A reply still on its way when this object goes is freed.
    template<typename Thread, typename Reply>
    void deliver(void (Thread::*signal)(Reply *), Reply *reply)
    {
        std::unique_ptr<Reply, ReplyDiscarder> owned(reply);
        if (!isSignalConnected(QMetaMethod::fromSignal(signal)))
            return;
        announceOnHubThread(this, [this, signal, owned = std::move(owned)]() mutable {
            if (isSignalConnected(QMetaMethod::fromSignal(signal)))
                emit(static_cast<Thread *>(this)->*signal)(owned.release());
        });
    }

    // The whole of a one-shot call: fills in request's fields, sends it on a client bound to
    // the cancel flag, frees the request, then hands reply on as deliver() does.
    template<typename Thread, typename Reply>
    void exchange(
        std::unique_ptr<RestRequest> request, Reply *reply, void (Thread::*signal)(Reply *))
    {
        request->packageParam();
        send(*request, reply);
        request.reset();
        deliver(signal, reply);
    }

private:
    struct ReplyDiscarder
    {
        template<typename Reply>
        void operator()(Reply *reply) const
        {
            reply->discardPayload();
            delete reply;
        }
    };

    void send(RestRequest &request, RestResponse *reply) const;

    std::atomic_bool m_cancel { false };
};

} // namespace Viroz
