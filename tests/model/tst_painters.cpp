/*
 * Checks what the table cell painters draw, mostly by painting single cells onto a
 * RecordingPaintDevice and comparing the recorded lines, rectangles, polygons, images and texts
 * with computed positions and colours. A test fills a model, calls paint() with a style option for
 * a chosen rectangle, and reads the recording once the QPainter has gone out of scope. The last
 * two tests show whole tables instead and save them as PNG files beside the executable. The skin
 * in CacheManager is shared by painters and expectations; cleanup() restores the dark one, so a
 * test may switch to the classic skin and leave it on.
 */
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "model/ggttoptenmodel.h"
#include "model/ggttoptenpaint.h"
#include "model/marketanalysisothermodel.h"
#include "model/marketanalysispaint.h"
#include "model/masterstrategymodel.h"
#include "model/masterstrategypaint.h"
#include "model/modelresources.h"
#include "model/rdquotedata.h"
#include "model/standardpaint.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>
#include <vector>

using namespace Viroz;

namespace {

// Makes a row that has traded: the open equals the previous close, and high and low span the two
// prices. The texts are derived last, so a caller that later changes a number they depend on has
// to call caculate() again.
RDQuoteSortDescModel quoteRow(const QString &code, const QString &name, float now, float preClose)
{
    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    row.name = name;
    row.now = now;
    row.preClose = preClose;
    row.open = preClose;
    row.high = qMax(now, preClose);
    row.low = qMin(now, preClose);
    row.volume = 1234567;
    row.amount = 8.6e8f;
    row.mainInflow1 = 3.2e7f;
    row.mainOutflow1 = 1.1e7f;
    row.caculate();
    return row;
}

// Sets just the rectangle. The state stays empty, so a cell is painted as unselected unless the
// test adds the flag itself.
QStyleOptionViewItem optionAt(const QRect &rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    return option;
}

// Table cells draw 13-pixel text, whatever the screen's dots per inch.
QFont cellFont()
{
    // Expected positions are computed from the metrics of this font, so it has to match the size
    // the painters use; otherwise the centred and right-aligned checks shift.
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

// A table of quote rows with the given fields, drawn by the standard painter.
struct QuoteTable
{
    // The table is declared before the model because members are initialised in order of
    // declaration and the model's initialiser takes the table's address.
    SimpleStockTable table;
    RDQuoteData *model = new RDQuoteData(&table);
    StandardPaint painter;

    // Binds one field to each column, in the order given, so a test addresses a cell by the
    // position of its field in the list.
    explicit QuoteTable(const QList<int> &fields)
    {
        table.setModel(model);
        model->setColumnCount(fields.size());
        model->bindFields(fields);
        QStringList titles;
        for (int field : fields)
            titles.append(QString::number(field));
        // The titles are just the field numbers, one for each column. Tests that place text set
        // the column offsets on this header afterwards.
        table.horizontalHeader()->setTitle(titles);
        table.setItemDelegate(&painter);
    }
};

} // namespace

// The slots without a _data partner run once, the others once for each data row; cleanup() follows
// each of these runs.
class tst_Painters : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void invalidIndexDrawsNothing();
    void gridLines_data();
    void gridLines();
    void skinAndTint();
    void textPlacement_data();
    void textPlacement();
    void codeAndNameCells();
    void longNamesEndInAnEllipsis_data();
    void longNamesEndInAnEllipsis();
    void limitBox();
    void tagIcons_data();
    void tagIcons();
    void marketAnalysisTags();
    void strategyStarsAndSignals();
    void connectCodeCell();
    void paintedTablePng_data();
    void paintedTablePng();
    void paintedStrategyAndAnalysisPng_data();
    void paintedStrategyAndAnalysisPng();

private:
    // Held as a member so that the home directory of the run exists until the test object is
    // destroyed, when QTemporaryDir deletes it.
    QTemporaryDir m_home;
};

void tst_Painters::initTestCase()
{
    // Set before CacheManager is used here, so that paths it takes from the home directory lead
    // into the temporary one.
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
    initModelResources();
}

// QtTest calls this after a failed run as well, so a test that returned early in the classic skin
// does not pass it on to the next one.
void tst_Painters::cleanup()
{
    // The returned object is kept in a local so that it is destroyed at the end of this function,
    // after the dark skin has been restored.
    const auto step = endStep();

    CacheManager::instance()->setDeepStyle();
}

void tst_Painters::invalidIndexDrawsNothing()
{
    StandardPaint painter;
    RecordingPaintDevice device(QSize(200, 50));
    {
        // The painter lives in a block of its own, here and in the other tests, so that painting
        // has ended before the recording is read.
        QPainter p(&device);
        painter.paint(&p, optionAt(QRect(0, 0, 100, 28)), QModelIndex());
    }
    // Not even the background may be drawn, since an invalid index belongs to no cell of a model.
    QVERIFY(device.ops().isEmpty());
}

