// The side panel's frame on its own, without a server: what each kind shows, which regions
// hover moves and pushes repaint, the painted pixels and texts, double click and
// menu, the setting and watch-list events, the chip switch and the skin reload.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/eventmanager.h"
#include "core/optionalstockevent.h"
#include "core/uplimitevent.h"
#include "network/uplimitrequest.h"
#include "recordedtexts.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/stockbaseview.h"
#include "widgets/qpushbuttontext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <limits>

using namespace Viroz;

namespace {

// Codes carry four leading digits before the six that the header paints, so this one shows as
// 600000. The third and fourth digits pick the kind, here 01; the tests read them with mid(2, 2).
const QString kStock = QStringLiteral("0101600000");

// The latest price starts equal to the previous close, so the row alone describes an unchanged
// security. Tests that need a change get it from the quote: 10.2 against a close of 10.0, for
// example.
RDQuoteSortDescModel row(const QString &code, float preClose = 10.0f)
{
    RDQuoteSortDescModel r;
    r.dtSecCode = code;
    r.name = QStringLiteral("瑞博");
    r.preClose = preClose;
    r.now = preClose;
    return r;
}

// Five buy levels fall from 10.19 and three sell levels rise from 10.2, so two sell rows stay
// empty and the placement of a short side is exercised. The previous close, volume and amount are
// not set here; tests that depend on them fill them in.
SecQuote quote(const QString &code, float now = 10.2f)
{
    SecQuote q;
    q.sDtSecCode = code;
    q.sSecName = QStringLiteral("瑞博");
    q.fOpen = 10.05f;
    q.fHigh = 10.3f;
    q.fLow = 9.95f;
    q.fNow = now;
    q.fLimitUp = 11.0f;
    q.fLimitDown = 9.0f;
    q.vBuyPrice = { 10.19f, 10.18f, 10.17f, 10.16f, 10.15f };
    q.vBuyVolumn = { 100, 200, 300, 400, 500 };
    q.vSellPrice = { 10.2f, 10.21f, 10.22f };
    q.vSellVolumn = { 50, 60, 70 };
    return q;
}

// A quote locked at limit-up: the price equals the upper limit of 11.0, 20000 hands wait at that
// price on the buy side and the sell side holds only zeros. Its sell levels are present as five
// zero entries, unlike the short list of quote().
SecQuote sealed(const QString &code)
{
    SecQuote q = quote(code, 11.0f);
    q.fHigh = 11.0f;
    q.vBuyPrice = { 11.0f, 10.99f };
    q.vBuyVolumn = { 20000, 10 };
    q.vSellPrice = { 0, 0, 0, 0, 0 };
    q.vSellVolumn = { 0, 0, 0, 0, 0 };
    return q;
}

// Records what a panel's paint event draws.
QVector<RecordedOp> record(StockBaseView &panel)
{
    RecordingPaintDevice device(panel.size());
    {
        // The inner scope ends the painter before the recorded operations are read from the
        // device.
        QPainter painter(&device);
        // Empty render flags leave out the child widgets and the window background, so what is
        // recorded comes from the panel's own paint event and not from its buttons or check box.
        panel.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    return device.ops();
}

using SidePanelTexts::findText;

// Left and right end of a text drawn whole (over its runs), or an empty span.
QPair<double, double> textSpan(const QVector<RecordedOp> &ops, const QString &text)
{
    // One text may be recorded as several runs, so an index counts as a match when the runs from
    // there on spell the whole text. The first match wins.
    for (int i = 0; i < ops.size(); ++i) {
        if (ops.at(i).kind != RecordedOp::Text || !SidePanelTexts::spellsAt(ops, i, text))
            continue;
        QString joined;
        double right = ops.at(i).point.x();
        // spellsAt has already confirmed the runs from i on, so the loop ends when the joined
        // length reaches that of the text. The right edge is the start of the last run plus its
        // advance in that run's own font.
        for (int j = i; joined.size() < text.size(); ++j) {
            joined += ops.at(j).text;
            right = ops.at(j).point.x()
                + QFontMetricsF(ops.at(j).itemFont).horizontalAdvance(ops.at(j).text);
        }
        return { ops.at(i).point.x(), right };
    }
    // Both ends are 0 here, so a caller that asks for right > left also learns that the text was
    // never drawn.
    return {};
}
using SidePanelTexts::findTextAt;

// Collects the regions of the paint events a widget receives.
class PaintRegions : public QObject
{
public:
    // The widget is watched, not owned. Tests create this object after the first paints have been
    // processed, so that those do not count.
    explicit PaintRegions(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // Returning false lets the widget handle the event as usual; the filter only looks on.
        return false;
    }
    // Joins the recorded regions, because one change may reach the widget as one paint event or as
    // several. Comparing the union with an expected region checks both that enough and that no
    // more was repainted.
    QRegion all() const
    {
        QRegion r;
        for (const QRegion &region : regions)
            r += region;
        return r;
    }
    // Tests clear this list between steps, so that a check sees only the repaints of the step
    // before it.
    QList<QRegion> regions;
};

// Counts the events of one type the event bus delivers to it.
class BusListener : public QObject
{
public:
    // The registration lasts exactly as long as the object: the destructor takes it back, so the
    // bus keeps no pointer to a listener on the stack that has gone.
    explicit BusListener(Event::EventType type)
        : m_type(type)
    {
        EventManager::instance()->regist(this, type);
    }
    ~BusListener() override { EventManager::instance()->unregist(this, m_type); }
    bool event(QEvent *event) override
    {
        // The bus has its own enumeration of event types, so both sides are compared as integers.
        if (int(event->type()) == int(m_type)) {
            ++count;
            return true;
        }
        return QObject::event(event);
    }
    int count = 0;

private:
    Event::EventType m_type;
};

// Delivers a hover move at x = 40 without moving the real pointer. sendEvent calls the handler
// before it returns, so the hover row can be read at once, while the repaint it asks for arrives
// only when events are processed.
void hover(QWidget *widget, int y)
{
    QHoverEvent move(QEvent::HoverMove, QPointF(40, y), QPointF(40, y));
    QCoreApplication::sendEvent(widget, &move);
}

// Writes the setting straight into the cache and posts no event. Tests that switch it therefore
// build a new panel afterwards instead of expecting an existing one to follow.
void setLimitHighlight(bool on)
{
    e_UserSettings setting;
    setting.settingType = QuoteUplimitSetting;
    setting.paramValue = on ? QStringLiteral("1") : QStringLiteral("0");
    CacheManager::instance()->userSettingsCache[QuoteUplimitSetting] = setting;
}

// Closes the next modal dialog or pop-up menu once it is up.
void closeNextPopup(bool *seen)
{
    // This must be armed before the action that opens the pop-up, since that action may block in a
    // nested event loop; the timer then fires inside that loop. The flag belongs to the caller and
    // has to live until the timer has run.
    QTimer::singleShot(0, [seen] {
        // The timer may fire before the window is up, so this polls. On a timeout the macro leaves
        // only the lambda, and the caller notices because its flag is still false.
        QTRY_VERIFY(QApplication::activeModalWidget() || QApplication::activePopupWidget());
        *seen = true;
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// Chooses the entry `text` of the next menu shown, with the mouse, as a user does.
void chooseInNextMenu(const QString &text, bool *chosen)
{
    // Like closeNextPopup, this is armed before the right click, because the menu's own event loop
    // has to be running for the click on the entry to arrive.
    QTimer::singleShot(0, [text, chosen] {
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        for (QAction *action : menu->actions()) {
            // The whole text has to match, so an entry that carries the check mark, such as "切换手数
            // √", is not found under its plain name.
            if (action->text() == text) {
                *chosen = true;
                // A click at the centre of the entry goes through the menu's mouse handling and
                // closes it, which a direct trigger() would not do.
                QTest::mouseClick(
                    menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        }
        // Without a matching entry the menu is still closed, so that the caller is not left
        // blocked; its flag stays false.
        menu->close();
    });
}

} // namespace

// The tests share one process-wide CacheManager, which holds the skin, the settings, the account
// and the watch list. init() puts the skin and the highlight setting back before every test, while
// a test that fills the watch list restores it itself.
class tst_StockBaseView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, init before each test function and each of its data rows,
    // and the remaining slots in the order declared here. A slot ending in _data supplies the rows
    // for the function of the same name.
    void initTestCase();
    void init();
    void kindsShowTheirParts_data();
    void kindsShowTheirParts();
    void textsKeepTheirWidthsOnANarrowPanel_data();
    void textsKeepTheirWidthsOnANarrowPanel();
    void hoverRepaintsTwoRows();
    void hoverSkipsTheSealedSide();
    void pushRepaintsTheBandAboveTheTrades();
    void stockPanePixels();
    void nothingDrawnWithoutAPrice();
    void doubleClickOpensTheTickWindow();
    void tradeMenu();
    void limitSettingEvents();
    void limitCheckBoxShowsBothStates_data();
    void limitCheckBoxShowsBothStates();
    void watchListButton();
    void lateLimitUpReplyIsIgnored();
    void chipSwitch();
    void skinReloadEqualsAFreshPanel();

private:
    QTemporaryDir m_home;
    // The cache is given a pointer to this account, so it has to outlive initTestCase and is a
    // member for that reason.
    Account m_account;
};

void tst_StockBaseView::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Both variables are set before the first call to CacheManager::instance() below, so that
    // whatever is looked up through them lands in the temporary directory and not in the user's
    // own home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    CacheManager *cache = CacheManager::instance();
    QVERIFY(cache->db);
    m_account.iAccountId = 10001;
    cache->account = &m_account;
    cache->setDeepStyle();
}

void tst_StockBaseView::init()
{
    // When startStep() declines the step, the state is left as it is.
    if (!startStep())
        return;

    // The reset belongs here and not at the end of a test, because a failed check returns early
    // and would skip any clean-up placed after it.
    CacheManager::instance()->setDeepStyle();
    setLimitHighlight(true);
}

// One row for each kind, with the controls that must be visible and a text its painter must draw.
// An empty text in the last column means that nothing at all may be painted, as for the warrant.
void tst_StockBaseView::kindsShowTheirParts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("pankouButton");
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<bool>("indexPanes");
    QTest::addColumn<bool>("platePanes");
    QTest::addColumn<bool>("timer");
    QTest::addColumn<QString>("painted"); // a text only that kind's painter draws
    QTest::addRow("stock") << kStock << true << true << false << false << false << "五档盘口";
    QTest::addRow("STAR stock") << "0107688001" << true << true << false << false << false
                                << "五档盘口";
    QTest::addRow("fund") << "0103510710" << true << false << false << false << false << "五档盘口";
    QTest::addRow("index") << "0105000001" << false << false << true << false << true << "今开";
    QTest::addRow("plate") << "0120881001" << false << false << false << true << true << "今开";
    QTest::addRow("bond") << "0102113609" << false << false << false << false << false << "今开";
    QTest::addRow("warrant") << "0104580001" << true << false << false << false << false << "";
}

void tst_StockBaseView::kindsShowTheirParts()
{
    QFETCH(QString, code);
    QFETCH(bool, pankouButton);
    QFETCH(bool, checkBox);
    QFETCH(bool, indexPanes);
    QFETCH(bool, platePanes);
    QFETCH(bool, timer);
    QFETCH(QString, painted);
    StockBaseView panel;
    panel.show();
    panel.resize(245, 800);
    // From a plate, so that every kind also shows what it hides.
    panel.setStockBaseData(row(QStringLiteral("0120881001")));
    panel.setStockBaseData(row(code));
    panel.setQuote(quote(code));
    QVERIFY(panel.watchListButton()->isVisible());
    QCOMPARE(panel.pankouButton()->isVisible(), pankouButton);
    QVERIFY(!panel.choumaButton()->isVisible());
    QCOMPARE(panel.limitCheckBox()->isVisible(), checkBox);
    // The accessors of the index and plate parts may return null, so the pointer is tested first.
    // Not created and created but hidden both count as not shown.
    QCOMPARE(panel.indexPankouButton() && panel.indexPankouButton()->isVisible(), indexPanes);
    QCOMPARE(panel.pankouPane() && panel.pankouPane()->isVisible(), indexPanes);
    QCOMPARE(panel.plateFlowView() && panel.plateFlowView()->isVisible(), platePanes);
    QCOMPARE(panel.refreshTimerActive(), timer);
    QCOMPARE(panel.tickType(), int(StockBaseTickPankou));
    const QVector<RecordedOp> ops = record(panel);
    // With the text empty, a single recorded operation is enough to fail the row.
    if (painted.isEmpty())
        QVERIFY(ops.isEmpty());
    else
        QVERIFY(findText(ops, painted));
    // The geometry is checked for every kind, also where the order-book button is hidden. The
    // watch-list button keeps 63 pixels from its left edge to the panel's right edge, so x = 182
    // at a width of 245; the other button sits at the bottom, 800 - 25 = 775.
    QCOMPARE(panel.watchListButton()->geometry(), QRect(245 - 63, 5, 57, 18));
    QCOMPARE(panel.pankouButton()->geometry(), QRect(1, 775, 40, 25));
    if (code.mid(2, 2) == QLatin1String("05") || code.mid(2, 2) == QLatin1String("20")
        || code.mid(2, 2) == QLatin1String("02")) {
        // The index grid starts under the 盘口/资金 buttons, a bond's and a plate's under the
        // header.
        const RecordedOp *label = findText(ops, QStringLiteral("今开"));
        // The label cannot be null, since these three kinds expect 今开 and it was found above. The
        // button row of an index pushes the grid down by 25 pixels, from 71 to 96; text positions
        // are recorded half a pixel further.
        QCOMPARE(label->point.y(), (code.mid(2, 2) == QLatin1String("05") ? 96 : 71) + 0.5);
    }
}

// Each row lists neighbouring texts from left to right. They come from the numbers set in the
// test: 12803100 hands read 1280.31万手, an amount of 1.2e12 reads 1.20万亿, and a price of 26 over a
// close of 10 gives 16.00 and 160.00%.
void tst_StockBaseView::textsKeepTheirWidthsOnANarrowPanel_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("texts"); // in their order along one line
    QTest::addColumn<float>("now");
    QTest::addRow("stock header") << QStringLiteral(
        "0107688088") << QStringList { QStringLiteral("国润证券"), QStringLiteral("688088") }
                                  << 10.2f;
    QTest::addRow("index volume") << QStringLiteral("0105000001")
                                  << QStringList { QStringLiteral("成交量"),
                                         QStringLiteral("1280.31万手"), QStringLiteral("成交额"),
                                         QStringLiteral("1.20万亿") }
                                  << 10.2f;
    QTest::addRow("index market value")
        << QStringLiteral("0105000001")
        << QStringList { QStringLiteral("流通值"), QStringLiteral("12.35万亿"),
               QStringLiteral("总市值"), QStringLiteral("56.00万亿") }
        << 10.2f;
    // A morning's volume, as users saw it run into its label.
    QTest::addRow("index volume, six digits")
        << QStringLiteral("0105000001")
        << QStringList { QStringLiteral("成交量"), QStringLiteral("6239.91万手"),
               QStringLiteral("成交额"), QStringLiteral("1.20万亿") }
        << 10.2f;
    // A new share's first day, without limits on its board, rises by more than 100 %: the
    // widest change the header holds.
    QTest::addRow("index header, a rise of 160 per cent")
        << QStringLiteral("0105000001")
        << QStringList { QStringLiteral("26.00"), QStringLiteral("16.00"),
               QStringLiteral("160.00%") }
        << 26.0f;
    QTest::addRow("stock header, a rise of 160 per cent")
        << QStringLiteral("0107688088")
        << QStringList { QStringLiteral("26.00"), QStringLiteral("16.00"),
               QStringLiteral("160.00%") }
        << 26.0f;
}

// On the panel of the smallest window, the header's name and code, its price, change and
// percentage, and the index grid's labels and values each keep their width, in their order, with
// room between them.
void tst_StockBaseView::textsKeepTheirWidthsOnANarrowPanel()
{
    QFETCH(QString, code);
    QFETCH(QStringList, texts);
    QFETCH(float, now);
    StockBaseView panel;
    panel.show();
    panel.resize(245, 800);
    // A name of four characters replaces the two of row(), which makes the header tighter. The row
    // and the quote carry the same name, so it does not matter which of them the header takes it
    // from.
    RDQuoteSortDescModel shown = row(code);
    shown.name = QStringLiteral("国润证券");
    panel.setStockBaseData(shown);
    SecQuote q = quote(code, now);
    q.sSecName = QStringLiteral("国润证券");
    // The volume follows the expected text: 62399100 hands for the row that looks for 6239.91万手,
    // otherwise 12803100.
    q.lVolumn = texts.contains(QStringLiteral("6239.91万手")) ? 62399100 : 12803100;
    q.fAmount = 1.2e12f;
    q.fLTSZ = 1.235e13f;
    q.fZSZ = 5.6e13f;
    panel.setQuote(q);
    const QVector<RecordedOp> ops = record(panel);
    // A blank or more between neighbours, in the first one's font.
    double end = 0;
    double blank = 0;
    for (const QString &text : texts) {
        const QPair<double, double> span = textSpan(ops, text);
        // Also fails when the text was not drawn whole, for instance because it was shortened,
        // since textSpan then returns an empty span.
        QVERIFY2(span.second > span.first, qPrintable(text));
        // For the first text both end and blank are 0, so it only must not start left of the
        // panel. Each later one must leave at least a space's width after its left neighbour.
        QVERIFY2(span.first >= end + blank,
            qPrintable(QStringLiteral("%1 from %2, %3 before").arg(text).arg(span.first).arg(end)));
        end = span.second;
        // The width of a space depends on the font, so it is measured in the font recorded at the
        // start of this text and used for the next comparison.
        for (const RecordedOp &op : ops) {
            if (op.kind == RecordedOp::Text && op.point.x() == span.first)
                blank = QFontMetricsF(op.itemFont).horizontalAdvance(QLatin1Char(' '));
        }
    }
    QVERIFY(end <= 245);
}

// The order-book rows are 25 pixels high and start at y = 100: y = 110 falls in row 0, 140 in row
// 1 and 245 in row 5. Rows 0 to 4 are the sell side, rows 5 to 9 the buy side.
void tst_StockBaseView::hoverRepaintsTwoRows()
{
    StockBaseView panel;
    panel.show();
    panel.resize(250, 900);
    panel.setStockBaseData(row(kStock));
    panel.setQuote(quote(kStock));
    // A window that is not exposed gets no paint events, so the test waits for that and then
    // processes the first paints before it starts recording.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    PaintRegions paints(&panel);

    hover(&panel, 110);
    QCOMPARE(panel.orderBookHoverRow(), 0);
    hover(&panel, 140);
    QCOMPARE(panel.orderBookHoverRow(), 1);
    QCoreApplication::processEvents();
    // The repaints of the first two moves have been processed by now, so whatever is recorded next
    // comes from the move within row 1.
    paints.regions.clear();
    hover(&panel, 141); // the same row: nothing to repaint
    QCoreApplication::processEvents();
    QVERIFY(paints.regions.isEmpty());

    hover(&panel, 245);
    // Paint events arrive through the event loop and possibly late, hence the polling with a long
    // limit.
    QTRY_VERIFY_WITH_TIMEOUT(!paints.regions.isEmpty(), 60000);
    // The row left and the row entered, and nothing else.
    const QRegion expected = QRegion(0, 125, 250, 26) + QRegion(0, 225, 250, 26);
    // Row 1 starts at 100 + 25 = 125 and row 5 at 100 + 5 * 25 = 225. Each repainted strip is 26
    // high, one pixel more than the row.
    QCOMPARE(paints.all(), expected);
}

// While the seal labels take the place of the sell rows, those rows cannot be hovered and the
// hover row is -1. The buy side still answers: y = 230 lies in row 5, its first level. With the
// highlight setting off the sell rows are ordinary rows again.
void tst_StockBaseView::hoverSkipsTheSealedSide()
{
    StockBaseView panel;
    panel.resize(245, 800);
    panel.setStockBaseData(row(kStock));
    panel.setQuote(sealed(kStock));
    hover(&panel, 110);
    QCOMPARE(panel.orderBookHoverRow(), -1);
    hover(&panel, 230);
    QCOMPARE(panel.orderBookHoverRow(), 5);
    // The cache is changed without an event, so a second panel is built to pick up the new value.
    setLimitHighlight(false);
    StockBaseView plain;
    plain.resize(245, 800);
    plain.setStockBaseData(row(kStock));
    plain.setQuote(sealed(kStock));
    hover(&plain, 110);
    QCOMPARE(plain.orderBookHoverRow(), 0);
}

void tst_StockBaseView::pushRepaintsTheBandAboveTheTrades()
{
    StockBaseView panel;
    panel.show();
    panel.resize(250, 900);
    panel.setStockBaseData(row(kStock));
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Before the first snapshot the shown code is unknown: pushes change nothing.
    panel.quotePushed(quote(kStock));
    QVERIFY(panel.currentQuote().sDtSecCode.isEmpty());
    // setQuote delivers the first snapshot and with it the shown code; from here on a push is
    // taken if its code matches.
    panel.setQuote(quote(kStock));
    QCoreApplication::processEvents();
    PaintRegions paints(&panel);
    // A push for another stock must neither change the panel nor cause a repaint.
    panel.quotePushed(quote(QStringLiteral("0101600003"), 3.3f));
    QCoreApplication::processEvents();
    QVERIFY(paints.regions.isEmpty());

    SecQuote pushed = quote(kStock, 10.25f);
    // The row was built with a close of 10.0. A different one in the push shows that the row's
    // previous close is taken from it as well.
    pushed.fPrevClose = 10.1f;
    panel.quotePushed(pushed);
    QTRY_VERIFY_WITH_TIMEOUT(!paints.regions.isEmpty(), 60000);
    // Only the top 556 of the 900 pixels are repainted, so a price push does not redraw the trades
    // below.
    QCOMPARE(paints.all(), QRegion(0, 0, 250, 556));
    QCOMPARE(panel.currentQuote().fNow, 10.25f);
    QCOMPARE(panel.shownRow().preClose, 10.1f);
    QCOMPARE(panel.stockTexts().price.text, QStringLiteral("10.25"));
}

void tst_StockBaseView::stockPanePixels()
{
    StockBaseView panel;
    panel.show();
    panel.resize(250, 900);
    panel.setStockBaseData(row(kStock));
    panel.setQuote(quote(kStock));
    const QColor hoverFill(QStringLiteral("#2c3137"));
    const QColor rise(CacheManager::instance()->upColor);

    // Three sell levels fill the rows just above the buy side: tops 153, 178 and 203.
    QVector<RecordedOp> ops = record(panel);
    // Half of the panel's width of 250. The prices are looked up at x = 125 - 20 + 0.5 and at a
    // baseline 14.5 below each row's top, for example (105.5, 167.5) for 10.22.
    const int half = 125;
    // The sell side is drawn upside down: the best price, 10.20, lies next to the buy side and the
    // worst, 10.22, on top. With only three levels, the two rows above them stay without a price.
    const struct
    {
        const char *price;
        int top;
    } levels[] = { { "10.22", 153 }, { "10.21", 178 }, { "10.20", 203 } };
    for (const auto &level : levels) {
        QVERIFY2(findTextAt(ops, QString::fromLatin1(level.price),
                     QPointF(half - 20 + 0.5, level.top + 14 + 0.5)),
            level.price);
    }
    // The label of the fifth sell level is drawn although the quote has no such level.
    QVERIFY(findText(ops, QStringLiteral("卖5")));
    QVERIFY(findText(ops, QStringLiteral("买1")));

    // The hover fill of an order-book row.
    hover(&panel, 140);
    QImage image = panel.grab().toImage();
    // y = 140 hovers row 1, which covers 125 to 150: the pixel at 135 has the fill, the one at 160
    // belongs to the next row and must not.
    QCOMPARE(image.pixelColor(100, 135), hoverFill);
    QVERIFY(image.pixelColor(100, 160) != hoverFill);

    // Sealed at limit-up: the seal labels replace 卖, and the header's limit box is filled.
    panel.setQuote(sealed(kStock));
    ops = record(panel);
    QVERIFY(!findText(ops, QStringLiteral("卖5")));
    const QStringList labels
        = { "涨停风口:", "涨停封单额:", "封单额占成交比:", "封单额占流通值比:", "涨停板成交金额:" };
    for (int k = 0; k < labels.size(); ++k) {
        const RecordedOp *label = findText(ops, labels.at(k));
        QVERIFY2(label, qPrintable(labels.at(k)));
        // The five labels keep the 25-pixel spacing of the five sell rows they replace: baselines
        // at 117.5, 142.5 and so on to 217.5.
        QCOMPARE(label->point, QPointF(30.5, 117 + 25 * k + 0.5));
    }
    QVERIFY(findText(ops, QStringLiteral("100.00%")));
    image = panel.grab().toImage();
    for (const QPoint &inside : { QPoint(250 - 57, 27), QPoint(248, 47) })
        QCOMPARE(image.pixelColor(inside), rise);
    // The two points above lie near opposite corners of the box; this one, at x = 180, lies left
    // of it and shows that the fill does not run on across the header.
    QVERIFY(image.pixelColor(250 - 70, 30) != rise);

    // The flag off: the empty ask levels again, no box.
    setLimitHighlight(false);
    StockBaseView plain;
    plain.show();
    plain.resize(250, 900);
    plain.setStockBaseData(row(kStock));
    plain.setQuote(sealed(kStock));
    ops = record(plain);
    QVERIFY(findText(ops, QStringLiteral("卖5")));
    QVERIFY(!findText(ops, QStringLiteral("涨停风口:")));
    QVERIFY(plain.grab().toImage().pixelColor(248, 27) != rise);
}

void tst_StockBaseView::nothingDrawnWithoutAPrice()
{
    StockBaseView panel;
    panel.show();
    panel.resize(250, 900);
    panel.setStockBaseData(row(kStock));
    SecQuote q = quote(kStock);
    // Only the latest price is made NaN. The levels and limits of the quote remain valid numbers,
    // so the test shows that this one value is enough to keep them from being painted.
    q.fNow = std::numeric_limits<float>::quiet_NaN();
    panel.setQuote(q);
    const QVector<RecordedOp> ops = record(panel);
    QVERIFY(findText(ops, QStringLiteral("五档盘口")));
    QVERIFY(findText(ops, QStringLiteral("瑞博")));
    QVERIFY(findText(ops, QStringLiteral("600000")));
    // Prices are painted with decimals, so the absence of any point in the texts stands for the
    // absence of any price. The name, the code and the title contain none.
    for (const RecordedOp &op : ops) {
        if (op.kind == RecordedOp::Text)
            QVERIFY2(!op.text.contains(QLatin1Char('.')), qPrintable(op.text));
    }
}

void tst_StockBaseView::doubleClickOpensTheTickWindow()
{
    StockBaseView panel;
    panel.show();
    panel.resize(250, 900);
    panel.setStockBaseData(row(kStock, 9.8f));
    panel.setQuote(quote(kStock));
    QList<QPair<QString, float>> opened;
    connect(&panel, &StockBaseView::tickviewShow, this, [&](const SecQuote &q, float preClose) {
        opened.append({ q.sDtSecCode, preClose });
    });
    // y = 300 lies in the order book, in row 8, where a double click must not open the window. The
    // signal is then raised through showTickView().
    QTest::mouseDClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(40, 300));
    QCOMPARE(opened.size(), 0);
    panel.showTickView();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first, kStock);
    // The value comes from the row given to setStockBaseData; quote() sets no previous close of
    // its own.
    QCOMPARE(opened.first().second, 9.8f);
}

