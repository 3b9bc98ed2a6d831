/*
 * Shows an analysis of three market indexes: a button with figures for each, the K-line of the
 * selected one, and its advice painted above. An owner asks for one of two variants; the reply
 * comes back through getSourceData(), is kept in that variant's list, and a fill method turns it
 * into button texts, chart requests and the strings paintEvent() draws. Between replies, pushed
 * quotes go to the chart and refresh the buttons. The selected index, the variant flag and the
 * first-fill flags are shared by these paths and decide what is shown and when the chart is loaded
 * again.
 */
#include "ui/charts/indexanalystview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/indexbutton.h"
#include "ui/charts/klineview.h"
#include "widgets/customqcombobox.h"
#include "widgets/listformat.h"
#include "widgets/qpushbuttontext.h"

#include <QButtonGroup>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <memory>

namespace Viroz {

namespace {

const QString GREY = QStringLiteral("#d3d8df");
const QString BUTTON_FILL = QStringLiteral("#181b1e");
// Line kinds handed to the chart's getSimpleMasterZZLine() and removeInducator(), and stored in
// m_trendLineType.
const quint32 WEEK_TREND = 0x10000;
const quint32 MONTH_TREND = 0x20000;

// Read from the cache at each call, as in downColor(), so that a fill run after a skin change
// picks up the new colours; reloadStyle() depends on this.
QString upColor()
{
    return CacheManager::instance()->upColor;
}

QString downColor()
{
    return CacheManager::instance()->downColor;
}

// Runs parallel to indexCodes() and m_buttons: position n means the same index in all three, so a
// change of order must be made in each.
const QStringList &buttonNames()
{
    static const QStringList names
        = { QStringLiteral("上证指数"), QStringLiteral("深证成指"), QStringLiteral("创业板指") };
    return names;
}

} // namespace

const QStringList &IndexAnalystView::indexCodes()
{
    static const QStringList codes = { SH_INDEX_000001, SZ_INDEX_399001, SZ_INDEX_399006 };
    return codes;
}

// Operations 0 to 3 take the rise colour and 4 to 6 the fall colour: 3 gives 持有 in the first, 4
// gives 减仓 in the second. Any other number gives an empty text in grey, which also wipes the
// advice shown before.
QPair<QString, QString> IndexAnalystView::adviceOf(int operation)
{
    static const char *const texts[]
        = { "买入", "加仓", "加仓持有", "持有", "减仓", "空仓", "继续空仓" };
    if (operation < 0 || operation > 6)
        return { QString(), GREY };
    return { QString::fromUtf8(texts[operation]), operation <= 3 ? upColor() : downColor() };
}

// The states are not ordered by direction: 1 and 2 take the rise colour, 0 and 3 the fall colour.
// An unknown state blanks the text.
QPair<QString, QString> IndexAnalystView::trendOf(int state)
{
    switch (state) {
    case 0:
        return { QStringLiteral("多转空"), downColor() };
    case 1:
        return { QStringLiteral("空转多"), upColor() };
    case 2:
        return { QStringLiteral("持续多"), upColor() };
    case 3:
        return { QStringLiteral("持续空"), downColor() };
    default:
        return { QString(), GREY };
    }
}

IndexAnalystView::IndexAnalystView(QWidget *parent)
    : QWidget(parent)
{
    _initKlineView();
    _initButtons();
    // The object name doubles as the window id of the requests. windowId() parses it back, so
    // giving the widget another name would make getSourceData() drop the replies to requests
    // already sent.
    setObjectName(QString::number(makeRandomViewId()));
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &IndexAnalystView::getSourceData);
    // The flag that comes with a quote is ignored; every quote delivered takes the same path.
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool) { quotePushed(quote); });
}

void IndexAnalystView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    SubscribeManager::instance()->setCodes(this, indexCodes());
}

