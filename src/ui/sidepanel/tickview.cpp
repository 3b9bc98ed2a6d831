#include "ui/sidepanel/tickview.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "core/event.h"
#include "model/tickdescadapter.h"
#include "network/quotemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/sidepanel/sidepanelformat.h"
#include "ui/sidepanel/sidepanelimages.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/listformat.h"
#include "widgets/qpushbuttontext.h"

#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Viroz {

namespace {

constexpr int kHeaderBottom = 55; // the rows start under the column headers
constexpr int kRow = 25;
// The buy and sell arrows end this far before their column's right line.
constexpr int kArrowEnd = 5;
// The arrows' size: their 9 × 18 picture at two thirds, sharp enough to read as arrows (smaller,
// they read as an exclamation mark).
constexpr int kArrowWidth = 6;
constexpr int kArrowHeight = 12;
// Room between a volume and its arrow.
constexpr int kArrowGap = 3;
// The hint's room right of its text.
constexpr int kHintMargin = 10;
// Texts are placed by their boxes, not cut by them: a time is wider than its column's first fifth.
constexpr int kAlignLeft = Qt::AlignLeft | Qt::TextDontClip;
constexpr int kAlignRight = Qt::AlignRight | Qt::TextDontClip;

// The quote as the trades compare with it. In the opening call auction a quote reports the
// indicative match, whose volume trades only at the 09:25 match: until then the day has traded
// nothing, and the match is one trade of its whole volume.
SecQuote tradedSoFar(SecQuote quote)
{
    if (ChinaTime::inCallAuction(quote.iTime))
        quote.lVolumn = 0;
    return quote;
}

} // namespace

TickView::TickView(QWidget *parent)
    : QWidget(parent)
{
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
    setObjectName(QString::number(makeRandomViewId()));

    m_topBar = new QWidget(this);
    m_backButton = new QPushButtonText(m_topBar);
    m_backButton->setText(QStringLiteral("返回"));
    m_backButton->setStyleSheet(QStringLiteral("color:#ffffff"));
    connect(m_backButton, &QPushButton::clicked, this, &TickView::back);
    const QString labelStyle = QStringLiteral("color:") + COLOR_TEXT;
    // Sized as designed, so that the title and the hint keep to their places.
    const QFont labelFont = SidePanelStyle::font(CacheManager::instance()->textFont.family(), 13);
    m_title = new QLabel(m_topBar);
    m_title->setFont(labelFont);
    m_title->setStyleSheet(labelStyle);
    m_title->setAlignment(Qt::AlignCenter);
    m_hint = new QLabel(QStringLiteral("(Page up/Page Down:上下翻页)"), m_topBar);
    m_hint->setFont(labelFont);
    m_hint->setStyleSheet(labelStyle);
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_riseArrow = sidePanelImage(SidePanelImage::RiseArrow);
    m_fallArrow = sidePanelImage(SidePanelImage::FallArrow);

    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(SnapshotRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &TickView::_getQuote);

    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_DeleteOnClose);
    installEventFilter(this);
    connect(
        QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this, &TickView::getQuoteData);
}

ulong TickView::windowId() const
{
    return objectName().toULong();
}

QString TickView::title() const
{
    return m_title->text();
}

void TickView::setQuote(SecQuote quote)
{
    m_quote = std::move(quote);
    m_title->setText(m_quote.sSecName + QLatin1Char(' ')
        + SidePanelFormat::shortCode(m_quote.sDtSecCode) + QStringLiteral(" 成交明细"));
}

void TickView::setPrevClose(float preClose)
{
    m_preClose = preClose;
}

void TickView::clearState()
{
    m_requestedPage = 0;
    m_shownPage = -1;
    m_reload = true;
    m_quoteReceived = false;
    m_trades.clear();
    m_serverTrades = 0;
    m_madeSinceFirst = 0;
    m_overlapRetries = 0;
    m_snapshotRetries = 0;
    m_retryTimer->stop();
}

