#include "sessionstart.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/eventmanager.h"
#include "core/globalapplication.h"
#include "core/logmanager.h"
#include "domain/accountticket.h"
#include "domain/clientidentity.h"
#include "network/msgcentermanager.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

#include <memory>

namespace Viroz {

void SessionStart::installProviders()
{
    MsgCenterManager::instance()->setUserNumberProvider([] {
        const Account *account = CacheManager::instance()->account;
        return account ? account->sUserNumber : QString();
    });
    // The source manager works out the device identity when it is made; making it here makes
    // sure no request of the session goes out with an empty identity.
    SourceManager *source = SourceManager::instance();
    if (ClientIdentity::deviceGuid().isEmpty())
        ClientIdentity::setDeviceGuid(source->getGUID());
    if (ClientIdentity::appId().isEmpty())
        ClientIdentity::setAppId(source->packageName);
}

void SessionStart::begin(SignInResult result)
{
    CacheManager *cache = CacheManager::instance();
    if (!cache->updateUserInfo(&result.login))
        qWarning() << "SessionStart: the login could not be saved";

    // The previous session's records go; nothing of it runs any more.
    delete cache->account;
    delete cache->accountTicket;
    cache->account = result.account ? result.account : new Account;
    cache->accountTicket = result.ticket ? result.ticket : new AccountTicket;
    cache->accessToken = result.accessToken;
    cache->refreshToken = result.refreshToken;
    cache->account->sAccessToken = result.accessToken;
    cache->sessionEnded = false;
    cache->startTime = QDateTime::currentSecsSinceEpoch();

    installProviders();

    SourceManager::instance()->start();
    SubscribeManager::instance()->start();
    QuoteManager::instance()->start();
    MsgCenterManager::instance()->start();

    cache->applySavedSkin(result.login.accountName);
    cache->getOptionalStockData();
    cache->initUserSetting();
    logmanager::instance()->logInfo(QStringLiteral("Session started for account ")
        + QString::number(cache->account->iAccountId));
}

void SessionStart::releaseConnections()
{
    SourceManager::instance()->release();
    SubscribeManager::instance()->release();
    QuoteManager::instance()->release();
    MsgCenterManager::instance()->release();
}

void SessionStart::end()
{
    CacheManager *cache = CacheManager::instance();
    if (cache->account) {
        const std::unique_ptr<LoginModel> saved(cache->getUserInfo(cache->account->sPhoneNum));
        if (saved && saved->accountName == cache->account->sPhoneNum) {
            saved->autoLoginType = -1;
            cache->updateUserInfo(saved.get());
        }
    }
    // The account record lives on until the next sign-in replaces it; a skin chosen in the
    // sign-in dialog meanwhile belongs to no one.
    cache->sessionEnded = true;
    releaseConnections();
    EventManager::instance()->release();
    if (auto *app = qobject_cast<GlobalApplication *>(QCoreApplication::instance()))
        app->releaseWindowInstance();
}

} // namespace Viroz
