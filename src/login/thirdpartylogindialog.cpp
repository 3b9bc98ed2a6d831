#include "login/thirdpartylogindialog.h"

#include "cache/cachemanager.h"
#include "core/eventmanager.h"
#include "core/loginevent.h"
#include "login/authorizationview.h"
#include "network/sourcemanager.h"
#include "widgets/webcontent.h"

#include <QApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Viroz {

namespace {

QString textOf(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

ThirdPartyLoginDialog::ThirdPartyLoginDialog(
    Service service, AuthorizationView *view, QWidget *parent)
    : QDialog(parent)
    , m_service(service)
    , m_view(view)
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("thirdPartyDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(service == WeChat ? QStringLiteral("微信登录") : QStringLiteral("QQ登录"));
    resize(460, 560);
    m_status->setObjectName(QStringLiteral("loginHint"));
    m_status->setAlignment(Qt::AlignCenter);
    const QString hint = QStringLiteral("请在下方页面中完成授权");
    m_status->setText(hint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_status);
    if (m_view) {
        m_view->setParent(this);
        layout->addWidget(m_view, 1);
        connect(m_view, &AuthorizationView::handedOver, this, &ThirdPartyLoginDialog::takeHandOver);
        connect(m_view, &AuthorizationView::loadFailed, this,
            [this] { m_status->setText(QStringLiteral("授权页面加载失败，请关闭后重试")); });
        // A reload of the page that works takes the failure back.
        connect(
            m_view, &AuthorizationView::loaded, this, [this, hint] { m_status->setText(hint); });
        m_view->open(pageUrl(service));
    } else {
        m_status->setText(QStringLiteral("无法打开授权页面"));
        layout->addStretch(1);
    }
}

ThirdPartyLoginDialog::~ThirdPartyLoginDialog()
{
    qApp->removeEventFilter(this);
}

void ThirdPartyLoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The authorisation page takes every key it is given, Escape too: while the dialog is up it
    // hears its own window's keys before they reach the page.
    qApp->installEventFilter(this);
}

void ThirdPartyLoginDialog::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool ThirdPartyLoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget
            && widget->window() == this) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString ThirdPartyLoginDialog::loginType(Service service)
{
    return service == WeChat ? QStringLiteral("1") : QStringLiteral("2");
}

QUrl ThirdPartyLoginDialog::pageUrl(Service service)
{
    QString base = CacheManager::instance()->webBaseUrl;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QUrl page(base
        + (service == WeChat ? QStringLiteral("thirdLogin/wechat")
                             : QStringLiteral("thirdLogin/qq")));
    // The page names the device with its password attempts, so that the server counts this
    // device's apart from anybody else's; after the "#", it never travels in the address asked.
    page.setFragment(QStringLiteral("device=")
        + QString::fromLatin1(SourceManager::instance()->getGUID().toHex()));
    return page;
}

bool ThirdPartyLoginDialog::takeHandOver(const QUrl &page, const QString &result)
{
    // The page that calls and the page shown must both be the client's own: a frame or a page
    // of another site could otherwise sign in with an authorisation of its choosing.
    const QUrl top = m_view ? m_view->currentPage() : QUrl();
    if (!WebContent::isUnderWebBase(page) || !WebContent::isUnderWebBase(top)) {
        qWarning() << "ThirdPartyLoginDialog: hand-over refused from"
                   << page.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
        return false;
    }
    if (m_handedOver)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(result.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QJsonValue code = object.value(QStringLiteral("code"));
    const bool success = object.value(QStringLiteral("success")).toBool(false) && code.isDouble()
        && code.toDouble() == 0;
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    ThirdLoginInfo info;
    info.loginType = loginType(m_service);
    info.headImgUrl = textOf(data, "headImgUrl");
    info.unionId = textOf(data, "unionId");
    info.openId = textOf(data, "openId");
    info.nickname = textOf(data, "nickname");
    info.Appkey = textOf(data, "Appkey");
    info.accessToken = textOf(data, "accessToken");
    if (!success || info.openId.isEmpty() || info.accessToken.isEmpty()) {
        const QString message = textOf(object, "msg");
        m_handedOver = true;
        emit refused(message.isEmpty() ? QStringLiteral("授权失败，请稍后重试") : message);
        reject();
        return false;
    }
    m_handedOver = true;
    m_info = info;
    EventManager::instance()->post(new LoginEvent(&m_info));
    accept();
    return true;
}

} // namespace Viroz

#include "moc_thirdpartylogindialog.cpp"