void TickView::reset()
{
    clearState();
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

void TickView::back()
{
    m_trades.clear();
    m_serverTrades = 0;
    m_madeSinceFirst = 0;
    m_shownPage = -1;
    m_reload = true;
    emit closed();
}

void TickView::_getQuote()
{
    QuoteReq request;
    request.vSecCode = { m_quote.sDtSecCode };
    QuoteManager::instance()->sendQuote(request, windowId());
}

void TickView::requestTick()
{
    if (m_quote.sDtSecCode.isEmpty())
        return;
    if (!m_quoteReceived) {
        // A quote of a moment handed over with the security is where the trades start: a
        // snapshot asked for besides would come twice, once more with the subscription of a
        // code the page the window was opened from has let go. A code alone asks for its own.
        if (m_quote.iTime <= 0) {
            _getQuote();
            return;
        }
        startFrom(m_quote);
    }
    m_rows = SidePanelFormat::tickWindowRows(height());
    const int page = pageSize();
    int start = 0;
    if (!m_reload) {
        const int loaded = m_trades.size();
        if (qint64(m_requestedPage + 1) * page <= loaded) {
            m_shownPage = m_requestedPage;
            update();
            return;
        }
        start = m_serverTrades > 0 ? m_serverTrades + m_madeSinceFirst : 0;
    }
    m_askedStart = start;
    TickReq request;
    request.sDtSecCode = m_quote.sDtSecCode;
    request.iStart = start;
    request.iCount = RequestCount;
    QuoteManager::instance()->sendTick(request, windowId());
}

void TickView::getQuoteData(ulong responseId, QString result)
{
    if (responseId != windowId())
        return;
    QuoteManager *quotes = QuoteManager::instance();
    if (result == QLatin1String("getTick")) {
        const std::unique_ptr<TickRsp> reply(quotes->getTickResult(responseId, result));
        if (!reply)
            return;
        m_reload = false;
        const TickDescAdapter adapter;
        QList<TickDescModel> batch;
        batch.reserve(int(reply->vTickDesc.size()));
        for (const TickDesc &tick : reply->vTickDesc)
            batch.append(adapter.getTickDescModel(tick));
        int skipped = 0;
        if (m_askedStart == 0) {
            // The newest trades: rows pushed before them are among them.
            m_trades.clear();
            m_serverTrades = 0;
            m_madeSinceFirst = 0;
        } else {
            skipped = SidePanelFormat::tickBatchOverlap(m_trades, m_serverTrades, batch);
            m_madeSinceFirst += skipped;
        }
        for (int i = skipped; i < batch.size(); ++i)
            m_trades.append(batch.at(i));
        m_serverTrades += int(batch.size()) - skipped;
        if (skipped > 0 && skipped == batch.size() && batch.size() >= RequestCount
            && m_overlapRetries < OverlapRetries) {
            ++m_overlapRetries;
            requestTick();
            return;
        }
        if (skipped < batch.size())
            m_overlapRetries = 0;
        m_shownPage = m_requestedPage;
        update();
    } else if (result == QLatin1String("getQuote")) {
        const std::unique_ptr<QuoteRsp> reply(quotes->getQuoteResult(responseId, result));
        if (!reply || reply->vSecQuote.empty()) {
            // A code the server does not know must not be asked for again and again.
            if (m_snapshotRetries < SnapshotRetries) {
                ++m_snapshotRetries;
                m_retryTimer->start();
            }
            return;
        }
        if (m_quoteReceived)
            return;
        startFrom(reply->vSecQuote.front());
        requestTick();
    }
}

void TickView::startFrom(const SecQuote &quote)
{
    m_quoteReceived = true;
    m_retryTimer->stop();
    m_lastQuote = tradedSoFar(quote);
    SubscribeManager::instance()->setCodes(this, { m_quote.sDtSecCode });
}

void TickView::quotePushed(SecQuote quote)
{
    // Until the snapshot has come there is no trade to compare a push with.
    if (!m_quoteReceived || quote.sDtSecCode != m_quote.sDtSecCode)
        return;
    const QDate day = ChinaTime::fromSecsSinceEpoch(quote.iTime).date();
    const QDate lastDay = ChinaTime::fromSecsSinceEpoch(m_lastQuote.iTime).date();
    if (day != lastDay) {
        m_lastQuote = tradedSoFar(std::move(quote));
        m_trades.clear();
        m_serverTrades = 0;
        m_madeSinceFirst = 0;
        update();
        return;
    }
    if (ChinaTime::inCallAuction(quote.iTime)) {
        // An indicative match moved: no trade.
        m_lastQuote = tradedSoFar(std::move(quote));
        return;
    }
    const bool traded = quote.lVolumn > m_lastQuote.lVolumn
        || (quote.lVolumn > 0 && quote.fNow != m_lastQuote.fNow);
    if (!traded)
        return;
    m_trades.prepend(TickDescAdapter().getTickDescModel(quote, m_lastQuote));
    m_lastQuote = std::move(quote);
    update();
}

void TickView::setNeedsDisplay()
{
    update();
}

void TickView::setNeedsDisplay(const QRect &rect)
{
    update(rect);
}

void TickView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_topBar->setGeometry(0, 0, w, 25);
    m_backButton->setGeometry(0, 0, 80, 25);
    m_title->setGeometry(w / 2 - 150, 0, 300, 25);
    // As wide as its text in its font: a fixed width cut its end off.
    const int hintWidth = std::max(200, m_hint->sizeHint().width());
    m_hint->setGeometry(w - hintWidth - kHintMargin, 3, hintWidth, 25);
    if (m_shownPage >= 0)
        m_rows = SidePanelFormat::tickWindowRows(height());
}

