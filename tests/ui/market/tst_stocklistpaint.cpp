// Cell and header painting of the quote table, checked at the pixels the geometry puts them on:
// distribution bars, the limit box, signal marks, cut texts, the sort arrow and "恢复".

#include "markettesting.h"

#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "model/displayrules.h"
#include "ui/market/marketstyles.h"
#include "ui/market/stocklistitemdelegate.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QtTest>

#include <cmath>

using namespace Viroz;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 26;
const QColor kBackground(0x08, 0x0b, 0x12);

// One cell painted into an image of its own size over the dark page background.
struct Cell
{
    explicit Cell(const ItemData &data, int column = 3, int width = kWidth)
        : image(width, kHeight, QImage::Format_RGB32)
    {
        model.setColumnCount(column + 1);
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(data), ItemDataRole);
        model.setItem(0, column, item);
        image.fill(kBackground);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, kHeight);
        option.state = QStyle::State_Enabled;
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, column));
        painter.end();
        QPainter recorder(&device);
        delegate.paint(&recorder, option, model.index(0, column));
    }

    QColor at(double x, double y) const { return image.pixelColor(int(x), int(y)); }

    QStandardItemModel model;
    StockListItemDelegate delegate;
    QImage image;
    RecordingPaintDevice device { QSize(kWidth, kHeight) };
};

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue())
        <= tolerance;
}

ItemData cell(int field, const QString &text, const QString &colour = COLOR_TEXT, int align = 2)
{
    ItemData data;
    data.fieldId = field;
    data.text = text;
    data.color = colour;
    data.align = align;
    return data;
}

// The cell painter of the quote tables, telling whether it painted a cell without the clip of
// the region repainted.
class LiftSeen : public StockListItemDelegate
{
public:
    using StockListItemDelegate::StockListItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const auto *view = qobject_cast<const RowRepaintTableView *>(option.widget);
        lifted = lifted || (view && view->unclippedRegion());
        StockListItemDelegate::paint(painter, option, index);
    }
    mutable bool lifted = false;
};

// Exposes the section painting of the header.
class Header : public StockHeaderView
{
public:
    Header()
        : StockHeaderView(Qt::Horizontal)
    { }
    using StockHeaderView::paintSection;
};

} // namespace

class tst_StockListPaint : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void distributionBars_data();
    void distributionBars();
    void limitBoxBehindTheChange();
    void signalMarks_data();
    void signalMarks();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void textsMeasuredInTheFontDrawn();
    void textsDrawnWhereThePainterPutsThem_data();
    void textsDrawnWhereThePainterPutsThem();
    void gridLinesOfEveryCell();
    void gridPixelsAsTheLinesLeaveThem_data();
    void gridPixelsAsTheLinesLeaveThem();
    void headerArrowAndRestore();
    void tableRowsAndFrozenColumns();
    void viewportsLookAsTheirSheets_data();
    void viewportsLookAsTheirSheets();
    void cellsShowWhatTheStyleWouldDraw_data();
    void cellsShowWhatTheStyleWouldDraw();
    void cellsRepaintedWithoutTheRegionsClip_data();
    void cellsRepaintedWithoutTheRegionsClip();

private:
    QTemporaryDir home;
};

void tst_StockListPaint::initTestCase()
{
    QVERIFY(home.isValid());
    MarketTest::setUpCache(home);
}

void tst_StockListPaint::distributionBars_data()
{
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QList<int>>("widths"); // rise, flat, fall, in pixels of the usable width

    // The usable width is 119 - 4 = 115 pixels from x 2.
    QTest::newRow("all rising") << "3:0:0" << QList<int> { 115, 0, 0 };
    QTest::newRow("a third each") << "1:1:1" << QList<int> { 38, 38, 38 };
    QTest::newRow("nothing") << "0:0:0" << QList<int> { 0, 0, 0 };
    QTest::newRow("unreadable parts count nothing") << "x:2: 2 " << QList<int> { 0, 57, 57 };
}

