// The cursor info box: row positions, alignment and colours of its layouts, painted onto the
// recording device, and one image to show that the owner's style sheet background is drawn.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "ui/charts/hoverpanel.h"

#include <QtTest>

using namespace Viroz;

// The layout tests fill the panel's public lists directly and render it without showing it. The
// expected coordinates follow from the size given to resize, so a new size means new numbers.
class tst_HoverPanel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valueLayoutRows();
    void valueLayoutShortColourList();
    void headerLayouts_data();
    void headerLayouts();
    void noLayoutPaintsOnlyTheBackground();

private:
    // Returns just the text operations, so an empty result says nothing about fills or borders.
    static QVector<RecordedOp> record(HoverPanel &panel)
    {
        RecordingPaintDevice device(panel.size());
        {
            // The inner scope ends the painter before the device is read; a QPainter must also be
            // gone before its paint device is.
            QPainter painter(&device);
            panel.render(&painter);
        }
        return device.texts();
    }
    // The device stays the caller's and has to outlive the returned pointer, which is its own
    // address.
    static RecordingPaintDevice *recordInto(HoverPanel &panel, RecordingPaintDevice &device)
    {
        QPainter painter(&device);
        panel.render(&painter);
        return &device;
    }
};

void tst_HoverPanel::initTestCase()
{
    CacheManager::instance()->setDeepStyle();
}

void tst_HoverPanel::valueLayoutRows()
{
    HoverPanel panel;
    panel.setPanelType(HoverPanelValues);
    panel.resize(160, 220);
    // Odd rows get #d1252d and even ones #2cab6a, so the last value (row 9) and the first (row 0)
    // must differ in colour.
    for (int i = 0; i < 10; ++i) {
        panel.titleList << QStringLiteral("T%1").arg(i);
        panel.valueList << QStringLiteral("%1.00").arg(i);
        panel.colorList << (i % 2 ? QStringLiteral("#d1252d") : QStringLiteral("#2cab6a"));
    }
    RecordingPaintDevice device(panel.size());
    recordInto(panel, device);

    const RecordedOp lastTitle = device.text(QStringLiteral("T9"));
    // With rows 20 px apart, y 200.5 for row 9 puts row 0 at 20.5.
    QCOMPARE(lastTitle.point, QPointF(10.5, 200.5));
    QCOMPARE(lastTitle.pen.color(), QColor(QStringLiteral("#bbbec3")));

    const RecordedOp lastValue = device.text(QStringLiteral("9.00"));
    QCOMPARE(lastValue.pen.color(), QColor(QStringLiteral("#d1252d")));
    // Right-aligned in (half − 5, 7 + 9·20, half, 35): its right end is 5 px inside the edge and
    // its box starts at y 187.
    const qreal right
        = lastValue.point.x() + QFontMetricsF(lastValue.font).horizontalAdvance("9.00");
    // At width 160 the box starts at 75 and is 80 wide, so it ends at 155; recorded points lie
    // half a pixel further, hence 155.5.
    QVERIFY2(qAbs(right - (160 - 5 + 0.5)) < 1.0, qPrintable(QString::number(right)));
    QVERIFY(qAbs(RecordingPaintDevice::textTop(lastValue) - 187.5) < 1.0);
    QCOMPARE(device.text(QStringLiteral("0.00")).pen.color(), QColor(QStringLiteral("#2cab6a")));
}

void tst_HoverPanel::valueLayoutShortColourList()
{
    HoverPanel panel;
    panel.setPanelType(HoverPanelValues);
    panel.resize(160, 100);
    panel.titleList = QStringList { "A", "B" };
    panel.valueList = QStringList { "1", "2" };
    // One colour for two rows: the second value has no entry and must take the neutral #d3d8df
    // instead of an index past the list's end.
    panel.colorList = QStringList { "#d1252d" };
    RecordingPaintDevice device(panel.size());
    recordInto(panel, device);
    QCOMPARE(device.text("2").pen.color(), QColor(QStringLiteral("#d3d8df")));
}

