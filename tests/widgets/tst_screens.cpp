// Screens of the table kit filled from the local server's synthetic market, saved as PNGs into
// the build folder for people to look at, with pixel checks at computed positions.

#include "common/testcase.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "widgets/compactitemmodel.h"
#include "widgets/compactstockheaderview.h"
#include "widgets/compactstocklistview.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockmodel.h"
#include "widgets/simplestocktable.h"
#include "widgettestsupport.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace Viroz;
using Fixtures::MarketClock;

namespace {

// One field id per column, in the same order as quoteTitles. QuoteModel::data() picks text and
// colour by these ids, so a column moved here has to move in the titles too, and in the places
// that name column 2 or 3 by number.
const QList<int> quoteFields = { 1002, 1003, 1007, 1006, 1024, 1011, 1013, 1022, 1015 };
const QStringList quoteTitles
    = { QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("现价"),
          QStringLiteral("涨幅"), QStringLiteral("涨跌"), QStringLiteral("成交量"),
          QStringLiteral("成交额"), QStringLiteral("换手"), QStringLiteral("总市值") };

// Returns the first count stocks of the market, or fewer if it has fewer. The clock is fixed, so
// the quotes do not depend on when the test runs.
QVector<SecQuote> marketQuotes(int count)
{
    const MarketClock clock { 20200813, 241 };
    QVector<SecQuote> quotes;
    for (const Fixtures::Security *security : Fixtures::market().stocks()) {
        if (quotes.size() == count)
            break;
        quotes.append(Fixtures::secQuote(*security, clock));
    }
    return quotes;
}

// The unit is chosen by absolute value, so a fall is shortened like a rise: 123456789 gives 1.23亿,
// -25000 gives -2.50万. The choice comes before rounding, so 9999.999 stays without a unit and
// prints as 10000.00.
QString amount(double value)
{
    if (std::abs(value) >= 1e8)
        return QString::number(value / 1e8, 'f', 2) + QStringLiteral("亿");
    if (std::abs(value) >= 1e4)
        return QString::number(value / 1e4, 'f', 2) + QStringLiteral("万");
    return QString::number(value, 'f', 2);
}

// A quote table model as the pages' subclasses make them: rows of quotes, a text and a colour
// per field id bound to the column.
class QuoteModel : public SimpleStockModel
{
public:
    QuoteModel(QVector<SecQuote> quotes, QObject *parent)
        : SimpleStockModel(parent)
        , m_quotes(std::move(quotes))
    { }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat table: items have no children, so any valid parent reports no rows.
        return parent.isValid() ? 0 : m_quotes.size();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Invalid or out-of-range indexes and roles not handled here go to the base class, which
        // keeps its own answers for them.
        if (!index.isValid() || index.row() >= m_quotes.size())
            return SimpleStockModel::data(index, role);
        const SecQuote &q = m_quotes.at(index.row());
        const int field = getColumnField(index.column());
        const CacheManager *cache = CacheManager::instance();
        if (role == Qt::DisplayRole) {
            switch (field) {
            case 1002:
                return q.sSecName;
            case 1003:
                // Drops the four characters in front of the code, so a ten-character value shows
                // its last six.
                return q.sDtSecCode.mid(4);
            case 1007:
                return QString::number(q.fNow, 'f', 2);
            case 1006:
                // With a previous close of 10.00 and a price of 10.50 this gives 0.50 * 100 /
                // 10.00 = 5.00%. The QString around the sum makes sure QVariant gets a real string
                // even where + yields a string builder expression.
                return QString(QString::number((q.fNow - q.fPreClose) * 100 / q.fPreClose, 'f', 2)
                    + QLatin1Char('%'));
            case 1024:
                return QString::number(q.fNow - q.fPreClose, 'f', 2);
            case 1011:
                // Small volumes are printed as whole numbers; amount() would add two decimals and
                // show 950 as 950.00.
                return q.lVolumn < 10000 ? QString::number(q.lVolumn) : amount(double(q.lVolumn));
            case 1013:
                return amount(q.fAmount);
            case 1022:
                // The value is a fraction, so 0.0123 shows as 1.23%.
                return QString(QString::number(q.fHSL * 100, 'f', 2) + QLatin1Char('%'));
            case 1015:
                return amount(q.fZSZ);
            default:
                return QVariant();
            }
        }
        if (role == Qt::ForegroundRole) {
            if (field == 1002)
                return QColor(cache->orangeTextColor);
            if (field == 1003 || field == 1011 || field == 1013 || field == 1022 || field == 1015)
                return QColor(cache->plainTextColor);
            // What is left are the price and the two change columns, coloured by direction. A
            // price equal to the previous close takes the plain colour.
            return QColor(q.fNow > q.fPreClose ? cache->upColor
                    : q.fNow < q.fPreClose     ? cache->downColor
                                               : cache->plainTextColor);
        }
        return SimpleStockModel::data(index, role);
    }

private:
    QVector<SecQuote> m_quotes;
};

