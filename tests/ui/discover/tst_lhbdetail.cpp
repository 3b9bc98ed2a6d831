// The dragon-tiger detail panel: header texts and their places, the department rows and their
// colours in both skins, and the lists' layout.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "painttesting.h"
#include "ui/charts/boxtesting.h"
#include "ui/discover/departmentdata.h"
#include "ui/discover/lhbdepartmentitemdelegate.h"
#include "ui/discover/lhbdepartmentlist.h"
#include "ui/discover/lhbdepartmenttitleview.h"
#include "ui/discover/lhbdetailview.h"
#include "widgets/listformat.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using namespace Viroz;
using PaintTesting::findText;
using PaintTesting::recordTexts;

namespace {

// The change is a fraction, not a percentage: 0.1002 is shown as "10.02%". The amount of 523456789
// is what the header tests expect back as "5.23亿".
LHBStockListItem stock(double change, int type = E_LHB_REASON_ONE_DAY)
{
    LHBStockListItem item;
    item.sDtSecCode = QStringLiteral("0101600000");
    item.sSecName = QStringLiteral("华远科技");
    item.eReasonType = type;
    item.fNow = 12.34f;
    item.dZhangdiefu = change;
    item.dAmount = 523456789;
    return item;
}

// The net amount is derived from the other two, so a row's three figures always agree.
LHBDepartmentItem department(const QString &name, double buy, double sell)
{
    LHBDepartmentItem item;
    item.sDepartmentName = name;
    item.dBuyAmount = buy;
    item.dSellAmount = sell;
    item.dNetAmount = buy - sell;
    return item;
}

// A reply with a single entry, keyed by the type. The three totals are not sums of the rows: each
// gives a different header text ("1.23亿元", "9999元", "--元"), so a search by text finds the right
// one. The turnover is what the rows' shares are taken of: 3000000 of 100000000 is 3.00%.
QMap<int, LHBDepartmentTransInfo> departments(int type, double turnover = 100000000)
{
    LHBDepartmentTransInfo info;
    info.sReason = QStringLiteral("日涨幅偏离值达到7%的前5只证券");
    info.dTurnover = turnover;
    info.dBuyTotal = 123456789.9;
    info.dSellTotal = 9999.7;
    info.dNetTotal = -0.4;
    info.vBuyDepartment = { department(QStringLiteral("机构专用"), 3000000, 25000),
        department(QStringLiteral("瑞丰证券上海人民路证券营业部"), 2000000, 0) };
    info.vSellDepartment
        = { department(QStringLiteral("恒通证券深圳解放路证券营业部"), 0, 4000000) };
    return { { type, info } };
}

// One character repeated, so only the length can decide the result; a length of 0 gives an empty
// string.
QString reasonOf(int length)
{
    return QString(length, QChar(u'偏'));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the test it is named after, and init() runs again before each row of that table.
class tst_LHBDetail : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void reasonText_data();
    void reasonText();
    void totalText_data();
    void totalText();
    void shareText_data();
    void shareText();
    void headerPlaces_data();
    void headerPlaces();
    void emptyPanel();
    void listsLayout();
    void departmentRows_data();
    void departmentRows();
    void widestFiguresFit();
    void nameLines_data();
    void nameLines();
    void rowsKeepTheirColumns();
    void clickTellsThePageOnly();
};

void tst_LHBDetail::initTestCase()
{
    CacheManager::instance()->setDeepStyle();
}

// The skin lives in a singleton and outlasts a test. departmentRows() switches to the classic one
// and leaves it set, so the dark skin is put back here before the next row or test compares
// colours.
void tst_LHBDetail::init()
{
    if (!startStep())
        return;

    CacheManager::instance()->setDeepStyle();
}

// The limit is 28 characters of the reason itself, with the dots added after them: a reason of 29
// comes out as 28 characters and three dots, 31 in all.
void tst_LHBDetail::reasonText_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    QTest::newRow("27") << 27 << reasonOf(27);
    QTest::newRow("28, nothing to cut") << 28 << reasonOf(28);
    QTest::newRow("29") << 29 << reasonOf(28) + QStringLiteral("...");
    QTest::newRow("empty") << 0 << QString();
}