void IndexAnalystView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // An empty list gives up the codes while the box is hidden; showEvent() sets them again.
    SubscribeManager::instance()->setCodes(this, {});
}

// Counts from 1, unlike m_buttons: 1 gives m_buttons[0], and anything outside 1 to 3 gives null.
IndexButton *IndexAnalystView::indexButton(int n) const
{
    return n >= 1 && n <= 3 ? m_buttons[n - 1] : nullptr;
}

ulong IndexAnalystView::windowId() const
{
    return objectName().toULong();
}

QString IndexAnalystView::selectedCode() const
{
    return indexCodes().value(m_selectedIndex);
}

void IndexAnalystView::_initKlineView()
{
    if (m_klineView)
        return;
    m_klineView = new KlineView(this);
    m_klineView->initIndexAnalsys();
    m_klineView->openContextMenu(false);
    m_klineView->hideBottomBar();
    m_klineView->compactMode = true;
    m_klineView->setCanDrag(false);
    m_klineView->setObjectName(QString::number(makeRandomViewId()));
    m_klineView->setName(QStringLiteral("mainKline"));
    m_klineView->setAttribute(Qt::WA_StyledBackground);
    // A first placing only; resizeEvent() sets the geometry anew with every size.
    m_klineView->setGeometry(QRect(QPoint(150, 103), QPoint(width() - 4, height() - 9)));
}

void IndexAnalystView::_initButtons()
{
    if (m_group)
        return;
    m_group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto *button = new IndexButton(this);
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background-color:")
            + (i == 0 ? BUTTON_FILL : QStringLiteral("transparent"))
            + QStringLiteral(";border-radius: 2px;}"));
        button->setAutoExclusive(true);
        button->setCheckable(true);
        button->setChecked(i == 0);
        // The empty price marks a button that has no figures yet; reloadStyle() skips it for that
        // reason.
        button->setString(buttonNames().at(i), QString(), QString(), QString(), GREY);
        m_group->addButton(button);
        connect(button, &QPushButton::clicked, this, &IndexAnalystView::marketClicked);
        m_buttons[i] = button;
    }
    m_moreButton = new QPushButtonText(this);
    m_moreButton->setText(QStringLiteral("更多 >"));
    m_moreButton->setStyleSheet(QStringLiteral("color:") + GREY
        + QStringLiteral(";border:none;background-color:transparent;"));
    connect(m_moreButton, &QPushButton::clicked, this, &IndexAnalystView::gotoMoreIndexs);
}

// The combo belongs to this variant alone, so it is made at the first such request and kept for
// later ones.
void IndexAnalystView::requestMarketAnalysis()
{
    m_masterVariant = false;
    if (!m_combo) {
        m_combo = new CustomQComboBox(
            { QStringLiteral("周K趋势线"), QStringLiteral("月K趋势线") }, this);
        m_combo->setStyleSheet(CustomQComboBox::chartFaceSheet());
        // Done before the connection below, so that setting the first row can't run
        // changeInducator().
        m_combo->setCurrentIndex(0);
        connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IndexAnalystView::changeInducator);
        m_combo->setGeometry(0, 0, 100, 20);
        m_combo->show();
        // Places the new combo beside the chart without waiting for a real resize; resizeEvent()
        // accepts null for this call.
        resizeEvent(nullptr);
    }
    SourceManager::instance()->getMarketAnalysis(
        MarketClock::today().toString(QStringLiteral("yyyyMMdd")), indexCodes(), windowId());
}

void IndexAnalystView::requestMasterMarketAnalysis()
{
    // Set before the request goes out, so quotes arriving in the meantime already look in the
    // master list.
    m_masterVariant = true;
    SourceManager::instance()->getMasterMarketAnalysis(indexCodes(), windowId());
}

