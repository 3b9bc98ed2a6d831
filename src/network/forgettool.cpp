/*
 * Runs one password reset at a time: resetPassword() starts a thread for it, and the reply slot
 * frees the reply and reports the outcome.
 */
#include "network/forgettool.h"

#include "network/forgetpasswordrequest.h"

#include <memory>

namespace Viroz {

ForgetTool::ForgetTool(QObject *parent)
    : QObject(parent)
{ }

bool ForgetTool::resetPassword(const QString &phone, const QString &password,
    const QString &smsCode, const QString &accessToken)
{
    if (m_busy)
        return false;
    m_busy = true;
    auto *thread = new ForgetPasswordThread;
    thread->modifyType = 2;
    thread->phoneNum = phone;
    thread->password = password;
    thread->dupliPassword = password;
    thread->phoneVerifyCode = smsCode;
    thread->accessToken = accessToken;
    // Connected before the thread starts, so that the reply cannot come too early.
    connect(thread, &ForgetPasswordThread::forgetPasswordResults, this,
        &ForgetTool::forgetPasswordResults);
    RestThread::startOneShot(thread);
    return true;
}

void ForgetTool::forgetPasswordResults(ForgetPasswordRsp *reply)
{
    // Takes ownership, so the reply is freed on both ways out.
    const std::unique_ptr<ForgetPasswordRsp> owned(reply);
    // Cleared before finished() goes out, so a directly connected receiver can start another reset
    // at once.
    m_busy = false;
    if (reply && reply->getStatus()) {
        emit finished(true, QString());
        return;
    }
    const QString text = reply ? reply->getErrorInfo() : QString();
    emit finished(false, text.isEmpty() ? QStringLiteral("设置失败，请稍后重试") : text);
}

} // namespace Viroz

#include "moc_forgettool.cpp"
