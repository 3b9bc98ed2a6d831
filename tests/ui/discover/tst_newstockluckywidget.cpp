// The IPO lottery pop-up: its texts and where they go, its background and border, dragging and
// closing.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "painttesting.h"
#include "ui/charts/boxtesting.h"
#include "ui/discover/newstockluckywidget.h"

#include <QPushButton>
#include <QtTest>

using namespace Viroz;
using PaintTesting::findText;
using PaintTesting::recordTexts;

namespace {

// Builds one result line for the pop-up: the label without its colon, which the widget adds when
// drawing, and the numbers as one text parted by commas.
SignInModel line(const QString &label, const QString &numbers)
{
    SignInModel model;
    model.lastfigure = label;
    model.lotnum = numbers;
    return model;
}

// The same font as the widget draws the name in, bold and 18 pixels. The expected places below are
// measured with it, so it has to change together with the widget's.
QFont nameFont()
{
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPixelSize(18);
    return font;
}

} // namespace

// The tests of texts record what the widget draws and compare strings, places, fonts and pens. The
// background test reads real pixels instead, and the tests of dragging and closing put the pop-up
// on a shown page and send it mouse events.
class tst_NewStockLuckyWidget : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // The colours expected below belong to this skin, so it is set once before all tests.
    void initTestCase() { CacheManager::instance()->setDeepStyle(); }

    void shownTexts_data();
    void shownTexts();
    void placesAndColours();
    void stackedBlocks();
    void backgroundAndBorder();
    void dragging();
    void closeButton();
};

// Each comma gets a space after it and no part is dropped, so an empty part still shows as a gap
// between two commas. A single number and an empty text come back as they are.
void tst_NewStockLuckyWidget::shownTexts_data()
{
    QTest::addColumn<QString>("lotnum");
    QTest::addColumn<QString>("numbers");
    QTest::newRow("three") << "123,456,789"
                           << "123, 456, 789";
    QTest::newRow("empty part kept") << "1,2,,3"
                                     << "1, 2, , 3";
    QTest::newRow("one") << "12345"
                         << "12345";
    QTest::newRow("nothing") << ""
                             << "";
}

void tst_NewStockLuckyWidget::shownTexts()
{
    QFETCH(QString, lotnum);
    QTEST(NewStockLuckyWidget::numbersText(lotnum), "numbers");
    QCOMPARE(
        NewStockLuckyWidget::shownCode(QStringLiteral("0101600000")), QStringLiteral("600000"));
    // The first four characters are cut only when something follows them; a text of just those
    // four stays whole and does not become empty.
    QCOMPARE(NewStockLuckyWidget::shownCode(QStringLiteral("0101")), QStringLiteral("0101"));
}

// Name large in gold at (30, 40), the code after it, the title below; with no lines only these.
void tst_NewStockLuckyWidget::placesAndColours()
{
    NewStockLuckyWidget widget;
    widget.resize(450, 450);
    widget.setCodeAndName(QStringLiteral("华远科技"), QStringLiteral("0107688001"));
    const QVector<RecordedOp> texts = recordTexts(widget);
    // Without setData() there are no blocks, so exactly the name, the code and the title are
    // drawn.
    QCOMPARE(texts.size(), 3);
    const QFontMetrics metrics(nameFont());
    const QRect nameRect = metrics.boundingRect(QStringLiteral("华远科技"));
    const RecordedOp name = findText(texts, QStringLiteral("华远科技"));
    // The points are recorded half a pixel further in both directions than the whole-pixel places,
    // so (30, 40) is expected as (30.5, 40.5). The other places in these tests follow the same
    // rule.
    QCOMPARE(name.point, QPointF(30.5, 40.5));
    QCOMPARE(name.pen.color().name(), QStringLiteral("#d18f22"));
    QCOMPARE(name.font.pixelSize(), 18);
    QVERIFY(name.font.bold());
    const RecordedOp code = findText(texts, QStringLiteral("688001"));
    // The code starts 50 pixels plus the name's measured width from the left, so it moves along
    // with a longer name.
    QCOMPARE(code.point, QPointF(nameRect.width() + 50.5, 40.5));
    QCOMPARE(code.pen.color().name(), QStringLiteral("#d3d8df"));
    QCOMPARE(code.font.pixelSize(), 13);
    QCOMPARE(findText(texts, QStringLiteral("网上定价发行摇号结果：")).point,
        QPointF(30.5, nameRect.height() + 60.5));
}

