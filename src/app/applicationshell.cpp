#include "applicationshell.h"

#include "appresources.h"
#include "authorizationviewinqt.h"
#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/globalapplication.h"
#include "core/logmanager.h"
#include "login/logindialog.h"
#include "login/sessionstart.h"
#include "mainwindow.h"
#include "nativewindow.h"
#include "ui/sidepanel/sidepanelstyle.h"

#include <QDir>
#include <QStandardPaths>

#include <memory>

namespace Viroz {

QString ApplicationShell::documentsFolder()
{
    const QString home = QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0);
    const QString folder = home + QStringLiteral("/Documents");
    QDir().mkpath(folder);
    return folder;
}

int ApplicationShell::run(GlobalApplication &app)
{
    app.setApplicationName(QStringLiteral("Viroz"));
    app.setApplicationVersion(APP_VERSION);
    // Sessions end through the main window's own questions; the sign-in dialog closing before
    // the main window opens must not end the program.
    app.setQuitOnLastWindowClosed(false);
    SetupLog4QtByCodingWithLogSavingDirAbsPath(documentsFolder() + QStringLiteral("/log"));
    app.setStyleSheet(AppResources::styleSheet(QStringLiteral(":/qss/mac.css")));
    app.setFont(AppResources::installFonts());
    SidePanelStyle::applyTooltipLook();

    CacheManager *cache = CacheManager::instance();
    cache->setEnvVariable();

    int code = 0;
    for (;;) {
        logmanager::instance()->logInfo(QStringLiteral("Init LoginWindow."));
        std::unique_ptr<LoginDialog> login(new LoginDialog);
        login->setAuthorizationViewFactory(
            [](QWidget *parent) { return new AuthorizationViewInQt(parent); });
        if (login->exec() != QDialog::Accepted) {
            code = 0;
            break;
        }
        logmanager::instance()->logInfo(QStringLiteral("Login Accepted,Go to MainWindow."));
        std::unique_ptr<MainWindow> window(new MainWindow);
        app.setWindowInstance(window.get());
        window->setWindowTitle(QString());
        window->setMinimumSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
        window->showMaximized();
        NativeWindow::setTitleBarColor(window.get(), QColor(53, 61, 71));
        code = app.exec();
        app.releaseWindowInstance();
        window.reset();
        login.reset();
        if (code != 1)
            break;
    }
    // Logging ends when no thread of the program runs any more.
    SessionStart::releaseConnections();
    ShutDownLog4QtByCoding();
    return code;
}

} // namespace Viroz
