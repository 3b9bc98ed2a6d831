#include "ui/charts/indexbar.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "domain/quotesort.h"
#include "domain/trend.h"
#include "model/displayrules.h"
#include "model/rdquotesortdescadapter.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/trendview.h"
#include "widgets/listformat.h"
#include "widgets/widgetskin.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <memory>

namespace Viroz {

namespace {

const int POPUP_WIDTH = 530;
const int POPUP_HEIGHT = 353;
const int POPUP_TOP_FROM_BOTTOM = 389;
const int CELL_STEP = 300;
const int TEXT_X[5] = { 10, 50, 120, 180, 235 };
const int TEXT_W[5] = { 50, 70, 60, 50, 70 };
const int POPUP_X[3] = { 20, 170, 470 };

QString f2(float v)
{
    return QString::number(double(v), 'f', 2);
}

} // namespace

const QStringList &IndexBar::indexCodes()
{
    static const QStringList codes = { SH_INDEX_000001, SZ_INDEX_399001, SZ_INDEX_399006 };
    return codes;
}

int IndexBar::hoverCell(double x)
{
    if (x >= 0 && x < 310)
        return 0;
    if (x >= 310 && x < 610)
        return 1;
    if (x >= 610 && x < 900)
        return 2;
    return -1;
}

int IndexBar::doubleClickCell(int x)
{
    if (x <= 309)
        return 0;
    if (x >= 310 && x <= 609)
        return 1;
    if (x >= 610 && x <= 909)
        return 2;
    return -1;
}

QRect IndexBar::textRect(int cell, int column) const
{
    return QRect(TEXT_X[column] + CELL_STEP * cell, 2, TEXT_W[column], height());
}

IndexBar::IndexBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QString::number(makeRandomViewId()));
    initTrendView();
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    setAttribute(Qt::WA_StyledBackground);
    reloadStyle();
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &IndexBar::getSourceData);
    connect(
        QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this, &IndexBar::getQuoteData);
    getQuoteportfili();
}

ulong IndexBar::windowId() const
{
    return objectName().toULong();
}

void IndexBar::initTrendView()
{
    QWidget *host = parentWidget();
    trendView = new TrendView(host);
    trendView->setName(QStringLiteral("indexTrend"));
    const int parentHeight = host ? host->height() : 0;
    trendView->setGeometry(
        POPUP_X[0], parentHeight - POPUP_TOP_FROM_BOTTOM, POPUP_WIDTH, POPUP_HEIGHT);
    trendView->setAttribute(Qt::WA_StyledBackground);
    trendView->hide();
    // Only the chart itself is framed; a bare rule would frame every pane, button and label in it.
    trendView->setStyleSheet(QStringLiteral("Viroz--TrendView{border: 1px solid #4a515b}"));
}

void IndexBar::reloadStyle()
{
    setStyleSheet(QStringLiteral("background-color:") + CacheManager::instance()->indexBarColor);
}

void IndexBar::getQuoteportfili()
{
    RDQuoteportfiliReq request;
    request.vSecCode = indexCodes();
    SourceManager::instance()->sendQuotePortfili(request, QString(), windowId());
    SubscribeManager::instance()->setCodes(this, indexCodes());
}

void IndexBar::getSourceData(ulong responseId, QString result)
{
    if (result != QLatin1String("getPCQuotePortfiliSort") || responseId != windowId())
        return;
    std::unique_ptr<RDQuoteportfiliRsp> reply(
        SourceManager::instance()->getQuoteportfiliResult(responseId, result));
    if (!reply)
        return;
    setIndexQuote(RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc));
}

void IndexBar::setIndexQuote(QList<RDQuoteSortDescModel> rows)
{
    indexQuotes = rows;
    for (const RDQuoteSortDescModel &row : qAsConst(indexQuotes)) {
        const int cell = int(indexCodes().indexOf(row.dtSecCode));
        if (cell < 0)
            continue;
        figures[cell][0] = row.now;
        figures[cell][1] = row.preClose;
        figures[cell][2] = row.amount;
    }
    setNeedsDisplay();
}

void IndexBar::getQuoteData(ulong winId, QString result)
{
    if (result != QLatin1String("getTrend") || winId != windowId())
        return;
    std::unique_ptr<TrendRsp> reply(QuoteManager::instance()->getTrendsResult(winId, result));
    if (!reply)
        return;
    trendView->clearTrendData();
    trendView->setPreClose(reply->fPreClose);
    qint64 maxVolume = 0;
    trendView->setTrendDesc(
        TrendAdapter().getTrendModels(reply->vTrendDesc, QString(), &maxVolume));
    trendView->setMaxVolumn(double(maxVolume));
    trendView->setNeedsDisplay();
}