// Each block starts 10 pixels plus the blocks above it lower; the numbers are measured as they are
// drawn, in their font and at the width they wrap at.
void tst_NewStockLuckyWidget::stackedBlocks()
{
    NewStockLuckyWidget widget;
    widget.resize(450, 450);
    widget.setCodeAndName(QStringLiteral("华远科技"), QStringLiteral("0107688001"));
    const QString longLine
        = QStringLiteral("1234567,2234567,3234567,4234567,5234567,6234567,7234567");
    widget.setData({ line(QStringLiteral("末“四”位数"), QStringLiteral("1234,6234")),
        line(QStringLiteral("末“七”位数"), longLine),
        line(QStringLiteral("末“五”位数"), QStringLiteral("12345")) });
    const QVector<RecordedOp> texts = recordTexts(widget);
    const QFontMetrics metrics(nameFont());
    QFont numberFont;
    numberFont.setPixelSize(13);
    // Measures the numbers as they are shown, with the added spaces, because these change where
    // the lines wrap. The width of the rectangle sets the wrapping; its x and y do not change the
    // height.
    auto blockHeight = [&](const QString &lotnum) {
        return QFontMetrics(numberFont)
            .boundingRect(QRect(30, 0, NewStockLuckyWidget::kNumbersWidth, 100),
                Qt::AlignLeft | Qt::TextWordWrap, NewStockLuckyWidget::numbersText(lotnum))
            .height();
    };
    const int first = blockHeight(QStringLiteral("1234,6234"));
    const int second = blockHeight(longLine);
    // The long line must really wrap to more than one row, otherwise the third block would not
    // show that a taller block pushes the next one further down.
    QVERIFY(second > first);
    // With heights of, say, 16 and 32 the three labels would stand at 120.5, 16 + 130.5 = 146.5
    // and 16 + 32 + 140.5 = 188.5.
    QCOMPARE(findText(texts, QStringLiteral("末“四”位数：")).point, QPointF(30.5, 120.5));
    QCOMPARE(findText(texts, QStringLiteral("末“七”位数：")).point, QPointF(30.5, first + 130.5));
    QCOMPARE(findText(texts, QStringLiteral("末“五”位数：")).point,
        QPointF(30.5, first + second + 140.5));
    // The numbers stand right of the label, measured in the name's font, and stay inside.
    const RecordedOp numbers = findText(texts, QStringLiteral("1234, 6234"));
    QCOMPARE(numbers.point.x(), metrics.boundingRect(QStringLiteral("末“四”位数")).width() + 35.5);
    // Only the texts beginning with 1 or 2 are numbers here; labels, name, title and code begin
    // otherwise. Each must end inside the widget's 450 pixels.
    for (const RecordedOp &op : texts) {
        if (op.text.startsWith(QLatin1Char('1')) || op.text.startsWith(QLatin1Char('2')))
            QVERIFY2(op.point.x() + QFontMetrics(op.font).horizontalAdvance(op.text) < 450,
                qPrintable(op.text));
    }
}

void tst_NewStockLuckyWidget::backgroundAndBorder()
{
    QWidget page;
    page.resize(800, 700);
    page.setStyleSheet(QStringLiteral("background-color:#080B12"));
    // The page owns the pop-up and deletes it when the page goes out of scope at the end of the
    // test.
    auto *widget = new NewStockLuckyWidget(&page);
    widget->setGeometry(175, 120, 450, 450);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QImage image = page.grab().toImage();
    // The picture is of the whole page, so the pop-up's place (175, 120) is added to each point
    // inside it. This point is well away from the border and the texts at the top.
    QCOMPARE(image.pixelColor(175 + 200, 120 + 400), QColor(QStringLiteral("#252b33")));
    QVERIFY(BoxTesting::hasColour(
        image, QRect(175 + 100, 120, 100, 2), QColor(QStringLiteral("#355c7b")), 10));
    // The place is relative to the pop-up: 425 + 15 = 440 leaves 10 pixels to its right edge.
    QCOMPARE(widget->closeButton()->geometry(), QRect(425, 8, 15, 15));
}

void tst_NewStockLuckyWidget::dragging()
{
    QWidget page;
    page.resize(800, 700);
    auto *widget = new NewStockLuckyWidget(&page);
    widget->setGeometry(175, 120, 450, 450);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // A press with the right button must not start a drag.
    QTest::mousePress(widget, Qt::RightButton, {}, QPoint(100, 100));
    QVERIFY(!widget->isDragging());
    QTest::mouseRelease(widget, Qt::RightButton, {}, QPoint(100, 100));

    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(widget->isDragging());
    // Built by hand so that the event says the left button is held down during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 80), widget->mapToGlobal(QPoint(130, 80)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    // The pointer went from (100, 100) to (130, 80), which is 30 right and 20 up, so the pop-up
    // moves from (175, 120) to (205, 100).
    QCOMPARE(widget->pos(), QPoint(205, 100));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(130, 80));
    QVERIFY(!widget->isDragging());
    // After the release a move without a button must leave the pop-up where the drag put it.
    QMouseEvent after(QEvent::MouseMove, QPointF(10, 10), widget->mapToGlobal(QPoint(10, 10)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &after);
    QCOMPARE(widget->pos(), QPoint(205, 100));
}

void tst_NewStockLuckyWidget::closeButton()
{
    QWidget page;
    page.resize(800, 700);
    auto *widget = new NewStockLuckyWidget(&page);
    widget->setGeometry(175, 120, 450, 450);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Checked before the click, so that being hidden afterwards can only come from the button. The
    // pop-up is hidden and not deleted at once, as the last check still reads it.
    QVERIFY(widget->isVisible());
    QTest::mouseClick(widget->closeButton(), Qt::LeftButton);
    QVERIFY(widget->isHidden());
}

QTEST_MAIN(tst_NewStockLuckyWidget)
#include "tst_newstockluckywidget.moc"
