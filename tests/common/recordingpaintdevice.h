#pragma once

// A paint device that draws nothing and records what a QPainter asked of it: lines, rectangles,
// polygons, ellipses, paths, points, texts and images, each with the pen, brush, font and
// antialiasing of the moment, in device coordinates. Tests of painters use it instead of reading
// back pixels; benchmarks replay a recorded paint as the reference for painting the same picture.
//
//     RecordingPaintDevice device(QSize(200, 40));
//     { QPainter painter(&device); delegate.paint(&painter, option, index); }
//     QCOMPARE(device.ops(RecordedOp::Line).size(), 2);

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QScreen>
#include <QTextItem>
#include <QTextLayout>
#include <QVector>

struct RecordedOp
{
    enum Kind { Line, Rect, Polygon, Polyline, Ellipse, Path, Point, Text, Image };

    Kind kind = Line;
    QLineF line; // Line
    QRectF rect; // Rect, Ellipse, Image (target), Path (bounding rectangle)
    QPainterPath path; // Path
    QPolygonF polygon; // Polygon, Polyline
    QPointF point; // Point; Text: the left end of the base line
    QString text; // Text
    QFont itemFont; // Text: the font of this run (a fallback font for some scripts)
    QImage image; // Image: the whole source image
    QRectF sourceRect; // Image
    QPen pen;
    QBrush brush;
    QFont font;
    bool antialiased = false;
};

class RecordingPaintEngine : public QPaintEngine
{
public:
    RecordingPaintEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }

    QVector<RecordedOp> ops;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            RecordedOp op = current(RecordedOp::Line);
            op.line = transform().map(lines[i]);
            ops.append(op);
        }
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            RecordedOp op = current(RecordedOp::Rect);
            op.rect = transform().mapRect(rects[i]);
            ops.append(op);
        }
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawEllipse(const QRectF &rect) override
    {
        RecordedOp op = current(RecordedOp::Ellipse);
        op.rect = transform().mapRect(rect);
        ops.append(op);
    }
    void drawEllipse(const QRect &rect) override { drawEllipse(QRectF(rect)); }
    void drawPath(const QPainterPath &path) override
    {
        RecordedOp op = current(RecordedOp::Path);
        op.path = transform().map(path);
        op.rect = op.path.boundingRect();
        ops.append(op);
    }
    void drawPoints(const QPointF *points, int count) override
    {
        for (int i = 0; i < count; ++i) {
            RecordedOp op = current(RecordedOp::Point);
            op.point = transform().map(points[i]);
            ops.append(op);
        }
    }
    void drawPoints(const QPoint *points, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPointF point(points[i]);
            drawPoints(&point, 1);
        }
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        RecordedOp op = current(mode == PolylineMode ? RecordedOp::Polyline : RecordedOp::Polygon);
        for (int i = 0; i < count; ++i)
            op.polygon.append(transform().map(points[i]));
        ops.append(op);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon.append(QPointF(points[i]));
        drawPolygon(polygon.constData(), polygon.size(), mode);
    }
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
        Qt::ImageConversionFlags) override
    {
        RecordedOp op = current(RecordedOp::Image);
        op.rect = transform().mapRect(target);
        op.image = image;
        op.sourceRect = source;
        ops.append(op);
    }
    void drawTiledPixmap(const QRectF &target, const QPixmap &pixmap, const QPointF &) override
    {
        drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    }
    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        RecordedOp op = current(RecordedOp::Text);
        op.point = transform().map(position);
        op.text = item.text();
        op.itemFont = item.font();
        ops.append(op);
    }

