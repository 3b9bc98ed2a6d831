#include "network/tokenrefresh.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "cache/loginmodel.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/sourcemanager.h"

#include <memory>

namespace Viroz {
namespace TokenRefresh {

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

} // namespace TokenRefresh
} // namespace Viroz
