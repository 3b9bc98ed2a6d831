// The tick-by-tick window against the local server at the close of its trading day: snapshot,
// subscription, batches of 800 trades paged with the keys, pushed trades, a new day, hiding, an
// unknown code; and a picture of the window.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/event.h"
#include "fixtures/quotefixtures.h"
#include "model/tickdescadapter.h"
#include "sidepaneltesting.h"
#include "ui/charts/trendtestowner.h"
#include "ui/sidepanel/sidepanelformat.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "ui/sidepanel/stockpanemodel.h"
#include "ui/sidepanel/tickview.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace Viroz;
using namespace Viroz::SidePanelTesting;

namespace {

// 20 rows a column, so a page holds 100 trades.
constexpr int kHeight = 55 + 25 * 20;

Fixtures::MarketClock closed()
{
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 241;
    return clock;
}

void press(QWidget *widget, int key, const QString &text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &event);
}

// Trades by content, newest first.
QStringList described(const QList<TickDescModel> &trades)
{
    QStringList list;
    for (const TickDescModel &trade : trades)
        list << QStringLiteral("%1 %2 %3 %4")
                    .arg(trade.time)
                    .arg(double(trade.price), 0, 'f', 2)
                    .arg(trade.volume)
                    .arg(trade.sellSide);
    return list;
}

// The whole day's trades of a stock on the server at a time, newest first.
QList<TickDescModel> dayTrades(const QString &code, const Fixtures::MarketClock &clock)
{
    TickReq all;
    all.sDtSecCode = code;
    all.iCount = 100000;
    QList<TickDescModel> trades;
    for (const TickDesc &tick : Fixtures::tickReply(all, clock).vTickDesc)
        trades.append(TickDescAdapter().getTickDescModel(tick));
    return trades;
}

} // namespace

class tst_TickView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void snapshotSubscriptionAndFirstBatch();
    void headersApartInEachColumn_data();
    void headersApartInEachColumn();
    void pagingAcrossBatches();
    void pushedTradesAndANewDay();
    void theAuctionTradesOnlyAtItsMatch();
    void pagingToTheOldestTradeListsEachOnce_data();
    void pagingToTheOldestTradeListsEachOnce();
    void hidingLetsGo();
    void unknownCodeIsAskedAFewTimes();
    void keys();

private:
    // A shown window of the stock, its first batch loaded.
    void open(TickView &view, const QString &code);

    Servers m_servers;
    int m_trades = 0; // of the test stock's day
};

void tst_TickView::initTestCase()
{
    QVERIFY(m_servers.start());
    CacheManager::instance()->setDeepStyle();
}

void tst_TickView::cleanupTestCase()
{
    QuoteManager::instance()->release();
    SourceManager::instance()->release();
    SubscribeManager::instance()->release();
}

void tst_TickView::init()
{
    if (!startStep())
        return;

    m_servers.tcp.server->setFixedClock(closed());
    TickReq all;
    all.sDtSecCode = BoxTesting::stockCode(0);
    all.iCount = 100000;
    m_trades = Fixtures::tickReply(all, closed()).vTickDesc.size();
}

void tst_TickView::open(TickView &view, const QString &code)
{
    view.show();
    view.resize(1000, kHeight);
    // As the main window shows it.
    view.setAttribute(Qt::WA_StyledBackground);
    view.setStyleSheet(
        QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor);
    SecQuote quote;
    quote.sDtSecCode = code;
    quote.sSecName = Fixtures::market().security(code)->name;
    view.reset();
    view.setPrevClose(
        Fixtures::market().day(*Fixtures::market().security(code), closed().date).preClose);
    view.setQuote(quote);
    view.requestTick();
    QTRY_VERIFY_WITH_TIMEOUT(view.shownPage() == 0, BoxTesting::Server::TIMEOUT);
}