void tst_LHBDetail::reasonText()
{
    QFETCH(int, length);
    QTEST(LHBDetailView::reasonText(reasonOf(length)), "shown");
}

// The fraction is dropped, not rounded, before the unit is chosen: 9999.7 becomes 9999 and stays
// in 元, where rounding would give 10000. In the same way -0.4 becomes 0 and is shown as dashes,
// without a sign, and -25000.9 becomes -25000, thus "-2.50万元".
void tst_LHBDetail::totalText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("亿") << 123456789.9 << QStringLiteral("1.23亿元");
    QTest::newRow("cut to whole yuan first") << 9999.7 << QStringLiteral("9999元");
    QTest::newRow("zero") << 0.0 << QStringLiteral("--元");
    QTest::newRow("under one yuan") << -0.4 << QStringLiteral("--元");
    QTest::newRow("negative 万") << -25000.9 << QStringLiteral("-2.50万元");
}

void tst_LHBDetail::totalText()
{
    QFETCH(double, amount);
    QTEST(LHBDetailView::totalText(amount), "shown");
}

// An amount of zero is still a true share, 0.00%, while a total of zero leaves nothing to divide
// by and gives dashes.
void tst_LHBDetail::shareText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("shown");
    QTest::newRow("3 %") << 3000000.0 << 100000000.0 << QStringLiteral("(占成交比3.00%)");
    QTest::newRow("nothing bought") << 0.0 << 100000000.0 << QStringLiteral("(占成交比0.00%)");
    QTest::newRow("no turnover") << 3000000.0 << 0.0 << QStringLiteral("(占成交比--)");
}

void tst_LHBDetail::shareText()
{
    QFETCH(double, amount);
    QFETCH(double, total);
    QTEST(LHBDepartmentItemDelegate::shareText(amount, total), "shown");
}

// The type picks the turnover's label: 1 for the day, 3 for three days. An empty turnover in the
// table means that no such text may be painted. The price colour follows the change's sign, with a
// neutral one for zero.
void tst_LHBDetail::headerPlaces_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("change");
    QTest::addColumn<QString>("turnover");
    QTest::addColumn<QString>("priceColour");
    QTest::newRow("one day, rising")
        << 1 << 0.1002 << QStringLiteral("当日成交额5.23亿") << QStringLiteral("#d1252d");
    QTest::newRow("three days, falling")
        << 3 << -0.05 << QStringLiteral("三日成交额5.23亿") << QStringLiteral("#2cab6a");
    QTest::newRow("other type, flat") << 2 << 0.0 << QString() << QStringLiteral("#d3d8df");
}

