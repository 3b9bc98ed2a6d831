#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace Viroz {

class GetScanAccountIdRsp;
class GetScanTokenRsp;
class OAuthRsp;

// The requests of one QR sign-in: a client_credentials token, then a scan token, then a poll
// of the scan's state whenever the dialog asks. Lives on the GUI thread; every request runs on
// a thread of its own, deleted when it has finished.
class QrCodeTool : public QObject
{
    Q_OBJECT

public:
    // Scan states reported by scanStatus().
    enum { Confirmed = 0, Expired = 18302 };

    explicit QrCodeTool(QObject *parent = nullptr);

    // Starts a new cycle: token, then scan token (scanTokenReady or failed).
    void start();
    // One poll of scanToken, sent with accessToken.
    void checkStatus(const QString &accessToken, const QString &scanToken);

    // The "time" field: whole seconds since the epoch followed by "000".
    static QString scanTime(const QDateTime &moment);
    // A new union code: 32 lower-case hexadecimal digits.
    static QString newUnionCode();

signals:
    void scanTokenReady(const QString &scanToken);
    void failed(const QString &errorInfo);
    // Confirmed with a positive account id, or Expired with 0.
    void scanStatus(int status, int accountId);

public slots:
    void authCodeSuccess(Viroz::OAuthRsp *reply);
    void getScanTokenRsp(Viroz::GetScanTokenRsp *reply);
    void statusResults(Viroz::GetScanAccountIdRsp *reply);
};

} // namespace Viroz