void tst_HoverPanel::headerLayouts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("dots");
    QTest::addColumn<qreal>("headerX");
    QTest::addColumn<QString>("firstDot");
    // Layout 2 takes its first dot from the colour list, while layout 3 starts with a colour that
    // is not in the list.
    QTest::addRow("layout 2") << int(HoverPanelHeaderDots) << 3 << 55.5 << "#112233";
    QTest::addRow("layout 3") << int(HoverPanelHeaderTwoDots) << 2 << 95.5 << "#f5a623";
}

void tst_HoverPanel::headerLayouts()
{
    QFETCH(int, type);
    QFETCH(int, dots);
    QFETCH(qreal, headerX);
    QFETCH(QString, firstDot);

    HoverPanel panel;
    panel.setPanelType(HoverPanelType(type));
    panel.resize(200, 140);
    panel.headerText = QStringLiteral("Header");
    // Five entries exceed both dot counts, so the number of circles must come from the layout and
    // not from the list's length.
    panel.titleList = QStringList { "a", "b", "c", "d", "e" };
    panel.colorList = QStringList { "#112233", "#223344", "#334455", "#445566", "#556677" };
    panel.valueList = QStringList { "1", "2", "3", "4", "5" };
    RecordingPaintDevice device(panel.size());
    recordInto(panel, device);

    const QVector<RecordedOp> circles = device.ops(RecordedOp::Ellipse);
    // Checked before first() is called, which needs a non-empty vector; a failed QCOMPARE leaves
    // the function.
    QCOMPARE(circles.size(), dots);
    QCOMPARE(circles.first().rect, QRectF(5.5, 30.5, 10, 10));
    QCOMPARE(circles.first().brush.color(), QColor(firstDot));

    // The header sits on the line above the first title, the rows start on the second line.
    const RecordedOp header = device.text(QStringLiteral("Header"));
    QCOMPARE(header.point.x(), headerX);
    QVERIFY(qAbs(RecordingPaintDevice::textTop(header) - 8.5) < 1.0);
    QCOMPARE(device.text("a").point, QPointF(20.5, 40.5));
    // The value stays neutral although the colour list has #112233 at its index.
    QCOMPARE(device.text("1").pen.color(), QColor(QStringLiteral("#d3d8df")));
    QVERIFY(qAbs(RecordingPaintDevice::textTop(device.text("1")) - 27.5) < 1.0);
}

void tst_HoverPanel::noLayoutPaintsOnlyTheBackground()
{
    QWidget parent;
    parent.resize(200, 200);
    // As a child made before parent.show(), the panel appears along with it. Declared after the
    // parent, it is also destroyed first, so the parent never tries to delete a stack object.
    HoverPanel panel(&parent);
    // Qt paints a style sheet background on a plain QWidget subclass only with this attribute.
    panel.setAttribute(Qt::WA_StyledBackground);
    panel.setStyleSheet(
        QStringLiteral("background-color:rgba(19, 21, 24, 150); border:1px solid #323337"));
    panel.resize(160, 100);
    panel.titleList = QStringList { "A" };
    panel.valueList = QStringList { "1" };
    panel.colorList = QStringList { "#ffffff" };
    // The lists are filled but no panel type is set, and that alone must keep the texts away.
    QVERIFY(record(panel).isEmpty());

    // The style sheet paints: the border's grey at the edge, the translucent fill inside, mixed
    // with what lies under it.
    parent.show();
    // The parent is grabbed, not the panel, so that the translucent fill is mixed with the page
    // below it.
    QImage image = parent.grab().toImage();
    QCOMPARE(image.pixelColor(0, 50), QColor(0x32, 0x33, 0x37));
    const QColor inside = image.pixelColor(80, 50);
    // (190, 190) lies outside the 160 x 100 panel. With alpha 150 of 255 over a red of 240, the
    // inside would be about 110; the check needs a page whose red is above 19.
    const QColor under = image.pixelColor(190, 190);
    QVERIFY2(inside.red() > 19 && inside.red() < under.red(), qPrintable(inside.name()));
}

QTEST_MAIN(tst_HoverPanel)
#include "tst_hoverpanel.moc"