void tst_StockListPaint::distributionBars()
{
    QFETCH(QString, counts);
    QFETCH(QList<int>, widths);
    const Cell painted(cell(25, counts));
    const CacheManager *cache = CacheManager::instance();
    const QColor colours[3]
        = { QColor(cache->upColor), QColor(COLOR_TEXT), QColor(cache->downColor) };
    const double y = 4 + (kHeight - 1 - 8) / 2.0; // the middle of the bars
    double x = 2;
    for (int i = 0; i < 3; ++i) {
        if (widths.at(i) > 0) {
            QVERIFY2(near(painted.at(x + widths.at(i) / 2.0, y), colours[i]), qPrintable(counts));
            // Bars stand 4 px below the top and end 4 px above the bottom line.
            QVERIFY(near(painted.at(x + widths.at(i) / 2.0, 2), kBackground));
            QVERIFY(near(painted.at(x + widths.at(i) / 2.0, kHeight - 4), kBackground));
        }
        x += widths.at(i);
    }
    QVERIFY(near(painted.at(0.5, y), kBackground));
    if (widths == QList<int> { 0, 0, 0 })
        QVERIFY(painted.device.ops(RecordedOp::Rect).isEmpty());
    // No text in the distribution column.
    QVERIFY(painted.device.texts().isEmpty());
}

void tst_StockListPaint::limitBoxBehindTheChange()
{
    ItemData data = cell(14, QStringLiteral("10.00%"));
    data.hasBackground = true;
    data.backgroundColor = CacheManager::instance()->upColor;
    const Cell boxed(data);
    const QRectF bounds = QFontMetricsF(quoteTableFont()).boundingRect(data.text);
    const double w = kWidth - 1;
    const double h = kHeight - 1;
    const QRectF box(
        w - bounds.width() - 8, (h - bounds.height()) * 0.5, bounds.width() + 6, bounds.height());
    const QColor rise(data.backgroundColor);
    // Left of the text, inside the box, and beyond its ends.
    QVERIFY(near(boxed.at(box.left() + 1, box.center().y()), rise));
    QVERIFY(near(boxed.at(box.left() - 2, box.center().y()), kBackground));
    QVERIFY(near(boxed.at(box.right() + 1, box.center().y()), kBackground));
    QVERIFY(near(boxed.at(box.center().x(), box.top() - 2), kBackground));
    // The text ends 6 px from the right edge, inside the box.
    const RecordedOp text = boxed.device.text(QStringLiteral("10.00%"));
    QCOMPARE(text.pen.color(), QColor(COLOR_TEXT));

    // A colour name that is no colour leaves the box out.
    data.backgroundColor = QStringLiteral("no-colour");
    const Cell plain(data);
    QVERIFY(near(plain.at(box.left() + 1, box.center().y()), kBackground));
    // Without the flag no box either.
    data.backgroundColor = CacheManager::instance()->upColor;
    data.hasBackground = false;
    QVERIFY(near(Cell(data).at(box.left() + 1, box.center().y()), kBackground));
}

void tst_StockListPaint::signalMarks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("inside"); // a point of the mark
    QTest::addColumn<QString>("colour"); // "rise", "blue" or "" for an image
    QTest::addColumn<bool>("number");

    QTest::newRow("rising triangle") << 1 << QPointF(20, 17) << "rise" << true;
    QTest::newRow("falling triangle") << 30 << QPointF(20, 9) << "blue" << true;
    QTest::newRow("red square") << 20 << QPointF(20, 13) << "rise" << true;
    QTest::newRow("blue square") << 31 << QPointF(14, 7) << "blue" << true;
    QTest::newRow("buy") << 52 << QPointF(13, 6) << "" << true;
    QTest::newRow("bull") << 5 << QPointF(13, 6) << "" << true;
    QTest::newRow("unknown kind") << 2 << QPointF(20, 13) << "none" << false;
}

void tst_StockListPaint::signalMarks()
{
    QFETCH(int, kind);
    QFETCH(QPointF, inside);
    QFETCH(QString, colour);
    QFETCH(bool, number);
    ItemData data = cell(56, QStringLiteral("7"), COLOR_TEXT, 1);
    data.signalType = kind;
    const Cell painted(data);
    if (colour == QLatin1String("rise"))
        QVERIFY(near(
            painted.at(inside.x(), inside.y()), QColor(CacheManager::instance()->upColor), 40));
    else if (colour == QLatin1String("blue"))
        QVERIFY(near(painted.at(inside.x(), inside.y()), QColor(QStringLiteral("#0096ff")), 40));
    else if (colour == QLatin1String("none"))
        QVERIFY(near(painted.at(inside.x(), inside.y()), kBackground));
    if (colour.isEmpty()) {
        const QVector<RecordedOp> images = painted.device.ops(RecordedOp::Image);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().rect.topLeft(), inside);
        QCOMPARE(images.first().rect.size(), QSizeF(images.first().image.size()));
    }
    if (number) {
        const RecordedOp text = painted.device.text(QStringLiteral("7"));
        QCOMPARE(text.kind, RecordedOp::Text);
        QCOMPARE(text.point, QPointF(44, 20));
    } else {
        QCOMPARE(painted.device.text(QStringLiteral("7")).kind, RecordedOp::Line);
        const RecordedOp dash = painted.device.text(QStringLiteral("--"));
        QCOMPARE(dash.kind, RecordedOp::Text);
        QVERIFY(qAbs(dash.point.x() + QFontMetricsF(dash.font).horizontalAdvance(dash.text) / 2
                    - (kWidth - 1) / 2.0)
            < 2);
    }
}

