/*
 * Registers the image resources on the first call and does nothing on later ones.
 */
#include "ui/discover/discoverresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not be used inside a namespace, so it has a function outside.
static void initDiscoverResourcesOnce()
{
    Q_INIT_RESOURCE(discover);
}

namespace Viroz {

void initDiscoverResources()
{
    static const bool done = [] {
        initDiscoverResourcesOnce();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace Viroz
