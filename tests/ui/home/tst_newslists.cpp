// The rolling-news and unusual-movement lists of the home page's information tile: how replies
// are merged, how pushed quotes reach their rows, row heights, presses and paging, and what the
// rows look like in both skins.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "domain/secquote.h"
#include "network/subscribemanager.h"
#include "ui/charts/boxtesting.h"
#include "ui/home/rollnewsitemdelegate.h"
#include "ui/home/rollnewsview.h"
#include "ui/home/transcationitemdelegate.h"
#include "ui/home/transcationview.h"
#include "widgets/widgettestsupport.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;

namespace {

// Builds one row's data with a rising ratio (0.0123) and a falling speed (-0.004), so a test that
// pushes a quote can tell a rewritten value from an untouched one. The names are taken from the
// last two characters of each code, and every related stock starts at 0.01.
UnusualRecord record(int time, const QString &code, const QStringList &related = {})
{
    UnusualRecord r;
    r.iTime = time;
    r.sDtSecCode = code;
    r.sSecName = QStringLiteral("名") + code.right(2);
    r.fChgRatio = 0.0123f;
    r.fChgSpeed = -0.004f;
    for (const QString &other : related) {
        UnusualMarketRelateStock stock;
        stock.sDtSecCode = other;
        stock.sSecName = QStringLiteral("关") + other.right(2);
        stock.fChgRatio = 0.01f;
        r.vRelateStock.append(stock);
    }
    return r;
}

// Records at the given times, newest first as the server sends them, codes "01010000" + time.
QList<UnusualRecord> records(const QList<int> &times)
{
    // Padding the time to six digits keeps the codes equally long: 95000 gives 0101095000 and
    // 100000 gives 0101100000. Records with the same time therefore also share a code.
    QList<UnusualRecord> list;
    for (int time : times)
        list.append(record(time, QStringLiteral("0101%1").arg(time, 6, 10, QLatin1Char('0'))));
    return list;
}

// Reduces the records to their times, so that one QCOMPARE checks content, order and repeats
// together.
QList<int> timesOf(const QList<UnusualRecord> &list)
{
    QList<int> times;
    for (const UnusualRecord &r : list)
        times.append(r.iTime);
    return times;
}

RollNews news(const QString &id, qint64 time, const QString &content = QStringLiteral("消息"))
{
    RollNews n;
    n.id = id;
    n.publishTime = time;
    n.content = content;
    return n;
}

QStringList idsOf(const QList<RollNews> &list)
{
    QStringList ids;
    for (const RollNews &n : list)
        ids.append(n.id);
    return ids;
}

// Carries only the two prices and the speed. The change ratio is left out on purpose of the
// checks: the view has to work it out from fPreClose and fNow.
SecQuote quote(const QString &code, float preClose, float now, float speed)
{
    SecQuote q;
    q.sDtSecCode = code;
    q.fPreClose = preClose;
    q.fNow = now;
    q.stOtherData.fChgSpeed = speed;
    return q;
}

// In seconds, the unit of publishTime. The paging test steps back from it by 600 for each item,
// and the pixel test puts its important item 300 after it.
const qint64 k0930 = ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(9, 30));

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first, and calls a
// slot once for each row of the slot with the same name plus _data. Each test builds its own view,
// so list contents never carry over from one test to the next.
class tst_NewsLists : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void unusualDecisions_data();
    void unusualDecisions();
    void unusualUpdates();
    void unusualPushTouchesItsRows();
    void unusualRowsAndPresses();
    void unusualPixels_data();
    void unusualPixels();

    void newsMerge();
    void newsOpenStateFollowsTheItem();
    void newsSizes_data();
    void newsSizes();
    void newsPressesAndPaging();
    void newsPixels_data();
    void newsPixels();

private:
    // Lives as long as the test object, so initTestCase and both pixel tests hand setUpCache the
    // same existing directory. It is removed when the object is destroyed.
    QTemporaryDir m_home;
};

void tst_NewsLists::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so none of them runs without a
    // directory for the cache.
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

