/*
 * Lets pages create a browser view through a factory installed at run time, and sorts addresses by
 * where they open. create() returns what the factory builds, or null, so setFactory() has to run
 * before the first view is wanted. isUnderWebBase() draws the line between the client's own site
 * and others, and openOffSite() sends the others through openInDesktopBrowser(), which adds the
 * scheme check.
 */
#include "widgets/webcontent.h"

#include "cache/cachemanager.h"

#include <QDebug>
#include <QDesktopServices>

namespace Viroz {

namespace {

// Built on first use, so it exists whatever the order in which static objects are initialised.
WebContent::Factory &factory()
{
    static WebContent::Factory instance;
    return instance;
}

} // namespace

WebContent::WebContent(QWidget *parent)
    : QWidget(parent)
{ }

void WebContent::setFactory(Factory make)
{
    factory() = std::move(make);
}

bool WebContent::hasFactory()
{
    return bool(factory());
}

WebContent *WebContent::create(QWidget *parent)
{
    return factory() ? factory()(parent) : nullptr;
}

WebContent *WebContent::create(const QString &url, QWidget *parent)
{
    WebContent *view = create(parent);
    if (view)
        view->loadRequest(url);
    return view;
}

void WebContent::runPageScript(const QString &) { }

void WebContent::setPageBackground(const QColor &) { }

bool WebContent::isUnderWebBase(const QUrl &url, const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty() || !url.isValid())
        return false;
    if (url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0
        || url.port(-1) != base.port(-1) || !url.userInfo().isEmpty())
        return false;
    QString basePath = base.path();
    // The closing slash keeps a base of "/app" from covering "/application"; the second comparison
    // below still lets "/app" itself match.
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    // Compared on the decoded, normalised path, so "/base/../other" cannot pass as "/base/".
    const QString path = QUrl(url.adjusted(QUrl::NormalizePathSegments)).path();
    return path.startsWith(basePath) || path + QLatin1Char('/') == basePath;
}

bool WebContent::isUnderWebBase(const QUrl &url)
{
    return isUnderWebBase(url, QUrl(CacheManager::instance()->webBaseUrl));
}

int WebContent::portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url.port(443);
    return url.port(scheme == QLatin1String("http") ? 80 : -1);
}

bool WebContent::openInDesktopBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The query and user information stay out of the log, as they can carry tokens or
        // passwords.
        qWarning().noquote() << "WebContent: refused to open"
                             << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).left(120);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool WebContent::openOffSite(const QUrl &url)
{
    if (isUnderWebBase(url))
        return false;
    // The answer is true even when the desktop refuses, so the caller does not take the address
    // for one of the client's own.
    openInDesktopBrowser(url);
    return true;
}

} // namespace Viroz

#include "moc_webcontent.cpp"