// The signal is shared by all users of SourceManager, so a reply counts only when both the
// function name and the window id match. A null result leaves the figures held and the display as
// they were.
void IndexAnalystView::getSourceData(ulong winId, QString function)
{
    if (function == QLatin1String("getMarketAnalysis")) {
        if (winId != windowId())
            return;
        // The result is a raw pointer that this scope takes over and frees, on the early return
        // too.
        std::unique_ptr<MarketAnalysisRsp> reply(
            SourceManager::instance()->getMarketAnalysisResult(winId, function));
        if (!reply)
            return;
        m_analysis = reply->vMarketAnalysisDesc;
        _setIndexInfo();
        update();
    } else if (function == QLatin1String("getProMarketAnalysis")) {
        if (winId != windowId())
            return;
        std::unique_ptr<ProMarketAnaRsp> reply(
            SourceManager::instance()->getMasterMarketAnasisResult(winId, function));
        if (!reply)
            return;
        m_masterAnalysis = reply->vProMarketAnaItem;
        _setMasterIndexInfo();
        update();
    }
}

// The texts and the K-line follow the selected button's index, wherever the server puts it in
// its list: a list in another order must not show one index's advice under another's button.
const MarketAnalysisDesc *IndexAnalystView::selectedItem() const
{
    // The pointer returned leads into m_analysis and holds only until the next reply replaces that
    // list, so it must not be stored.
    const QString code = selectedCode();
    for (const MarketAnalysisDesc &item : m_analysis) {
        if (item.sDtSecCode == code)
            return &item;
    }
    return nullptr;
}

// As selectedItem(), but into m_masterAnalysis and with the same short lifetime.
const ProMarketAnaItem *IndexAnalystView::selectedMasterItem() const
{
    const QString code = selectedCode();
    for (const ProMarketAnaItem &item : m_masterAnalysis) {
        if (item.sDtSecCode == code)
            return &item;
    }
    return nullptr;
}

void IndexAnalystView::fillButton(const QString &code, float now, float preClose)
{
    // A code that is not one of the three gives -1 and changes nothing.
    const int n = int(indexCodes().indexOf(code));
    if (n < 0)
        return;
    // Without a previous close there is no percentage; print it as unchanged rather than nan%.
    // Without a price (nothing has traded yet) there is no change either.
    const QString color = preClose == 0 ? GREY : ListFormat::priceColor(now, preClose);
    m_buttons[n]->setString(buttonNames().at(n), ListFormat::priceOrDash(now),
        ListFormat::changeOrDash(now, preClose), ListFormat::percentOrDash(now, preClose), color);
}

void IndexAnalystView::_setIndexInfo()
{
    // Without an entry for the selected index the whole display stays as it is, and m_firstFill
    // stays set, so a later reply can still load the chart.
    const MarketAnalysisDesc *selected = selectedItem();
    if (!selected)
        return;
    // While the type still holds this value, the weekly line is taken, which is also the combo's
    // first row.
    if (m_trendLineType == 0x80000000u)
        m_trendLineType = WEEK_TREND;
    // Every reply brings the buttons up to date: pushes missed while the box was hidden leave
    // them behind, and the owner asks again when it is shown.
    for (const MarketAnalysisDesc &item : m_analysis) {
        const int n = int(indexCodes().indexOf(item.sDtSecCode));
        if (n < 0)
            continue;
        if (item.fNow == 0) {
            // Before the day's call auction there is no price, nor a change.
            fillButton(item.sDtSecCode, 0, 0);
            continue;
        }
        const QString color = item.fChgValue > 0 ? upColor()
            : item.fChgValue < 0                 ? downColor()
                                                 : GREY;
        // The ratio arrives as a fraction: 0.0123 is multiplied to 1.23 before the percent sign is
        // added.
        m_buttons[n]->setString(buttonNames().at(n), ListFormat::twoDecimals(item.fNow),
            ListFormat::twoDecimals(item.fChgValue),
            ListFormat::twoDecimals(item.fChgRatio * 100) + '%', color);
    }
    // The chart is loaded once for each selection, not with each reply. marketClicked() raises the
    // flag again for a new index. The old bars are cleared first, and the line asked for is the
    // one last chosen in the combo, so that choice survives a change of index.
    if (m_firstFill) {
        m_firstFill = false;
        m_klineView->clearKlineData();
        m_klineView->getData(selected->sDtSecCode, 0, 4);
        m_klineView->getSimpleMasterZZLine(m_trendLineType);
    }
    const auto advice = adviceOf(selected->eOperation);
    m_advice = advice.first;
    m_adviceColor = advice.second;
    const auto day = trendOf(selected->eDayTrend);
    m_day = day.first;
    m_dayColor = day.second;
    const auto week = trendOf(selected->eWeekTrend);
    m_week = week.first;
    m_weekColor = week.second;
    const auto month = trendOf(selected->eMonthTrend);
    m_month = month.first;
    m_monthColor = month.second;
    update();
}