void tst_Painters::gridLines_data()
{
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<QLineF>>("lines");
    // The cell is (10, 20) to (109, 47) inclusive.
    const QLineF right(109, 20, 109, 48);
    // Row 47 is the last one inside the cell, 20 + 28 - 1. The vertical lines run on to 48, one
    // past it.
    const QLineF bottom(10, 47, 109, 47);
    const QLineF left(10, 20, 10, 48);
    const QLineF top(10, 20, 109, 20);
    // Border style 1 draws a right line on inner cells, which style 0 leaves out. Column 0 adds a
    // left line and row 0 a top line. The lists are compared in order, so they also fix the
    // sequence of drawing: right, bottom, left, top.
    QTest::newRow("style 1, inner cell") << 1 << 1 << 1 << QList<QLineF>({ right, bottom });
    QTest::newRow("style 0, inner cell") << 0 << 1 << 1 << QList<QLineF>({ bottom });
    QTest::newRow("style 0, first cell") << 0 << 0 << 0 << QList<QLineF>({ bottom, left, top });
    // Column 2 is the last of three, where style 0 closes the grid with a right line as well.
    QTest::newRow("style 0, last column") << 0 << 1 << 2 << QList<QLineF>({ right, bottom });
    QTest::newRow("style 1, first cell")
        << 1 << 0 << 0 << QList<QLineF>({ right, bottom, left, top });
}

void tst_Painters::gridLines()
{
    QFETCH(int, border);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QList<QLineF>, lines);
    RDQuoteData model;
    model.setColumnCount(3);
    model.bindFields({ -1, -1, -1 });
    model.rows = { quoteRow("A", "A", 1, 1), quoteRow("B", "B", 1, 1) };
    model.setBorder(border);
    StandardPaint painter;
    // The geometry has to be the same in both skins, and just the colour may follow the skin. The
    // dark pass comes first because the loop does not switch back.
    for (const char *skin : { "dark", "classic" }) {
        if (QByteArray(skin) == "classic")
            CacheManager::instance()->setClassicStyle();
        RecordingPaintDevice device(QSize(200, 100));
        {
            QPainter p(&device);
            painter.paint(&p, optionAt(QRect(10, 20, 100, 28)), model.index(row, column));
        }
        QList<QLineF> drawn;
        for (const RecordedOp &op : device.ops(RecordedOp::Line)) {
            drawn.append(op.line);
            // Read from CacheManager on each pass, so the expected colour is that of the skin the
            // cell was painted in.
            QCOMPARE(op.pen.color(), QColor(CacheManager::instance()->borderColor));
            QCOMPARE(op.pen.widthF(), 1.);
        }
        QCOMPARE(drawn, lines);
    }
}

void tst_Painters::skinAndTint()
{
    RDQuoteData model;
    model.setColumnCount(1);
    model.bindField(0, 1007);
    model.rows = { quoteRow("A", "A", 11, 10) };
    // The flash is set once, before the loop, and has to be present in the recordings of both
    // skins.
    model.setFlush(0, 0, QColor("#ff0000"), 500);
    StandardPaint painter;
    QStyleOptionViewItem option = optionAt(QRect(0, 0, 80, 28));
    option.state |= QStyle::State_Selected;
    // Each skin's ground and selection: the dark one's blue tint, the classic one's purple.
    const std::vector<std::pair<QString, QColor>> skins
        = { { "#080B12", QColor(0, 150, 255, 38) }, { "#000000", QColor("#400080") } };
    for (const auto &[background, selection] : skins) {
        if (background == "#000000")
            CacheManager::instance()->setClassicStyle();
        RecordingPaintDevice device(QSize(100, 40));
        {
            QPainter p(&device);
            painter.paint(&p, option, model.index(0, 0));
        }
        const QVector<RecordedOp> fills = device.ops(RecordedOp::Rect);
        // The order of the fills matters as much as their number: ground, selection, flash. A
        // flash drawn before the selection would be covered by the classic tint.
        QCOMPARE(fills.size(), 3);
        QCOMPARE(fills.at(0).brush.color(), QColor(background));
        QCOMPARE(fills.at(1).brush.color(), selection);
        QCOMPARE(fills.at(2).brush.color(), QColor("#ff0000")); // the flash over the tint
        // The price of 11 is above the previous close of 10, and the rise colour has to survive
        // selection and flash.
        QCOMPARE(device.texts().last().pen.color(), QColor(CacheManager::instance()->upColor));
    }
}

void tst_Painters::textPlacement_data()
{
    // The placement is either an alignment stored as an int or a vector of horizontal offset,
    // vertical offset and direction; the test tells them apart by the type in the QVariant.
    QTest::addColumn<QVariant>("placement");
    QTest::addColumn<QString>("where");
    QTest::newRow("left") << QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) << "left";
    // An alignment to the right does not move the text. To place a text at the right edge a column
    // needs an offset with a direction, as in the row after the next.
    QTest::newRow("right alignment stays left") << QVariant(int(Qt::AlignRight)) << "left";
    QTest::newRow("centre") << QVariant(int(Qt::AlignCenter)) << "centre";
    QTest::newRow("offset from the right") << QVariant(QVector3D(8, 0, 1)) << "right 8";
    // The vertical offset is 3 here, yet the test expects the same centred top as for the other
    // rows, so it must not shift the text.
    QTest::newRow("offset from the left") << QVariant(QVector3D(8, 3, 0)) << "left 8";
}