void tst_StockListPaint::longTextsAreCut_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const QString longName = QStringLiteral("超长名称的一家公司");
    QTest::newRow("fits") << 3 << 200 << longName << longName;
    QTest::newRow("too wide") << 3 << 60 << longName << QStringLiteral("超长名称的...");
    QTest::newRow("row-number column keeps all") << 0 << 60 << longName << longName;
    QTest::newRow("change column cut too")
        << 4 << 40 << QStringLiteral("123.45%") << QStringLiteral("123.4...");
    // A cell's text is cut where it measures more than the cell's width less 3 (the cell is
    // a pixel narrower than its column).
    const QString change = QStringLiteral("-1234.56%");
    const int fits
        = int(std::ceil(QFontMetricsF(quoteTableFont()).boundingRect(change).width() + 4));
    QTest::newRow("change just fits") << 4 << fits << change << change;
    QTest::newRow("change a pixel too wide")
        << 4 << fits - 1 << change << QStringLiteral("-1234...");
}

void tst_StockListPaint::longTextsAreCut()
{
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(QString, text);
    const Cell painted(cell(column == 4 ? 14 : 1, text, COLOR_TEXT, 0), column, width);
    QFETCH(QString, shown);
    const QVector<RecordedOp> texts = painted.device.texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().text, shown);
    // Left-aligned text starts 5 px in, except in column 0.
    if (column != 4)
        QCOMPARE(texts.first().point.x(), column == 0 ? 0.0 : 5.0);
}

// A text is measured once per font: after the application's font changes, a cell is cut and
// boxed as the new font measures it, as a painter that never drew the text before would.
void tst_StockListPaint::textsMeasuredInTheFontDrawn()
{
    const QFont original = QGuiApplication::font();
    const QString text = QStringLiteral("12345.67%");
    const QStringList families
        = { QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans Mono") };
    QFont first = original;
    first.setFamily(families.at(0));
    QFont second = original;
    second.setFamily(families.at(1));
    first.setPixelSize(13);
    second.setPixelSize(13);
    const qreal narrow = QFontMetricsF(first).boundingRect(text).width();
    const qreal wide = QFontMetricsF(second).boundingRect(text).width();
    QVERIFY2(wide > narrow + 4, "the two fonts measure the text apart");
    // Wide enough for the text in the first font only.
    const int width = int((narrow + wide) / 2) + 3;

    ItemData data = cell(14, text);
    data.hasBackground = true;
    data.backgroundColor = CacheManager::instance()->upColor;
    QStandardItemModel model(1, 5);
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(data), ItemDataRole);
    model.setItem(0, 4, item);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, kHeight);
    option.state = QStyle::State_Enabled;
    const auto paint = [&](const StockListItemDelegate &delegate) {
        auto device = std::make_unique<RecordingPaintDevice>(QSize(width, kHeight));
        QPainter painter(device.get());
        delegate.paint(&painter, option, model.index(0, 4));
        return device;
    };

    StockListItemDelegate painted;
    QGuiApplication::setFont(first);
    const auto before = paint(painted);
    QCOMPARE(before->texts().first().text, text);
    QGuiApplication::setFont(second);
    const auto after = paint(painted);
    StockListItemDelegate fresh;
    const auto expected = paint(fresh);
    QGuiApplication::setFont(original);
    QCOMPARE(after->texts().first().text, QStringLiteral("12345..."));
    QCOMPARE(after->texts().first().text, expected->texts().first().text);
    QCOMPARE(after->ops(RecordedOp::Rect).last().rect, expected->ops(RecordedOp::Rect).last().rect);
    QVERIFY(after->ops(RecordedOp::Rect).last().rect != before->ops(RecordedOp::Rect).last().rect);
}

