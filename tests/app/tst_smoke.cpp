#include "app/applicationshell.h"
#include "app/keyboardfairy.h"
#include "app/mainwindow.h"
#include "app/webviewinqt.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "core/globalapplication.h"
#include "localserver/rest/restservice.h"
#include "login/logindialog.h"
#include "login/sessiontesting.h"
#include "network/msgcentermanager.h"
#include "network/sourcemanager.h"
#include "widgets/framelessmessagebox.h"
#include "widgets/inputcontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace Viroz;

namespace {

// Longer than a stage takes on a loaded two-core machine under the sanitizers, and short enough
// that the test, not ctest's limit, tells where a stuck run stopped.
constexpr qint64 kStuckStageMs = 100000;

template<typename T>
T *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Types text into edit key by key, through the application object as a keyboard would.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// The Qt key codes of the keys that type text (letters by their upper-case code).
QList<qint64> keyCodes(const QString &text)
{
    QList<qint64> codes;
    for (const QChar c : text)
        codes << qint64(c.toUpper().unicode());
    return codes;
}

// Every number in the messages of a log (its lines without their date, thread and level), in
// order: a key logged press by press shows up as a run of its codes.
QList<qint64> numbersInMessages(const QByteArray &log)
{
    QList<qint64> numbers;
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (const QByteArray &line : log.split('\n')) {
        const int start = line.indexOf(" - ");
        const QString message = QString::fromUtf8(start < 0 ? line : line.mid(start + 3));
        for (auto it = number.globalMatch(message); it.hasNext();)
            numbers << it.next().captured().toLongLong();
    }
    return numbers;
}

bool containsRun(const QList<qint64> &list, const QList<qint64> &run)
{
    for (int i = 0; i + run.size() <= list.size(); ++i) {
        if (list.mid(i, run.size()) == run)
            return true;
    }
    return false;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The program as main() runs it, against the local server: sign in with the demo user, find the
// main window, switch account, sign in again and leave through the close question.
class tst_Smoke : public Viroz::Test::TestCase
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
    bool searchOpened = false;
    bool searchOpenedUnderQuestion = false;
    int sessions = 0;
    QPointer<MainWindow> firstWindow;
    QString stage = QStringLiteral("sign-in dialog");
    // One step at a time, from inside the program's own event loops.
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        if (stage == QLatin1String("sign-in dialog")) {
            LoginDialog *login = topLevel<LoginDialog>();
            if (!login)
                return;
            login->grab().save(pictures + QStringLiteral("/smoke-login.png"));
            typeInto(login->phoneEdit(), RestService::demoPhone());
            typeInto(login->passwordEdit(), RestService::demoPassword());
            login->rememberBox()->setChecked(true);
            stage = QStringLiteral("main window");
            QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        } else if (stage == QLatin1String("main window")) {
            MainWindow *window = topLevel<MainWindow>();
            if (!window || window == firstWindow
                || !window->networkIcon()->property("connected").toBool())
                return;
            if (++sessions == 2) {
                // The second session, after switching account: leave for good.
                stage = QStringLiteral("close question");
                QTimer::singleShot(0, window, [window] { window->close(); });
                return;
            }
            firstWindow = window;
            navigationButtons = window->navigationButtons().size();
            window->grab().save(pictures + QStringLiteral("/smoke-mainwindow.png"));
            // A letter typed anywhere in the window goes to the code search.
            QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ShiftModifier);
            searchOpened = window->keyboardFairy()->isVisible()
                && window->searchBox()->text().compare(QLatin1String("a"), Qt::CaseInsensitive)
                    == 0;
            stage = QStringLiteral("close question");
            QTimer::singleShot(0, window, [window] { window->close(); });
        } else if (stage == QLatin1String("close question")) {
            auto *question = qobject_cast<FramelessMessageBox *>(QApplication::activeModalWidget());
            if (!question || question->buttons().size() < 3)
                return;
            if (sessions == 1) {
                // Digits typed at the question stay with it; the code search behind it stays
                // shut.
                const QString searched = firstWindow ? firstWindow->searchBox()->text() : QString();
                QTest::keyClicks(question, QStringLiteral("600"));
                searchOpenedUnderQuestion
                    = firstWindow && firstWindow->searchBox()->text() != searched;
                // 切换账号: the session ends and the sign-in dialog comes back.
                stage = QStringLiteral("sign-in dialog");
                QTest::mouseClick(question->buttons().at(0), Qt::LeftButton);
                return;
            }
            stage = QStringLiteral("done");
            QTest::mouseClick(question->buttons().at(1), Qt::LeftButton); // 退出
        }
    });
    driver.start(50);
    // A stuck run ends with a code of its own, once a stage has waited far longer than any takes
    // on a busy machine; a slow run that keeps moving goes on.
    QString watchedStage = stage;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, this, [&] {
        if (stage != watchedStage) {
            watchedStage = stage;
            sinceProgress.restart();
        } else if (sinceProgress.elapsed() > kStuckStageMs) {
            QCoreApplication::exit(99);
        }
    });
    watchdog.start(200);

    const int code = ApplicationShell::run(*static_cast<GlobalApplication *>(qApp));
    QCOMPARE(stage, QStringLiteral("done"));
    QCOMPARE(code, 0);
    QCOMPARE(sessions, 2);
    QCOMPARE(navigationButtons, 6);
    QVERIFY(searchOpened);
    QVERIFY(!searchOpenedUnderQuestion);
    // Nothing of the session runs on once the program is done.
    QVERIFY(!SourceManager::instance()->isConnected());
    QVERIFY(!MsgCenterManager::instance()->isConnected());
    QVERIFY(QFile::exists(ApplicationShell::documentsFolder() + QStringLiteral("/log/basic.log")));

    // What was typed into the sign-in dialog is found neither in the log, as text or key by key,
    // nor in the database, where the remembered password is kept enciphered.
    const QByteArray log
        = fileBytes(ApplicationShell::documentsFolder() + QStringLiteral("/log/basic.log"));
    const QByteArray database
        = fileBytes(ApplicationShell::documentsFolder() + QStringLiteral("/Viroz.db"));
    QVERIFY(!log.isEmpty());
    QVERIFY(!database.isEmpty());
    const QString password = RestService::demoPassword();
    for (const QByteArray &bytes : { log, database }) {
        QVERIFY(!bytes.contains(password.toUtf8()));
        QVERIFY(!bytes.contains(
            QByteArray(reinterpret_cast<const char *>(password.utf16()), password.size() * 2)));
    }
    const QList<qint64> logged = numbersInMessages(log);
    QVERIFY(!containsRun(logged, keyCodes(password)));
    QVERIFY(!containsRun(logged, keyCodes(RestService::demoPhone())));
    DeploymentSettings::setSettingsFile(QString());
}

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    WebViewInQt::prepareApplication();
    GlobalApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    tst_Smoke test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smoke.moc"