void tst_Painters::textPlacement()
{
    QFETCH(QVariant, placement);
    QFETCH(QString, where);
    QuoteTable quotes({ 1007 });
    quotes.model->rows = { quoteRow("0101600000", "泰鑫银行", 12.34f, 12) };
    if (placement.userType() == QMetaType::QVector3D) {
        const QVector3D offset = placement.value<QVector3D>();
        quotes.table.horizontalHeader()->setOffset(0, int(offset.x()), int(offset.y()),
            SimpleStockHeaderView::OFFSET_DIRECTION(int(offset.z())));
    } else {
        quotes.table.horizontalHeader()->setOffset(0, Qt::Alignment(placement.toInt()));
    }
    const QRect cell(30, 56, 120, 28);
    RecordingPaintDevice device(QSize(300, 120));
    {
        QPainter p(&device);
        quotes.painter.paint(&p, optionAt(cell), quotes.model->index(0, 0));
    }
    const RecordedOp text = device.text("12.34");
    QCOMPARE(text.kind, RecordedOp::Text);
    const QRect bounds = QFontMetrics(cellFont()).boundingRect("12.34");
    // With a text 34 pixels wide in this cell, from 30 and 120 wide, the centre starts at 30 + 43
    // = 73, an offset of 8 from the right at 30 + 120 - 34 - 8 = 108, and one of 8 from the left
    // at 38. Plain left alignment has no margin.
    int x = cell.left();
    if (where == "centre")
        x = cell.left() + (cell.width() - bounds.width()) / 2;
    else if (where == "right 8")
        x = cell.left() + cell.width() - bounds.width() - 8;
    else if (where == "left 8")
        x = cell.left() + 8;
    QCOMPARE(text.point.x(), qreal(x));
    // The vertical position does not depend on the placement: the text's height is centred in the
    // 28 pixels of the cell.
    QCOMPARE(RecordingPaintDevice::textTop(text), qreal(cell.top() + (28 - bounds.height()) / 2));
}

void tst_Painters::codeAndNameCells()
{
    QuoteTable quotes({ 1003, 1001 });
    quotes.model->rows = { quoteRow("0105000001", "上证指数", 3000, 2990) };
    // The name cell takes its two lines from the display text, name first and full code after the
    // line break, so this has to be set once the row exists.
    quotes.model->setData(
        quotes.model->index(0, 1), QStringLiteral("上证指数\n0105000001"), Qt::DisplayRole);
    RecordingPaintDevice device(QSize(300, 120));
    {
        QPainter p(&device);
        quotes.painter.paint(&p, optionAt(QRect(0, 0, 100, 28)), quotes.model->index(0, 0));
        quotes.painter.paint(&p, optionAt(QRect(100, 0, 120, 44)), quotes.model->index(0, 1));
    }
    const QVector<RecordedOp> texts = device.texts();
    QCOMPARE(texts.size(), 3);
    // The first four digits of the code are not shown: 0105000001 is drawn as 000001, in the code
    // cell as well as under the name.
    QCOMPARE(texts.at(0).text, QString("000001"));
    QCOMPARE(texts.at(0).pen.color(), QColor("#d3d8df"));
    // Code below, in grey; the name above it, in the name colour.
    QCOMPARE(texts.at(1).text, QString("000001"));
    // The cell starts at 100, so the text has a margin of 10. The code is recorded before the name
    // although it stands lower, with its top at 23 against the name's 8.
    QCOMPARE(texts.at(1).point.x(), 110.);
    QCOMPARE(RecordingPaintDevice::textTop(texts.at(1)), 23.);
    QCOMPARE(texts.at(2).text, QString("上证指数"));
    QCOMPARE(texts.at(2).pen.color(), QColor("#f5a623"));
    QCOMPARE(texts.at(2).point.x(), 110.);
    QCOMPARE(RecordingPaintDevice::textTop(texts.at(2)), 8.);
    // The family is compared as one literal string, so changing the painter's font list means
    // changing this line too.
    QCOMPARE(texts.at(2).font.family(), QString("PingFangSC, PingFangSC-Regular;"));
}

void tst_Painters::longNamesEndInAnEllipsis_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    // True when the name has to be drawn uncut, false when it has to be shortened.
    QTest::addColumn<bool>("whole");

    QTest::newRow("a name that fits") << QStringLiteral("上证指数") << 120 << true;
    // The detail page's left table gives the column a third of 225 pixels.
    QTest::newRow("a fund's long name") << QStringLiteral("瑞丰红利ETF联接基金") << 75 << false;
    QTest::newRow("a long name in a wide cell")
        << QStringLiteral("瑞丰红利ETF联接基金") << 200 << true;
}