void tst_StockListPaint::textsDrawnWhereThePainterPutsThem_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("others"); // other figures drawn between the first paint and the next

    QTest::newRow("figure right") << 3 << kWidth << 2 << FONT_FAMILY_DIGITS << "-12.34" << 0;
    // More than the painter keeps: the text is kept or made again, and lands where it did.
    QTest::newRow("after many other figures")
        << 3 << kWidth << 2 << FONT_FAMILY_DIGITS << "-12.34" << 1500;
    QTest::newRow("percent right") << 4 << kWidth << 2 << FONT_FAMILY_DIGITS << "+10.02%" << 0;
    QTest::newRow("name left") << 2 << kWidth << 0 << FONT_FAMILY_MEDIUM << "宏鑫能源" << 0;
    QTest::newRow("mixed scripts") << 2 << kWidth << 0 << FONT_FAMILY_REGULAR << "ST宏鑫 A" << 0;
    QTest::newRow("missing centred") << 3 << kWidth << 1 << FONT_FAMILY_DIGITS << "--" << 0;
    QTest::newRow("odd centring") << 3 << 61 << 1 << FONT_FAMILY_DIGITS << "7.1" << 0;
    // Wider than its padded box yet not cut: drawn past the padding, not clipped.
    QTest::newRow("figure past its padding")
        << 3 << 70 << 2 << FONT_FAMILY_DIGITS << "-1234.5" << 0;
    // Column 0 keeps the whole text, clipped to the cell.
    QTest::newRow("row number clipped") << 0 << 30 << 2 << QString() << "123456789" << 0;
    QTest::newRow("row number fits") << 0 << kWidth << 1 << QString() << "12" << 0;
    QTest::newRow("line break") << 2 << kWidth << 0 << QString() << "上\n下" << 0;
}

// Every text lands on the pixels QPainter::drawText(rect, flags) gives it, at the first paint and
// at the next from the kept layout.
void tst_StockListPaint::textsDrawnWhereThePainterPutsThem()
{
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(int, align);
    QFETCH(QString, family);
    QFETCH(QString, text);

    ItemData data = cell(1, text, COLOR_TEXT, align);
    data.fontFamily = family;
    StockListItemDelegate delegate;
    QStandardItemModel model(1, column + 1);
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(data), ItemDataRole);
    model.setItem(0, column, item);
    const QRect rect(7, 3, width, kHeight);
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    const auto paint = [&](const QString &shown) {
        QImage image(width + 20, kHeight + 10, QImage::Format_RGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        if (shown.isNull()) {
            delegate.paint(&painter, option, model.index(0, column));
            return image;
        }
        ItemData blank = data;
        blank.text.clear();
        QStandardItemModel gridOnly(1, column + 1);
        auto *gridItem = new QStandardItem;
        gridItem->setData(QVariant::fromValue(blank), ItemDataRole);
        gridOnly.setItem(0, column, gridItem);
        delegate.paint(&painter, option, gridOnly.index(0, column));
        painter.setFont(quoteTableFont(family));
        painter.setPen(QColor(data.color));
        const Qt::Alignment alignment = align == 0 ? Qt::AlignLeft
            : align == 1                           ? Qt::AlignHCenter
                                                   : Qt::AlignRight;
        const QRectF cell(
            rect.left(), rect.top(), rect.right() - rect.left(), rect.bottom() - rect.top());
        if (column == 0)
            painter.drawText(cell, int(alignment | Qt::AlignVCenter), shown);
        else
            painter.drawText(QRectF(cell.x() + 5, cell.y(), cell.width() - 11, cell.height()),
                int(alignment | Qt::AlignVCenter | Qt::TextDontClip), shown);
        return image;
    };
    const QImage expected = paint(text);
    const QImage first = paint(QString());
    QFETCH(int, others);
    if (others > 0) {
        QImage scratch(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&scratch);
        QStandardItemModel figures(1, column + 1);
        auto *figure = new QStandardItem;
        figures.setItem(0, column, figure);
        for (int i = 0; i < others; ++i) {
            ItemData other = data;
            other.text = QString::number(i * 0.01, 'f', 2);
            figure->setData(QVariant::fromValue(other), ItemDataRole);
            delegate.paint(&painter, option, figures.index(0, column));
        }
    }
    const QImage again = paint(QString());
    QVERIFY2(first != paint(QStringLiteral(" ")), "the text shows");
    QCOMPARE(first, expected);
    QCOMPARE(again, expected);
}

void tst_StockListPaint::gridLinesOfEveryCell()
{
    const Cell painted(ItemData(), 3);
    const QVector<RecordedOp> lines = painted.device.ops(RecordedOp::Line);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).line, QLineF(kWidth - 1, 0, kWidth - 1, kHeight));
    QCOMPARE(lines.at(1).line, QLineF(0, kHeight - 1, kWidth, kHeight - 1));
    QCOMPARE(lines.at(0).pen.color(), QColor(CacheManager::instance()->listBorderColor));
}