void tst_TickView::snapshotSubscriptionAndFirstBatch()
{
    QVERIFY2(m_trades > TickView::RequestCount + 100, "the day has too few trades to page");
    const QString code = BoxTesting::stockCode(0);
    TickView view;
    const int quotes = m_servers.tcp.count(QStringLiteral("getQuote"));
    const int ticks = m_servers.tcp.count(QStringLiteral("getTick"));
    open(view, code);
    QVERIFY(m_servers.tcp.count(QStringLiteral("getQuote")) > quotes);
    QVERIFY(view.quoteReceived());
    QCOMPARE(SubscribeManager::instance()->codesOf(&view), QStringList { code });
    // The server reports a request on its own thread, maybe after the client took the reply.
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("getTick"), ticks + 1));
    const TickReq first
        = decodeRequest<TickReq>(m_servers.tcp.requests(QStringLiteral("getTick")).last());
    QCOMPARE(first.iStart, 0);
    QCOMPARE(first.iCount, 800);
    QCOMPARE(view.trades().size(), 800);
    QCOMPARE(view.rowsPerColumn(), 20);
    QVERIFY(view.trades().first().time >= view.trades().last().time);
    QCOMPARE(view.title(),
        view.shownQuote().sSecName + QStringLiteral(" ") + code.mid(4)
            + QStringLiteral(" 成交明细"));

    // Page 0 fills the cells from its oldest trade (index 99) to its newest (index 0).
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    QStringList times;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.text.count(QLatin1Char(':')) == 2)
            times << op.text;
    }
    QCOMPARE(times.size(), 100);
    QCOMPARE(times.first(), view.trades().at(99).timeText);
    QCOMPARE(times.last(), view.trades().at(0).timeText);
    // Each row's time, price and volume stand on one base line.
    const QVector<RecordedOp> texts = device.ops(RecordedOp::Text);
    int rows = 0;
    for (int i = 0; i + 2 < texts.size(); ++i) {
        if (texts.at(i).text.count(QLatin1Char(':')) != 2)
            continue;
        ++rows;
        QCOMPARE(texts.at(i + 1).point.y(), texts.at(i).point.y());
        QCOMPARE(texts.at(i + 2).point.y(), texts.at(i).point.y());
    }
    QCOMPARE(rows, 100);
    saveScreen(&view, QStringLiteral("tick-window"));
}

void tst_TickView::headersApartInEachColumn_data()
{
    QTest::addColumn<int>("width");
    // The page at the smallest window, at 1280 and at 1600 pixels.
    QTest::newRow("976") << 976;
    QTest::newRow("1232") << 1232;
    QTest::newRow("1552") << 1552;
}

// Each column's three titles stand in their column, a space or more apart and clear of its
// lines; the volume's title ends where the volume figures' arrows end; the arrows read as arrows
// and the paging hint whole.
void tst_TickView::headersApartInEachColumn()
{
    QFETCH(int, width);
    TickView view;
    open(view, BoxTesting::stockCode(0));
    view.resize(width, kHeight);
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    const QStringList titles
        = { QStringLiteral("时间"), QStringLiteral("价格"), QStringLiteral("成交量(手)") };
    const int cw = width / 5;
    QList<QPair<double, double>> spans;
    double space = 0;
    double arrowsEnd = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Image))
        arrowsEnd = std::max(arrowsEnd, op.rect.right() - int(op.rect.left() / cw) * cw);
    // Titles painted in runs of more than one font are joined.
    const QVector<RecordedOp> texts = device.ops(RecordedOp::Text);
    for (int i = 0; i < texts.size(); ++i) {
        QString joined;
        double right = texts.at(i).point.x();
        for (int j = i; j < texts.size() && joined.size() < 6; ++j) {
            if (texts.at(j).point.y() != texts.at(i).point.y())
                break;
            joined += texts.at(j).text;
            right = texts.at(j).point.x()
                + QFontMetricsF(texts.at(j).itemFont).horizontalAdvance(texts.at(j).text);
            if (titles.contains(joined)) {
                spans.append({ texts.at(i).point.x(), right });
                space = QFontMetricsF(texts.at(i).itemFont).horizontalAdvance(QLatin1Char(' '));
                break;
            }
        }
    }
    QCOMPARE(spans.size(), 15);
    for (int k = 0; k < 5; ++k) {
        double end = k * cw + 1;
        for (int t = 0; t < 3; ++t) {
            const QPair<double, double> span = spans.at(3 * k + t);
            const QString where = QStringLiteral("column %1, %2 at %3-%4")
                                      .arg(k)
                                      .arg(titles.at(t))
                                      .arg(span.first)
                                      .arg(span.second);
            QVERIFY2(span.first >= end + (t == 0 ? 0 : space), qPrintable(where));
            end = span.second;
        }
        QVERIFY2(end <= (k + 1) * cw - space, qPrintable(QString::number(end)));
        QVERIFY2(qAbs(end - (k * cw + arrowsEnd)) <= 1.5, qPrintable(QString::number(end)));
    }

    // Each trade's arrow reads as an arrow (its picture's proportions, 6 pixels wide or more),
    // apart from its volume; the paging hint shows its text whole inside the view.
    const QVector<RecordedOp> arrows = device.ops(RecordedOp::Image);
    QVERIFY(arrows.size() > 10);
    for (const RecordedOp &arrow : arrows) {
        QVERIFY2(arrow.rect.width() >= 6 && arrow.rect.height() == 2 * arrow.rect.width(),
            qPrintable(QStringLiteral("%1 × %2").arg(arrow.rect.width()).arg(arrow.rect.height())));
        // The volume on the arrow's row, the text that ends nearest left of it.
        double volumeEnd = -1;
        for (const RecordedOp &text : texts) {
            const double right
                = text.point.x() + QFontMetricsF(text.itemFont).horizontalAdvance(text.text);
            if (text.point.y() > arrow.rect.top() && text.point.y() < arrow.rect.bottom() + 6
                && right <= arrow.rect.left() + 4 && right > volumeEnd)
                volumeEnd = right;
        }
        QVERIFY(volumeEnd > 0);
        QVERIFY2(arrow.rect.left() - volumeEnd >= 2,
            qPrintable(QStringLiteral("%1 to %2").arg(volumeEnd).arg(arrow.rect.left())));
    }
    auto *hint = view.findChild<QLabel *>();
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("(Page up")))
            hint = label;
    }
    QVERIFY(hint && hint->text().startsWith(QStringLiteral("(Page up")));
    const QFontMetrics metrics(hint->font());
    QVERIFY2(hint->width() >= metrics.horizontalAdvance(hint->text()),
        qPrintable(QString::number(hint->width())));
    QVERIFY(hint->mapTo(&view, QPoint(hint->width(), 0)).x() <= view.width() - 5);
}

