#include "ui/home/homeresources.h"

#include <QtGlobal>

// Outside the namespace: the resource initialiser is a global function.
static void registerHomeResources()
{
    Q_INIT_RESOURCE(home);
}

namespace Viroz {

// The images live in a static library: nothing would pull their object file into a program
// without this reference. Every view that loads one calls it first.
void initHomeResources()
{
    static const bool done = [] {
        registerHomeResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace Viroz
