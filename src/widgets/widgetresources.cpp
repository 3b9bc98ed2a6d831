#include <QtGlobal>

// The images live in a static library: nothing would pull their object file into a program
// without this reference. Every widget that loads one calls it first.
void initWidgetResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(widgets);
        return true;
    }();
    Q_UNUSED(done);
}