void tst_NewsLists::unusualDecisions_data()
{
    // The decision is written as a plain number: 1 for a list that shows nothing yet, 0 when the
    // newest record is already on top, 2 when the shown top is found further down the reply, 3
    // when the reply does not contain it.
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("received");
    QTest::addColumn<int>("decision");

    QTest::newRow("empty list") << QList<int>() << QList<int> { 100000 } << 1;
    // Only the first shown record is looked for. The reply's second time, 1, matches nothing in
    // the list, and the answer is still 0.
    QTest::newRow("same first") << QList<int> { 100000, 95000 } << QList<int> { 100000, 1 } << 0;
    QTest::newRow("three newer") << QList<int> { 100000, 95000 }
                                 << QList<int> { 100300, 100200, 100100, 100000 } << 2;
    QTest::newRow("not found") << QList<int> { 100000, 95000 } << QList<int> { 94000, 93500 } << 3;
    QTest::newRow("first match counts")
        << QList<int> { 100000 } << QList<int> { 100000, 100000 } << 0;
}

void tst_NewsLists::unusualDecisions()
{
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, received);
    QFETCH(int, decision);
    // A fresh view stands for the empty list; setDataSource is called only when there is something
    // to show.
    TranscationView view;
    if (!shown.isEmpty())
        view.setDataSource(records(shown));
    QCOMPARE(view.isInitOrUpdateOrNext(records(received)), decision);
}

void tst_NewsLists::unusualUpdates()
{
    TranscationView view;
    // With no records the last time reads as 0; otherwise it is the time of the bottom row, as the
    // check for 93100 below shows.
    QCOMPARE(view.getLastModel(), 0);
    view.setDataSource(records({ 100000, 95000 }));

    // Three newer records on top, in received order.
    const QList<UnusualRecord> refresh = records({ 100300, 100200, 100100, 100000, 95000 });
    // The decision has to be asked before the insert. Afterwards 100300 is the first row, and the
    // same reply would count as having nothing new.
    QCOMPARE(view.isInitOrUpdateOrNext(refresh), int(TranscationView::NewerOnTop));
    // The whole reply is passed in, including 100000 and 95000, which are already shown. Only the
    // records above the first shown one may be added, which gives 3 + 2 = 5 rows and not 8.
    view.insertDataSource(refresh);
    QCOMPARE(timesOf(view.records()), (QList<int> { 100300, 100200, 100100, 100000, 95000 }));
    QCOMPARE(view.model()->rowCount(), 5);

    // An older page is appended once; the same page again, or one not ending earlier, is not.
    const QList<UnusualRecord> older = records({ 94000, 93100 });
    view.setNextPageDataSource(older);
    view.setNextPageDataSource(older);
    view.setNextPageDataSource(records({ 100500 }));
    QCOMPARE(timesOf(view.records()),
        (QList<int> { 100300, 100200, 100100, 100000, 95000, 94000, 93100 }));
    // The bottom is now 93100. This is why the second call with the same page adds nothing: its
    // last time is no longer earlier than the list's own.
    QCOMPARE(view.getLastModel(), 93100);
    QCOMPARE(view.model()->rowCount(), 7);
}

void tst_NewsLists::unusualPushTouchesItsRows()
{
    TranscationView view;
    const QString shared = QStringLiteral("0101600001");
    const QString other = QStringLiteral("0101600002");
    // The two codes are crossed over: the first is row 0's own stock and row 1's related one, the
    // second the reverse. One pushed quote must therefore reach both places, while row 2 shows
    // neither code and must stay untouched.
    view.setDataSource({ record(100000, shared, { other }), record(95000, other, { shared }),
        record(94000, QStringLiteral("0101600003")) });
    // Every shown code, each once, is the list's own subscription.
    QCOMPARE(SubscribeManager::instance()->codesOf(&view),
        (QStringList { shared, other, QStringLiteral("0101600003") }));

    QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
    view.quotePushed(quote(shared, 10.0f, 10.5f, 0.02f));
    // Only the rows that show the code are rewritten.
    QCOMPARE(changed.count(), 2);
    // The ratio is (10.5 - 10.0) / 10.0 = 0.05, a fraction and not a percentage.
    QCOMPARE(view.records().at(0).fChgRatio, 0.05f);
    QCOMPARE(view.records().at(0).fChgSpeed, 0.02f);
    QCOMPARE(view.records().at(1).vRelateStock.at(0).fChgRatio, 0.05f);
    // Row 1 belongs to the other code, so its own ratio keeps the starting value although its
    // related stock has just changed.
    QCOMPARE(view.records().at(1).fChgRatio, 0.0123f);

    // Without a previous close the change reads as none, not as an endless number.
    view.quotePushed(quote(shared, 0.0f, 10.5f, 0.0f));
    // Dividing by the zero close would give infinity. The view must store an exact 0 instead,
    // since a fuzzy float comparison against zero accepts nothing else.
    QCOMPARE(view.records().at(0).fChgRatio, 0.0f);

    view.subscribeTransactionView(false);
    QVERIFY(SubscribeManager::instance()->codesOf(&view).isEmpty());
    // Subscribing again takes the codes from the records still in the view; no new setDataSource
    // call is needed to get the three back.
    view.subscribeTransactionView(true);
    QCOMPARE(SubscribeManager::instance()->codesOf(&view).size(), 3);
}