void tst_TickView::pagingAcrossBatches()
{
    TickView view;
    open(view, BoxTesting::stockCode(0));
    m_servers.tcp.waitForQuiet();
    const int asked = m_servers.tcp.count(QStringLiteral("getTick"));
    // Pages 1 to 7 come from the first batch: nothing is asked.
    for (int page = 1; page <= 7; ++page) {
        press(&view, page % 2 ? Qt::Key_Up : Qt::Key_PageUp);
        QCOMPARE(view.shownPage(), page);
    }
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getTick")), asked);
    // The eighth asks for the trades after the first 800.
    press(&view, Qt::Key_Up);
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("getTick"), asked + 1));
    QCOMPARE(
        decodeRequest<TickReq>(m_servers.tcp.requests(QStringLiteral("getTick")).last()).iStart,
        800);
    QTRY_COMPARE_WITH_TIMEOUT(view.shownPage(), 8, BoxTesting::Server::TIMEOUT);
    QCOMPARE(view.trades().size(), std::min(m_trades, 1600));
    // Down pages back at once; Page Down does the same.
    press(&view, Qt::Key_Down);
    QCOMPARE(view.shownPage(), 7);
    press(&view, Qt::Key_PageDown);
    QCOMPARE(view.shownPage(), 6);
    for (int i = 0; i < 10; ++i)
        press(&view, Qt::Key_Down);
    QCOMPARE(view.shownPage(), 0);
    QCOMPARE(view.requestedPage(), 0);
}

void tst_TickView::pushedTradesAndANewDay()
{
    TickView view;
    open(view, BoxTesting::stockCode(0));
    const int loaded = view.trades().size();
    SecQuote last = view.lastQuote();

    // Same volume, same price: no trade.
    view.quotePushed(last);
    QCOMPARE(view.trades().size(), loaded);
    // Another code: ignored.
    SecQuote other = last;
    other.sDtSecCode = BoxTesting::stockCode(1);
    other.lVolumn += 10;
    view.quotePushed(other);
    QCOMPARE(view.trades().size(), loaded);
    // A new trade comes in at the front, and every page moves one trade back.
    SecQuote pushed = last;
    pushed.lVolumn += 7;
    pushed.lCurVolumn = 7;
    pushed.fNow = last.fNow + 0.01f;
    pushed.iTime += 20;
    view.quotePushed(pushed);
    QCOMPARE(view.trades().size(), loaded + 1);
    QCOMPARE(view.trades().first().volume, qint64(7));
    QCOMPARE(view.trades().first().price, pushed.fNow);
    // A new price with no day volume is no trade.
    SecQuote empty = pushed;
    empty.lVolumn = 0;
    empty.fNow += 0.02f;
    view.quotePushed(empty);
    QCOMPARE(view.trades().size(), loaded + 1);

    // The next day, in China time, whatever the machine's zone: the list empties.
    SecQuote tomorrow = pushed;
    const QDateTime china = ChinaTime::fromSecsSinceEpoch(pushed.iTime);
    tomorrow.iTime = int(ChinaTime::toSecsSinceEpoch(china.date().addDays(1), QTime(9, 31)));
    view.quotePushed(tomorrow);
    QVERIFY(view.trades().isEmpty());
    QCOMPARE(view.shownPage(), 0);
    // A push from the small hours of the same China day is no new day, though in UTC it is
    // the day before.
    SecQuote late = tomorrow;
    late.iTime = int(ChinaTime::toSecsSinceEpoch(china.date().addDays(1), QTime(0, 30)));
    late.lVolumn += 5;
    view.quotePushed(late);
    QCOMPARE(view.trades().size(), 1);
}