void tst_Painters::longNamesEndInAnEllipsis()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(bool, whole);

    QuoteTable quotes({ 1001 });
    quotes.model->rows = { quoteRow("0103510050", name, 3, 2.9f) };
    quotes.model->setData(
        quotes.model->index(0, 0), QString(name + QStringLiteral("\n0103510050")), Qt::DisplayRole);
    const QRect cell(100, 0, width, 50);
    RecordingPaintDevice device(QSize(400, 100));
    {
        QPainter p(&device);
        quotes.painter.paint(&p, optionAt(cell), quotes.model->index(0, 0));
    }
    // The name's runs (a fallback font splits a mixed text) on one line, ending in the cell.
    const QColor nameColour("#f5a623");
    // The pieces are joined in the order they were drawn, and their vertical positions are
    // collected in a set, so a name wrapped onto a second line shows up as a second entry.
    QString drawn;
    qreal right = 0;
    QSet<qreal> lines;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        // The code under the name is drawn in another colour, which is how its pieces are left out
        // here.
        if (op.pen.color() != nameColour)
            continue;
        drawn += op.text;
        lines.insert(op.point.y());
        // Measured with the font of the piece itself, because a fallback font has widths of its
        // own.
        right = qMax(right, op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text));
    }
    QCOMPARE(lines.size(), 1);
    // QRect::right() is the last pixel inside, left + width - 1, so the real edge is one further:
    // for the cell 75 wide that is 175.
    QVERIFY2(right <= cell.right() + 1, qPrintable(QString::number(right)));
    if (whole) {
        QCOMPARE(drawn, name);
    } else {
        QVERIFY2(drawn.endsWith(QChar(0x2026)), qPrintable(drawn));
        // Without the ellipsis the rest has to be a beginning of the name with at least one
        // character, so neither an ellipsis alone nor a cut in the middle passes.
        QVERIFY(drawn.size() > 1 && name.startsWith(drawn.chopped(1)));
    }
}

void tst_Painters::limitBox()
{
    QuoteTable quotes({ 1006 });
    RDQuoteSortDescModel row = quoteRow("0101600000", "泰鑫银行", 10.98f, 9.98f);
    // The same literal as the price, so the row stands exactly at its upper limit. The limit is
    // set after quoteRow(), whose change text needs just the price and the previous close.
    row.limitUp = 10.98f;
    quotes.model->rows = { row };
    const QRect cell(0, 0, 100, 28);
    for (bool highlight : { true, false }) {
        quotes.model->highlightLimit = highlight;
        RecordingPaintDevice device(QSize(200, 50));
        {
            QPainter p(&device);
            quotes.painter.paint(&p, optionAt(cell), quotes.model->index(0, 0));
        }
        const QVector<RecordedOp> rects = device.ops(RecordedOp::Rect);
        if (!highlight) {
            // With the switch off the price is still at its limit, but no box may be drawn.
            QCOMPARE(rects.size(), 1); // the background only
            continue;
        }
        const QRect bounds = QFontMetrics(cellFont()).boundingRect(row.chgText);
        const int y = (28 - bounds.height()) / 2;
        QCOMPARE(rects.size(), 2);
        // The box spans two inclusive corners, from 3 pixels left of the text to its measured
        // width. The column has no offset, so the text starts at 0 and the box begins outside the
        // cell at -3.
        QCOMPARE(rects.at(1).rect,
            QRectF(QRect(QPoint(-3, y), QPoint(bounds.width(), y + bounds.height() - 1))));
        QCOMPARE(rects.at(1).brush.color(), QColor("#d1252d"));
        // On the filled box the text is drawn in the neutral grey; the usual rise colour is that
        // of the box in this skin and could not be read on it.
        QCOMPARE(device.text(row.chgText).pen.color(), QColor("#d3d8df"));
    }
}

void tst_Painters::tagIcons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    // Holds polygon or square for icons drawn as shapes, a resource path for images, and nothing
    // when the kind has no icon.
    QTest::addColumn<QString>("icon");
    QTest::newRow("up triangle") << 1 << 5 << "polygon";
    // A number of three digits must not move the icon, since the expected positions are the same
    // for every kind.
    QTest::newRow("red square, long number") << 20 << 123 << "square";
    QTest::newRow("blue square") << 31 << 5 << "square";
    QTest::newRow("ox") << 4 << 7 << ":/window/images/master/ox.png";
    QTest::newRow("bull") << 7 << 7 << ":/window/images/master/bull.png";
    QTest::newRow("plus") << 12 << 1 << ":/window/images/master/plus.png";
    QTest::newRow("minus") << 41 << 1 << ":/window/images/master/minus.png";
    QTest::newRow("buy") << 52 << 3 << ":/window/images/buySig.png";
    QTest::newRow("sell") << 53 << 3 << ":/window/images/sellSig.png";
    // The tag has a number, 9, but without an icon dashes are shown in its place.
    QTest::newRow("no icon") << 2 << 9 << "";
}