// Texts at their base-line points (plus the painter's half-pixel shift) in their colours.
void tst_LHBDetail::headerPlaces()
{
    QFETCH(int, type);
    QFETCH(double, change);
    QFETCH(QString, turnover);
    QFETCH(QString, priceColour);
    LHBDetailView panel;
    panel.resize(480, 600);
    // The panel, the listing and the reply's key all get the same type, so the reply has an entry
    // for the panel to show; emptyPanel() tries a type without one.
    panel.setReasonType(type);
    panel.setStockDetailItem(stock(change, type));
    panel.setDepartmentInfo(departments(type));
    const QVector<RecordedOp> texts = recordTexts(panel);

    const RecordedOp price = findText(texts, QStringLiteral("12.34"));
    QCOMPARE(price.point, QPointF(90.5, 12.5));
    QCOMPARE(price.pen.color().name(), priceColour);
    // Price and percentage share one colour, and the fraction is scaled here: -0.05 is looked up
    // as "-5.00%".
    const RecordedOp percent = findText(texts, ListFormat::twoDecimals(change * 100) + '%');
    QCOMPARE(percent.point, QPointF(160.5, 12.5));
    QCOMPARE(percent.pen.color().name(), priceColour);
    QCOMPARE(findText(texts, QStringLiteral("华远科技")).point, QPointF(10.5, 12.5));
    // A missing text can't be searched for by its words, so no text of any kind may start at the
    // turnover's place.
    if (turnover.isEmpty()) {
        for (const RecordedOp &op : texts)
            QVERIFY(op.point != QPointF(280.5, 12.5));
    } else {
        QCOMPARE(findText(texts, turnover).point, QPointF(280.5, 12.5));
    }
    // Label and reason are painted as one text. The reason has 16 characters, under the limit of
    // 28, so it appears uncut.
    QCOMPARE(findText(texts, QStringLiteral("上榜类型：日涨幅偏离值达到7%的前5只证券")).point,
        QPointF(10.5, 40.5));
    // The colours of the buy and sell totals belong to their sides: they stay the same in all rows
    // of the table, whatever the stock's own change does to the price colour.
    const RecordedOp buy = findText(texts, QStringLiteral("1.23亿元"));
    QCOMPARE(buy.point, QPointF(80.5, 70.5));
    QCOMPARE(buy.pen.color().name(), QStringLiteral("#d1252d"));
    const RecordedOp sell = findText(texts, QStringLiteral("9999元"));
    QCOMPARE(sell.point, QPointF(245.5, 70.5));
    QCOMPARE(sell.pen.color().name(), QStringLiteral("#2cab6a"));
    // A net amount under one yuan is nothing: no sign colour.
    const RecordedOp net = findText(texts, QStringLiteral("--元"));
    QCOMPARE(net.point, QPointF(380.5, 70.5));
    QCOMPARE(net.pen.color().name(), QStringLiteral("#d3d8df"));
}

// Before any data, and for a reply without the listing's type.
void tst_LHBDetail::emptyPanel()
{
    LHBDetailView panel;
    panel.resize(480, 600);
    QVector<RecordedOp> texts = recordTexts(panel);
    QCOMPARE(findText(texts, QStringLiteral("0.00")).pen.color().name(), QStringLiteral("#d3d8df"));
    QCOMPARE(
        findText(texts, QStringLiteral("0.00%")).pen.color().name(), QStringLiteral("#d3d8df"));
    QCOMPARE(findText(texts, QStringLiteral("上榜类型：")).point, QPointF(10.5, 40.5));
    // Buy, sell and net totals have the same text while they are zero, so they are counted instead
    // of looked up one by one.
    int dashes = 0;
    for (const RecordedOp &op : texts)
        dashes += op.text == QStringLiteral("--元");
    QCOMPARE(dashes, 3);

    panel.setReasonType(1);
    panel.setDepartmentInfo(departments(1));
    QCOMPARE(panel.buyList()->model()->rowCount(), 2);
    // The reply holds type 1 only, so nothing in it matches type 3. The buy list keeps the two
    // rows it had, while the reason goes back to the bare label.
    panel.setReasonType(3);
    panel.setDepartmentInfo(departments(1));
    QCOMPARE(panel.buyList()->model()->rowCount(), 2);
    texts = recordTexts(panel);
    QCOMPARE(findText(texts, QStringLiteral("上榜类型：")).point, QPointF(10.5, 40.5));
}

void tst_LHBDetail::listsLayout()
{
    LHBDetailView panel;
    // The height is chosen to divide evenly: 90 for the header, then twice a title of 40 and a
    // list of 260, which makes 690.
    panel.resize(400, 690);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.buyTitle()->geometry(), QRect(0, 90, 400, 40));
    QCOMPARE(panel.buyList()->geometry(), QRect(0, 130, 400, 260));
    QCOMPARE(panel.sellTitle()->geometry(), QRect(0, 390, 400, 40));
    QCOMPARE(panel.sellList()->geometry(), QRect(0, 430, 400, 260));
    QVERIFY(panel.buyTitle()->isBuySide());
    QVERIFY(!panel.sellTitle()->isBuySide());
}