QRect TickView::cellRect(int column, int row) const
{
    const int cw = width() / Columns;
    return QRect(column * cw, kHeaderBottom + kRow * row, cw, kRow);
}

void TickView::paintEvent(QPaintEvent *)
{
    if (m_shownPage < 0)
        return;
    const SidePanelPalette palette = SidePanelPalette::current();
    const int w = width();
    const int h = height();
    const int cw = w / Columns;
    const int u = w / 25;
    const int priceWidth = 2 * cw / 5;
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (m_hoverColumn >= 0 && m_hoverRow >= 0) {
        painter.setPen(palette[Tone::Hover]);
        painter.setBrush(palette[Tone::Hover]);
        painter.drawRect(cellRect(m_hoverColumn, m_hoverRow));
        painter.setBrush(Qt::NoBrush);
    }

    painter.setPen(palette[Tone::Line]);
    painter.drawLine(0, 25, w, 25);
    for (int k = 1; k < Columns; ++k)
        painter.drawLine(k * cw, 25, k * cw, h);
    painter.drawLine(0, kHeaderBottom, w, kHeaderBottom);

    painter.setFont(SidePanelStyle::font(FONT_FAMILY_REGULAR, 13));
    painter.setPen(palette[Tone::Neutral]);
    for (int k = 0; k < Columns; ++k) {
        const int x = k * cw;
        painter.drawText(QRect(x + 5, 27, u - 5, 30), kAlignLeft, QStringLiteral("时间"));
        painter.drawText(QRect(x + u, 27, priceWidth, 30), kAlignRight, QStringLiteral("价格"));
        // Ends where the volume column's arrows end, clear of the column's line.
        painter.drawText(QRect(x + u + priceWidth, 27, priceWidth - kArrowEnd, 30), kAlignRight,
            QStringLiteral("成交量(手)"));
    }

    const SidePanelFormat::PageRange range
        = SidePanelFormat::tickWindowPage(m_shownPage, pageSize(), m_trades.size());
    if (range.last < range.first || m_rows <= 0)
        return;
    painter.setFont(SidePanelStyle::font(FONT_FAMILY_DIGITS, 13));
    for (int index = range.last, cell = 0; index >= range.first; --index, ++cell) {
        const TickDescModel &trade = m_trades.at(index);
        const int column = cell / m_rows;
        const int row = cell % m_rows;
        const int x = column * cw;
        const int top = kHeaderBottom + kRow * row;
        painter.setPen(palette[Tone::Label]);
        painter.drawText(QRect(x + 5, top + 5, u - 5, kRow), kAlignLeft, trade.timeText);
        painter.setPen(palette[signTone(trade.price, m_preClose)]);
        painter.drawText(QRect(x + u, top + 5, priceWidth, kRow), kAlignRight,
            ListFormat::twoDecimals(trade.price));
        // A trade that is neither bought nor sold (the call auction's match) gets no arrow and
        // neither side's colour, as the side panel's list shows it.
        const TradeSide side = TickDescAdapter::sideOf(trade.sellSide);
        const bool buy = side == TradeSide::Bought;
        const bool sell = side == TradeSide::Sold;
        const int arrowLeft = x + cw - kArrowEnd - kArrowWidth;
        if (buy || sell)
            painter.drawImage(QRect(arrowLeft, top + 7, kArrowWidth, kArrowHeight),
                buy ? m_riseArrow : m_fallArrow);
        painter.setPen(palette[sideTone(side)]);
        painter.drawText(
            QRect(x + u + priceWidth, top + 5, arrowLeft - kArrowGap - (x + u + priceWidth), kRow),
            kAlignRight, SidePanelFormat::tickVolumeText(trade.volume));
    }
}