void tst_StockListPaint::gridPixelsAsTheLinesLeaveThem_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QPoint>("offset"); // where the painter puts the cell's origin
    QTest::addColumn<bool>("clipped"); // to a region of several rectangles, as a table repaints

    QTest::newRow("skin colour") << QStringLiteral("#191e25") << QPoint() << false;
    QTest::newRow("translucent colour") << QStringLiteral("#80ff4020") << QPoint() << false;
    QTest::newRow("moved and clipped") << QStringLiteral("#80ff4020") << QPoint(7, 3) << true;
}

// On a screen the grid comes out pixel for pixel as the two one-pixel lines of the cell leave it,
// the pixels a line runs past the cell, and the corner both cross, included.
void tst_StockListPaint::gridPixelsAsTheLinesLeaveThem()
{
    QFETCH(QString, colour);
    QFETCH(QPoint, offset);
    QFETCH(bool, clipped);
    CacheManager *cache = CacheManager::instance();
    const QString skin = cache->listBorderColor;
    cache->listBorderColor = colour;
    QStandardItemModel model(1, 4);
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(ItemData()), ItemDataRole);
    model.setItem(0, 3, item);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kWidth, kHeight);
    option.state = QStyle::State_Enabled;
    const QRect cellRect = option.rect.translated(offset);
    QRegion clip(QRect(QPoint(), cellRect.bottomRight() + QPoint(8, 8)));
    if (clipped)
        clip -= QRect(cellRect.left() + 20, cellRect.bottom() - 4, 30, 12);
    const auto canvas = [&] {
        QImage image(cellRect.size() + QSize(8, 8) + QSize(offset.x(), offset.y()),
            QImage::Format_ARGB32_Premultiplied);
        image.fill(kBackground);
        return image;
    };

    QImage painted = canvas();
    {
        QPainter painter(&painted);
        painter.setClipRegion(clip);
        painter.translate(offset);
        StockListItemDelegate().paint(&painter, option, model.index(0, 3));
    }
    QImage expected = canvas();
    {
        QPainter painter(&expected);
        painter.setClipRegion(clip);
        painter.translate(offset);
        painter.setPen(QColor(colour));
        const QRect &r = option.rect;
        const QLineF grid[2] = { QLineF(r.right(), r.top(), r.right(), r.bottom() + 1),
            QLineF(r.left(), r.bottom(), r.right() + 1, r.bottom()) };
        painter.drawLines(grid, 2);
    }
    cache->listBorderColor = skin;
    QVERIFY(painted != canvas());
    QCOMPARE(painted, expected);
}

void tst_StockListPaint::headerArrowAndRestore()
{
    Header header;
    header.fieldIds = { -1, 0, 14, 5 };
    header.setTitle(
        { QString(), QStringLiteral("代码"), QStringLiteral("涨跌幅"), QStringLiteral("现价") });
    const QRect section(200, 0, 80, 30);
    const auto paint = [&](int logical) {
        auto device = std::make_unique<RecordingPaintDevice>(QSize(400, 30));
        QPainter painter(device.get());
        header.paintSection(&painter, section, logical);
        return device;
    };
    // The sorted column: its title right-aligned, 15 px free for the arrow at (right - 12, H/2 -
    // 5).
    header.sortField = 14;
    header.sortDirection = 0;
    auto sorted = paint(2);
    const QVector<RecordedOp> arrows = sorted->ops(RecordedOp::Image);
    QCOMPARE(arrows.size(), 1);
    QCOMPARE(arrows.first().rect, QRectF(279 - 12 + 0.5, 15 - 5 + 0.5, 7, 10));
    QCOMPARE(arrows.first().image.size(), QSize(14, 20));
    QCOMPARE(sorted->text(QStringLiteral("涨跌幅")).kind, RecordedOp::Text);
    QVERIFY(paint(3)->ops(RecordedOp::Image).isEmpty());
    header.sortDirection = 1;
    QVERIFY(paint(2)->ops(RecordedOp::Image).first().image != arrows.first().image);

    // Section 0 never shows its title; "恢复" only while a sort is active and it is offered.
    QCOMPARE(paint(0)->text(QStringLiteral("恢复")).kind, RecordedOp::Line);
    header.hideResume = false;
    QCOMPARE(paint(0)->text(QStringLiteral("恢复")).kind, RecordedOp::Text);
    header.sortField = -1;
    QCOMPARE(paint(0)->text(QStringLiteral("恢复")).kind, RecordedOp::Line);
    // A section without a title draws its lines only.
    auto beyond = paint(7);
    QVERIFY(beyond->texts().isEmpty());
    QCOMPARE(beyond->ops(RecordedOp::Line).size(), 3);
}

