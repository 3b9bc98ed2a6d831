#pragma once

#include "core/thirdlogininfo.h"

#include <QDialog>
#include <QUrl>

class QLabel;

namespace Viroz {

class AuthorizationView;

// WeChat or QQ sign-in: shows the service's authorisation page, found under the web base
// address, and takes the result the page hands over on "同意". Only a page under the web base,
// shown as the top page, may hand it over. An accepted result goes to the sign-in window as a
// LoginEvent (ThirdPartyLogin) pointing at info(), which lives as long as this dialog. Escape
// closes it, wherever the keyboard is inside it.
class ThirdPartyLoginDialog : public QDialog
{
    Q_OBJECT

public:
    enum Service { WeChat, QQ };

    // Takes view as its child; view may be null (no browser in this process).
    ThirdPartyLoginDialog(Service service, AuthorizationView *view, QWidget *parent = nullptr);
    ~ThirdPartyLoginDialog() override;

    Service service() const { return m_service; }
    // The login_type of the sign-in request: "1" WeChat, "2" QQ.
    static QString loginType(Service service);
    // The authorisation page: the web base address and "thirdLogin/wechat" or "thirdLogin/qq",
    // with the device GUID (hexadecimal) as "device=" in its fragment.
    static QUrl pageUrl(Service service);

    const ThirdLoginInfo &info() const { return m_info; }
    AuthorizationView *view() const { return m_view; }
    QLabel *statusLabel() const { return m_status; }

    // What the view's page handed over. False when it is refused: a page outside the web base,
    // a text that is no result, or a second hand-over.
    bool takeHandOver(const QUrl &page, const QString &result);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The page reported that the user refused, or that the authorisation failed.
    void refused(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Service m_service;
    AuthorizationView *m_view = nullptr;
    QLabel *m_status = nullptr;
    ThirdLoginInfo m_info;
    bool m_handedOver = false;
};

} // namespace Viroz
