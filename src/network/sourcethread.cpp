/*
 * Serves objects moved to this thread, blocking in exec() until quit().
 */
#include "network/sourcethread.h"

namespace Viroz {

SourceThread::SourceThread(QObject *parent)
    : QThread(parent)
{ }

void SourceThread::run()
{
    exec();
}

} // namespace Viroz

#include "moc_sourcethread.cpp"