// Open from 09:16: the call auction's indicative quotes, whose price and volume move every 15
// seconds, are no trades; the 09:25 match is the day's first, as the server lists it, and like
// the side panel's list the window shows it neither bought nor sold.
void tst_TickView::theAuctionTradesOnlyAtItsMatch()
{
    const QString code = BoxTesting::stockCode(0);
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 0;
    clock.auctionSecond = (9 * 60 + 16) * 60;
    // The market moves back from the close to 09:16, which no market does: a round of the close
    // still under way would push the code, once subscribed, as a trade of a later moment. Opened
    // at the close first, the code is subscribed as the market moves, and a push of 09:16 shows
    // every round of the close done; the window is then opened afresh.
    TickView view;
    open(view, code);
    QVERIFY(m_servers.tcp.moveClock(clock));
    open(view, code);
    QVERIFY(view.trades().isEmpty());
    QStringList prices;
    for (int second = clock.auctionSecond + 15; second < (9 * 60 + 25) * 60; second += 15) {
        clock.auctionSecond = second;
        const SecQuote indicative = Fixtures::realtimeQuote(code, clock);
        prices << QString::number(double(indicative.fNow));
        view.quotePushed(indicative);
    }
    prices.removeDuplicates();
    QVERIFY2(prices.size() > 1, "the indicative price never moved");
    QVERIFY(view.trades().isEmpty());

    Fixtures::MarketClock match;
    match.minutesElapsed = 0;
    match.tradingSecond = (9 * 60 + 25) * 60 + 3;
    view.quotePushed(Fixtures::realtimeQuote(code, match));
    const QList<TickDescModel> listed = dayTrades(code, match);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(view.trades().size(), 1);
    QCOMPARE(view.trades().first().price, listed.first().price);
    QCOMPARE(view.trades().first().volume, listed.first().volume);

    // The match is neither bought nor sold, in the window as in the side panel's list of the
    // server's trades: no arrow, and its volume in neither side's colour, also when its price is
    // below the previous close (here, one a yuan above it) and drawn in the fall colour.
    QCOMPARE(TickDescAdapter::sideOf(view.trades().first().sellSide), TradeSide::Neither);
    TickReq all;
    all.sDtSecCode = code;
    all.iCount = 10;
    const QList<TickDesc> ticks = Fixtures::tickReply(all, match).vTickDesc;
    QCOMPARE(ticks.size(), 1);
    const float preClose = ticks.first().fPrice + 1.0f;
    const TickRowTexts listRow = StockPaneModel::tickRow(ticks.first(), preClose, 0);
    QCOMPARE(listRow.price.tone, Tone::Fall);
    QCOMPARE(listRow.volume.tone, Tone::Neutral);
    view.setPrevClose(preClose);
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    QCOMPARE(device.ops(RecordedOp::Image).size(), 0);
    const SidePanelPalette palette = SidePanelPalette::current();
    QVERIFY(palette[Tone::Neutral] != palette[Tone::Fall]);
    const QString volume = SidePanelFormat::tickVolumeText(listed.first().volume);
    bool painted = false;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.text == volume && op.point.y() > 55) {
            QCOMPARE(op.pen.color(), palette[Tone::Neutral]);
            painted = true;
        }
    }
    QVERIFY(painted);
}

void tst_TickView::pagingToTheOldestTradeListsEachOnce_data()
{
    QTest::addColumn<int>("laterMinutes");
    QTest::addColumn<int>("pushes");

    QTest::newRow("trades made on the server meanwhile") << 10 << 0;
    QTest::newRow("pushed rows without as many trades") << 0 << 5;
    QTest::newRow("both") << 3 << 2;
}