void TickView::olderPage()
{
    if (qint64(m_shownPage + 1) * pageSize() <= m_trades.size()) {
        ++m_requestedPage;
        requestTick();
    } else {
        m_shownPage = m_requestedPage;
        update();
    }
}

void TickView::newerPage()
{
    if (m_requestedPage > 0) {
        --m_requestedPage;
        requestTick();
    } else {
        m_shownPage = 0;
        update();
    }
}

void TickView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        olderPage();
        return;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        newerPage();
        return;
    case Qt::Key_Escape:
        back();
        return;
    default:
        if (event->key() >= 0x21 && event->key() <= 0x5A)
            emit keySend(event->text());
        else
            event->ignore(); // the window's, not the tick list's
        return;
    }
}

bool TickView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    switch (int(event->type())) {
    case QEvent::HoverMove: {
        const QPoint at = static_cast<QHoverEvent *>(event)->pos();
        const int cw = width() / Columns;
        int column = m_hoverColumn;
        int row = m_hoverRow;
        for (int k = 0; k < Columns; ++k) {
            if (k * cw <= at.x() && at.x() < (k + 1) * cw)
                column = k;
        }
        for (int i = 0; i < m_rows; ++i) {
            if (kHeaderBottom + kRow * i <= at.y() && at.y() < kHeaderBottom + kRow * (i + 1))
                row = i;
        }
        if (at.y() < kHeaderBottom || at.y() > kHeaderBottom + kRow * m_rows)
            row = -1;
        if (column != m_hoverColumn || row != m_hoverRow) {
            if (m_hoverColumn >= 0 && m_hoverRow >= 0)
                update(cellRect(m_hoverColumn, m_hoverRow).adjusted(0, 0, 1, 1));
            if (column >= 0 && row >= 0)
                update(cellRect(column, row).adjusted(0, 0, 1, 1));
        }
        m_hoverColumn = column;
        m_hoverRow = row;
        return false;
    }
    case QEvent::HoverLeave:
        if (m_hoverColumn >= 0 && m_hoverRow >= 0)
            update(cellRect(m_hoverColumn, m_hoverRow).adjusted(0, 0, 1, 1));
        m_hoverColumn = -1;
        m_hoverRow = -1;
        return false;
    case Event::PageDidHide:
        SubscribeManager::instance()->setCodes(this, {});
        reset();
        return false;
    default:
        return false;
    }
}

} // namespace Viroz

#include "moc_tickview.cpp"
