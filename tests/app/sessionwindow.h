#pragma once

// A signed-in demo session on the local server and a main window that asks nothing and never
// leaves, for the tests of what the window does with its pages.

#include "app/apptesting.h"
#include "app/mainwindow.h"
#include "cache/account.h"
#include "domain/accountticket.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"

#include <QScopeGuard>
#include <QtTest>

#include <memory>

// Signs the demo account in on server; true once the source and quote connections are up.
inline bool beginDemoSession(const SessionTesting::Fixture &server)
{
    Viroz::SignInResult result;
    result.login.accountName = QStringLiteral("13800000001");
    result.account = new Viroz::Account;
    result.account->iAccountId = 10001;
    result.account->sUserNumber = QStringLiteral("10001");
    result.account->sPhoneNum = result.login.accountName;
    result.ticket = server.newTicket(result.account->iAccountId);
    result.accessToken = QStringLiteral("token");
    Viroz::SessionStart::begin(result);
    return QTest::qWaitFor(
        [] {
            return Viroz::SourceManager::instance()->isConnected()
                && Viroz::QuoteManager::instance()->isConnected();
        },
        60000);
}

// Holds the server's market clock at the fixture's moment of the session, whatever a test set it
// to before, and again when the guard goes: a test that moves the clock leaves the next one the
// moment the HTTP side answers at too, so that the code search's rows and the snapshots agree.
[[nodiscard]] inline auto holdMarketClock(SessionTesting::Fixture &server)
{
    server.tcp.setFixedClock(SessionTesting::Fixture::sessionClock());
    return qScopeGuard(
        [&server] { server.tcp.setFixedClock(SessionTesting::Fixture::sessionClock()); });
}

// Shown at 1280 × 800.
inline std::unique_ptr<MainWindow> quietWindow()
{
    MainWindow::Platform platform;
    platform.device = std::make_shared<FixedDevice>();
    platform.question = [](QWidget *, const QString &, const QStringList &) { return -1; };
    platform.leave = [](int) {};
    auto window = std::make_unique<MainWindow>(platform);
    window->resize(1280, 800);
    window->show();
    return window;
}
