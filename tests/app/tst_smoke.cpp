#include "app/applicationshell.h"
#include "app/mainwindow.h"
#include "app/webviewinqt.h"
#include "core/deploymentsettings.h"
#include "core/globalapplication.h"
#include "localserver/restservice.h"
#include "login/logindialog.h"
#include "login/sessiontesting.h"
#include "widgets/framelessmessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Viroz;

namespace {

template<typename T>
T *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Runs step every 50 ms until it returns true.
void poll(QObject *context, std::function<bool()> step)
{
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, step] {
        if (step())
            timer->deleteLater();
    });
    timer->start(50);
}

} // namespace

// The program as main() runs it, against the local server: sign in with the demo user, find the
// main window, leave through the close question.
class tst_Smoke : public QObject
{
    Q_OBJECT

private slots:
    void signInAndOpenTheMainWindow();

private:
    SessionTesting::Fixture m_server;
};

void tst_Smoke::signInAndOpenTheMainWindow()
{
    QVERIFY(m_server.start());
    const QString settings = m_server.writeSettings();
    QVERIFY(!settings.isEmpty());
    DeploymentSettings::setSettingsFile(settings);

    const QString pictures = QCoreApplication::applicationDirPath();
    int navigationButtons = -1;
    QString stage = QStringLiteral("sign-in dialog");
    poll(this, [&] {
        LoginDialog *login = topLevel<LoginDialog>();
        if (!login)
            return false;
        login->grab().save(pictures + QStringLiteral("/smoke-login.png"));
        login->phoneEdit()->setText(RestService::demoPhone());
        login->passwordEdit()->setText(RestService::demoPassword());
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        stage = QStringLiteral("main window");
        poll(this, [&] {
            MainWindow *window = topLevel<MainWindow>();
            if (!window || !window->networkIcon()->property("connected").toBool())
                return false;
            navigationButtons = window->navigationButtons().size();
            window->grab().save(pictures + QStringLiteral("/smoke-mainwindow.png"));
            stage = QStringLiteral("close question");
            QTimer::singleShot(0, window, [window] { window->close(); });
            poll(this, [&] {
                auto *question
                    = qobject_cast<FramelessMessageBox *>(QApplication::activeModalWidget());
                if (!question || question->buttons().size() < 2)
                    return false;
                stage = QStringLiteral("done");
                QTest::mouseClick(question->buttons().at(1), Qt::LeftButton); // 退出
                return true;
            });
            return true;
        });
        return true;
    });
    // A stuck run ends with a code of its own.
    QTimer::singleShot(60000, this, [] { QCoreApplication::exit(99); });

    const int code = ApplicationShell::run(*static_cast<GlobalApplication *>(qApp));
    QCOMPARE(stage, QStringLiteral("done"));
    QCOMPARE(code, 0);
    QCOMPARE(navigationButtons, 6);
    QVERIFY(QFile::exists(ApplicationShell::documentsFolder() + QStringLiteral("/log/basic.log")));
    DeploymentSettings::setSettingsFile(QString());
}

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    WebViewInQt::registerUrlSchemes();
    GlobalApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    tst_Smoke test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smoke.moc"
