#include "app/applicationshell.h"
#include "app/webviewinqt.h"
#include "core/globalapplication.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char *argv[])
{
    // Each repaint of a quote table takes a buffer of 100 KiB to close to 1 MiB while it paints,
    // its size following the repainted region. Left to itself, the allocator raises its
    // threshold for mapping large blocks each time such a block is freed and from then on serves
    // them from the heap, which keeps the pages a block took after it is freed: resident memory
    // would creep up with every new largest repaint. Fixed, large blocks go back to the system
    // when freed, and so does free space above 128 KiB at the heap's top.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    WebViewInQt::prepareApplication();
    Viroz::GlobalApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    return Viroz::ApplicationShell::run(app);
}
