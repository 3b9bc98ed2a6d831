#include "app/applicationshell.h"
#include "app/webviewinqt.h"
#include "core/globalapplication.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    WebViewInQt::prepareApplication();
    Viroz::GlobalApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    return Viroz::ApplicationShell::run(app);
}
