#include "ui/strategy/advisorpanel.h"

#include "cache/cachemanager.h"
#include "core/event.h"
#include "core/eventmanager.h"
#include "ui/strategy/advisorwebhost.h"
#include "widgets/webcontent.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Viroz {

AdvisorPanel::AdvisorPanel(QWidget *parent)
    : QWidget(parent)
{
    const CacheManager *cache = CacheManager::instance();
    m_address = advisorAddress(cache->webBaseUrl, cache->envFlag);
    m_pHost = new AdvisorWebHost(this, QStringLiteral("AdvisorPanel"));
    m_pHost->setLoginOnWindowLoad(true);
    connect(m_pHost, &AdvisorWebHost::receiveCode, this, &AdvisorPanel::receiveCode);
    m_pWebView = WebContent::create(m_address, this);
    m_pHost->attach(m_pWebView, true);
    installEventFilter(this);
    EventManager::instance()->regist(this, Event::TokenRefreshed);
}

AdvisorPanel::~AdvisorPanel()
{
    EventManager::instance()->unregist(this, Event::TokenRefreshed);
}

QString AdvisorPanel::advisorAddress(const QString &webBase, int envFlag)
{
    if (envFlag == 1)
        return webBase + QStringLiteral("advisor/detail?id=50385&tab=10");
    return webBase + QStringLiteral("advisor?from=mac");
}

void AdvisorPanel::sendMessage(const QString &msg)
{
    const QJsonDocument document = QJsonDocument::fromJson(msg.toLocal8Bit());
    const QJsonValue code = document.object().value(QStringLiteral("secCode"));
    emit receiveCode(code.isString() ? code.toString() : QString());
}

void AdvisorPanel::refreshToken()
{
    m_pHost->refreshCode();
}

void AdvisorPanel::webUrlFininshed(bool result)
{
    if (result)
        finished();
}

void AdvisorPanel::finished()
{
    const QString text = AdvisorWebHost::loginText();
    if (m_pWebView && !text.isEmpty())
        m_pWebView->runPageScript(AdvisorWebHost::loginScript(text));
}

void AdvisorPanel::receveCodeFromWindow(const QString &code)
{
    emit receiveCode(code);
}

void AdvisorPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pWebView)
        m_pWebView->setGeometry(0, 0, width(), height());
}

bool AdvisorPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || int(event->type()) <= 1000)
        return QWidget::eventFilter(watched, event);
    if (int(event->type()) == Event::TokenRefreshed)
        m_pHost->broadcastToken(m_pWebView);
    return true;
}

} // namespace Viroz

#include "moc_advisorpanel.cpp"