void tst_Painters::tagIcons()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, icon);
    QuoteTable quotes({ 1017 });
    RDQuoteSortDescModel row = quoteRow("0101600000", "泰鑫银行", 10, 10);
    row.shortTrendTag.kind = kind;
    row.shortTrendTag.number = number;
    quotes.model->rows = { row };
    const QRect cell(20, 40, 120, 28);
    for (bool classic : { false, true }) {
        if (classic)
            CacheManager::instance()->setClassicStyle();
        RecordingPaintDevice device(QSize(300, 120));
        {
            QPainter p(&device);
            quotes.painter.paint(&p, optionAt(cell), quotes.model->index(0, 0));
        }
        const QFontMetrics metrics(cellFont());
        // Icon and number are centred as a group whose number part is as wide as 999, whatever the
        // real number is, so icons line up between rows. With 24 pixels for 999 the group starts
        // at 20 + (120 - 24 - 26) / 2 = 55 and the number at 81.
        const int groupLeft = 20 + (120 - metrics.boundingRect("999").width() - 26) / 2;
        // Centres an icon 16 pixels high in the row: 40 + 6 = 46.
        const int iconTop = 40 + (28 - 16) / 2;
        const QColor red(CacheManager::instance()->upColor);
        if (icon == "polygon") {
            const QVector<RecordedOp> polygons = device.ops(RecordedOp::Polygon);
            QCOMPARE(polygons.size(), 1);
            QCOMPARE(polygons.at(0).polygon,
                QPolygonF({ QPointF(groupLeft + 8, iconTop), QPointF(groupLeft, iconTop + 16),
                    QPointF(groupLeft + 16, iconTop + 16) }));
            QCOMPARE(polygons.at(0).brush.color(), red);
        } else if (icon == "square") {
            // The cell's background is recorded as a rectangle too and comes earlier, so the
            // square is the last one.
            const RecordedOp square = device.ops(RecordedOp::Rect).last();
            QCOMPARE(square.rect, QRectF(groupLeft, iconTop, 16, 16));
            // The red square follows the skin's rise colour, while the blue one is the same in
            // both skins.
            QCOMPARE(square.brush.color(), kind == 20 ? red : QColor("#0096ff"));
        } else if (!icon.isEmpty()) {
            const QVector<RecordedOp> images = device.ops(RecordedOp::Image);
            QCOMPARE(images.size(), 1);
            QCOMPARE(images.at(0).rect.topLeft(), QPointF(groupLeft, iconTop));
            // The resource is converted to the recorded image's format first, because images in
            // different formats can compare as unequal even when they look the same.
            QCOMPARE(images.at(0).image, QImage(icon).convertToFormat(images.at(0).image.format()));
            QVERIFY(images.at(0).image.width() <= 18);
        }
        const QVector<RecordedOp> texts = device.texts();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.at(0).pen.color(), QColor("#d3d8df"));
        // Without an icon the dashes start where the icon would have been; otherwise the number
        // stands 26 pixels from the left of the icon.
        if (icon.isEmpty()) {
            QCOMPARE(texts.at(0).text, QString("--"));
            QCOMPARE(texts.at(0).point.x(), qreal(groupLeft));
        } else {
            QCOMPARE(texts.at(0).text, QString::number(number));
            QCOMPARE(texts.at(0).point.x(), qreal(groupLeft + 26));
        }
    }
}

void tst_Painters::marketAnalysisTags()
{
    MarketAnalysisOtherModel model;
    model.setColumnCount(11);
    MarketAnalysisOtherDescEx row;
    row.sDtSecCode = "0101600000";
    row.stShortTrend.eSignal = 4;
    row.stShortTrend.iSignalValue = 7;
    row.stLongTrend.eSignal = 2;
    model.rows = { row };
    // Gives the price cell a background of its own, which has to end up above the skin's ground.
    model.setData(model.index(0, 2), QColor("#303030"), Qt::BackgroundRole);
    MarketAnalysisPaint painter;
    const QRect cell(100, 50, 120, 50);
    RecordingPaintDevice device(QSize(400, 200));
    {
        QPainter p(&device);
        // The four cells are painted into the same rectangle, so the recording can be told apart
        // just by order: short trend, long trend, code, price. The checks by position in the list
        // below rely on it.
        painter.paint(&p, optionAt(cell), model.index(0, 4));
        painter.paint(&p, optionAt(cell), model.index(0, 5));
        painter.paint(&p, optionAt(cell), model.index(0, 1));
        painter.paint(&p, optionAt(cell), model.index(0, 2));
    }
    const QVector<RecordedOp> images = device.ops(RecordedOp::Image);
    QCOMPARE(images.size(), 1);
    // The icon stands 20 pixels from the left of the cell and 17 below its top, at a fixed place
    // and not centred with its number as in the quote table.
    QCOMPARE(images.at(0).rect.topLeft(), QPointF(120, 67));
    const QVector<RecordedOp> texts = device.texts();
    QCOMPARE(texts.size(), 3); // the number of kind 4, the code, the price; kind 2 shows nothing
    QCOMPARE(texts.at(0).text, QString("7"));
    // The icon starts at 120, so the number follows 10 pixels after its right edge.
    QCOMPARE(texts.at(0).point.x(), qreal(100 + images.at(0).image.width() + 30));
    QCOMPARE(texts.at(1).text, QString("600000"));
    QCOMPARE(texts.at(1).point.x(), 110.);
    // The skin background covers the grid; the model's background covers the cell.
    const QVector<RecordedOp> rects = device.ops(RecordedOp::Rect);
    QCOMPARE(rects.last().brush.color(), QColor("#303030"));
    QCOMPARE(rects.last().rect, QRectF(cell));
}

