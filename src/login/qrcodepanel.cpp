/*
 * Runs the QR sign-in as a small state machine. start() makes a QrCodeTool, whose scan token
 * onScanTokenReady() turns into the symbol; from then on one timer polls the scan and the other
 * counts down the lifetime. State changes go through setState(), which redraws the widgets before
 * it emits stateChanged(). Each way out of a running cycle calls halt() first, so neither timer
 * runs on into the next state. halt() clears m_scanToken, whereas m_symbolText keeps the last text
 * shown.
 */
#include "login/qrcodepanel.h"

#include "cache/cachemanager.h"
#include "core/eventmanager.h"
#include "core/loginevent.h"
#include "login/qrsymbol.h"
#include "network/qrcodetool.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Viroz {

QrCodePanel::QrCodePanel(QWidget *parent)
    : LoginForm(parent)
    , m_pollTimer(new QTimer(this))
    , m_secondTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("qrCodePanel"));
    m_pollTimer->setInterval(kPollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &QrCodePanel::poll);
    m_secondTimer->setInterval(1000);
    connect(m_secondTimer, &QTimer::timeout, this, &QrCodePanel::tick);

    m_symbolArea = new QWidget(this);
    m_symbol = new QLabel(m_symbolArea);
    m_symbol->setObjectName(QStringLiteral("qrSymbol"));
    m_symbol->setFixedSize(kSymbolSide, kSymbolSide);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_overlay = new QPushButton(QStringLiteral("二维码已失效\n点击刷新"), m_symbol);
    m_overlay->setObjectName(QStringLiteral("qrExpiredOverlay"));
    m_overlay->setCursor(Qt::PointingHandCursor);
    // The overlay is a child of the symbol outside any layout, so its geometry is set by hand to
    // cover the fixed square.
    m_overlay->setGeometry(0, 0, kSymbolSide, kSymbolSide);
    m_overlay->hide();
    connect(m_overlay, &QPushButton::clicked, this, &QrCodePanel::start);
    m_status = new QLabel(m_symbolArea);
    m_status->setObjectName(QStringLiteral("qrStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_expiry = new QLabel(m_symbolArea);
    m_expiry->setObjectName(QStringLiteral("qrExpiry"));
    m_expiry->setAlignment(Qt::AlignCenter);
    auto *symbolLayout = new QVBoxLayout(m_symbolArea);
    symbolLayout->setContentsMargins(0, 0, 0, 0);
    symbolLayout->setSpacing(8);
    symbolLayout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    symbolLayout->addWidget(m_status);
    symbolLayout->addWidget(m_expiry);

    m_errorPanel = new QWidget(this);
    m_errorPanel->setObjectName(QStringLiteral("qrErrorPanel"));
    m_errorPanel->setAttribute(Qt::WA_StyledBackground);
    m_errorPanel->setFixedSize(kSymbolSide + 60, kSymbolSide);
    auto *errorTitle = new QLabel(QStringLiteral("二维码加载失败"), m_errorPanel);
    errorTitle->setObjectName(QStringLiteral("qrStatus"));
    errorTitle->setAlignment(Qt::AlignCenter);
    m_errorText = errorLabel();
    // The form's own error label moves into the panel, so it appears and goes with it.
    m_errorText->setParent(m_errorPanel);
    m_retry = makeButton(QStringLiteral("重试"), "primary", m_errorPanel);
    m_retry->setObjectName(QStringLiteral("qrRetryButton"));
    m_retry->setFixedWidth(120);
    connect(m_retry, &QPushButton::clicked, this, &QrCodePanel::start);
    auto *errorLayout = new QVBoxLayout(m_errorPanel);
    errorLayout->setContentsMargins(16, 24, 16, 24);
    errorLayout->setSpacing(12);
    errorLayout->addStretch(1);
    errorLayout->addWidget(errorTitle);
    errorLayout->addWidget(m_errorText);
    errorLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_errorPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_symbolArea, 0, Qt::AlignHCenter);
    layout->addWidget(m_errorPanel, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Fits the widgets to the initial Idle state without emitting stateChanged().
    showSymbol();
}

QrCodePanel::~QrCodePanel()
{
    halt();
}

int QrCodePanel::pollInterval() const
{
    return m_pollTimer->interval();
}

int QrCodePanel::secondsLeft() const
{
    if (m_state != State::Showing || !m_shownFor.isValid())
        return 0;
    // Only whole elapsed seconds count: after 1,999 ms one has passed, leaving 119, and 0 is
    // reached at 120,000 ms.
    return qMax(0, kLifetimeSeconds - int(m_shownFor.elapsed() / 1000));
}

void QrCodePanel::start()
{
    halt();
    m_tool = new QrCodeTool(this);
    connect(m_tool, &QrCodeTool::scanTokenReady, this, &QrCodePanel::onScanTokenReady);
    connect(m_tool, &QrCodeTool::failed, this, &QrCodePanel::onFailed);
    connect(m_tool, &QrCodeTool::scanStatus, this, &QrCodePanel::onScanStatus);
    setState(State::Loading);
    m_tool->start();
}

void QrCodePanel::stop()
{
    halt();
    // Expired, Failed and Confirmed stay on view, as they already have no timer or tool running.
    if (m_state == State::Loading || m_state == State::Showing)
        setState(State::Idle);
}

void QrCodePanel::halt()
{
    m_pollTimer->stop();
    m_secondTimer->stop();
    m_scanToken.clear();
    // Its threads finish on their own; their replies find no receiver and are freed.
    if (m_tool) {
        m_tool->disconnect(this);
        // halt() can run inside a signal of this very tool, as from onFailed(), so the tool must
        // not be deleted on the spot.
        m_tool->deleteLater();
        m_tool = nullptr;
    }
}

void QrCodePanel::onScanTokenReady(const QString &scanToken)
{
    m_scanToken = scanToken;
    m_symbolText = CacheManager::instance()->shortLinkPrefix + scanToken;
    const QrSymbol symbol(m_symbolText);
    m_symbol->setPixmap(QPixmap::fromImage(symbol.toImage(kSymbolSide)));
    // The clock has to start before setState(), because showSymbol() writes secondsLeft() into the
    // label; otherwise the first text would show 0 or a count left from the previous symbol.
    m_shownFor.start();
    setState(State::Showing);
    m_pollTimer->start();
    m_secondTimer->start();
}

void QrCodePanel::onFailed(const QString &errorInfo)
{
    halt();
    m_errorText->setText(errorInfo.isEmpty() ? QStringLiteral("网络错误，请稍后重试") : errorInfo);
    setState(State::Failed);
}

void QrCodePanel::poll()
{
    if (m_scanToken.isEmpty() || !m_tool)
        return;
    // The access token is read from the cache at each poll, so one replaced meanwhile is picked
    // up.
    m_tool->checkStatus(CacheManager::instance()->accessToken, m_scanToken);
}

void QrCodePanel::tick()
{
    if (m_state != State::Showing)
        return;
    if (secondsLeft() <= 0) {
        halt();
        setState(State::Expired);
        return;
    }
    m_expiry->setText(QStringLiteral("二维码 %1 秒后失效").arg(secondsLeft()));
}

void QrCodePanel::onScanStatus(int status, int accountId)
{
    // Polls still on their way after the outcome say nothing new.
    if (m_state != State::Showing)
        return;
    // Confirmed without a positive account id changes nothing and polling goes on, as it does for
    // any status other than Confirmed and Expired.
    if (status == QrCodeTool::Confirmed && accountId > 0) {
        halt();
        setState(State::Confirmed);
        // Posted after the state has left Showing, so a further Confirmed reply stops at the check
        // above and no second event goes out.
        EventManager::instance()->post(new LoginEvent(accountId));
    } else if (status == QrCodeTool::Expired) {
        halt();
        setState(State::Expired);
    }
}

void QrCodePanel::setError(const QString &text)
{
    if (text.isEmpty()) {
        // Clearing the error ends only the Failed state; a symbol on show keeps running.
        if (m_state == State::Failed)
            setState(State::Idle);
        return;
    }
    halt();
    m_errorText->setText(text);
    setState(State::Failed);
}

QString QrCodePanel::errorText() const
{
    // The label keeps its text after Failed is left, so the state decides whether it still counts.
    return m_state == State::Failed ? m_errorText->text() : QString();
}

void QrCodePanel::setState(State state)
{
    m_state = state;
    showSymbol();
    emit stateChanged(state);
}

void QrCodePanel::showSymbol()
{
    const bool failed = m_state == State::Failed;
    m_errorPanel->setVisible(failed);
    m_symbolArea->setVisible(!failed);
    m_overlay->setVisible(m_state == State::Expired);
    switch (m_state) {
    case State::Idle:
    case State::Loading:
        m_symbol->clear();
        m_symbol->setText(QStringLiteral("正在获取二维码…"));
        m_status->setText(QStringLiteral("请使用 Viroz 手机版扫码登录"));
        m_expiry->setText(QString());
        break;
    case State::Showing:
        m_status->setText(QStringLiteral("请使用 Viroz 手机版扫码登录"));
        m_expiry->setText(QStringLiteral("二维码 %1 秒后失效").arg(secondsLeft()));
        break;
    // The pixmap is left in place, so the old symbol stays under the overlay.
    case State::Expired:
        m_status->setText(QStringLiteral("二维码已失效，请点击刷新"));
        m_expiry->setText(QStringLiteral("二维码有效期为 %1 秒").arg(kLifetimeSeconds));
        break;
    case State::Confirmed:
        m_status->setText(QStringLiteral("扫码成功，正在登录…"));
        m_expiry->setText(QString());
        break;
    case State::Failed:
        break;
    }
}

} // namespace Viroz

#include "moc_qrcodepanel.cpp"
