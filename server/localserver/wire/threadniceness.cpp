/*
 * Linux keeps niceness per thread, so the calling thread lowers only its own priority, once.
 */
#include "localserver/wire/threadniceness.h"

#include <sys/resource.h>
#include <unistd.h>

namespace Viroz {

void yieldToConnections()
{
    thread_local bool yielded = false;
    if (yielded)
        return;
    // Set before the call, whose result is ignored: a failure is not retried.
    yielded = true;
    ::setpriority(PRIO_PROCESS, ::gettid(), kBackgroundNiceness);
}

} // namespace Viroz
