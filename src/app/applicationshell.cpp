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
#include "ui/home/homepanel.h"
#include "ui/home/portletcontainer.h"
#include "ui/market/stocklistview.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/simplestocklistview.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

#include <functional>
#include <memory>

namespace Viroz {

namespace {

// Logs message once the first frame of window has been painted and handed to the screen: at
// the first paint of any of its widgets, the log line waits for the end of that paint. With
// filled, the first paint once filled() holds: a page whose data comes after its first frame
// counts from the frame that shows it. The start-up figures (scripts/startup.sh) are read from
// these lines.
class FirstFrameLog : public QObject
{
public:
    FirstFrameLog(QWidget *window, const QString &message, std::function<bool()> filled = {})
        : QObject(window)
        , m_window(window)
        , m_message(message)
        , m_filled(std::move(filled))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_window || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != m_window || (m_filled && !m_filled()))
            return false;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            logmanager::instance()->logInfo(m_message);
            deleteLater();
        });
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QString m_message;
    std::function<bool()> m_filled;
};

} // namespace

bool ApplicationShell::shownPageFilled(const MainWindow &window)
{
    const auto *home = qobject_cast<const HomePanel *>(window.pageStack()->currentWidget());
    if (!home)
        return true;
    const PortletContainer *plates = home->portlet(PortletPlate);
    if (!plates || !plates->plateListView || plates->plateListView->loadedRowCount() == 0)
        return false;
    for (const PortletPanelType kind : { PortletIndex1List, PortletIndex2List }) {
        const PortletContainer *rankings = home->portlet(kind);
        if (!rankings)
            return false;
        // A ranking's model comes with its first reply, rows or none.
        for (const QAbstractItemView *list :
            { static_cast<QAbstractItemView *>(rankings->leftList()),
                static_cast<QAbstractItemView *>(rankings->rightList()) }) {
            if (!list || !list->model())
                return false;
        }
    }
    return true;
}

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
        if (code == MainWindow::SignInEnded)
            login->showSignInEnded();
        new FirstFrameLog(login.get(), QStringLiteral("First frame of the sign-in window."));
        if (login->exec() != QDialog::Accepted) {
            code = 0;
            break;
        }
        logmanager::instance()->logInfo(QStringLiteral("Login Accepted,Go to MainWindow."));
        std::unique_ptr<MainWindow> window(new MainWindow);
        app.setWindowInstance(window.get());
        window->setWindowTitle(QString());
        window->setMinimumSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
        const MainWindow *shown = window.get();
        new FirstFrameLog(window.get(), QStringLiteral("First frame of the main window."),
            [shown] { return ApplicationShell::shownPageFilled(*shown); });
        window->showMaximized();
        NativeWindow::setTitleBarColor(window.get(), QColor(53, 61, 71));
        code = app.exec();
        app.releaseWindowInstance();
        window.reset();
        login.reset();
        if (code != MainWindow::SwitchAccount && code != MainWindow::SignInEnded)
            break;
    }
    // Logging ends when no thread of the program runs any more.
    SessionStart::releaseConnections();
    ShutDownLog4QtByCoding();
    return code;
}

} // namespace Viroz