void tst_LHBDetail::departmentRows_data()
{
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QString>("rise");
    QTest::addColumn<QString>("fall");
    QTest::newRow("dark") << false << QStringLiteral("#d1252d") << QStringLiteral("#2cab6a");
    QTest::newRow("classic") << true << QStringLiteral("#ff3232") << QStringLiteral("#00e600");
}

// Buy amounts in the rise colour, sell amounts in the fall colour, the share under its side's
// column, the separator at the row's foot, and a selected row's fill.
void tst_LHBDetail::departmentRows()
{
    QFETCH(bool, classic);
    QFETCH(QString, rise);
    QFETCH(QString, fall);
    if (classic)
        CacheManager::instance()->setClassicStyle();
    LHBDetailView panel;
    panel.resize(480, 690);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setReasonType(1);
    panel.setStockDetailItem(stock(0.05));
    panel.setDepartmentInfo(departments(1));

    // The rows are standard items that carry their DepartmentData under Qt::UserRole + 1. Its
    // total is the turnover of the whole listing, 100000000, not the department's own buying and
    // selling.
    QStandardItemModel *model = qobject_cast<QStandardItemModel *>(panel.buyList()->model());
    QVERIFY(model);
    const DepartmentData first = model->item(0)->data(Qt::UserRole + 1).value<DepartmentData>();
    QCOMPARE(first.name, QStringLiteral("机构专用"));
    QCOMPARE(first.total, 100000000.0);

    // Rows are painted with the width of the moment they were given.
    const int w = panel.buyList()->width();
    // A row is read in quarters: the buy column starts at the first quarter and the sell column at
    // the half. With a width of 480 they cover 120 to 240 and 240 to 360.
    const int column = w / 4;
    panel.buyList()->setCurrentIndex(model->index(1, 0));
    QImage image = panel.grab().toImage();
    // The picture is of the whole panel, so points inside a list have to be moved by the place of
    // its viewport.
    const QPoint buyList = panel.buyList()->viewport()->mapTo(&panel, QPoint(0, 0));
    const QPoint sellList = panel.sellList()->viewport()->mapTo(&panel, QPoint(0, 0));
    using BoxTesting::hasColour;
    // These bands lie in the first row, at the height of the amounts. The rise colour must also be
    // absent from the sell column, or amounts in swapped or shared colours would pass.
    QVERIFY(hasColour(image, QRect(buyList + QPoint(column, 10), QSize(column, 20)), QColor(rise)));
    QVERIFY(!hasColour(image, QRect(buyList + QPoint(w / 2, 10), QSize(column, 20)), QColor(rise)));
    QVERIFY(hasColour(image, QRect(buyList + QPoint(w / 2, 10), QSize(column, 20)), QColor(fall)));
    QVERIFY(hasColour(image, QRect(sellList + QPoint(w / 2, 10), QSize(column, 20)), QColor(fall)));
    // The share: under the buy column in the buy list, under the sell column in the sell list.
    const QColor text(QStringLiteral("#d3d8df"));
    QVERIFY(hasColour(image, QRect(buyList + QPoint(column, 32), QSize(column, 24)), text, 10));
    QVERIFY(!hasColour(image, QRect(buyList + QPoint(w / 2, 32), QSize(column, 24)), text, 10));
    QVERIFY(hasColour(image, QRect(sellList + QPoint(w / 2, 32), QSize(column, 24)), text, 10));
    QCOMPARE(image.pixelColor(buyList + QPoint(w / 2, 58)), QColor(QStringLiteral("#1e2328")));
    // The second row is current (selected by the keyboard) and filled.
    QCOMPARE(image.pixelColor(buyList + QPoint(5, 60 + 5)), QColor(QStringLiteral("#181b1e")));
    // The first row is not selected and shows the plain background of the current skin, which
    // proves that the fill above belongs to the second row alone.
    QCOMPARE(image.pixelColor(buyList + QPoint(5, 5)),
        QColor(CacheManager::instance()->backgroundColor));
}