void IndexAnalystView::_setMasterIndexInfo()
{
    const ProMarketAnaItem *selected = selectedMasterItem();
    if (!selected)
        return;
    // Works as m_firstFill does for the other variant: raised by marketClicked(), lowered once the
    // buttons are filled and the chart is requested.
    if (m_masterFirstFill) {
        for (const ProMarketAnaItem &item : m_masterAnalysis)
            fillButton(item.sDtSecCode, item.fNow, item.fPreClose);
        m_klineView->clearKlineData();
        m_klineView->getData(selected->sDtSecCode, 0, 4);
        m_klineView->getSimpleMasterLine(0x2000);
        m_masterFirstFill = false;
    }
    // The advice here is the reply's own text, not a number to look up, so its colour is found by
    // comparing whole strings.
    m_advice = selected->sTrend;
    if (m_advice == QStringLiteral("趋势上升") || m_advice == QStringLiteral("趋势转强"))
        m_adviceColor = upColor();
    else if (m_advice == QStringLiteral("趋势下跌") || m_advice == QStringLiteral("趋势转弱"))
        m_adviceColor = downColor();
    m_description = selected->sComment;
    update();
}

void IndexAnalystView::marketClicked()
{
    // Null when the slot is called directly instead of through a button's signal.
    auto *sender = qobject_cast<QPushButton *>(this->sender());
    if (!sender)
        return;
    const QString plain
        = QStringLiteral("border:none;background-color:transparent;border-radius: 2px;");
    // Only the box's own buttons: the K-line panel keeps its on/off state in its buttons' sheets.
    for (QPushButton *button : findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The clicked button is left out so that a second click on the selected one, which the
        // loop below ignores, keeps its fill. The 更多 button is left out because its sheet also
        // holds its text colour.
        if (button != sender && button != m_moreButton)
            button->setStyleSheet(plain);
    }
    for (int n = 0; n < 3; ++n) {
        if (sender != m_buttons[n] || m_selectedIndex == n)
            continue;
        // Must come before the fill, which finds its entry through this index.
        m_selectedIndex = n;
        if (m_masterVariant) {
            m_masterFirstFill = true;
            _setMasterIndexInfo();
        } else {
            // The raised flag makes the fill load the new index's chart from the analysis already
            // held, with no new analysis request. If none is held yet, the flag stays up and the
            // next reply does the loading.
            m_firstFill = true;
            _setIndexInfo();
        }
        sender->setStyleSheet(QStringLiteral("border:none;background-color:") + BUTTON_FILL
            + QStringLiteral(";border-radius: 2px;"));
    }
}