// A cell painter as the pages install them: skin background, selection tint, the flash colour
// of a changed cell, the grid lines of the model's border style, then the text.
class QuotePainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The order of drawing matters, since each step covers the one before. The flash hides the
    // selection tint in a selected row, and lines and text come last so that neither fill wipes
    // them out.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        // The cast is unchecked: the index has to come straight from a SimpleStockModel. A proxy
        // model between table and model would break it.
        const auto *model = static_cast<const SimpleStockModel *>(index.model());
        const CacheManager *cache = CacheManager::instance();
        const QRect r = option.rect;
        painter->fillRect(r, QColor(cache->backgroundColor));
        if (option.state & QStyle::State_Selected) {
            QColor selection;
            SimpleStockTable::parseColorText(cache->selectionColor, &selection);
            painter->fillRect(r, selection);
        }
        bool flashing = false;
        // The model reports through the flag whether the cell is flashing at the moment; the
        // colour counts only when it is set.
        const QColor flash = model->flushIndex(index, &flashing);
        if (flashing)
            painter->fillRect(r, flash);
        painter->setPen(QColor(cache->borderColor));
        // Both lines lie on the last pixel row and column inside the cell, which is where
        // stockTable() samples them.
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        if (model->border() == SimpleStockTable::COLUMN_LINES)
            painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        QFont font;
        font.setPointSize(13);
        painter->setFont(font);
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        // The first two columns align left and the others right, matching the title offsets set in
        // styleTable().
        const bool left = index.column() < 2;
        painter->drawText(r.adjusted(10, 0, -10, 0),
            (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
            index.data(Qt::DisplayRole).toString());
    }
};

