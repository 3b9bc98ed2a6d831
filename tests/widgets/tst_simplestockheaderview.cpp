/*
 * Checks a table header that keeps titles, colours, placements, border masks and icons per section
 * in a model of its own and paints from it. Most tests build a Fixture, a shown table with
 * sections of 100 pixels, set the header up, grab it as an image and look for colours at computed
 * positions. Titles come first in each of them, because they create the sections the other setters
 * write to. A placement is stored under Qt::TextAlignmentRole, either as alignment flags or as a
 * QVector3D of x, y and the edge x is counted from.
 */
#include "common/testcase.h"
#include "core/constants.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockmodel.h"
#include "widgets/simplestocktable.h"
#include "widgettestsupport.h"

#include <QAbstractItemModelTester>
#include <QHoverEvent>
#include <QSignalSpy>
#include <QtTest>

using Viroz::SimpleStockHeaderView;
using Viroz::SimpleStockTable;

namespace {

// Gives the table three rows without any stock data, as these tests look at the header alone.
class RowsModel : public Viroz::SimpleStockModel
{
public:
    using SimpleStockModel::SimpleStockModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Cells of a table have no children, so a valid parent has to answer 0.
        return parent.isValid() ? 0 : 3;
    }
};

// A table whose header has `columns` sections of 100 pixels and is 30 pixels high.
struct Fixture
{
    // The column count is set before the model is attached, so the header has its sections when
    // they are resized. The pixel positions in the tests rest on this geometry: section s covers x
    // from 100 * s to 100 * s + 99, unless a test resizes it.
    explicit Fixture(int columns = 3)
    {
        model = new RowsModel(&table);
        model->setColumnCount(columns);
        table.setModel(model);
        // Leaves the full width to the columns, so that no section is pushed out of the grabbed
        // header.
        table.verticalHeader()->hide();
        header = table.horizontalHeader();
        header->setFixedHeight(30);
        header->setDefaultSectionSize(100);
        for (int c = 0; c < columns; ++c)
            header->resizeSection(c, 100);
        // The 20 pixels beyond the sections keep the last right edge inside the image.
        table.resize(columns * 100 + 20, 200);
        table.show();
    }
    QImage render() { return WidgetTest::grab(header); }

    // The table owns the model through its parent and the header as its own part. The two pointers
    // below are for access and are not deleted.
    SimpleStockTable table;
    RowsModel *model = nullptr;
    SimpleStockHeaderView *header = nullptr;
};

// A solid green block, 6 pixels wide and 8 high, in a colour no title or border here uses. Added
// at 9, 9 from the right in a section ending at x = 199, it covers x 185 to 190 and y 9 to 16.
QImage arrowIcon()
{
    QImage icon(6, 8, QImage::Format_ARGB32);
    icon.fill(QColor(0, 255, 0));
    return icon;
}

// Pixels of the title colour in columns [x0, x1) of the image.
int textPixels(const QImage &image, int x0, int x1, const QColor &color)
{
    int count = 0;
    // The range is clamped to the image, so a section that reaches past it counts as empty there
    // instead of reading invalid pixels.
    for (int x = qMax(0, x0); x < qMin(image.width(), x1); ++x)
        for (int y = 0; y < image.height(); ++y)
            count += WidgetTest::near(image.pixel(x, y), color, 60) ? 1 : 0;
    return count;
}

} // namespace

class tst_SimpleStockHeaderView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newView();
    void settersNeedTitles();
    void titlesResetPlacement();
    void offset_data();
    void offset();
    void images();
    void adjustWidth();
    void paintsBackgroundBordersAndIcon();
    void borderMasks_data();
    void borderMasks();
    void titlePlacement();
    void centredAndOffsetTitlesShareALine_data();
    void centredAndOffsetTitlesShareALine();
    void rightOffsetTitleEndsAtItsOffset_data();
    void rightOffsetTitleEndsAtItsOffset();
    void titlesClearIcons_data();
    void titlesClearIcons();
    void sectionWithoutTitle();
    void hover();
    void storeModelTester();

private:
    QTemporaryDir m_home;
};