private:
    // Device coordinates: a child widget rendered into the device paints with a painter whose
    // own transform starts at the child's origin; its offset in the parent is in the device
    // transform only.
    QTransform transform() const { return painter() ? painter()->deviceTransform() : QTransform(); }
    RecordedOp current(RecordedOp::Kind kind) const
    {
        RecordedOp op;
        op.kind = kind;
        if (const QPainter *p = painter()) {
            op.pen = p->pen();
            op.brush = p->brush();
            op.font = p->font();
            op.antialiased = p->testRenderHint(QPainter::Antialiasing);
        }
        return op;
    }
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    explicit RecordingPaintDevice(const QSize &size = QSize(1000, 1000))
        : m_size(size)
    { }
    ~RecordingPaintDevice() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }

    const QVector<RecordedOp> &ops() const { return m_engine.ops; }
    QVector<RecordedOp> ops(RecordedOp::Kind kind) const
    {
        QVector<RecordedOp> result;
        for (const RecordedOp &op : m_engine.ops) {
            if (op.kind == kind)
                result.append(op);
        }
        return result;
    }
    void clear() { m_engine.ops.clear(); }

    // Texts as drawn, runs that continue one base line (a font fallback splits a mixed text into
    // several items) joined; each with the position and pen of its first run.
    QVector<RecordedOp> texts() const
    {
        QVector<RecordedOp> result;
        const RecordedOp *previous = nullptr;
        for (const RecordedOp &op : m_engine.ops) {
            if (op.kind != RecordedOp::Text) {
                previous = nullptr;
                continue;
            }
            if (previous && !result.isEmpty() && qFuzzyCompare(previous->point.y(), op.point.y())
                && op.point.x() >= previous->point.x()) {
                result.last().text += op.text;
            } else {
                result.append(op);
            }
            previous = &op;
        }
        return result;
    }
    // The first joined text equal to text; an op of kind Line (never a text) when there is none.
    RecordedOp text(const QString &text) const
    {
        for (const RecordedOp &op : texts()) {
            if (op.text == text)
                return op;
        }
        return RecordedOp();
    }
    // The top of the box a left- and top-aligned text was drawn into: its base line less the
    // ascent of its line, which a fallback font can make taller than the painter font's.
    static qreal textTop(const RecordedOp &op)
    {
        QTextLayout layout(op.text, op.font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return op.point.y() - line.ascent();
    }

    // Draws what was recorded again, each primitive with its pen, brush, font and antialiasing,
    // in device coordinates and without clipping: the same picture without the work of deciding
    // it. The painter's state is set only where it changes, as a careful painter does.
    void replay(QPainter &painter) const
    {
        const RecordedOp *last = nullptr;
        for (const RecordedOp &op : m_engine.ops) {
            if (!last || last->pen != op.pen)
                painter.setPen(op.pen);
            if (!last || last->brush != op.brush)
                painter.setBrush(op.brush);
            if (!last || last->antialiased != op.antialiased)
                painter.setRenderHint(QPainter::Antialiasing, op.antialiased);
            last = &op;
            switch (op.kind) {
            case RecordedOp::Line:
                painter.drawLine(op.line);
                break;
            case RecordedOp::Rect:
                painter.drawRect(op.rect);
                break;
            case RecordedOp::Polygon:
                painter.drawPolygon(op.polygon);
                break;
            case RecordedOp::Polyline:
                painter.drawPolyline(op.polygon);
                break;
            case RecordedOp::Ellipse:
                painter.drawEllipse(op.rect);
                break;
            case RecordedOp::Path:
                painter.drawPath(op.path);
                break;
            case RecordedOp::Point:
                painter.drawPoint(op.point);
                break;
            case RecordedOp::Text:
                if (painter.font() != op.itemFont)
                    painter.setFont(op.itemFont);
                painter.drawText(op.point, op.text);
                break;
            case RecordedOp::Image:
                painter.drawImage(op.rect, op.image, op.sourceRect);
                break;
            }
        }
    }

    // Straight segments drawn with antialiasing on: lines, and the edges of polylines and
    // polygons.
    int antialiasedSegmentCount() const
    {
        int count = 0;
        for (const RecordedOp &op : m_engine.ops) {
            if (!op.antialiased)
                continue;
            if (op.kind == RecordedOp::Line)
                ++count;
            else if (op.kind == RecordedOp::Polyline)
                count += qMax(0, op.polygon.size() - 1);
            else if (op.kind == RecordedOp::Polygon)
                count += op.polygon.size();
        }
        return count;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The resolution of the screen, so that texts measured with QFontMetrics(font) match the
        // texts laid out on this device.
        const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::primaryScreen()
            : nullptr;
        const int dpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
        const int dpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / dpiX);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / dpiY);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingPaintEngine m_engine;
};