void tst_StockListPaint::tableRowsAndFrozenColumns()
{
    MarketTest::Table table;
    table.view.openUplimit(true);
    RDQuoteSortDescModel limitUp = MarketTest::stockRow(1);
    limitUp.now = 11;
    table.view.addItem(MarketTest::stockRow(0));
    table.view.addItem(limitUp);
    table.fill(10, 2);
    table.view.resize(700, 360);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QCOMPARE(table.view.rowHeight(0), 26);
    QCOMPARE(table.view.frozenView()->rowHeight(0), 26);

    QTableView *frozen = table.view.frozenView();
    const QRect codeCell = frozen->visualRect(table.view.itemModel()->index(0, 1));
    table.view.horizontalScrollBar()->setValue(table.view.horizontalScrollBar()->maximum());
    QCOMPARE(frozen->visualRect(table.view.itemModel()->index(0, 1)), codeCell);
    QCOMPARE(frozen->pos(), QPoint(table.view.frameWidth(), table.view.frameWidth()));
    QCOMPARE(frozen->width(), 50 + 75 + table.view.columnWidth(2));
    const QImage screen = table.view.grab().toImage();
    MarketTest::savePng(screen, QStringLiteral("stocklist-scrolled.png"));
    // The name column still shows, in the highlight colour, over whatever scrolled under it.
    const QPoint nameAt = frozen->viewport()->mapTo(
        &table.view, frozen->visualRect(table.view.itemModel()->index(0, 2)).topLeft());
    bool nameInk = false;
    for (int x = nameAt.x() + 5; x < nameAt.x() + 60; ++x) {
        for (int y = nameAt.y() + 5; y < nameAt.y() + 21; ++y)
            nameInk = nameInk
                || near(
                    screen.pixelColor(x, y), QColor(CacheManager::instance()->orangeTextColor), 60);
    }
    QVERIFY(nameInk);
}

void tst_StockListPaint::viewportsLookAsTheirSheets_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("pageSheet");
    QTest::newRow("dark, own sheet") << 1 << false;
    QTest::newRow("dark, page sheet") << 1 << true;
    QTest::newRow("classic, own sheet") << 2 << false;
    QTest::newRow("classic, page sheet") << 2 << true;
}

