/*
 * Joins the embedded web view to the sign-in window by turning the view's and its bridge's signals
 * into those of the base class. The bridge's account is cleared in the constructor, before open()
 * can load a page.
 */
#include "authorizationviewinqt.h"

#include "webbridge.h"
#include "webviewinqt.h"

#include <QVBoxLayout>
#include <QWebEngineView>

AuthorizationViewInQt::AuthorizationViewInQt(QWidget *parent)
    : Viroz::AuthorizationView(parent)
    , m_view(new WebViewInQt(this))
{
    // Whatever account the cache manager still holds from a session that has ended stays out
    // of these pages.
    m_view->bridge()->setAccount(nullptr, nullptr);
    connect(m_view->bridge(), &Viroz::WebBridge::signalThirdLogin, this,
        &Viroz::AuthorizationView::handedOver);
    connect(m_view, &WebViewInQt::slotLoadError, this, &Viroz::AuthorizationView::loadFailed);
    // Only success is passed on here; failure reaches the window through slotLoadError, so
    // loadFinished(false) is dropped.
    connect(m_view->view(), &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            emit loaded();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void AuthorizationViewInQt::open(const QUrl &url)
{
    m_view->loadRequest(url.toString());
}

QUrl AuthorizationViewInQt::currentPage() const
{
    return m_view->view()->url();
}

#include "moc_authorizationviewinqt.cpp"