// At its least width the header's widest figures, turnover and net total, end inside the panel.
void tst_LHBDetail::widestFiguresFit()
{
    LHBDetailView panel;
    const int least = panel.minimumSizeHint().width();
    panel.resize(least, 600);
    panel.setReasonType(E_LHB_REASON_THREE_DAYS);
    LHBStockListItem item = stock(-0.1, E_LHB_REASON_THREE_DAYS);
    // 99999900 is just below one 亿, so it is still written in 万 with four digits before the point:
    // "9999.99万".
    item.dAmount = 9999.99e4;
    panel.setStockDetailItem(item);
    QMap<int, LHBDepartmentTransInfo> info = departments(E_LHB_REASON_THREE_DAYS);
    info[E_LHB_REASON_THREE_DAYS].dBuyTotal = 9999.99e4;
    info[E_LHB_REASON_THREE_DAYS].dSellTotal = 9999.99e4;
    // Negative, because the minus sign makes the net total longer still than the buy and sell
    // totals.
    info[E_LHB_REASON_THREE_DAYS].dNetTotal = -9999.99e4;
    panel.setDepartmentInfo(info);
    int figures = 0;
    for (const RecordedOp &op : recordTexts(panel)) {
        // Only the header is measured here; the rows below it are checked in
        // rowsKeepTheirColumns().
        if (op.point.y() > LHBDetailView::kHeaderHeight)
            continue;
        // A text starts at its point, so its end is that point plus the advance in the very font
        // it was painted with. At least 5 pixels must remain to the panel's edge.
        const double right = op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
        QVERIFY2(right <= least - 5,
            qPrintable(op.text + QStringLiteral(" ends at ") + QString::number(right)
                + QLatin1Char('/') + QString::number(least)));
        // Counting the two full texts keeps the loop from passing when a figure is missing or
        // shortened. The buy and sell totals have no minus sign and don't count.
        figures += op.text == QStringLiteral("-9999.99万元")
            || op.text == QStringLiteral("三日成交额9999.99万");
    }
    QCOMPARE(figures, 2);
}

// Names are split by width: with 8 characters to a line, a name of 14 gives 8 and 6. One of 20
// leaves 12 for the second line, which is cut. A column without width gives no lines at all, not a
// lone ellipsis.
void tst_LHBDetail::nameLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("characters"); // the column's width in characters
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one line") << QStringLiteral("机构专用") << 8 << QStringList { "机构专用" };
    QTest::newRow("two lines") << QStringLiteral("瑞丰证券上海人民路证券营业部") << 8
                               << QStringList { "瑞丰证券上海人民", "路证券营业部" };
    QTest::newRow("cut in the second")
        << QStringLiteral("瑞丰证券股份有限公司上海人民路证券营业部") << 8
        << QStringList { "瑞丰证券股份有限", QStringLiteral("公司上海人民…") };
    QTest::newRow("no room") << QStringLiteral("机构专用") << 0 << QStringList();
}

// A department's name in two lines of its column at most, the second cut with "…".
void tst_LHBDetail::nameLines()
{
    QFETCH(QString, name);
    QFETCH(int, characters);
    QFETCH(QStringList, lines);
    QFont font;
    font.setPixelSize(13);
    // The width is measured in the test's own font, so the table can count in characters whatever
    // font the machine has.
    const int width = characters * QFontMetrics(font).horizontalAdvance(QChar(u'机'));
    const QStringList shown = LHBDepartmentItemDelegate::nameLines(name, font, width);
    // The sizes are compared first because the loop below reads shown at the indexes of lines.
    QCOMPARE(shown.size(), lines.size());
    // The cut line holds as much of the name as fits with "…": the ellipsis' width is the font's.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).endsWith(QChar(0x2026))) {
            // The expected text without its ellipsis is only the least that must be there: where
            // "…" is narrow, one more character may fit before it.
            QVERIFY2(shown.at(i).endsWith(QChar(0x2026)), qPrintable(shown.at(i)));
            QVERIFY2(shown.at(i).startsWith(lines.at(i).chopped(1)), qPrintable(shown.at(i)));
        } else {
            QCOMPARE(shown.at(i), lines.at(i));
        }
    }
    for (const QString &line : shown)
        QVERIFY2(QFontMetrics(font).horizontalAdvance(line) <= width, qPrintable(line));
}