void tst_NewsLists::unusualRowsAndPresses()
{
    // A row is 39 pixels plus 34 for each related stock: 39 + 2 * 34 = 107 and 39 + 3 * 34 = 141.
    QCOMPARE(TranscationItemDelegate::rowHeight(0), 39);
    QCOMPARE(TranscationItemDelegate::rowHeight(2), 107);
    QCOMPARE(TranscationItemDelegate::rowHeight(3), 141);

    const UnusualRecord r = record(100000, QStringLiteral("0101600001"),
        { QStringLiteral("0101600002"), QStringLiteral("0101600003") });
    // The row starts at y = 200, so codeAt must subtract the row's top before comparing. The
    // presses at 210, 235 and 270 are 10, 35 and 70 pixels into the row: the name line, the first
    // block (30 to 55) and the second, 34 pixels lower (64 to 89).
    const QRect rect(0, 200, 400, 107);
    // One press names one stock: the name above the first related block, each block below.
    QCOMPARE(TranscationItemDelegate::codeAt(r, rect, QPoint(70, 210)), r.sDtSecCode);
    QCOMPARE(
        TranscationItemDelegate::codeAt(r, rect, QPoint(70, 235)), QStringLiteral("0101600002"));
    QCOMPARE(
        TranscationItemDelegate::codeAt(r, rect, QPoint(300, 270)), QStringLiteral("0101600003"));
    QVERIFY(TranscationItemDelegate::codeAt(r, rect, QPoint(30, 210)).isEmpty());
    // For a 400-pixel row the blocks end at x = 388, so 395 is past them, just as x = 30 in the
    // check above lies left of the name.
    QVERIFY(TranscationItemDelegate::codeAt(r, rect, QPoint(395, 235)).isEmpty());

    TranscationView view;
    view.resize(400, 300);
    view.setDataSource({ r, record(95000, QStringLiteral("0101600004")) });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy codes(&view, &TranscationView::receiveCode);
    // Row 0 starts at the top of the viewport, so y = 40 falls in its first related block.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(70, 40));
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).toString(), QStringLiteral("0101600002"));
    QCOMPARE(view.visualRect(view.model()->index(1, 0)).height(), 39);
}

void tst_NewsLists::unusualPixels_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