void IndexAnalystView::changeInducator(int index)
{
    const MarketAnalysisDesc *selected = selectedItem();
    if (!selected)
        return;
    const QString code = selected->sDtSecCode;
    // Row 0 is the weekly line and row 1 the monthly one. The type is remembered for the next
    // change of index, and the other line is removed so that the two are not shown together. An
    // index of -1, which a combo without a selection reports, does nothing.
    if (index == 0) {
        m_trendLineType = WEEK_TREND;
        m_klineView->getData(code, 0, 4);
        m_klineView->getSimpleMasterZZLine(WEEK_TREND);
        m_klineView->removeInducator(MONTH_TREND);
    } else if (index == 1) {
        m_trendLineType = MONTH_TREND;
        m_klineView->getData(code, 0, 4);
        m_klineView->getSimpleMasterZZLine(MONTH_TREND);
        m_klineView->removeInducator(WEEK_TREND);
    }
}

void IndexAnalystView::gotoMoreIndexs()
{
    emit openMorePage();
}

void IndexAnalystView::reloadStyle()
{
    // The chart's own ground shows in the date row under its panes.
    m_klineView->setStyleSheet(
        QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor);
    m_klineView->reloadStyle();
    // The figures keep their texts; their rise and fall colours are the new skin's.
    for (IndexButton *button : m_buttons) {
        if (!button || button->price().isEmpty())
            continue;
        // Works back from the printed text, since the button keeps no numbers. Text that is not a
        // number converts to 0 and so turns grey, and so does a change of 0.10 whose percentage is
        // printed as 0.00%.
        const double change = button->change().toDouble();
        const bool unchanged = change == 0 || button->percent() == QLatin1String("0.00%");
        const QString colour = unchanged ? GREY : change > 0 ? upColor() : downColor();
        button->setString(
            button->name(), button->price(), button->change(), button->percent(), colour);
    }
    // The advice and trends again from the figures held: the texts stay, the colours change.
    if (m_masterVariant) {
        // Once the chart has been requested for this index the first-fill flag is down, so these
        // calls renew texts and colours without loading the bars again.
        if (selectedMasterItem())
            _setMasterIndexInfo();
    } else if (selectedItem()) {
        _setIndexInfo();
    }
    update();
}

void IndexAnalystView::quotePushed(SecQuote quote)
{
    if (!indexCodes().contains(quote.sDtSecCode))
        return;
    // The chart is handed the quotes of all three indexes, not just the selected one's.
    m_klineView->quotePushed(quote);
    if (m_masterVariant) {
        for (const ProMarketAnaItem &item : m_masterAnalysis) {
            if (item.sDtSecCode == quote.sDtSecCode) {
                fillButton(item.sDtSecCode, quote.fNow, item.fPreClose);
                break;
            }
        }
        return;
    }
    // The reply gives price and change, so the previous close is their difference: 3010.50 with a
    // change of 10.50 gives 3000, and a push at 3015 then shows a rise of 15. Before the first
    // reply the list is empty and the buttons stay as they are.
    for (const MarketAnalysisDesc &item : m_analysis) {
        if (item.sDtSecCode == quote.sDtSecCode) {
            // A reply without a price tells no previous close: the quote's own is the same.
            fillButton(item.sDtSecCode, quote.fNow,
                item.fNow != 0 ? item.fNow - item.fChgValue : quote.fPreClose);
            break;
        }
    }
}

void IndexAnalystView::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // Buttons 80 high at a step of 86 leave 6 pixels between them: their tops are at 101, 187 and
    // 273.
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->setGeometry(10, 101 + 86 * i, 130, 80);
    m_moreButton->setGeometry(w - 80, -2, 100, m_moreButton->height());
    m_moreButton->raise();
    // A QRect made from two points includes both, so a box 800 wide gives the chart 647 columns,
    // from 150 to 796. This comes before the combo is placed, which reads the geometry back.
    m_klineView->setGeometry(QRect(QPoint(150, 103), QPoint(w - 4, h - 5)));
    if (m_combo) {
        const QRect panel = m_klineView->geometry();
        // As wide as its longest entry needs, its right edge where the 100-pixel box had it. It
        // stands in the chart's title row, beside the period's name: anywhere lower it covers
        // candles.
        const int comboWidth = std::max(100, m_combo->sizeHint().width());
        const int comboHeight = 20;
        // In a box 800 wide a 100-pixel combo starts at 150 + 647 - 55 - 100 = 642 and ends 55
        // pixels short of the chart's right edge.
        m_combo->setGeometry(panel.left() + panel.width() - 55 - comboWidth,
            panel.top() + std::max(0, (int(m_klineView->topMargin) - comboHeight) / 2), comboWidth,
            comboHeight);
        m_combo->raise();
    }
}