// Checks the star rating with its advice text and the signal icon with its number, whose values
// come from extra data that is joined to the rows of the strategy model.
void tst_Painters::strategyStarsAndSignals()
{
    MasterStrategyModel model;
    model.setColumnCount(3);
    model.bindFields({ 10, 22, 5 });
    FieldAttr advice;
    advice.iFieldId = 10;
    FieldAttr signal;
    signal.iFieldId = 22;
    FieldAttr plain;
    plain.iFieldId = 5;
    // The order of these descriptions is the order in which a stock's values are listed below.
    model.setExtraFieldData({ advice, signal, plain });
    StrategyFieldValue adviceValue;
    // A rating counts half stars: 7 selects the picture for 3.5.
    adviceValue.stCustomValue.stOPAdvise.iStar = 7;
    adviceValue.stCustomValue.stOPAdvise.sAdvise = "持有";
    StrategyFieldValue signalValue;
    signalValue.stCustomValue.stSigCaopan.eSignal = 52;
    signalValue.stCustomValue.stSigCaopan.iSignalValue = 3;
    StraStockData stock;
    stock.sDtSecCode = "A";
    // One value for each described field, in the same order. The third is a placeholder for field
    // 5, whose cell is not painted here.
    stock.vFieldValue = { adviceValue, signalValue, adviceValue };
    // Given before the row is appended, while the painted strategy table below appends its rows
    // first; the model has to cope with both orders. The code A links the values to the row.
    model.setExtraStockData({ stock });
    RDQuoteSortDesc wire;
    wire.sDtSecCode = "A";
    ModelInternal::RDQuoteSortDesc row;
    row = wire;
    model.appendItem(row);
    model.setColumnCount(5);
    // The columns are bound again after the data is in place, now with name and code in front. The
    // advice moves to column 2 and the signal to column 3, the ones painted below.
    model.bindFields({ 1002, 1003, 10, 22, 5 });

    MasterStrategyPaint painter;
    const QRect cell(0, 0, 120, 40);
    RecordingPaintDevice device(QSize(400, 100));
    {
        QPainter p(&device);
        painter.paint(&p, optionAt(cell), model.index(0, 2));
        painter.paint(&p, optionAt(cell), model.index(0, 3));
    }
    const QFontMetrics metrics(cellFont());
    const QVector<RecordedOp> images = device.ops(RecordedOp::Image);
    QCOMPARE(images.size(), 2);
    // The star strip of 90 by 15 is centred in the 120 pixels, (120 - 90) / 2 = 15, and starts one
    // pixel below the height of the advice text.
    QCOMPARE(images.at(0).rect, QRectF(15, metrics.boundingRect("持有").height() + 1, 90, 15));
    QCOMPARE(images.at(0).image,
        QImage(":/window/images/master/star_3.5.png").convertToFormat(images.at(0).image.format()));
    // Here the group is centred with the width of the real number, not that of 999 as in the quote
    // table. The icon is 18 pixels square, its top at (40 - 18) / 2 = 11, and the number starts 30
    // from its left.
    const int signalLeft = (120 - metrics.boundingRect("3").width() - 30) / 2;
    QCOMPARE(images.at(1).rect, QRectF(signalLeft, 11, 18, 18));
    const RecordedOp number = device.text("3");
    QCOMPARE(number.point.x(), qreal(signalLeft + 30));
    QCOMPARE(number.pen.color(), QColor("#d3d8df"));
}

