/*
 * Drives a QR sign-in as a chain of one-shot threads, each started when the one before has
 * answered. start() fetches a client token, authCodeSuccess() uses it to ask for a scan token, and
 * getScanTokenRsp() reports that token or the failure. Polling is separate: the caller repeats
 * checkStatus() until scanStatus() reports an end. The three slots take ownership of the reply
 * they are given.
 */
#include "network/qrcodetool.h"

#include "cache/cachemanager.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/scantokenrequest.h"

#include <QUuid>

#include <memory>

namespace Viroz {

QrCodeTool::QrCodeTool(QObject *parent)
    : QObject(parent)
{ }

QString QrCodeTool::scanTime(const QDateTime &moment)
{
    // Milliseconds are dropped, not rounded: 1700000000.789 seconds after the epoch gives
    // "1700000000000".
    return QString::number(moment.toSecsSinceEpoch()) + QStringLiteral("000");
}

QString QrCodeTool::newUnionCode()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

void QrCodeTool::start()
{
    auto *thread = new OAuthThread;
    thread->grant_type = QStringLiteral("client_credentials");
    // The account service binds the scan token to this device: the account id sign-in after
    // the scan names the same GUID.
    thread->fillClientFields();
    connect(thread, &OAuthThread::oauthResults, this, &QrCodeTool::authCodeSuccess);
    RestThread::startOneShot(thread);
}

void QrCodeTool::authCodeSuccess(OAuthRsp *reply)
{
    // Taken over before any test, so the reply is deleted on each way out, after its error text
    // has been passed on.
    const std::unique_ptr<OAuthRsp> owned(reply);
    if (!reply || !reply->getStatus() || !reply->model) {
        emit failed(reply ? reply->getErrorInfo() : QString());
        return;
    }
    // The reply is deleted when this slot returns, so the token is copied to the shared cache as
    // well as to the thread below.
    CacheManager::instance()->accessToken = reply->model->access_token;
    auto *thread = new GetScanTokenThread;
    thread->time = scanTime(QDateTime::currentDateTimeUtc());
    thread->unionCode = newUnionCode();
    thread->type = 1;
    thread->accessToken = reply->model->access_token;
    connect(thread, &GetScanTokenThread::scanTokenResults, this, &QrCodeTool::getScanTokenRsp);
    RestThread::startOneShot(thread);
}

void QrCodeTool::getScanTokenRsp(GetScanTokenRsp *reply)
{
    const std::unique_ptr<GetScanTokenRsp> owned(reply);
    // A success with an empty token counts as a failure, since there would be nothing to show as a
    // code.
    if (reply && reply->getStatus() && !reply->token.isEmpty())
        emit scanTokenReady(reply->token);
    else
        emit failed(reply ? reply->getErrorInfo() : QString());
}

void QrCodeTool::checkStatus(const QString &accessToken, const QString &scanToken)
{
    auto *thread = new GetScanAccountIdThread;
    thread->type = 1;
    thread->accessToken = accessToken;
    thread->token = scanToken;
    connect(thread, &GetScanAccountIdThread::statusResults, this, &QrCodeTool::statusResults);
    // One poll is one thread and one answer; nothing here repeats it.
    RestThread::startOneShot(thread);
}

void QrCodeTool::statusResults(GetScanAccountIdRsp *reply)
{
    const std::unique_ptr<GetScanAccountIdRsp> owned(reply);
    // A null reply is passed over without a signal, so the scan stays open for another poll.
    if (!reply)
        return;
    if (reply->code == Expired) {
        emit scanStatus(Expired, 0);
    } else if (reply->code == 0) {
        // Only a real account may sign in; anything else ends this scan.
        bool ok = false;
        // toInt() clears ok for an empty text, for letters and for a number beyond int such as
        // "3000000000"; "0" converts but fails the test for a positive id.
        const int accountId = reply->accountId.toInt(&ok);
        if (reply->getStatus() && ok && accountId > 0)
            emit scanStatus(Confirmed, accountId);
        else
            emit scanStatus(Expired, 0);
    }
    // Any other code (18301 while nobody has confirmed): the next poll asks again.
}

} // namespace Viroz

#include "moc_qrcodetool.cpp"