void tst_NewsLists::unusualPixels()
{
    QFETCH(int, skin);
    // The cache is set to the skin before the view is built and painted, and the expected text
    // colours are read back from it, so the same checks serve both skins.
    CacheManager *cache = WidgetTest::setUpCache(m_home, skin);
    UnusualRecord r
        = record(100000, QStringLiteral("0101600001"), { QStringLiteral("0101600002") });
    // A rising ratio and a falling speed make the two columns use different colours; a mix-up of
    // the columns or of the sign would fail the checks below.
    r.fChgRatio = 0.0512f;
    r.fChgSpeed = -0.0123f;
    TranscationView view;
    // The background is nearly black but not #000000, which lets the check left of the related
    // block tell the block's edge from the empty row.
    view.setStyleSheet(QStringLiteral("background-color:#080B12;border:none;"));
    view.resize(400, 120);
    view.setDataSource({ r });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = WidgetTest::grab(view.viewport());
    const QRect row = view.visualRect(view.model()->index(0, 0));
    // QRect::right() is left + width - 1, so w is one less than the row's width: 399 for a
    // 400-pixel row. The block then runs from x = 60 for 329 pixels, up to 388.
    const int l = row.left(), t = row.top(), w = row.right() - row.left();

    QVERIFY(BoxTesting::hasColour(image, QRect(l + 10, t + 7, 4, 4), QColor("#2CAB6A"), 20));
    QVERIFY(BoxTesting::hasColour(image, QRect(l + 85, t, 40, 20), QColor(cache->orangeTextColor)));
    QVERIFY(BoxTesting::hasColour(image, QRect(l + 200, t + 2, 60, 20), QColor(cache->upColor)));
    QVERIFY(BoxTesting::hasColour(image, QRect(l + 285, t + 2, 60, 20), QColor(cache->downColor)));
    QVERIFY(
        !BoxTesting::hasColour(image, QRect(l + 285, t + 2, 60, 20), QColor(cache->upColor), 20));
    // The related block: black from x + 60 for w − 70 pixels, rows 30 to 55 of the row.
    const QRect block(l + 60, t + 30, int(w - 70), 26);
    QCOMPARE(image.pixelColor(block.left() + 2, block.top() + 1), QColor("#000000"));
    QCOMPARE(image.pixelColor(block.right() - 1, block.bottom() - 1), QColor("#000000"));
    QVERIFY(image.pixelColor(block.left() - 3, block.top() + 1) != QColor("#000000"));
    QVERIFY(BoxTesting::hasColour(
        image, QRect(int(l + 0.5 * w - 30), t + 33, 40, 20), QColor(cache->orangeTextColor)));
    WidgetTest::savePng(image, QStringLiteral("unusual-row-skin%1.png").arg(skin));
}

void tst_NewsLists::newsMerge()
{
    RollNewsView view;
    view.setDataSource({ news("a", 100), news("b", 300) }, true);
    // Replacing sorts by time as well: "a" at 100 is given first but ends up below "b" at 300.
    QCOMPARE(idsOf(view.news()), (QStringList { "b", "a" }));

    // A merge adds only unseen ids, each once, and orders newest first.
    view.setDataSource({ news("c", 200), news("a", 100), news("d", 400), news("d", 400) }, false);
    QCOMPARE(idsOf(view.news()), (QStringList { "d", "b", "c", "a" }));
    QCOMPARE(view.model()->rowCount(), 4);

    // Replacing takes the list as it comes, repeats included.
    view.setDataSource({ news("x", 1), news("x", 1) }, true);
    QCOMPARE(idsOf(view.news()), (QStringList { "x", "x" }));
}

void tst_NewsLists::newsOpenStateFollowsTheItem()
{
    RollNewsView view;
    view.setDataSource({ news("a", 100), news("b", 90) }, true);
    view.toggle(1);
    QVERIFY(view.isExpanded(1));
    view.toggle(9); // outside the list: nothing
    // Two newer items come on top: "b" keeps its open state on its new row.
    view.setDataSource({ news("n1", 300), news("n2", 200) }, false);
    QCOMPARE(idsOf(view.news()), (QStringList { "n1", "n2", "a", "b" }));
    QVERIFY(view.isExpanded(3));
    // Row 1 now holds "n2". An open state remembered by row number would have left this row open.
    QVERIFY(!view.isExpanded(1));
}

void tst_NewsLists::newsSizes_data()
{
    QTest::addColumn<QString>("topics");
    QTest::addColumn<bool>("withStock");
    QTest::addColumn<bool>("expanded");
    // The -1 stands for a height that depends on the font and so cannot be written down as a
    // constant.
    QTest::addColumn<int>("height"); // -1: text height + 62

    QTest::newRow("no tags") << QString() << false << false << 78;
    // Either kind of tag adds one 24-pixel line, 78 + 24 = 102.
    QTest::newRow("a topic") << QStringLiteral("芯片") << false << false << 102;
    QTest::newRow("a stock") << QString() << true << false << 102;
    QTest::newRow("open") << QStringLiteral("芯片") << true << true << -1;
}