// Scaled to 7 by 10 pixels, the size stockTable() assumes when it searches the header for the
// arrow.
QImage sortArrow()
{
    return QImage(QStringLiteral(":/window/images/sort_desc@2x.png"))
        .scaled(7, 10, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Shared by the plain and the frozen table. The model gets its column count and field ids before
// the table sees it, because data() can only answer for columns that are bound to a field.
void styleTable(SimpleStockTable &table, QuoteModel *model)
{
    const CacheManager *cache = CacheManager::instance();
    model->setColumnCount(quoteFields.size());
    model->bindFields(quoteFields);
    table.setModel(model);
    // A view does not own its delegate, so the table is made its parent to have it deleted.
    table.setItemDelegate(new QuotePainter(&table));
    // QuotePainter draws the lines itself; Qt's own grid would add a second set that ignores the
    // border style.
    table.setShowGrid(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setVerticalSectionHeight(28);
    table.verticalHeader()->hide();
    table.setStyleSheet(QStringLiteral("QTableView{border:1px solid ") + cache->borderColor
        + QStringLiteral(";background-color:") + cache->backgroundColor + QStringLiteral("}"));
    SimpleStockHeaderView *header = table.horizontalHeader();
    header->setTitle(quoteTitles);
    header->setFixedHeight(30);
    QFont font;
    font.setPointSize(13);
    header->setFont(font);
    header->setFontColor(QColor(QStringLiteral("#d3d8df")));
    header->setBackgroundColor(QColor(cache->backgroundColor));
    header->setBorderColor(QColor(cache->borderColor));
    for (int c = 0; c < quoteTitles.size(); ++c) {
        if (c < 2)
            header->setOffset(c, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
        else
            header->setOffset(c, 10, 3, SimpleStockHeaderView::OFFSET_RIGHT);
        // The two left columns add up to 180 pixels, the overlay width frozenTable() expects. With
        // seven columns of 110 the total is 950, which fits the 1100 pixel table and overflows the
        // 520 pixel one.
        table.setColumnWidth(c, c < 2 ? 90 : 110);
    }
    // Sorted by change, descending: the arrow 5 pixels inside the right edge, the title left of it.
    header->addImage(3, sortArrow(), 5, 10, SimpleStockHeaderView::OFFSET_RIGHT);
    // Replaces the offset of 10 from the loop. The arrow takes 5 + 7 = 12 pixels from the right
    // edge, so 16 leaves a gap of 4 before the title.
    header->setOffset(3, 16, 3, SimpleStockHeaderView::OFFSET_RIGHT);
}

} // namespace

class tst_Screens : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stockTable_data();
    void stockTable();
    void frozenTable();
    void compactList();

private:
    QTemporaryDir m_home;
};

void tst_Screens::initTestCase()
{
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

void tst_Screens::stockTable_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("file");
    QTest::newRow("dark") << 1 << QStringLiteral("stocktable_dark.png");
    QTest::newRow("classic") << 2 << QStringLiteral("stocktable_classic.png");
}

void tst_Screens::stockTable()
{
    QFETCH(int, skin);
    QFETCH(QString, file);
    CacheManager *cache = CacheManager::instance();
    // Only 2 selects the classic skin; any other number gives the dark one. It has to be set
    // before the table is built, as styleTable() copies the colours into the header and the style
    // sheet.
    skin == 2 ? cache->setClassicStyle() : cache->setDeepStyle();

    SimpleStockTable table;
    auto *model = new QuoteModel(marketQuotes(20), &table);
    styleTable(table, model);
    table.resize(1100, 400);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Row 4 is kept apart from rows 1 and 3, whose pixels are checked, so the selection tint
    // cannot colour a sample.
    table.selectRow(4);
    // The pages flash the price cell red when a push raised it, green when it lowered it.
    table.flushIndex(1, 2, QColor(QStringLiteral("#31191D")), 1000);
    table.flushIndex(6, 2, QColor(QStringLiteral("#122a1e")), 1000);

    const QImage image = WidgetTest::grab(&table);
    WidgetTest::savePng(image, file);

    const QPoint viewport = table.viewport()->mapTo(&table, QPoint(0, 0));
    // visualRect() answers in viewport coordinates while the image covers the whole table, frame
    // and header included, hence the shift.
    const QRect flashed = table.visualRect(model->index(1, 2)).translated(viewport);
    // Three pixels in from the corner is clear of the text, which starts 10 pixels in, and of the
    // lines at the right and bottom.
    QVERIFY(WidgetTest::near(
        image.pixel(flashed.left() + 3, flashed.top() + 3), QColor(QStringLiteral("#31191D")), 3));
    const QRect notFlashed = table.visualRect(model->index(3, 2)).translated(viewport);
    QVERIFY(WidgetTest::near(image.pixel(notFlashed.left() + 3, notFlashed.top() + 3),
        QColor(cache->backgroundColor), 3));
    // Column lines at the right edge of every cell.
    QVERIFY(WidgetTest::near(
        image.pixel(flashed.right(), flashed.center().y()), QColor(cache->borderColor), 3));
    // The sort arrow: right side 5 pixels inside the right edge of the change column's section.
    SimpleStockHeaderView *header = table.horizontalHeader();
    const QPoint headerOrigin = header->mapTo(&table, QPoint(0, 0));
    // The -1 makes this the last pixel that belongs to the section, not the first one after it.
    const int sectionRight
        = headerOrigin.x() + header->sectionViewportPosition(3) + header->sectionSize(3) - 1;
    int arrow = 0;
    // Searches the 7 by 10 box where styleTable() placed the arrow. Of its 70 pixels more than 10
    // must come near the arrow's blue; the shape does not fill the box and smooth scaling blurs
    // its edges, so a full match cannot be asked for.
    for (int x = sectionRight - 5 - 7 + 1; x <= sectionRight - 5; ++x)
        for (int y = headerOrigin.y() + 10; y < headerOrigin.y() + 20; ++y)
            arrow += WidgetTest::near(image.pixel(x, y), QColor(QStringLiteral("#0096ff")), 60) ? 1
                                                                                                : 0;
    QVERIFY(arrow > 10);

    // Without column lines only the row lines remain.
    table.setBorder(SimpleStockTable::NO_COLUMN_LINES);
    const QImage noLines = WidgetTest::grab(&table);
    // Uses the cell that was never flashed, so plain background is the only right answer once the
    // line is gone.
    QVERIFY(WidgetTest::near(noLines.pixel(notFlashed.right(), notFlashed.center().y()),
        QColor(cache->backgroundColor), 3));
    // Waits for the flashes to run out before the table goes away, then puts the dark skin back,
    // because the CacheManager is shared with the tests that follow.
    QTRY_VERIFY_WITH_TIMEOUT(!model->isFlushTimerActive(), 60000);
    cache->setDeepStyle();
}

// Scrolls both ways, then checks that the overlay keeps its width and follows the vertical
// position of the main table. Thirty rows of 28 pixels make 840, enough to scroll by 100 in a
// table 360 high.
void tst_Screens::frozenTable()
{
    FrozenTable table;
    auto *model = new QuoteModel(marketQuotes(30), &table);
    styleTable(table, model);
    table.frozenColumns(2);
    table.resize(520, 360);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    table.verticalScrollBar()->setValue(100);
    table.selectRow(5);
    const QImage image = WidgetTest::grab(&table);
    WidgetTest::savePng(image, QStringLiteral("frozentable.png"));
    // Names stay at the left while the quote columns scrolled away.
    auto *overlay = table.frozenView();
    QCOMPARE(overlay->geometry().width(), 180);
    QVERIFY(table.horizontalScrollBar()->value() > 0);
    QCOMPARE(overlay->verticalScrollBar()->value(), 100);
    // The same row is taken from the overlay and from a column of the main table. Equal tops mean
    // that both halves of a row line up after scrolling.
    const QRect frozenCell = overlay->visualRect(model->index(6, 0));
    const QRect mainCell = table.visualRect(model->index(6, 5));
    QCOMPARE(frozenCell.top(), mainCell.top());
}

void tst_Screens::compactList()
{
    // Runs parallel to titles, eleven entries each. Column 4, used by the checks at the end, is
    // field 14 with the title 涨幅.
    const std::vector<int> fields = { -1, 1, 0, 5, 14, 7, 9, 36, 21, 22, 20 };
    const QStringList titles = { QString(), QStringLiteral("名称"), QStringLiteral("代码"),
        QStringLiteral("现价"), QStringLiteral("涨幅"), QStringLiteral("涨跌"),
        QStringLiteral("涨速"), QStringLiteral("换手"), QStringLiteral("成交量"),
        QStringLiteral("成交额"), QStringLiteral("总市值") };
    CompactStockListView view;
    view.setFieldList(fields);
    view.setColumnCount(int(fields.size()));
    view.setTitleList(titles);
    auto *header = new CompactStockHeaderView(Qt::Horizontal, &view);
    view.setHorizontalHeaderView(header);
    view.setCompactModel();
    view.setCompactSelectionModel();
    view.initHeader();
    view.setHeaders(titles);
    const QVector<SecQuote> quotes = marketQuotes(16);
    // The sixteen rows are added between beginUpdate() and endUpdate(), as one batch.
    view.beginUpdate(true);
    for (int i = 0; i < quotes.size(); ++i) {
        const SecQuote &q = quotes.at(i);
        auto *row = new CompactModel;
        row->seq = i + 1;
        row->name = q.sSecName;
        row->secCode = q.sDtSecCode;
        // Taken from fPrevClose, the same field the pushed price is computed from below, so the
        // expected percentage comes out exactly.
        row->preClose = q.fPrevClose;
        row->price = q.fNow;
        row->open = q.fOpen;
        row->high = q.fHigh;
        row->low = q.fLow;
        row->speed = q.stOtherData.fChgSpeed;
        row->turnover = q.fHSL;
        row->volume = float(q.lVolumn);
        row->amount = q.fAmount;
        row->totalValue = q.fZSZ;
        view.addItem(row);
    }
    view.endUpdate();
    view.verticalHeader()->setDefaultSectionSize(26);
    view.draw();
    for (int column = 7; column < int(fields.size()); ++column)
        view.setCompactColumnWidth(column, 110);
    view.resize(1080, 380);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The checks below look for the pushed quote at row 2, so they also require that this click
    // leaves the third quote in its place.
    view.clickSection(4);
    // A push raises the third row's price: the row shows it at once with the flash.
    SecQuote pushed = quotes.at(2);
    // The copy keeps the security's code and changes only price and time. A factor of 1.05 on the
    // previous close is a rise of 5%, the text expected at the end.
    pushed.fNow = pushed.fPrevClose * 1.05f;
    // The offset of eight hours is given explicitly, so the timestamp does not depend on the time
    // zone of the machine. The date matches the clock in marketQuotes().
    pushed.iTime = int(QDateTime(QDate(2020, 8, 13), QTime(14, 0), Qt::OffsetFromUTC, 8 * 3600)
                           .toSecsSinceEpoch());
    view.quotePushed(pushed);
    view.selectRow(5);
    const QImage image = WidgetTest::grab(&view);
    WidgetTest::savePng(image, QStringLiteral("compactlist.png"));
    const QRect flashed = view.visualRect(view.compactModel()->index(2, 4));
    const QPoint origin = view.viewport()->mapTo(&view, QPoint(0, 0));
    // Samples the 涨幅 cell, not the price cell: a raised price has to flash the figures derived
    // from it as well. Row 5 is the selected one, so no tint mixes in here.
    QVERIFY(WidgetTest::near(
        image.pixel(origin.x() + flashed.left() + 2, origin.y() + flashed.top() + 2),
        QColor(QStringLiteral("#31191D")), 4));
    // The cell's text travels inside a CompactItemData under Qt::UserRole, so it is read from
    // there and not from the display role.
    QCOMPARE(view.compactModel()->index(2, 4).data(Qt::UserRole).value<CompactItemData>().text,
        QStringLiteral("5.00%"));
}

QTEST_MAIN(tst_Screens)
#include "tst_screens.moc"
