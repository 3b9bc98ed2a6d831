#include "model/modelresources.h"

#include <QtGlobal>

// The widget kit registers the tag icons (widgets/widgetresources.cpp).
void initWidgetResources();

static void initModelQrc()
{
    Q_INIT_RESOURCE(model);
}

namespace Viroz {

void initModelResources()
{
    static const bool done = [] {
        initModelQrc();
        initWidgetResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace Viroz