void tst_NewsLists::newsSizes()
{
    QFETCH(QString, topics);
    QFETCH(bool, withStock);
    QFETCH(bool, expanded);
    QFETCH(int, height);
    RollNewsData data;
    data.news = news("a", 1, QStringLiteral("一行消息"));
    data.news.topics = topics;
    if (withStock)
        data.news.stockList.append({ QStringLiteral("0101600000"), QStringLiteral("泰鑫") });
    data.expanded = expanded;
    const int width = 320;
    // Measured with the delegate's own font and the same wrapping width, so the expected height
    // holds whatever font the machine provides. The 2000 is only a height large enough not to
    // limit the text.
    const int text
        = QFontMetrics(RollNewsItemDelegate::font())
              .boundingRect(QRect(20, 20, width - 20, 2000), Qt::TextWordWrap, data.news.content)
              .height();
    QCOMPARE(RollNewsItemDelegate::rowHeight(data, width), height < 0 ? text + 62 : height);
    // A one-line item opened is shorter than closed, and its tags move up.
    if (expanded) {
        QVERIFY(RollNewsItemDelegate::rowHeight(data, width) < 102);
        QVERIFY(RollNewsItemDelegate::layout(data, QRect(0, 0, width, 102)).tagTop < 64);
    }
}

void tst_NewsLists::newsPressesAndPaging()
{
    RollNewsView view;
    view.resize(360, 250);
    QList<RollNews> page;
    // Eight rows of 102 pixels need 816, far more than the 250-pixel view, so there is something
    // to scroll. Each item is ten minutes older than the one before, so sorting keeps the page
    // order and page.last() is the bottom row.
    for (int i = 0; i < 8; ++i) {
        RollNews n = news(QString::number(i), k0930 - i * 600, QStringLiteral("消息%1").arg(i));
        n.topics = QStringLiteral("芯片");
        n.stockList = { { QStringLiteral("0101600000"), QStringLiteral("泰鑫") },
            { QStringLiteral("0000000001"), QStringLiteral("鹏润") } };
        page.append(n);
    }
    view.setDataSource(page, true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // An empty topic between two commas still gets its (32-pixel) box.
    RollNewsData commas { page.first(), false };
    commas.news.topics = QStringLiteral("芯片,,半导体");
    const RollNewsItemDelegate::Layout boxes
        = RollNewsItemDelegate::layout(commas, QRect(0, 0, 360, 102));
    QCOMPARE(boxes.topicBoxes.size(), 3);
    QCOMPARE(boxes.topicBoxes.at(1).width(), 32);
    // QRect::right() is the last pixel inside the box, so + 7 means a gap of 6 empty pixels.
    QCOMPARE(boxes.topicBoxes.at(2).left(), boxes.topicBoxes.at(1).right() + 7);

    // Computed for the rectangle of row 0 at the viewport's origin, so its boxes can be used
    // directly as click positions.
    const RollNewsItemDelegate::Layout parts
        = RollNewsItemDelegate::layout({ page.first(), false }, QRect(0, 0, 360, 102));
    // A narrow row keeps only the names that end inside it, in order.
    for (const auto &[width, names] : { std::pair { 360, 2 }, { 200, 1 }, { 150, 0 } }) {
        const QRect row(0, 0, width, 102);
        const RollNewsItemDelegate::Layout narrow
            = RollNewsItemDelegate::layout({ page.first(), false }, row);
        // Boxes and texts must stay equally long: a name that does not fit is left out of both,
        // never cut short.
        QCOMPARE(narrow.stockBoxes.size(), names);
        QCOMPARE(narrow.stockTexts.size(), names);
        for (const QRect &box : narrow.topicBoxes + narrow.stockBoxes)
            QVERIFY2(row.contains(box), qPrintable(QString::number(width)));
    }

    QSignalSpy codes(&view, &RollNewsView::receiveCode);
    QSignalSpy pressed(&view, &QAbstractItemView::pressed);
    const QRect second = parts.stockBoxes.at(1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).toString(), QStringLiteral("0000000001"));
    // A press on a name is used up by receiveCode. If pressed were emitted too, the owner would
    // also toggle the row.
    QCOMPARE(pressed.count(), 0);
    // Between the two names: the row is pressed (and its owner toggles it).
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
        QPoint(parts.stockBoxes.at(0).right() + 5, parts.stockBoxes.at(0).center().y()));
    QCOMPARE(codes.count(), 1);
    QCOMPARE(pressed.count(), 1);

    // The bottom asks for the page before the last item, at most once per lock-out.
    QSignalSpy next(&view, &RollNewsView::loadnextpage);
    QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // Going back to 0 makes the next line a real change of value; setting a scroll bar to the
    // value it already has emits nothing. The bottom is thus reached twice, and only the first
    // time may ask.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QCOMPARE(next.count(), 1);
    QCOMPARE(next.at(0).at(0).toLongLong(), page.last().publishTime);
    // The whole comma expression runs again at each poll, leaving the bottom and returning to it
    // until the lock-out has passed and a second request comes. Its last operand is the condition
    // that is tested.
    QTRY_VERIFY_WITH_TIMEOUT(
        (bar->setValue(0), bar->setValue(bar->maximum()), next.count() == 2), 60000);

    // A list too short to scroll never asks.
    RollNewsView shortList;
    // The single row takes 102 of the 600 pixels, so the scroll bar's maximum is its minimum and
    // setting it moves nothing.
    shortList.resize(360, 600);
    shortList.setDataSource({ page.first() }, true);
    QSignalSpy none(&shortList, &RollNewsView::loadnextpage);
    shortList.verticalScrollBar()->setValue(shortList.verticalScrollBar()->maximum());
    QCOMPARE(none.count(), 0);
}

