#include "network/tokenrefresh.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "cache/loginmodel.h"
#include "core/eventmanager.h"
#include "core/signinendedevent.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/restclient.h"
#include "network/sourcemanager.h"

#include <QHash>

#include <memory>

namespace Viroz {
namespace TokenRefresh {

namespace {

// The refreshes under way (the threads of newThread() not yet gone) and the refresh token each
// sends; GUI thread.
QHash<const OAuthThread *, QString> &underWay()
{
    static QHash<const OAuthThread *, QString> threads;
    return threads;
}

// The refresh token the server called ended, while another refresh of it was under way.
QString &endedToken()
{
    static QString token;
    return token;
}

// The sign-in has ended once the token the server called ended is still the session's and no
// refresh of it that could renew it is under way.
void settle()
{
    QString &ended = endedToken();
    if (ended.isEmpty())
        return;
    if (ended != CacheManager::instance()->refreshToken) {
        ended.clear(); // renewed meanwhile
        return;
    }
    for (const QString &sent : qAsConst(underWay())) {
        if (sent == ended)
            return;
    }
    ended.clear();
    EventManager::instance()->post(new SignInEndedEvent);
}

} // namespace

OAuthThread *newThread()
{
    const CacheManager *cache = CacheManager::instance();
    const SourceManager *source = SourceManager::instance();
    auto *thread = new OAuthThread;
    thread->grant_type = QStringLiteral("refresh_token");
    thread->refresh_token = cache->refreshToken;
    thread->username = cache->account ? cache->account->sPhoneNum : QString();
    thread->package_name = source->packageName;
    thread->platform = source->platform;
    thread->GUID = QString::fromLatin1(source->getGUID().toHex());
    thread->scope = QStringLiteral("all");
    thread->IMEI.clear();
    underWay().insert(thread, thread->refresh_token);
    // Gone without its reply taken (its page closed first), it renews nothing.
    QObject::connect(thread, &QObject::destroyed, [thread] {
        if (underWay().remove(thread) > 0)
            settle();
    });
    return thread;
}

bool keepTokens(const OAuthRsp &reply)
{
    if (!reply.getStatus() || !reply.model || reply.model->access_token.isEmpty())
        return false;
    CacheManager *cache = CacheManager::instance();
    cache->accessToken = reply.model->access_token;
    if (cache->account)
        cache->account->sAccessToken = reply.model->access_token;
    // The server hands out a new refresh token with each refresh and may drop the old one: the
    // session and the saved sign-in keep the new one.
    const QString rotated = reply.model->refresh_token;
    if (!rotated.isEmpty() && rotated != cache->refreshToken) {
        cache->refreshToken = rotated;
        const QString phone = cache->account ? cache->account->sPhoneNum : QString();
        const std::unique_ptr<LoginModel> saved(
            phone.isEmpty() ? nullptr : cache->getUserInfo(phone));
        if (saved && saved->accountName == phone) {
            saved->refreshToken = rotated;
            cache->updateUserInfo(saved.get());
        }
    }
    return true;
}

Outcome take(const OAuthThread *thread, const OAuthRsp &reply)
{
    const QString sent = underWay().take(thread);
    if (keepTokens(reply)) {
        settle();
        return Outcome::Renewed;
    }
    // Only the token the session still holds: a refusal of one renewed meanwhile by another
    // page's refresh ends nothing.
    if (!RestClient::isSignInEndedCode(reply.code) || sent.isEmpty()
        || sent != CacheManager::instance()->refreshToken) {
        settle();
        return Outcome::Failed;
    }
    endedToken() = sent;
    settle();
    return Outcome::Ended;
}

} // namespace TokenRefresh
} // namespace Viroz