// The window opens at 14:20, then the server goes on trading and quotes are pushed; paging to
// the oldest trade lists every trade of the first batch's day once, in order, after the rows
// the pushes added.
void tst_TickView::pagingToTheOldestTradeListsEachOnce()
{
    QFETCH(int, laterMinutes);
    QFETCH(int, pushes);
    Fixtures::MarketClock opened;
    opened.minutesElapsed = 200;
    const QString code = BoxTesting::stockCode(0);
    const QList<TickDescModel> expected = dayTrades(code, opened);
    QVERIFY2(expected.size() > TickView::RequestCount + 100, "too few trades to page");
    // The window takes the pushes of its code: the server's would add rows of their own.
    const int pushInterval = m_servers.tcp.server->pushInterval();
    m_servers.tcp.server->setPushInterval(24 * 3600 * 1000);
    const auto pushAgain
        = qScopeGuard([&] { m_servers.tcp.server->setPushInterval(pushInterval); });
    m_servers.tcp.server->setFixedClock(opened);
    TickView view;
    open(view, code);
    Fixtures::MarketClock later = opened;
    later.minutesElapsed += laterMinutes;
    m_servers.tcp.server->setFixedClock(later);
    SecQuote last = view.lastQuote();
    for (int i = 0; i < pushes; ++i) {
        last.lVolumn += 3;
        last.lCurVolumn = 3;
        last.iTime += 1;
        view.quotePushed(last);
    }
    QCOMPARE(view.trades().size(), TickView::RequestCount + pushes);

    for (int press = 0; press < 100; ++press) {
        const int before = view.requestedPage();
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &up);
        if (view.requestedPage() == before)
            break;
        QTRY_COMPARE_WITH_TIMEOUT(
            view.shownPage(), view.requestedPage(), BoxTesting::Server::TIMEOUT);
    }
    QCOMPARE(described(view.trades().mid(pushes)), described(expected));

    // The oldest page ends with the call auction's match, which is neither bought nor sold: every
    // trade of the page but that one has its arrow.
    QCOMPARE(view.trades().constLast().sellSide, 2);
    const SidePanelFormat::PageRange range = SidePanelFormat::tickWindowPage(
        view.shownPage(), view.pageSize(), int(view.trades().size()));
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    QCOMPARE(device.ops(RecordedOp::Image).size(), range.last - range.first);
}

void tst_TickView::hidingLetsGo()
{
    TickView view;
    open(view, BoxTesting::stockCode(0));
    QVERIFY(!SubscribeManager::instance()->codesOf(&view).isEmpty());
    Event hidden(Event::PageDidHide);
    QCoreApplication::sendEvent(&view, &hidden);
    QVERIFY(SubscribeManager::instance()->codesOf(&view).isEmpty());
    QCOMPARE(view.shownPage(), -1);
    QVERIFY(!view.quoteReceived());
    QVERIFY(view.trades().isEmpty());
    QVERIFY(view.reloadPending());
}

void tst_TickView::unknownCodeIsAskedAFewTimes()
{
    TickView view;
    view.resize(1000, kHeight);
    SecQuote quote;
    quote.sDtSecCode = QStringLiteral("0101999999");
    view.reset();
    view.setQuote(quote);
    m_servers.tcp.waitForQuiet();
    const int before = m_servers.tcp.count(QStringLiteral("getQuote"));
    view.requestTick();
    // The first request and three retries a second apart, then no more.
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("getQuote"), before + 4));
    m_servers.tcp.waitForQuiet(TickView::SnapshotRetryMs + 500);
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getQuote")), before + 4);
    QCOMPARE(view.shownPage(), -1);
    QVERIFY(SubscribeManager::instance()->codesOf(&view).isEmpty());

    // An empty code asks for nothing at all.
    TickView blank;
    blank.reset();
    blank.requestTick();
    m_servers.tcp.waitForQuiet();
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getQuote")), before + 4);
}

void tst_TickView::keys()
{
    TickView view;
    open(view, BoxTesting::stockCode(0));
    QSignalSpy typed(&view, &TickView::keySend);
    QSignalSpy left(&view, &TickView::closed);
    press(&view, Qt::Key_A, QStringLiteral("a"));
    press(&view, Qt::Key_6, QStringLiteral("6"));
    press(&view, Qt::Key_Space, QStringLiteral(" "));
    QCOMPARE(typed.size(), 2);
    QCOMPARE(typed.at(0).at(0).toString(), QStringLiteral("a"));
    QCOMPARE(typed.at(1).at(0).toString(), QStringLiteral("6"));
    press(&view, Qt::Key_Escape);
    QCOMPARE(left.size(), 1);
    QVERIFY(view.trades().isEmpty());
    QCOMPARE(view.shownPage(), -1);
}

QTEST_MAIN(tst_TickView)
#include "tst_tickview.moc"