void IndexBar::hideTrend()
{
    if (trendView->isVisible())
        trendView->hide();
}

void IndexBar::setNeedsDisplay()
{
    update();
}

void IndexBar::setNeedsDisplay(QRect &rect)
{
    update(rect);
}

void IndexBar::placePopup(int cell)
{
    const int parentHeight = trendView->parentWidget() ? trendView->parentWidget()->height() : 0;
    trendView->move(POPUP_X[cell], parentHeight - POPUP_TOP_FROM_BOTTOM);
}

void IndexBar::getQuoteSortDesc(const QString &code)
{
    for (const RDQuoteSortDescModel &row : qAsConst(indexQuotes)) {
        if (row.dtSecCode == code) {
            trendView->setTrendBaseData(row);
            return;
        }
    }
}

void IndexBar::getTrendData(const QString &code)
{
    trendView->clearTrendData();
    TrendReq request;
    request.sDtSecCode = code;
    QuoteManager::instance()->sendTrends(request, windowId());
}

bool IndexBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const int cell = hoverCell(static_cast<QHoverEvent *>(event)->posF().x());
        if (cell < 0) {
            hoveredCell = -1;
            trendView->hide();
            if (event->type() == QEvent::HoverEnter)
                trendView->raise();
            return true;
        }
        placePopup(cell);
        if (cell != hoveredCell) {
            hoveredCell = cell;
            const QString code = indexCodes().at(cell);
            trendView->clearTrendData();
            getQuoteSortDesc(code);
            getTrendData(code);
        }
        trendView->show();
        if (event->type() == QEvent::HoverEnter)
            trendView->raise();
        return true;
    }
    case QEvent::HoverLeave:
        hoveredCell = -1;
        trendView->hide();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void IndexBar::quotePushed(SecQuote quote)
{
    const QDateTime stamp = ChinaTime::fromSecsSinceEpoch(quote.iTime);
    if (stamp.time().hour() == 9 && stamp.time().minute() == 0 && refreshedOn != stamp.date()) {
        refreshedOn = stamp.date();
        getQuoteportfili();
    }
    const int cell = int(indexCodes().indexOf(quote.sDtSecCode));
    if (cell >= 0) {
        figures[cell][0] = quote.fNow;
        figures[cell][2] = quote.fAmount;
        figures[cell][1] = quote.fPrevClose;
    }
    if (trendView->isVisible())
        trendView->quotePushed(quote);
    setNeedsDisplay();
}

void IndexBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int cell = doubleClickCell(qRound(event->localPos().x()));
    if (cell < 0)
        return;
    for (const RDQuoteSortDescModel &row : qAsConst(indexQuotes)) {
        if (row.dtSecCode == indexCodes().at(cell)) {
            RDQuoteSortDescModel copy = row;
            emit gotoQuotePanel(&copy);
        }
        if (trendView->isVisible())
            trendView->hide();
    }
}

void IndexBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (trendView->isVisible())
        trendView->hide();
}

void IndexBar::paintEvent(QPaintEvent *)
{
    const CacheManager *cache = CacheManager::instance();
    QPainter painter(this);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    // Sizes are the desktop's points of the original platform, one pixel each.
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setFamily(FONT_FAMILY_REGULAR);
    painter.setFont(font);
    painter.setPen(QColor(cache->plainTextColor));
    static const char *const labels[] = { "沪指", "深指", "创指" };
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    for (int cell = 0; cell < 3; ++cell)
        painter.drawText(textRect(cell, 0), flags, QString::fromUtf8(labels[cell]));

    font.setFamily(FONT_FAMILY_DIGITS);
    painter.setFont(font);
    for (int cell = 0; cell < 3; ++cell) {
        const float p = figures[cell][0];
        const float c = figures[cell][1];
        const float change = p - c;
        painter.setPen(QColor(getColor(p, c)));
        painter.drawText(textRect(cell, 1), flags, f2(p));
        painter.drawText(textRect(cell, 2), flags, f2(change));
        // Without a previous close (before the first reply) there is no percentage: 0.00% in
        // grey instead of nan%.
        if (c == 0) {
            painter.setPen(QColor(WidgetSkin::grey()));
            painter.drawText(textRect(cell, 3), flags, QStringLiteral("0.00%"));
        } else {
            painter.drawText(textRect(cell, 3), flags, f2(change * 100.0f / c) + '%');
        }
        painter.setPen(QColor(cache->menuHighlightColor));
        painter.drawText(textRect(cell, 4), flags, ListFormat::formatAmount(figures[cell][2]));
    }
}

} // namespace Viroz