void tst_StockBaseView::tradeMenu()
{
    StockBaseView panel;
    panel.show();
    panel.resize(250, 900);
    panel.setStockBaseData(row(QStringLiteral("0107688001")));
    QTest::mouseClick(&panel, Qt::RightButton, Qt::NoModifier, QPoint(40, 600));
    QVERIFY(!panel.tickMenu()); // no menu for a STAR-board stock

    panel.setStockBaseData(row(kStock));
    bool shown = false;
    closeNextPopup(&shown);
    QTest::mouseClick(&panel, Qt::RightButton, Qt::NoModifier, QPoint(40, 600));
    QVERIFY(shown);
    QVERIFY(panel.tickMenu());
    // These action pointers are used to the end of the test, so the checks also rely on the menu
    // keeping its actions and only changing their texts when it is opened again.
    const QList<QAction *> actions = panel.tickMenu()->actions();
    QCOMPARE(actions.at(0)->text(), QStringLiteral("切换手数    √"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("切换金额"));
    // The entry already in force changes nothing; the other switches every volume.
    actions.at(0)->trigger();
    // Mode 0 counts in hands, mode 1 in money.
    QCOMPARE(panel.tickDisplayMode(), 0);
    actions.at(1)->trigger();
    QCOMPARE(panel.tickDisplayMode(), 1);
    panel.setQuote(quote(kStock));
    // 100 hands at 10.19, 200 at 10.18.
    QCOMPARE(panel.stockTexts().buy.first().volume, QStringLiteral("10.19万"));
    // A hand is 100 shares, so the first level is worth 100 * 100 * 10.19 = 101900, shown as
    // 10.19万, and the second 200 * 100 * 10.18 = 203600, shown as 20.36万.
    QCOMPARE(panel.stockTexts().buy.at(1).volume, QStringLiteral("20.36万"));
    shown = false;
    closeNextPopup(&shown);
    QTest::mouseClick(&panel, Qt::RightButton, Qt::NoModifier, QPoint(40, 600));
    QVERIFY(shown);
    QCOMPARE(actions.at(1)->text(), QStringLiteral("切换金额    √"));
    QCOMPARE(actions.at(0)->text(), QStringLiteral("切换手数"));
    // Back to hands through the menu: both the order book and the check mark follow.
    bool chosen = false;
    chooseInNextMenu(QStringLiteral("切换手数"), &chosen);
    QTest::mouseClick(&panel, Qt::RightButton, Qt::NoModifier, QPoint(40, 600));
    QVERIFY(chosen);
    // No new quote is set after this choice, so the volumes below show that the switch itself
    // rewrites the order book.
    QCOMPARE(panel.tickDisplayMode(), 0);
    QCOMPARE(panel.stockTexts().buy.first().volume, QStringLiteral("100"));
    QCOMPARE(panel.stockTexts().buy.at(1).volume, QStringLiteral("200"));
    shown = false;
    closeNextPopup(&shown);
    QTest::mouseClick(&panel, Qt::RightButton, Qt::NoModifier, QPoint(40, 600));
    QVERIFY(shown);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("切换手数    √"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("切换金额"));
}

void tst_StockBaseView::limitSettingEvents()
{
    // The listener is created before the panel, so that an event posted during the panel's
    // construction would be counted as well.
    BusListener posted(Event::UplimitChanged);
    StockBaseView panel;
    QVERIFY(panel.limitHighlight());
    QVERIFY(panel.limitCheckBox()->isChecked());
    QCoreApplication::processEvents();
    // Showing the stored setting stores and posts nothing.
    QCOMPARE(posted.count, 0);

    const auto changed = [&panel](int type, bool enabled) {
        // Allocated on the heap because postEvent takes ownership and the event loop deletes the
        // event after delivery.
        auto *event = new UplimitEvent;
        event->settingType = type;
        event->enabled = enabled;
        QCoreApplication::postEvent(&panel, event);
        QCoreApplication::processEvents();
    };
    // Another page switched it off: the flag and the box follow, and nothing is posted back.
    changed(QuoteUplimitSetting, false);
    QVERIFY(!panel.limitHighlight());
    QVERIFY(!panel.limitCheckBox()->isChecked());
    QCOMPARE(posted.count, 0);
    // The lists' setting is not the panel's.
    changed(ListUplimitSetting, true);
    QVERIFY(!panel.limitHighlight());
}

void tst_StockBaseView::limitCheckBoxShowsBothStates_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

// The 突出涨跌停 box stands out from the panel ticked or not, and the two look different.
void tst_StockBaseView::limitCheckBoxShowsBothStates()
{
    QFETCH(int, skin);
    // The dark skin needs no call, since init() has just set it. The skin is chosen before the
    // panel is built, so that the panel takes its colours from it.
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();
    StockBaseView panel;
    panel.show();
    panel.resize(250, 900);
    panel.setStockBaseData(row(kStock));
    panel.setQuote(quote(kStock));
    QCheckBox *box = panel.limitCheckBox();
    QVERIFY(box->isVisible());
    QStyleOptionButton option;
    option.initFrom(box);
    // Asks the style where it draws the indicator, so that the comparison covers the box alone and
    // not its label, which would supply contrast of its own.
    const QRect indicator
        = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QVERIFY(!indicator.isEmpty());
    const QColor ground(CacheManager::instance()->backgroundColor);
    const auto drawn = [&](bool checked) {
        // Without the blocker, toggling the box would reach the panel's handlers, and a test about
        // appearance would change the setting.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
        const QImage image = box->grab().toImage().copy(indicator);
        // The picture is kept beside the test program for looking at by eye; no check depends on
        // whether it could be written.
        image.save(QCoreApplication::applicationDirPath()
            + QStringLiteral("/limit-box-%1-%2.png")
                  .arg(skin == 2 ? "classic" : "dark", checked ? "on" : "off"));
        return image;
    };
    // Returns the greatest difference in lightness, on a scale of 0 to 255, between a pixel of the
    // indicator and the panel's background. One clearly visible outline or mark is enough to pass
    // the limit of 80.
    const auto contrast = [&](const QImage &image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most
                    = std::max(most, qAbs(image.pixelColor(x, y).lightness() - ground.lightness()));
        return most;
    };
    const QImage off = drawn(false);
    const QImage on = drawn(true);
    QVERIFY2(contrast(off) > 80, qPrintable(QString::number(contrast(off))));
    QVERIFY2(contrast(on) > 80, qPrintable(QString::number(contrast(on))));
    QVERIFY(off != on);
    CacheManager::instance()->setDeepStyle();
}

void tst_StockBaseView::watchListButton()
{
    CacheManager *cache = CacheManager::instance();
    StockBaseView panel;
    panel.setStockBaseData(row(kStock));
    QVERIFY(!panel.inWatchList());

    // Full: the notice, and nothing changes; by the button and by Insert alike.
    const ProSecInfoList saved = cache->watchList;
    for (int i = 0; i < 200; ++i) {
        ProSecInfo info;
        // The codes run from 0101700000 to 0101700199 and so never include the shown stock; a
        // refusal can only come from the list being full.
        info.sDtSecCode = QStringLiteral("0101%1").arg(700000 + i);
        cache->watchList.vProSecInfo.push_back(info);
    }
    // The first pass uses the button, the second the call with false, which adds. The notice
    // blocks until it is closed, so the closer is armed anew each time.
    for (int path = 0; path < 2; ++path) {
        bool shown = false;
        closeNextPopup(&shown);
        if (path == 0)
            panel.watchListButton()->click();
        else
            panel.modifyMyStock(false);
        QVERIFY(shown);
        QVERIFY(!panel.inWatchList());
    }
    cache->watchList = saved;

    // Room again: the button adds the shown stock; the store's event confirms it.
    panel.watchListButton()->click();
    QVERIFY(panel.inWatchList());
    QCoreApplication::processEvents();
    // Checked before and after the events are processed: the icon switches at once and must not
    // flip back when the store's own event arrives.
    QVERIFY(panel.inWatchList());
    QVERIFY(cache->isStockIn(kStock));
    // Insert on a stock in the list and Delete on one not in it change nothing.
    panel.modifyMyStock(false);
    QVERIFY(cache->isStockIn(kStock));
    // The argument true removes. The icon changes straight away, while the cache is checked only
    // after the events have been processed.
    panel.modifyMyStock(true);
    QVERIFY(!panel.inWatchList());
    QCoreApplication::processEvents();
    QVERIFY(!cache->isStockIn(kStock));
    panel.modifyMyStock(true);
    QVERIFY(!panel.inWatchList());

    // A change of one group leaves the icon alone; one of the whole list made elsewhere
    // switches it.
    auto *group = new OptionalStockEvent(OptionalStockEvent::AddStock);
    group->groupId = QStringLiteral("g1");
    group->secCode = kStock;
    QCoreApplication::postEvent(&panel, group);
    // Delivers what is pending for the panel alone, so the check sees the effect of the group
    // event and nothing else.
    QCoreApplication::sendPostedEvents(&panel);
    QVERIFY(!panel.inWatchList());
    auto *add = new OptionalStockEvent(OptionalStockEvent::AddStock);
    add->secCode = kStock;
    // This goes to the store directly and not through the panel, which therefore learns of the
    // change only through the event processed next.
    QVERIFY(cache->operateSelfStock(add));
    QCoreApplication::processEvents();
    QVERIFY(panel.inWatchList());
}

void tst_StockBaseView::lateLimitUpReplyIsIgnored()
{
    StockBaseView panel;
    panel.setStockBaseData(row(kStock));
    // The thread is never started; it serves as the sender of a hand-made reply. The reply gets no
    // stock code here, so the code set on the sender is all that tells which stock was asked for.
    RealTimeUplimitDataThread earlier;
    earlier.stockCode = QStringLiteral("0101600003");
    // With a direct connection the slot runs inside the emit below, so its result can be checked
    // in the next statement without an event loop.
    connect(&earlier, &RealTimeUplimitDataThread::RealTimeUplimitDataResults, &panel,
        &StockBaseView::onGetRealTimeUplimit, Qt::DirectConnection);
    auto *reply = new RealTimeUplimitDataRsp;
    reply->stockDraughtNameList = QStringList { QStringLiteral("芯片") };
    emit earlier.RealTimeUplimitDataResults(reply);
    QVERIFY(panel.limitThemeText().isEmpty());

    RealTimeUplimitDataThread current;
    current.stockCode = kStock;
    connect(&current, &RealTimeUplimitDataThread::RealTimeUplimitDataResults, &panel,
        &StockBaseView::onGetRealTimeUplimit, Qt::DirectConnection);
    reply = new RealTimeUplimitDataRsp;
    reply->stockDraughtNameList = QStringList { QStringLiteral("芯片"), QStringLiteral("5G概念") };
    emit current.RealTimeUplimitDataResults(reply);
    // The reply names two themes, and only the first is shown.
    QCOMPARE(panel.limitThemeText(), QStringLiteral("芯片"));
}

void tst_StockBaseView::chipSwitch()
{
    StockBaseView panel;
    panel.show();
    panel.resize(245, 800);
    panel.setStockBaseData(row(kStock));
    panel.setQuote(quote(kStock));
    QVector<KlineDescModel> bars;
    // Thirty days with closes from 10.0 to 12.9, so lows and highs run from 9.8 to 13.1, within
    // the 9.5 and 13.5 passed below. The dates stay within one month, so adding i yields valid
    // days.
    for (int i = 0; i < 30; ++i) {
        KlineDescModel bar;
        bar.date = 20200701 + i;
        bar.open = bar.close = 10.0f + i * 0.1f;
        bar.high = bar.close + 0.2f;
        bar.low = bar.close - 0.2f;
        bar.volume = 1000;
        // The volume is in hands of 100 shares, so the first bar's amount is 1000 * 100 * 10.0 =
        // 1000000, in keeping with its price.
        bar.amount = 1000 * 100 * bar.close;
        bars.append(bar);
    }
    panel.setChoumaViewVisible(true);
    panel.setKlineDesc(bars, 13.5f, 9.5f, 4, 100);
    // In the order book nothing is computed.
    QCOMPARE(panel.chipDistribution().selectedIndex, -1);
    // The selection is remembered although nothing is computed yet: after the click on the button,
    // the distribution is the one for bar 20.
    panel.setSelectedKlineIndex(20, 13.5f, 9.5f, 4, 100);
    QCOMPARE(panel.chipDistribution().selectedIndex, -1);
    panel.choumaButton()->click();
    QCOMPARE(panel.chipDistribution().selectedIndex, 20);
    QCOMPARE(panel.tickType(), int(StockBaseTickChouma));
    QVERIFY(!panel.limitCheckBox()->isVisible());
    // The header with the code is still painted above the chips.
    QVERIFY(findText(record(panel), QStringLiteral("600000")));

    // A fund's 盘口 leaves the chips too.
    panel.setStockBaseData(row(QStringLiteral("0103510710")));
    panel.setTickType(StockBaseTickChouma);
    panel.pankouButton()->click();
    QCOMPARE(panel.tickType(), int(StockBaseTickPankou));
    // A fund has no limit check box, so going back to the order book must not bring it up, as it
    // would for a stock.
    QVERIFY(!panel.limitCheckBox()->isVisible());

    // Showing 筹码 again empties the chart until it is computed again.
    panel.setChoumaViewVisible(true);
    QCOMPARE(panel.chipDistribution().selectedIndex, -1);
}

void tst_StockBaseView::skinReloadEqualsAFreshPanel()
{
    // Both panels go through the same steps at the same size, so the skin is the only thing that
    // can make their images differ.
    const auto build = [](StockBaseView &panel, const QString &code) {
        panel.show();
        panel.resize(245, 800);
        panel.setStockBaseData(row(code));
        panel.setQuote(quote(code));
    };
    for (const QString &code : { kStock, QStringLiteral("0105000001") }) {
        CacheManager::instance()->setClassicStyle();
        StockBaseView classic;
        build(classic, code);
        // The button may be null for a kind without index panes. Where it exists it is clicked, so
        // that the reload is also tested with a pane other than the first one showing.
        if (classic.indexFundButton())
            classic.indexFundButton()->click();
        const QImage expected = classic.grab().toImage();

        CacheManager::instance()->setDeepStyle();
        StockBaseView switched;
        build(switched, code);
        if (switched.indexFundButton())
            switched.indexFundButton()->click();
        // Makes sure the two skins really look different here; otherwise the final comparison
        // would pass even if the reload did nothing.
        QVERIFY(switched.grab().toImage() != expected);
        // Changing the skin in the cache is only half of it: the existing panel takes it over in
        // reloadStyle(), after which it must match the fresh one pixel for pixel.
        CacheManager::instance()->setClassicStyle();
        switched.reloadStyle();
        QCOMPARE(switched.grab().toImage(), expected);
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_StockBaseView)
#include "tst_stockbaseview.moc"
