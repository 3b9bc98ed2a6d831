#pragma once

#include "login/authorizationview.h"

class WebViewInQt;

// The sign-in window's browser of the WeChat and QQ authorisation pages: the embedded web view,
// whose bridge carries the pages' hand-over. Before sign-in no page gets an account from it.
class AuthorizationViewInQt : public Viroz::AuthorizationView
{
    Q_OBJECT

public:
    explicit AuthorizationViewInQt(QWidget *parent = nullptr);

    void open(const QUrl &url) override;
    QUrl currentPage() const override;

    WebViewInQt *webView() const { return m_view; }

private:
    WebViewInQt *m_view = nullptr;
};
