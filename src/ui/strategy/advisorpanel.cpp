#include "ui/strategy/advisorpanel.h"

#include "cache/cachemanager.h"
#include "core/event.h"
#include "core/eventmanager.h"
#include "ui/strategy/advisorwebhost.h"
#include "widgets/webcontent.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <utility>

namespace Viroz {

AdvisorPanel::AdvisorPanel(QWidget *parent)
    : QWidget(parent)
{
    const CacheManager *cache = CacheManager::instance();
    m_address = advisorAddress(cache->webBaseUrl, cache->envFlag);
    m_pHost = new AdvisorWebHost(this, QStringLiteral("AdvisorPanel"));
    m_pHost->setLoginOnWindowLoad(true);
    connect(m_pHost, &AdvisorWebHost::receiveCode, this, &AdvisorPanel::receiveCode);
    // The web view comes once the page is on screen (paintEvent): the first view starts the
    // browser, which holds the event loop for a second or more, and the page switch must not
    // wait for it.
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

void AdvisorPanel::reloadStyle()
{
    const QString background = CacheManager::instance()->backgroundColor;
    setStyleSheet(QStringLiteral("background-color:") + background + QLatin1Char(';'));
    if (m_pWebView)
        m_pWebView->setPageBackground(QColor(background));
}

void AdvisorPanel::createWebView()
{
    m_pWebView = WebContent::create(this);
    if (!m_pWebView)
        return;
    // Until the site's page paints, the view shows the skin's background, never a white one.
    m_pWebView->setPageBackground(QColor(CacheManager::instance()->backgroundColor));
    m_pWebView->setGeometry(rect());
    m_pHost->attach(m_pWebView, true);
    m_pWebView->loadRequest(m_address);
    m_pWebView->show();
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

void AdvisorPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Painted now and shown once this turn ends: the browser starts in the next one.
    if (!std::exchange(m_webViewAsked, true))
        QTimer::singleShot(0, this, &AdvisorPanel::createWebView);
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
