#include "ui/discover/discoverresources.h"

#include <QtGlobal>

static void initDiscoverQrc()
{
    Q_INIT_RESOURCE(discover);
}

namespace Viroz {

void initDiscoverResources()
{
    static const bool done = [] {
        initDiscoverQrc();
        return true;
    }();
    Q_UNUSED(done)
}

} // namespace Viroz
