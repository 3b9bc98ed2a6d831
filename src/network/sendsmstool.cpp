/*
 * Sends an SMS code through two chained calls: the first obtains a client token for the phone
 * number, and its handler starts the second, which requests the code with that token. m_busy holds
 * from sendCode() until finish(), so m_phone and m_accessToken belong to a single send.
 */
#include "network/sendsmstool.h"

#include "cache/cachemanager.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/smscoderequest.h"

#include <memory>

namespace Viroz {

namespace {

constexpr int kDailyLimitCode = 18211;

} // namespace

SendSmsTool::SendSmsTool(QObject *parent)
    : QObject(parent)
{ }

QString SendSmsTool::dailyLimitText()
{
    return QStringLiteral("今日获取次数已达上线，请更换登录方式或明天再试");
}

bool SendSmsTool::sendCode(const QString &phone)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_phone = phone;
    auto *thread = new OAuthThread;
    thread->grant_type = QStringLiteral("client_credentials");
    thread->fillClientFields();
    thread->username = phone;
    // Connected before the start, so the reply cannot arrive while nobody listens.
    connect(thread, &OAuthThread::oauthResults, this, &SendSmsTool::authCodeSuccess);
    RestThread::startOneShot(thread);
    return true;
}

void SendSmsTool::authCodeSuccess(OAuthRsp *reply)
{
    // The handler owns the reply on every path, so the token is copied out before the reply is
    // freed on return.
    const std::unique_ptr<OAuthRsp> owned(reply);
    if (!reply || !reply->getStatus() || !reply->model || reply->model->access_token.isEmpty()) {
        finish(false, reply ? reply->getErrorInfo() : QString());
        return;
    }
    // Only this client token: whatever token the cache manager held before (a signed-out
    // user's) is never sent with the form's requests.
    m_accessToken = reply->model->access_token;
    CacheManager::instance()->accessToken = m_accessToken;
    auto *thread = new SendSmsCodeThread;
    thread->phoneNum = m_phone;
    thread->status = QStringLiteral("5");
    thread->accessToken = m_accessToken;
    connect(thread, &SendSmsCodeThread::sendSmsCodeResults, this, &SendSmsTool::sendSmsCodeRsp);
    RestThread::startOneShot(thread);
}

void SendSmsTool::sendSmsCodeRsp(SendSmsCodeRsp *reply)
{
    const std::unique_ptr<SendSmsCodeRsp> owned(reply);
    // A reply with a true status may still carry the daily limit code; it ends as a success whose
    // text tells the user of the limit.
    if (!reply || !reply->getStatus())
        finish(false, reply ? reply->getErrorInfo() : QString());
    else
        finish(true, reply->code == kDailyLimitCode ? dailyLimitText() : QString());
}

void SendSmsTool::finish(bool success, const QString &text)
{
    // Cleared before the signal, so a receiver can call sendCode() again from its slot without
    // being refused.
    m_busy = false;
    emit finished(
        success, success || !text.isEmpty() ? text : QStringLiteral("获取验证码失败，请稍后重试"));
}

} // namespace Viroz

#include "moc_sendsmstool.cpp"
