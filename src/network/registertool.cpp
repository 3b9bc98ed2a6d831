/*
 * Runs one registration at a time and reports its outcome through finished(). registerAccount()
 * raises the busy flag and starts a one-shot thread, and registerResults() lowers it once the
 * reply is in.
 */
#include "network/registertool.h"

#include "network/registerrequest.h"

#include <memory>

namespace Viroz {

RegisterTool::RegisterTool(QObject *parent)
    : QObject(parent)
{ }

bool RegisterTool::registerAccount(const QString &phone, const QString &password,
    const QString &smsCode, const QString &accessToken)
{
    if (m_busy)
        return false;
    m_busy = true;
    auto *thread = new RegisterThread;
    thread->comeFrom = 2;
    thread->userName = phone;
    thread->phoneNum = phone;
    thread->password = password;
    thread->dupliPassword = password;
    thread->phoneVerifyCode = smsCode;
    thread->accessToken = accessToken;
    // Connected before the start, so that even an immediate reply is delivered.
    connect(thread, &RegisterThread::registerResults, this, &RegisterTool::registerResults);
    RestThread::startOneShot(thread);
    return true;
}

void RegisterTool::registerResults(RegisterRsp *reply)
{
    // Takes ownership first, so both ways out free the reply.
    const std::unique_ptr<RegisterRsp> owned(reply);
    // Lowered before finished() is emitted, so a slot may register again at once.
    m_busy = false;
    if (reply && reply->getStatus()) {
        emit finished(true, QString());
        return;
    }
    const QString text = reply ? reply->getErrorInfo() : QString();
    emit finished(false, text.isEmpty() ? QStringLiteral("注册失败，请稍后重试") : text);
}

} // namespace Viroz

#include "moc_registertool.cpp"