void tst_Painters::connectCodeCell()
{
    SimpleStockTable table;
    auto *model = new GgtTopTenModel(&table);
    table.setModel(model);
    model->setColumnCount(2);
    model->bindFields({ 1, 8 });
    table.horizontalHeader()->setTitle({ "代码", "现价" });
    // The code is placed 8 pixels from the left and the price 8 from the right, so both directions
    // are covered by one row.
    table.horizontalHeader()->setOffset(0, 8, 3, SimpleStockHeaderView::OFFSET_LEFT);
    table.horizontalHeader()->setOffset(1, 8, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    GgtTopTenItem item;
    item.secCode = "0101600519";
    item.nowPrice = 1700;
    item.chgRate = 1.2f;
    model->rows = { item };
    GgtTopTenPaint painter;
    RecordingPaintDevice device(QSize(300, 50));
    {
        QPainter p(&device);
        painter.paint(&p, optionAt(QRect(0, 0, 80, 28)), model->index(0, 0));
        painter.paint(&p, optionAt(QRect(80, 0, 70, 28)), model->index(0, 1));
    }
    // The exchange part of the code, its first four digits, is dropped here as well.
    QCOMPARE(device.text("600519").point.x(), 8.);
    const RecordedOp price = device.text("1700.00");
    QCOMPARE(price.point.x(),
        qreal(80 + 70 - QFontMetrics(cellFont()).boundingRect("1700.00").width() - 8));
    // The item has no previous close set, just a change rate of 1.2, and the price has to take the
    // rise colour.
    QCOMPARE(price.pen.color(), QColor("#d1252d"));
}

// The skin numbers, 1 for dark and 2 for classic, are also used by the strategy and analysis test,
// which calls this function for its rows.
void tst_Painters::paintedTablePng_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

void tst_Painters::paintedTablePng()
{
    QFETCH(int, skin);
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();
    QuoteTable quotes({ 1001, 1007, 1006, 1024, 1005, 1011, 1013, 1017, 1018, 1023 });
    quotes.table.horizontalHeader()->setTitle({ "名称代码", "现价", "涨跌幅", "涨跌值", "主力净额",
        "成交量", "成交额", "短线", "中长线", "操盘信号" });
    // The six number columns are set 8 pixels from the right and the three tag columns are
    // centred; the name column keeps the header's default.
    for (int column = 1; column < 7; ++column)
        quotes.table.horizontalHeader()->setOffset(
            column, 8, 0, SimpleStockHeaderView::OFFSET_RIGHT);
    for (int column = 7; column < 10; ++column)
        quotes.table.horizontalHeader()->setOffset(column, Qt::AlignCenter);
    quotes.model->highlightLimit = true;
    // The rows are chosen for variety: rising, falling and unchanged prices, one at its limit, and
    // one without a price, whose figures show dashes. The kinds cover triangles, squares, images
    // and tags without an icon.
    const struct
    {
        const char *code;
        const char *name;
        float now;
        float preClose;
        int shortKind;
        int longKind;
        int signal;
    } stocks[] = {
        { "0101600000", "泰鑫银行", 8.52f, 8.41f, 1, 4, 52 },
        { "0001000001", "鹏润银行", 11.02f, 11.20f, 30, 5, 53 },
        { "0101601318", "安瑞保险", 45.60f, 45.60f, 20, 40, 0 },
        { "0001000002", "博岳A", 9.24f, 8.40f, 31, 41, 52 },
        { "0101600519", "岭泉酒业", 1688.00f, 1702.50f, 2, 7, 0 },
        { "0001300750", "澜川能源", 0, 212.30f, 0, 0, 0 },
    };
    QList<RDQuoteSortDescModel> rows;
    for (const auto &stock : stocks) {
        RDQuoteSortDescModel row = quoteRow(stock.code, stock.name, stock.now, stock.preClose);
        row.shortTrendTag = { stock.shortKind, 12, 0 };
        row.longTrendTag = { stock.longKind, 3, 0 };
        row.signalTag = { stock.signal, 8, 0 };
        // Just this stock gets a limit, equal to its price of 9.24, so one cell of the picture
        // shows the highlighted box.
        row.limitUp = QString(stock.code) == "0001000002" ? 9.24f : 0;
        row.caculate();
        rows.append(row);
    }
    quotes.model->rows = rows;
    // Done after the rows are in the model, because the display text is set on their indexes.
    for (int row = 0; row < rows.size(); ++row)
        quotes.model->setData(quotes.model->index(row, 0),
            QString(rows.at(row).name + "\n" + rows.at(row).dtSecCode), Qt::DisplayRole);
    // The translucent flash on one price and the selection of another row put both overlays into
    // the picture, away from the cell whose ground is checked at the end.
    quotes.model->setFlush(2, 1, QColor(255, 255, 255, 60), 60000);
    quotes.table.verticalHeader()->setDefaultSectionSize(52);
    quotes.table.verticalHeader()->hide();
    quotes.table.setColumnWidth(0, 110);
    // Room for six rows of 52 pixels, with 40 more for the header.
    quotes.table.resize(1000, 52 * 6 + 40);
    quotes.table.selectRow(3);
    quotes.table.show();
    // The table is grabbed after its window has been exposed, so that the layout and column
    // positions are final.
    QVERIFY(QTest::qWaitForWindowExposed(&quotes.table));
    const QImage image = quotes.table.grab().toImage();
    // The skin is part of the file name, so the second data row does not overwrite the picture of
    // the first.
    const QString path
        = QStringLiteral("%1/painted_quote_table_%2.png")
              .arg(QCoreApplication::applicationDirPath(), skin == 1 ? "dark" : "classic");
    QVERIFY(image.save(path));
    // The first cell's background is the skin's.
    const QRect first = quotes.table.visualRect(quotes.model->index(0, 2));
    // visualRect() is relative to the viewport, but the picture covers the whole table with its
    // header, so the point has to be mapped first.
    const QPoint probe
        = quotes.table.viewport()->mapTo(&quotes.table, first.topLeft() + QPoint(3, 3));
    QCOMPARE(image.pixelColor(probe), QColor(CacheManager::instance()->backgroundColor));
}

void tst_Painters::paintedStrategyAndAnalysisPng_data()
{
    paintedTablePng_data();
}

// Paints the strategy pool and the market analysis table in turn and saves a picture of each. The
// test fails if a window is not exposed or a file cannot be written; the look of the pictures is
// not compared.
void tst_Painters::paintedStrategyAndAnalysisPng()
{
    QFETCH(int, skin);
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();
    const QString suffix = skin == 1 ? "dark" : "classic";

    SimpleStockTable pool;
    auto *strategy = new MasterStrategyModel(&pool);
    pool.setModel(strategy);
    strategy->setColumnCount(8);
    strategy->bindFields({ 1002, 1003, 10, 16, 17, 22, 5, 1006 });
    pool.horizontalHeader()->setTitle(
        { "股票名称", "股票代码", "操作建议", "短线", "中长线", "操盘信号", "评分", "涨跌幅" });
    QList<FieldAttr> fields;
    // The order 10, 16, 17, 22, 5 has to be the order of the values in vFieldValue below: advice,
    // short trend, long trend, signal, score.
    for (int id : { 10, 16, 17, 22, 5 }) {
        FieldAttr field;
        field.iFieldId = id;
        field.iPrecision = 1;
        field.eColorRule = 1;
        fields.append(field);
    }
    strategy->setExtraFieldData(fields);
    QList<StraStockData> stocks;
    // Short trend, long trend and signal of each stock. The analysis table below reuses the first
    // two.
    const int kinds[][3] = { { 1, 4, 52 }, { 30, 5, 53 }, { 20, 40, 0 }, { 2, 41, 52 } };
    for (int i = 0; i < 4; ++i) {
        StrategyFieldValue advice;
        // Gives ratings of 1, 4, 7 and 10, thus both half and whole stars.
        advice.stCustomValue.stOPAdvise.iStar = 3 * i + 1;
        advice.stCustomValue.stOPAdvise.sAdvise = i % 2 ? "观望" : "持有";
        StrategyFieldValue shortTag;
        shortTag.stCustomValue.stSigCaopan.eSignal = kinds[i][0];
        shortTag.stCustomValue.stSigCaopan.iSignalValue = 2 + i;
        StrategyFieldValue longTag;
        longTag.stCustomValue.stSigCaopan.eSignal = kinds[i][1];
        longTag.stCustomValue.stSigCaopan.iSignalValue = 5;
        StrategyFieldValue signal;
        signal.stCustomValue.stSigCaopan.eSignal = kinds[i][2];
        signal.stCustomValue.stSigCaopan.iSignalValue = 7;
        StrategyFieldValue score;
        // The score is a plain number, so its type has to be named, and its field is shown with
        // the precision and colour rule set above.
        score.eValueType = StrategyFieldValue::RealValue;
        score.dValue = 40 + 5 * i;
        StraStockData stock;
        stock.sDtSecCode = QStringLiteral("010160000%1").arg(i);
        stock.vFieldValue = { advice, shortTag, longTag, signal, score };
        stocks.append(stock);
        RDQuoteSortDesc wire;
        wire.sDtSecCode = stock.sDtSecCode;
        wire.sSecName = QStringList({ "泰鑫银行", "*ST澜远", "安瑞保险", "博岳A" }).at(i);
        // Prices from 10 to 13 against a previous close of 11 give a fall, no change and two
        // rises.
        wire.fNow = 10 + i;
        wire.fPreClose = 11;
        ModelInternal::RDQuoteSortDesc row;
        row = wire;
        strategy->appendItem(row);
    }
    // The rows are already in the model at this point; the extra values find them by code.
    strategy->setExtraStockData(stocks);
    // A view does not take ownership of its delegate, so the painter is a local that has to last
    // until the picture has been taken.
    MasterStrategyPaint strategyPainter;
    pool.setItemDelegate(&strategyPainter);
    pool.verticalHeader()->setDefaultSectionSize(44);
    pool.verticalHeader()->hide();
    pool.setColumnWidth(2, 110);
    pool.resize(860, 44 * 4 + 40);
    pool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pool));
    QVERIFY(pool.grab().save(QStringLiteral("%1/painted_strategy_pool_%2.png")
                                 .arg(QCoreApplication::applicationDirPath(), suffix)));

    SimpleStockTable analysis;
    auto *market = new MarketAnalysisOtherModel(&analysis);
    analysis.setModel(market);
    market->setColumnCount(11);
    analysis.horizontalHeader()->setTitle({ "股票名称", "股票代码", "现价", "涨跌幅", "短线趋势",
        "中长线趋势", "5日涨幅", "10日涨幅", "20日涨幅", "成交量", "成交额" });
    for (int i = 0; i < 4; ++i) {
        MarketAnalysisOtherDescEx row;
        row.sSecName = QStringList({ "泰鑫银行", "鹏润银行", "安瑞保险", "博岳A" }).at(i);
        row.sDtSecCode = QStringLiteral("010160000%1").arg(i);
        row.fNow = 10.5f + i;
        // Gives -1.2 %, 0, 1.2 % and 2.4 %, so that the falling, neutral and rising colours all
        // appear.
        row.fChgRatio = 0.012f * (i - 1);
        row.fDay5 = -0.03f + 0.02f * i;
        // Dividing by i + 1 gives a different volume in each row, from 123456789 down to 30864197;
        // the amount is divided the same way.
        row.iVolumn = 123456789 / (i + 1);
        row.fAmount = 9.8e8f / float(i + 1);
        row.stShortTrend.eSignal = kinds[i][0];
        row.stShortTrend.iSignalValue = 3 + i;
        row.stLongTrend.eSignal = kinds[i][1];
        row.stLongTrend.iSignalValue = 6;
        market->appendItem(row);
    }
    MarketAnalysisPaint analysisPainter;
    analysis.setItemDelegate(&analysisPainter);
    analysis.verticalHeader()->setDefaultSectionSize(50);
    analysis.verticalHeader()->hide();
    analysis.resize(1100, 50 * 4 + 40);
    analysis.show();
    QVERIFY(QTest::qWaitForWindowExposed(&analysis));
    QVERIFY(analysis.grab().save(QStringLiteral("%1/painted_market_analysis_%2.png")
                                     .arg(QCoreApplication::applicationDirPath(), suffix)));
}

// Needs the full QApplication, unlike a test of texts alone, because widgets are shown and fonts
// measured.
QTEST_MAIN(tst_Painters)
#include "tst_painters.moc"