// At the panel's least width the rows' texts keep apart: the name in its column, the amounts
// and the share right of it, none over another; the rows follow a wider panel.
void tst_LHBDetail::rowsKeepTheirColumns()
{
    LHBDetailView panel;
    panel.resize(panel.minimumSizeHint().width(), 690);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setReasonType(1);
    panel.setStockDetailItem(stock(0.05));
    QMap<int, LHBDepartmentTransInfo> info = departments(1);
    // A hard row: a name too long for one line beside two amounts of six digits, 2000.42 and
    // 1889.89 in 万.
    info[1].vBuyDepartment.append(department(
        QStringLiteral("瑞丰证券股份有限公司上海人民路第二证券营业部"), 20004200, 18898900));
    panel.setDepartmentInfo(info);
    // Both widths are worked out before the loop starts, so the resize inside it doesn't shift the
    // second: the least width, then 100 more.
    for (int width : { panel.width(), panel.width() + 100 }) {
        panel.resize(width, 690);
        LHBDepartmentList *list = panel.buyList();
        QCOMPARE(static_cast<LHBDepartmentItemDelegate *>(list->itemDelegate())->rowWidth(),
            list->width());
        // The list lays its rows out late; the picture is of them laid out.
        list->doItemsLayout();
        RecordingPaintDevice device(list->viewport()->size());
        {
            // The inner block ends the painter before the recorded texts are read from the device.
            QPainter painter(&device);
            list->viewport()->render(&painter);
        }
        QVector<QRectF> boxes;
        QStringList texts;
        for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
            const QFontMetricsF metrics(op.itemFont);
            // A text's point lies on its base line, so the top of its box is the ascent above it.
            const QRectF box(op.point.x(), op.point.y() - metrics.ascent(),
                metrics.horizontalAdvance(op.text), metrics.height());
            QVERIFY2(box.right() <= list->width(), qPrintable(op.text));
            // Runs of one text (a fallback font's) touch: half a pixel of either side is spared.
            for (int i = 0; i < boxes.size(); ++i) {
                // Each box is held against all those before it, so every pair is compared once.
                // texts runs parallel to boxes, to name both texts when they collide.
                QVERIFY2(!boxes.at(i)
                              .adjusted(0.5, 1, -0.5, -1)
                              .intersects(box.adjusted(0.5, 1, -0.5, -1)),
                    qPrintable(texts.at(i) + QStringLiteral(" over ") + op.text));
            }
            boxes.append(box);
            texts.append(op.text);
        }
        // The amounts must really be painted, or rows without them would pass the overlap check.
        // They are searched for as parts of a text, so a unit beside the figure doesn't matter.
        QVERIFY2(!texts.filter(QStringLiteral("2000.42")).isEmpty(), qPrintable(texts.join('|')));
        QVERIFY(!texts.filter(QStringLiteral("1889.89")).isEmpty());
    }
}

void tst_LHBDetail::clickTellsThePageOnly()
{
    LHBDetailView panel;
    panel.resize(480, 690);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setReasonType(1);
    panel.setDepartmentInfo(departments(1));
    QSignalSpy clicks(&panel, &LHBDetailView::rowClick);
    // The rows are 60 high, so a y of 70 hits the second one. The next click lands in the header;
    // both must reach the page as rowClick.
    QTest::mouseClick(panel.buyList()->viewport(), Qt::LeftButton, {}, QPoint(20, 70));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks.count(), 2);
    // The click must not make the row current, unlike the setCurrentIndex() call in
    // departmentRows().
    QVERIFY(!panel.buyList()->currentIndex().isValid());
}

QTEST_MAIN(tst_LHBDetail)
#include "tst_lhbdetail.moc"