void tst_SimpleStockHeaderView::initTestCase()
{
    // Without a directory the function returns here, before the cache is set up on it.
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

// A header on its own, without table or titles, has no columns yet still answers with defaults.
// Role 258 holds the border mask, and the background colour of section 0 is available although
// that section does not exist.
void tst_SimpleStockHeaderView::newView()
{
    SimpleStockHeaderView header(Qt::Horizontal);
    QCOMPARE(header.columnCount(), 0);
    QCOMPARE(header.borderColor(), QColor(Qt::black));
    QCOMPARE(header.headerModel()->headerData(0, Qt::Horizontal, 258).toInt(), 0x11111111);
    QVERIFY(header.sectionsClickable());
    QCOMPARE(header.backgroudColor(0), QColor(QStringLiteral("#080b12")));
}

// Colours are stored per titled section. Before setTitle there is none, so the first setFontColor
// is lost and has to be repeated afterwards. Section 3 lies past the three titles and has no
// colour.
void tst_SimpleStockHeaderView::settersNeedTitles()
{
    SimpleStockHeaderView header(Qt::Horizontal);
    header.setFontColor(Qt::red);
    QVERIFY(!header.fontColor(0).isValid());
    header.setTitle({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    header.setFontColor(Qt::red);
    header.setBackgroundColor(Qt::blue);
    for (int s = 0; s < 3; ++s) {
        QCOMPARE(header.fontColor(s), QColor(Qt::red));
        QCOMPARE(header.backgroudColor(s), QColor(Qt::blue));
    }
    QVERIFY(!header.fontColor(3).isValid());
    header.setBorderColor(QStringLiteral("#ff0000")); // names change nothing
    QCOMPARE(header.borderColor(), QColor(Qt::black));
}

void tst_SimpleStockHeaderView::titlesResetPlacement()
{
    SimpleStockHeaderView header(Qt::Horizontal);
    header.setTitle({ QStringLiteral("a"), QStringLiteral("b") });
    header.setOffset(1, 10, 5, SimpleStockHeaderView::OFFSET_RIGHT);
    header.setOffset(5, 10, 5, SimpleStockHeaderView::OFFSET_RIGHT); // out of range
    // The placement comes back as x, y and edge, with 1 for OFFSET_RIGHT.
    QCOMPARE(header.offset(1), QVector3D(10, 5, 1));
    // New titles discard the placement of the old ones, and the default returns: 129 is
    // Qt::AlignLeft (1) plus Qt::AlignVCenter (128). Code that changes the titles therefore has to
    // call setOffset again.
    header.setTitle({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    QCOMPARE(
        header.headerModel()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
    QCOMPARE(header.title().size(), 3);
}

// The expected x is where the title starts in a section of 100 pixels. For a title 40 wide,
// centring gives (100 - 40) / 2 = 30 and right alignment gives 60. If both flags are set, right
// wins. A value that is neither flags nor a vector counts as 0.
void tst_SimpleStockHeaderView::offset_data()
{
    QTest::addColumn<QVariant>("placement");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("direction");
    const int tw = QFontMetrics(QFont()).boundingRect(QStringLiteral("涨跌幅")).width();
    QTest::newRow("centred") << QVariant(int(Qt::AlignCenter)) << (100 - tw) / 2 << 0;
    QTest::newRow("right") << QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) << 100 - tw << 0;
    QTest::newRow("right over centre")
        << QVariant(int(Qt::AlignRight | Qt::AlignHCenter)) << 100 - tw << 0;
    QTest::newRow("left") << QVariant(int(Qt::AlignLeft)) << 0 << 0;
    // A vector is handed back unchanged, and the test's own conversion to int turns 14.7 into 14.
    QTest::newRow("vector") << QVariant(QVector3D(14.7f, 3, 1)) << 14 << 1;
    QTest::newRow("no placement") << QVariant(QStringLiteral("x")) << 0 << 0;
}

void tst_SimpleStockHeaderView::offset()
{
    QFETCH(QVariant, placement);
    QFETCH(int, x);
    QFETCH(int, direction);
    Fixture f(1);
    f.header->setTitle({ QStringLiteral("涨跌幅") });
    // Written into the header model directly, since setOffset takes no arbitrary QVariant such as
    // the string in the last row.
    f.header->headerModel()->setHeaderData(0, Qt::Horizontal, placement, Qt::TextAlignmentRole);
    const QVector3D o = f.header->offset(0);
    QCOMPARE(int(o.x()), x);
    QCOMPARE(int(o.z()), direction);
}

// Icons are kept per section under a key made of x, y and edge, such as "9,9,1". A second icon at
// the same place thus replaces the first, and the section still holds one. An icon with a negative
// x or y is not stored.
void tst_SimpleStockHeaderView::images()
{
    SimpleStockHeaderView header(Qt::Horizontal);
    header.setTitle({ QStringLiteral("a"), QStringLiteral("b") });
    header.addImage(0, arrowIcon(), -1, 3, SimpleStockHeaderView::OFFSET_LEFT);
    header.addImage(0, arrowIcon(), 3, -1, SimpleStockHeaderView::OFFSET_LEFT);
    header.addImage(2, arrowIcon(), 3, 3, SimpleStockHeaderView::OFFSET_LEFT);
    QVERIFY(header.headerModel()->images(0).isEmpty());
    QImage second(4, 4, QImage::Format_ARGB32);
    second.fill(Qt::red);
    header.addImage(1, arrowIcon(), 9, 9, SimpleStockHeaderView::OFFSET_RIGHT);
    header.addImage(1, second, 9, 9, SimpleStockHeaderView::OFFSET_RIGHT);
    QCOMPARE(header.headerModel()->images(1).size(), 1);
    QCOMPARE(header.headerModel()->images(1).value(QStringLiteral("9,9,1")), second);
    header.clearImage(1);
    QVERIFY(header.headerModel()->images(1).isEmpty());
}

void tst_SimpleStockHeaderView::adjustWidth()
{
    Fixture f(2);
    f.header->setTitle({ QStringLiteral("一个很长很长的标题"), QStringLiteral("短") });
    f.header->resizeSection(0, 50);
    // A section without an offset answers with its present width, 50, however long its title is.
    // With an offset from the left the answer is the offset plus the title's width, though section
    // 1 is 100 pixels wide.
    QCOMPARE(f.header->getAdjustWidth(0), 50);
    f.header->setOffset(1, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
    const int tw = QFontMetrics(QFont()).boundingRect(QStringLiteral("短")).width();
    QCOMPARE(f.header->getAdjustWidth(1), 10 + tw);
}

void tst_SimpleStockHeaderView::paintsBackgroundBordersAndIcon()
{
    Fixture f(3);
    // Empty titles still create the three sections but draw no text, so what shows is background,
    // lines and icon.
    f.header->setTitle({ QString(), QString(), QString() });
    const QColor background(QStringLiteral("#202830"));
    f.header->setBackgroundColor(background);
    f.header->setBorderColor(Qt::red);
    f.header->addImage(1, arrowIcon(), 9, 9, SimpleStockHeaderView::OFFSET_RIGHT);
    const QImage image = f.render();
    QVERIFY(WidgetTest::near(image.pixel(50, 15), background));
    // Top line, the right edge of every section, the header's left edge.
    QVERIFY(WidgetTest::near(image.pixel(50, 0), Qt::red));
    QVERIFY(WidgetTest::near(image.pixel(99, 15), Qt::red));
    QVERIFY(WidgetTest::near(image.pixel(199, 15), Qt::red));
    QVERIFY(WidgetTest::near(image.pixel(0, 15), Qt::red));
    // The first column of section 1 is plain background: a section draws its right edge, and just
    // the header as a whole has a left one.
    QVERIFY(WidgetTest::near(image.pixel(100, 15), background));
    // The icon's right side 9 pixels inside the section's right edge, its top 9 pixels down.
    QVERIFY(WidgetTest::near(image.pixel(190, 9), QColor(0, 255, 0)));
    // From (190, 9) the icon reaches left to 185 and down to 16. The three points below lie one
    // pixel outside it, to the right, to the left and above.
    QVERIFY(WidgetTest::near(image.pixel(185, 16), QColor(0, 255, 0)));
    QVERIFY(WidgetTest::near(image.pixel(191, 9), background));
    QVERIFY(WidgetTest::near(image.pixel(184, 9), background));
    QVERIFY(WidgetTest::near(image.pixel(190, 8), background));
}

void tst_SimpleStockHeaderView::borderMasks_data()
{
    QTest::addColumn<int>("sides"); // -1 showBorder(false), 1 showBorder(true), 0 four false
    QTest::addColumn<bool>("lines");
    QTest::newRow("shown") << 1 << true;
    QTest::newRow("hidden") << -1 << false;
    QTest::newRow("four sides off store 0, which still draws") << 0 << true;
}

// The two forms of showBorder differ. The one with a single flag switches the lines on and off.
// The one with four flags stores a mask, and with four times false that mask is 0 and the lines
// are still drawn, which is why the other tests hide them with showBorder(false).
void tst_SimpleStockHeaderView::borderMasks()
{
    QFETCH(int, sides);
    QFETCH(bool, lines);
    Fixture f(2);
    f.header->setTitle({ QString(), QString() });
    f.header->setBorderColor(Qt::red);
    if (sides == 0) {
        f.header->showBorder(false, false, false, false);
        QCOMPARE(f.header->headerModel()->headerData(0, Qt::Horizontal, 258).toInt(), 0);
    } else {
        // The row value 1 becomes true and -1 becomes false.
        f.header->showBorder(sides > 0);
    }
    const QImage image = f.render();
    QCOMPARE(WidgetTest::near(image.pixel(99, 15), Qt::red), lines);
    QCOMPARE(WidgetTest::near(image.pixel(50, 0), Qt::red), lines);
}

void tst_SimpleStockHeaderView::titlePlacement()
{
    Fixture f(3);
    const QColor text(Qt::white);
    f.header->setTitle({ QStringLiteral("名称"), QStringLiteral("现价"), QStringLiteral("涨幅") });
    f.header->setFontColor(text);
    f.header->showBorder(false);
    // With OFFSET_LEFT, x is the distance from the section's left edge to the start of the title;
    // with OFFSET_RIGHT, it is the distance from the right edge to its end.
    f.header->setOffset(0, 30, 3, SimpleStockHeaderView::OFFSET_LEFT);
    f.header->setOffset(1, 10, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    // This overload stores alignment flags in place of a vector and replaces any earlier offset of
    // the section.
    f.header->setOffset(2, Qt::AlignRight | Qt::AlignVCenter);
    const QImage image = f.render();
    WidgetTest::savePng(image, QStringLiteral("header_titles.png"));
    // Section 0: starts 30 pixels in.
    QCOMPARE(textPixels(image, 0, 29, text), 0);
    QVERIFY(textPixels(image, 30, 70, text) > 10);
    // Section 1: ends 10 pixels inside its right edge (199).
    QCOMPARE(textPixels(image, 191, 200, text), 0);
    QVERIFY(textPixels(image, 160, 190, text) > 10);
    // Section 2: right-aligned in the whole section.
    QVERIFY(textPixels(image, 280, 300, text) > 10);
    QCOMPARE(textPixels(image, 200, 240, text), 0);
}

void tst_SimpleStockHeaderView::centredAndOffsetTitlesShareALine_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pixels");
    // Twelve combinations. The odd height matters because centring then meets half pixels: a
    // 12-pixel text in 25 rows leaves 13, or 6.5 above and below, and both ways of placing have to
    // round it alike.
    for (int height : { 24, 25, 30 }) {
        for (int pixels : { 12, 13, 14, 16 })
            QTest::addRow("%d high, %d-pixel text", height, pixels) << height << pixels;
    }
}

// A header whose titles are placed partly by offset and partly centred (the watch list's 短线
// and 中长线 among the others) shows them on one line.
void tst_SimpleStockHeaderView::centredAndOffsetTitlesShareALine()
{
    QFETCH(int, height);
    QFETCH(int, pixels);
    Fixture f(4);
    f.header->setFixedHeight(height);
    QFont font;
    font.setPixelSize(pixels);
    const QColor text(Qt::white);
    const QString title = QStringLiteral("短线");
    // The same title in each section, so the glyphs fill the same rows and can be compared
    // exactly, without a tolerance.
    f.header->setTitle({ title, title, title, title });
    f.header->setFont(font);
    f.header->setFontColor(text);
    f.header->showBorder(false);
    // Sections 0 and 1 are placed by offset, sections 2 and 3 by flags. Section 0 is the one the
    // others are measured against.
    f.header->setOffset(0, 10, 3, SimpleStockHeaderView::OFFSET_LEFT);
    f.header->setOffset(1, 10, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    f.header->setOffset(2, Qt::AlignHCenter | Qt::AlignVCenter);
    f.header->setOffset(3, Qt::AlignCenter);
    const QImage image = f.render();
    WidgetTest::savePng(image, QStringLiteral("header_line_%1_%2.png").arg(height).arg(pixels));
    // The first and last rows holding title pixels, per section.
    QList<QPair<int, int>> rows;
    for (int section = 0; section < 4; ++section) {
        int first = -1;
        int last = -1;
        // Goes down row by row and leaves a row at its first title pixel: the first such row is
        // kept, and the last one is overwritten until none follows.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 100 * section; x < 100 * section + 100; ++x) {
                if (WidgetTest::near(image.pixel(x, y), text, 60)) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
            }
        }
        // A section without any title pixel would give (-1, -1), and four such sections would
        // compare as equal, so each has to show something first.
        QVERIFY2(first >= 0, qPrintable(QString::number(section)));
        rows.append({ first, last });
    }
    for (int section = 1; section < 4; ++section) {
        QVERIFY2(rows.at(section) == rows.at(0),
            qPrintable(QStringLiteral("section %1 from %2 to %3, section 0 from %4 to %5")
                           .arg(section)
                           .arg(rows.at(section).first)
                           .arg(rows.at(section).second)
                           .arg(rows.at(0).first)
                           .arg(rows.at(0).second)));
    }
}

void tst_SimpleStockHeaderView::rightOffsetTitleEndsAtItsOffset_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("title");
    // The two rows differ in face and script, and so in how far the title reaches. Measuring it in
    // a face other than the one drawn would move its end off the offset.
    QTest::newRow("serif header font")
        << QStringLiteral("DejaVu Serif") << QStringLiteral("Turnover 20日");
    QTest::newRow("default header font") << QString() << QStringLiteral("成交额占流通比");
}

// A title placed from the right edge ends that many pixels inside it, whatever face the header
// was given: it is measured in the face it is drawn in.
void tst_SimpleStockHeaderView::rightOffsetTitleEndsAtItsOffset()
{
    QFETCH(QString, family);
    QFETCH(QString, title);
    Fixture f(3);
    const QColor text(Qt::white);
    f.header->setTitle({ QString(), title, QString() });
    // Twice the usual width, to give the 13-point title room to the left of its offset.
    f.header->resizeSection(1, 200);
    QFont font;
    // An empty family keeps the application's default face.
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(13);
    f.header->setFont(font);
    f.header->setFontColor(text);
    f.header->showBorder(false);
    f.header->setOffset(1, 10, 3, SimpleStockHeaderView::OFFSET_RIGHT);
    const QImage image = f.render();
    // Section 1 spans 100 to 299: the title's last lit column is at most 289, and close to it.
    QCOMPARE(textPixels(image, 290, 300, text), 0);
    QVERIFY(textPixels(image, 286, 290, text) > 0);
}

// A title never runs under an icon of its section (the sort arrow): it moves off it, and where
// the section has no room for both it is shortened; a title clear of the icon stays where its
// placement puts it.
void tst_SimpleStockHeaderView::titlesClearIcons_data()
{
    QTest::addColumn<QVariant>("placement");
    QTest::addColumn<int>("extra"); // section width less the title's width
    QTest::addColumn<bool>("moves");
    // These build what setOffset stores: the third component is 1 for an x counted from the right
    // edge and 0 for one from the left.
    const auto right = [](int x) { return QVariant(QVector3D(x, 3, 1)); };
    const auto left = [](int x) { return QVariant(QVector3D(x, 3, 0)); };
    // The arrow takes 9 + 6 = 15 pixels at the right end of the section, so a title moves if less
    // than that is free to its right. Centred with 20 to spare it has 10 on each side, which is
    // too little.
    QTest::newRow("centred in a narrow section") << QVariant(int(Qt::AlignCenter)) << 20 << true;
    QTest::newRow("right-aligned")
        << QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) << 40 << true;
    QTest::newRow("from the right, under the arrow") << right(5) << 40 << true;
    // The title starts at 10 and ends 10 pixels before the right edge, 5 too far.
    QTest::newRow("from the left, to the arrow") << left(10) << 20 << true;
    // Here the section is just as wide as the title, and with 15 pixels gone to the arrow it has
    // to be shortened.
    QTest::newRow("no room for the whole title") << left(10) << 0 << true;
    // Ending 30 pixels inside the edge leaves 15 between title and arrow. In the row after this
    // one, centring with 80 to spare leaves 40 on the right, so both stay in place.
    QTest::newRow("clear of the arrow") << right(30) << 70 << false;
    QTest::newRow("centred in a wide section") << QVariant(int(Qt::AlignCenter)) << 80 << false;
}

void tst_SimpleStockHeaderView::titlesClearIcons()
{
    QFETCH(QVariant, placement);
    QFETCH(int, extra);
    QFETCH(bool, moves);
    const QString title = QStringLiteral("入选后涨幅");
    QFont font;
    // The test sets no font on the header, so the width is measured in the family the header is
    // expected to use by itself.
    font.setFamily(Viroz::FONT_FAMILY_REGULAR);
    const int width = QFontMetrics(font).horizontalAdvance(title) + extra;
    const QColor text(Qt::white);
    // Each call builds a fresh table, so the two images differ by the arrow and by what the header
    // does because of it.
    const auto render = [&](bool arrow) {
        Fixture f(3);
        f.header->setTitle({ QString(), title, QString() });
        f.header->resizeSection(1, width);
        f.header->setFontColor(text);
        f.header->showBorder(false);
        f.header->headerModel()->setHeaderData(1, Qt::Horizontal, placement, Qt::TextAlignmentRole);
        if (arrow)
            f.header->addImage(1, arrowIcon(), 9, 9, SimpleStockHeaderView::OFFSET_RIGHT);
        return f.render();
    };
    const QImage image = render(true);
    const QImage bare = render(false);
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    // Makes a file name of the row's name, replacing each run of other characters with one dash:
    // "from the right, under the arrow" becomes from-the-right-under-the-arrow.
    tag.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("-"));
    WidgetTest::savePng(image, QStringLiteral("header_arrow_%1.png").arg(tag));
    // The arrow's first column. For a section 120 wide, which covers 100 to 219, it is 100 + 120 -
    // 9 - 6 = 205, and the arrow reaches to 210.
    const int arrowLeft = 100 + width - 9 - arrowIcon().width();
    // Row 12 is within the arrow's rows 9 to 16. This proves that the arrow was painted, without
    // which the checks for overlap would mean nothing.
    QVERIFY(WidgetTest::near(image.pixel(arrowLeft, 12), QColor(0, 255, 0)));
    // Nothing of the title from a pixel before the arrow on, nor in the section before.
    QCOMPARE(textPixels(image, arrowLeft - 1, 100 + width, text), 0);
    QCOMPARE(textPixels(image, 0, 100, text), 0);
    QVERIFY(textPixels(image, 100, arrowLeft, text) > 20);
    // Where the arrow leaves the title alone, it is drawn as without the arrow.
    QCOMPARE(
        image.copy(0, 0, arrowLeft, image.height()) == bare.copy(0, 0, arrowLeft, image.height()),
        !moves);
}

void tst_SimpleStockHeaderView::sectionWithoutTitle()
{
    // Four sections but three titles. The last one is still painted, with background and right
    // edge, and shows no text.
    Fixture f(4);
    f.header->setTitle({ QStringLiteral("名称"), QStringLiteral("现价"), QStringLiteral("涨幅") });
    f.header->setFontColor(Qt::white);
    f.header->setBorderColor(Qt::red);
    // The section without a title gets its background and placement through the header model, not
    // through the header's setters.
    f.header->headerModel()->setHeaderData(3, Qt::Horizontal, QColor(Qt::blue), Qt::BackgroundRole);
    f.header->headerModel()->setHeaderData(
        3, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    const QImage image = f.render();
    QVERIFY(WidgetTest::near(image.pixel(350, 15), Qt::blue));
    QVERIFY(WidgetTest::near(image.pixel(399, 15), Qt::red));
    QCOMPARE(textPixels(image, 301, 399, Qt::white), 0);
}

void tst_SimpleStockHeaderView::hover()
{
    Fixture f(3);
    f.header->setTitle({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    const QImage icon = arrowIcon();
    f.header->addImage(1, icon, 9, 9, SimpleStockHeaderView::OFFSET_RIGHT);
    QSignalSpy enter(f.header, &SimpleStockHeaderView::sectionHoverEnter);
    QSignalSpy leave(f.header, &SimpleStockHeaderView::sectionHoverLeave);
    QSignalSpy imageEnter(f.header, &SimpleStockHeaderView::imageHoverEnter);
    QSignalSpy imageLeave(f.header, &SimpleStockHeaderView::imageHoverLeave);

    // Sends a hover event to the header itself, in its own coordinates. sendEvent returns after
    // the event was handled, so the spies can be read at once.
    auto send = [&](QEvent::Type type, QPoint pos) {
        QHoverEvent event(type, pos, QPoint(-1, -1));
        QCoreApplication::sendEvent(f.header, &event);
    };
    // The three sections end at x = 299.
    send(QEvent::HoverEnter, QPoint(500, 10)); // over no section
    QCOMPARE(enter.count(), 0);

    send(QEvent::HoverEnter, QPoint(120, 10));
    QCOMPARE(enter.count(), 1);
    QCOMPARE(enter.at(0).at(0).toInt(), 1);
    send(QEvent::HoverEnter, QPoint(121, 10)); // entered again: the icon is listed once
    send(QEvent::HoverMove, QPoint(187, 12)); // inside (185..190, 9..16)
    QCOMPARE(imageEnter.count(), 1);
    QCOMPARE(imageEnter.at(0).at(0).toInt(), 1);
    // The third argument is the position of the latest HoverEnter, (121, 10), and not the (187,
    // 12) at which the pointer met the icon.
    QCOMPARE(imageEnter.at(0).at(2).toPoint(), QPoint(121, 10));
    // Moving on within the icon does not report it again; that takes leaving it first.
    send(QEvent::HoverMove, QPoint(188, 13));
    QCOMPARE(imageEnter.count(), 1);
    send(QEvent::HoverMove, QPoint(170, 13));
    QCOMPARE(imageLeave.count(), 1);
    send(QEvent::HoverLeave, QPoint(170, 13));
    QCOMPARE(leave.count(), 1);
    // The icons are listed when a section is entered and dropped when the header is left. A move
    // with no HoverEnter before it therefore finds nothing, even right over the icon.
    send(QEvent::HoverMove, QPoint(187, 12)); // list emptied
    QCOMPARE(imageEnter.count(), 1);
}

// The store can be read in two ways: what setHeaderData writes for a section is also found by
// data() in row 0 of that column, under the same role. Without a role, data() gives the title.
void tst_SimpleStockHeaderView::storeModelTester()
{
    Viroz::SimpleStockHeaderModel store;
    QAbstractItemModelTester tester(&store, QAbstractItemModelTester::FailureReportingMode::QtTest);
    store.setTitles({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    store.setHeaderData(1, Qt::Horizontal, 42, 259);
    QCOMPARE(store.data(store.index(0, 1), 259).toInt(), 42);
    QCOMPARE(store.data(store.index(0, 1)).toString(), QStringLiteral("b"));
    // Values belong to columns, so writing for a row is refused, while reading a vertical header
    // gives the row number counted from one.
    QVERIFY(!store.setHeaderData(1, Qt::Vertical, 1, 259));
    QCOMPARE(store.headerData(2, Qt::Vertical).toInt(), 3);
    // Shrinks the store from three columns to one with the tester still attached, which checks the
    // signals for that change as well.
    store.setTitles({ QStringLiteral("a") });
    QCOMPARE(store.columnCount(), 1);
}

// Supplies main() with an application object for the widgets; the moc code of the class above
// comes in with the include that follows.
QTEST_MAIN(tst_SimpleStockHeaderView)
#include "tst_simplestockheaderview.moc"
