#include "common/recordingpaintdevice.h"
#include "common/testcase.h"

#include <QFontMetrics>
#include <QWidget>
#include <QtTest>

namespace {

// Fills its rectangle and draws a line along its top edge, in its own coordinates.
class FilledBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor("#080b12"));
        painter.setPen(QColor("#d1252d"));
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

} // namespace

// The recording device is shared by the painter tests and the benchmarks; it must report what a
// QPainter drew, where and how.
class tst_RecordingPaintDevice : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void recordsShapesWithTheirState();
    void recordsTextAtItsBaseLine();
    void recordsChildWidgetsWhereTheyLie();
};

void tst_RecordingPaintDevice::recordsShapesWithTheirState()
{
    RecordingPaintDevice device(QSize(200, 100));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    {
        QPainter painter(&device);
        painter.translate(10, 5);
        painter.setPen(QPen(QColor("#191e25"), 1));
        painter.drawLine(QPoint(0, 0), QPoint(0, 20));
        painter.fillRect(QRect(1, 2, 30, 10), QColor("#080B12"));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor("#d1252d"));
        painter.drawPolygon(QPolygon({ QPoint(8, 0), QPoint(0, 16), QPoint(16, 16) }));
        painter.drawImage(QPoint(40, 2), icon);
    }
    const QVector<RecordedOp> lines = device.ops(RecordedOp::Line);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).line, QLineF(10, 5, 10, 25));
    QCOMPARE(lines.at(0).pen.color(), QColor("#191e25"));
    QVERIFY(!lines.at(0).antialiased);

    const QVector<RecordedOp> rects = device.ops(RecordedOp::Rect);
    QCOMPARE(rects.size(), 1);
    QCOMPARE(rects.at(0).rect, QRectF(11, 7, 30, 10));
    QCOMPARE(rects.at(0).brush.color(), QColor("#080B12"));

    const QVector<RecordedOp> polygons = device.ops(RecordedOp::Polygon);
    QCOMPARE(polygons.size(), 1);
    QCOMPARE(polygons.at(0).polygon.first(), QPointF(18, 5));
    QCOMPARE(polygons.at(0).brush.color(), QColor("#d1252d"));
    QCOMPARE(device.antialiasedSegmentCount(), 3);

    const QVector<RecordedOp> images = device.ops(RecordedOp::Image);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.at(0).rect, QRectF(50, 7, 16, 16));
    QCOMPARE(images.at(0).image.pixelColor(3, 3), QColor(Qt::red));
}

void tst_RecordingPaintDevice::recordsTextAtItsBaseLine()
{
    RecordingPaintDevice device(QSize(300, 100));
    QFont font;
    font.setPointSize(13);
    {
        QPainter painter(&device);
        painter.setFont(font);
        painter.setPen(QColor("#f5a623"));
        painter.drawText(QRect(10, 20, 200, 30), Qt::TextWordWrap, QStringLiteral("600000"));
        // A fallback font splits a mixed text into runs; texts() joins them again.
        painter.drawText(QRect(10, 60, 200, 30), Qt::TextWordWrap, QStringLiteral("鹏润银行ST"));
    }
    QVERIFY(device.text(QStringLiteral("鹏润银行ST")).kind == RecordedOp::Text);
    const RecordedOp text = device.text(QStringLiteral("600000"));
    QCOMPARE(text.kind, RecordedOp::Text);
    QCOMPARE(text.pen.color(), QColor("#f5a623"));
    QCOMPARE(text.point.x(), 10.);
    QCOMPARE(RecordingPaintDevice::textTop(text), 20.);
    QCOMPARE(RecordingPaintDevice::textTop(device.text(QStringLiteral("鹏润银行ST"))), 60.);
}

// A widget rendered with its children: each child paints from its own origin, and what it draws
// is recorded where the child lies in the picture (a replay draws the same picture).
void tst_RecordingPaintDevice::recordsChildWidgetsWhereTheyLie()
{
    QWidget parent;
    parent.resize(300, 200);
    auto *left = new FilledBox(&parent);
    left->setGeometry(0, 20, 100, 50);
    auto *inner = new QWidget(&parent);
    inner->setGeometry(150, 40, 120, 120);
    auto *nested = new FilledBox(inner);
    nested->setGeometry(10, 30, 60, 40);

    RecordingPaintDevice device(QSize(300, 200));
    {
        QPainter painter(&device);
        parent.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const QVector<RecordedOp> rects = device.ops(RecordedOp::Rect);
    QCOMPARE(rects.size(), 2);
    QCOMPARE(rects.at(0).rect, QRectF(0, 20, 100, 50));
    QCOMPARE(rects.at(1).rect, QRectF(160, 70, 60, 40));
    const QVector<RecordedOp> lines = device.ops(RecordedOp::Line);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).line, QLineF(160, 70.5, 220, 70.5));
}

QTEST_MAIN(tst_RecordingPaintDevice)
#include "tst_recordingpaintdevice.moc"
