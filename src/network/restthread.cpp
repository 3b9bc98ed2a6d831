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
    wait();
}

void RestThread::cancel()
{
    m_cancel = true;
}

void RestThread::bindClient(RestClient &client) const
{
    client.setCancelFlag(&m_cancel);
}

} // namespace Viroz