void tst_NewsLists::newsPixels_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

void tst_NewsLists::newsPixels()
{
    QFETCH(int, skin);
    CacheManager *cache = WidgetTest::setUpCache(m_home, skin);
    RollNews important = news("1", k0930 + 5 * 60, QStringLiteral("重要消息重要消息"));
    important.recommend = 1;
    important.topics = QStringLiteral("芯片");
    RollNews plain = news("2", k0930, QStringLiteral("普通消息普通消息"));
    plain.stockList = { { QStringLiteral("0101600000"), QStringLiteral("泰鑫银行") } };
    RollNewsView view;
    view.setStyleSheet(QStringLiteral("background-color:#080B12;border:none;"));
    view.resize(360, 240);
    // The plain item is passed first, but the important one is five minutes newer, so sorting puts
    // it in row 0. The checks on first and second rely on this.
    view.setDataSource({ plain, important }, true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = WidgetTest::grab(view.viewport());
    const QRect first = view.visualRect(view.model()->index(0, 0));
    const QRect second = view.visualRect(view.model()->index(1, 0));
    QCOMPARE(first.height(), 102);

    QVERIFY(BoxTesting::hasColour(
        image, QRect(first.left() + 10, first.top() + 6, 4, 4), QColor("#F5A623"), 20));
    QVERIFY(BoxTesting::hasColour(
        image, QRect(first.left() + 20, first.top(), 40, 15), QColor("#F5A623")));
    QVERIFY(BoxTesting::hasColour(image, QRect(first.left() + 20, first.top() + 20, 200, 20),
        QColor(cache->modeButtonColor)));
    QVERIFY(BoxTesting::hasColour(
        image, QRect(second.left() + 20, second.top() + 20, 200, 20), QColor("#d3d8df")));
    QVERIFY(!BoxTesting::hasColour(image, QRect(second.left() + 20, second.top() + 20, 200, 20),
        QColor(cache->modeButtonColor), 20));
    // The topic box of the important item, at T + 64.
    QCOMPARE(image.pixelColor(first.left() + 22, first.top() + 64 + 12), QColor("#22272D"));
    QVERIFY(BoxTesting::hasColour(
        image, QRect(second.left() + 38, second.top() + 64, 70, 24), QColor(cache->upColor)));
    // The skin number in the name keeps the second run from overwriting the first run's picture.
    WidgetTest::savePng(image, QStringLiteral("news-rows-skin%1.png").arg(skin));
}

// Supplies main() with the application object that widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_NewsLists)
#include "tst_newslists.moc"