void IndexAnalystView::paintEvent(QPaintEvent *)
{
    const CacheManager *cache = CacheManager::instance();
    const int w = width();
    QPainter painter(this);
    // Half a pixel puts one-pixel lines on pixel centres; with antialiasing on they would
    // otherwise smear over two rows.
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);

    // Sizes are the desktop's points of the original platform, one pixel each.
    QFont font = painter.font();
    font.setFamily(FONT_FAMILY_MEDIUM);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(cache->orangeTextColor));
    painter.drawText(QPoint(5, 18), QStringLiteral("大盘分析"));

    font.setPixelSize(13);
    painter.setFont(font);
    painter.setBrush(QColor(QStringLiteral("#181B1E")));
    painter.setPen(QColor(cache->backgroundColor));
    painter.drawRect(QRect(1, 25, 150, 70));
    painter.drawRect(QRect(152, 25, w - 155, 70));

    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    painter.setPen(QColor(GREY));
    painter.drawText(QRect(162, 25, 100, 35), left, QStringLiteral("综合分析"));
    if (m_masterVariant) {
        painter.drawText(QRect(1, 25, 150, 35), Qt::AlignCenter, QStringLiteral("大盘趋势分析"));
        painter.drawText(QRect(162, 40, w - 175, 60), left, m_description);
    } else {
        painter.drawText(QRect(1, 25, 150, 35), Qt::AlignCenter, QStringLiteral("适宜操作"));
        const QString labels[3] = { QStringLiteral("日线（短期）:"),
            QStringLiteral("周线（中期）:"), QStringLiteral("月线（中长期）:") };
        const QString values[3] = { m_day, m_week, m_month };
        const QString colours[3] = { m_dayColor, m_weekColor, m_monthColor };
        // Each label's box and the value's left edge; a panel too narrow for these places puts
        // the three pairs in equal thirds, each value just after its label.
        int labelLeft[3] = { 162, 362, 562 };
        int labelWidth[3] = { 100, 100, 130 };
        int valueLeft[3] = { 262, 462, 682 };
        const QFontMetrics metrics(font);
        // The monthly value stands furthest right, so it alone decides. If its text is 39 pixels
        // wide it ends at 721, and a box 700 wide, with its limit at 695, switches to thirds of
        // 176: the labels then start at 162, 338 and 514.
        if (valueLeft[2] + metrics.horizontalAdvance(m_month) > w - 5) {
            const int third = (w - 170) / 3;
            for (int i = 0; i < 3; ++i) {
                labelLeft[i] = 162 + i * third;
                labelWidth[i] = metrics.horizontalAdvance(labels[i]) + 1;
                valueLeft[i] = labelLeft[i] + labelWidth[i] + 4;
            }
        }
        for (int i = 0; i < 3; ++i) {
            painter.setPen(QColor(cache->bankerCandleColor3));
            painter.drawText(QRect(labelLeft[i], 55, labelWidth[i], 35), left, labels[i]);
            painter.setPen(QColor(colours[i]));
            painter.drawText(QRect(valueLeft[i], 55, 100, 35), left, values[i]);
        }
    }
    // The font grows only now because the metrics above had to measure the 13-pixel text. Both
    // variants leave their headline in m_advice, so this part serves either.
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QColor(m_adviceColor));
    painter.drawText(QRect(1, 55, 150, 35), Qt::AlignCenter, m_advice);
}

} // namespace Viroz

#include "moc_indexanalystview.cpp"
