#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

namespace Viroz {

// The browser that shows the WeChat and QQ authorisation pages inside the sign-in window. The
// application supplies it (LoginDialog::setAuthorizationViewFactory), so the sign-in window
// needs no browser of its own.
class AuthorizationView : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<AuthorizationView *(QWidget *parent)>;

    explicit AuthorizationView(QWidget *parent = nullptr);

    virtual void open(const QUrl &url) = 0;
    // The address of the top page shown now.
    virtual QUrl currentPage() const = 0;

signals:
    // A page handed over an authorisation result (its JSON text); page is the address of the
    // page that did.
    void handedOver(const QUrl &page, const QString &result);
    // The page could not be loaded.
    void loadFailed();
    // A page was loaded (after a failure, a reload by the user that worked).
    void loaded();
};

} // namespace Viroz