// The table and its frozen part paint their viewports' background themselves, from the palette
// their style sheets set: the screen shows the same pixels, a selected row and a flashing price
// included, as when the sheets paint it.
void tst_StockListPaint::viewportsLookAsTheirSheets()
{
    QFETCH(int, skin);
    QFETCH(bool, pageSheet);
    CacheManager *cache = CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
    MarketTest::Table table;
    if (pageSheet)
        table.view.setCustomStyleSheet(MarketStyles::list());
    else
        table.view.reloadStyle();
    table.fill(6);
    table.view.setShowCount(6 * 26);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    table.view.selectRow(2);
    SecQuote quote;
    quote.sDtSecCode = table.view.storedRows().at(4).dtSecCode;
    quote.fPreClose = table.view.storedRows().at(4).preClose;
    quote.fNow = table.view.storedRows().at(4).now + 0.1f;
    quote.iTime = ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(10, 0));
    table.view.quotePushed(quote);
    QVERIFY(!table.view.pendingFlashes().isEmpty());
    // A push's cells are painted at the next frame of the screen: both pictures show them.
    QTRY_VERIFY_WITH_TIMEOUT(table.view.pacedRegion().isEmpty(), 60000);

    const QList<QTableView *> views = { &table.view, table.view.frozenView() };
    const auto screen = [&table] {
        table.view.repaint();
        return table.view.screen()
            ->grabWindow(table.view.winId(), 0, 0, table.view.width(), table.view.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    for (QTableView *view : views)
        QVERIFY(view->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage painted = screen();
    for (QTableView *view : views)
        view->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QImage styled = screen();
    const QString name
        = QStringLiteral("%1-%2").arg(skin == 2 ? "classic" : "dark", pageSheet ? "page" : "own");
    MarketTest::savePng(painted, QStringLiteral("stocklist-palette-%1.png").arg(name));
    MarketTest::savePng(styled, QStringLiteral("stocklist-sheet-%1.png").arg(name));
    QCOMPARE(painted.size(), table.view.size());
    QVERIFY(painted == styled);
    cache->setDeepStyle();
}

void tst_StockListPaint::cellsShowWhatTheStyleWouldDraw_data()
{
    QTest::addColumn<bool>("pageSheet");
    QTest::addColumn<QString>("kind");
    for (bool pageSheet : { false, true }) {
        for (const char *kind : { "plain", "hovered", "flashing", "with icon" }) {
            QTest::addRow("%s, %s", pageSheet ? "page sheet" : "own sheet", kind)
                << pageSheet << QString::fromLatin1(kind);
        }
    }
}

// The cell painter asks the style only for selected cells and icons: under either of the
// tables' sheets a cell looks as when the style draws first, and shows what the style alone would
// draw (a flash, an icon, nothing) where no text or grid line lies. (Drawn twice, an icon's edges
// would show darker.)
void tst_StockListPaint::cellsShowWhatTheStyleWouldDraw()
{
    QFETCH(bool, pageSheet);
    QFETCH(QString, kind);
    MarketTest::Table table;
    if (pageSheet)
        table.view.setCustomStyleSheet(MarketStyles::list());
    else
        table.view.reloadStyle();
    table.fill(1);
    table.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QStandardItem *item = table.view.cellItem(0, 3);
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Active;
    if (kind == QLatin1String("hovered"))
        state |= QStyle::State_MouseOver;
    else if (kind == QLatin1String("flashing"))
        item->setBackground(QColor(QStringLiteral("#31191D")));
    else if (kind == QLatin1String("with icon"))
        item->setData(table.view.estimateMark(), Qt::DecorationRole);

    // Over the page background: the style alone, the cell painter alone, or the style first.
    enum Painters { Style = 1, Cell = 2 };
    const auto paint = [&](int painters) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(kBackground);
        QStyleOptionViewItem option;
        option.initFrom(&table.view);
        option.widget = &table.view;
        option.rect = image.rect();
        // As a table view asks.
        option.showDecorationSelected = true;
        const int icon = table.view.style()->pixelMetric(QStyle::PM_SmallIconSize);
        option.decorationSize = QSize(icon, icon);
        option.state = state;
        QPainter painter(&image);
        const QModelIndex index = table.view.itemModel()->index(0, 3);
        if (painters & Style)
            QStyledItemDelegate().paint(&painter, option, index);
        if (painters & Cell)
            table.view.cellDelegate()->paint(&painter, option, index);
        return image;
    };
    const QImage painted = paint(Cell);
    if (kind != QLatin1String("with icon"))
        QCOMPARE(painted, paint(Style | Cell));
    // Where no text or grid line lies, the cell shows what the style alone draws.
    const QImage styleAlone = paint(Style);
    QCOMPARE(painted.copy(0, 0, 30, kHeight - 1), styleAlone.copy(0, 0, 30, kHeight - 1));
    // Left of the right-aligned price the cell shows the page behind it, or what the style drew.
    bool drawn = false;
    for (int y = 0; y < kHeight - 1; ++y) {
        for (int x = 0; x < 30; ++x)
            drawn = drawn || painted.pixelColor(x, y) != kBackground;
    }
    QCOMPARE(drawn, kind == QLatin1String("flashing") || kind == QLatin1String("with icon"));
}

void tst_StockListPaint::cellsRepaintedWithoutTheRegionsClip_data()
{
    // Runs of cells repainted, as a frame of pushes repaints them: x the first column, y the row,
    // width the columns, height the rows.
    QTest::addColumn<QList<QRect>>("runs");
    QTest::addColumn<QString>("kind"); // what else the table shows, or the region holds
    QTest::addColumn<bool>("lifted"); // whether the cells are painted without the region's clip

    const QList<QRect> runs = { QRect(3, 1, 2, 1), QRect(7, 1, 1, 1), QRect(4, 2, 3, 1),
        QRect(6, 3, 2, 1), QRect(3, 4, 1, 2), QRect(9, 6, 1, 1) };
    QTest::newRow("scattered cells") << runs << QString() << true;
    QTest::newRow("a selected row") << runs << "selected" << true;
    QTest::newRow("a flash and a limit box") << runs << "flash" << true;
    QTest::newRow("figures past their cells") << runs << "overflow" << true;
    QTest::newRow("and half a cell") << runs << "half" << false;
    QTest::newRow("and the ground below the rows") << runs << "ground" << false;
}

// A frame repaints its cells in a region of many rectangles. Where the region is made of whole
// cells they are painted without its clip, and the table shows the same pixels as when they are
// painted inside it: figures reaching past their cells, the selection, the flash, the limit box
// and the trend marks included.
void tst_StockListPaint::cellsRepaintedWithoutTheRegionsClip()
{
    QFETCH(QList<QRect>, runs);
    QFETCH(QString, kind);
    QFETCH(bool, lifted);
    const auto picture = [&](bool keepsToCells, bool *seen) {
        LiftSeen painter;
        MarketTest::Table table;
        if (kind == QLatin1String("flash"))
            table.view.openUplimit(true);
        table.fill(8);
        auto *frozen = qobject_cast<RowRepaintTableView *>(table.view.frozenView());
        for (RowRepaintTableView *view :
            { static_cast<RowRepaintTableView *>(&table.view), frozen }) {
            view->setItemDelegate(&painter);
            view->setCellPainterKeepsToCells(keepsToCells ? &painter : nullptr);
        }
        QStandardItemModel *model = table.view.itemModel();
        const auto setText = [model](int row, int column, const QString &text) {
            QStandardItem *item = model->item(row, column);
            ItemData data = item->data(ItemDataRole).value<ItemData>();
            data.text = text;
            item->setData(QVariant::fromValue(data), ItemDataRole);
        };
        // Figures a little wider than their padded boxes, yet not cut: they reach past their
        // cells' left edges, into a cell repainted and into one left as it was.
        const QString wide = QStringLiteral("-1234.5");
        if (kind == QLatin1String("overflow")) {
            table.view.setColumnWidth(
                7, int(QFontMetricsF(quoteTableFont()).boundingRect(wide).width()) + 5);
        }
        if (kind == QLatin1String("selected"))
            table.view.selectRow(2);
        table.view.show();
        if (!QTest::qWaitForWindowExposed(&table.view))
            return QImage();
        QCoreApplication::processEvents();
        table.view.repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);

        // The cells change unseen, as the writes of a frame, and are repainted.
        QRegion region;
        {
            const QSignalBlocker quiet(model);
            for (const QRect &run : runs) {
                for (int row = run.top(); row <= run.bottom(); ++row) {
                    for (int column = run.left(); column <= run.right(); ++column)
                        setText(row, column, QStringLiteral("-%1.88").arg(row * 10 + column));
                }
                const int left = table.view.columnViewportPosition(run.left());
                const int right = table.view.columnViewportPosition(run.right())
                    + table.view.columnWidth(run.right());
                region += QRect(left, table.view.rowViewportPosition(run.top()), right - left,
                    run.height() * StockListView::kRowHeight);
            }
            if (kind == QLatin1String("flash")) {
                model->item(4, 3)->setBackground(QColor(QStringLiteral("#31191D")));
                QStandardItem *item = model->item(1, 4);
                ItemData data = item->data(ItemDataRole).value<ItemData>();
                data.hasBackground = true;
                data.backgroundColor = CacheManager::instance()->upColor;
                item->setData(QVariant::fromValue(data), ItemDataRole);
            } else if (kind == QLatin1String("overflow")) {
                setText(1, 7, wide);
                setText(3, 7, wide);
            }
        }
        if (kind == QLatin1String("half")) {
            region += QRect(table.view.columnViewportPosition(9), table.view.rowViewportPosition(3),
                table.view.columnWidth(9) / 2, StockListView::kRowHeight);
        } else if (kind == QLatin1String("ground")) {
            region += QRect(table.view.columnViewportPosition(3),
                table.view.rowViewportPosition(7) + StockListView::kRowHeight, 100, 10);
        }
        painter.lifted = false;
        table.view.viewport()->repaint(region);
        *seen = painter.lifted;
        return table.view.screen()
            ->grabWindow(table.view.winId(), 0, 0, table.view.width(), table.view.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    bool seenClipped = true;
    bool seenLifted = false;
    const QImage clipped = picture(false, &seenClipped);
    const QImage unclipped = picture(true, &seenLifted);
    QVERIFY(!clipped.isNull());
    QVERIFY(!seenClipped);
    QCOMPARE(seenLifted, lifted);
    if (clipped != unclipped) {
        MarketTest::savePng(clipped, QStringLiteral("repaint-clipped.png"));
        MarketTest::savePng(unclipped, QStringLiteral("repaint-unclipped.png"));
    }
    QVERIFY(clipped == unclipped);
}

QTEST_MAIN(tst_StockListPaint)
#include "tst_stocklistpaint.moc"
