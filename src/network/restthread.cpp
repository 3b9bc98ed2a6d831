#include "network/restthread.h"

#include "network/restclient.h"

namespace Viroz {

RestThread::RestThread(QObject *parent)
    : QThread(parent)
    , endpoints(RestEndpoints::current())
{ }

RestThread::~RestThread()
{
    cancel();
    // A thread deleted right after start() may reach run() only once the subclass is gone,
    // which lands in QThread's own event loop; quit() ends that loop too, so wait() returns.
    quit();
    wait();
}

void RestThread::cancel()
{
    m_cancel = true;
}

void RestThread::cancelAndWait()
{
    cancel();
    wait();
}

void RestThread::startOneShot(RestThread *thread)
{
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void RestThread::bindClient(RestClient &client) const
{
    client.setCancelFlag(&m_cancel);
}

void RestThread::send(RestRequest &request, RestResponse *reply) const
{
    RestClient client;
    bindClient(client);
    client.clientRequest(&request, reply);
}

} // namespace Viroz

#include "moc_restthread.cpp"
