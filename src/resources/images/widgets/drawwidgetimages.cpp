// Draws the widget kit's images (the project's own drawings) into the folder given as the first
// argument. Build and run it by hand when an image changes, for instance:
//   g++ -std=c++17 -fPIC drawwidgetimages.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw .
// master/master.gif is written by makemastergif.py beside this file.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels, so without this fill the parts left
    // undrawn would show garbage.
    image.fill(Qt::transparent);
    return image;
}

// Gives each image its own canvas and painter, so pens, brushes and fonts set by one draw function
// don't reach the next. QImage doesn't create folders: a name such as "master/ox.png" needs the
// master folder to exist already.
void save(const QString &folder, const QString &name, int w, int h,
    const std::function<void(QPainter &)> &draw)
{
    QImage image = canvas(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
    // The painter must let go of the image before it is written.
    painter.end();
    image.save(folder + QLatin1Char('/') + name, "PNG");
}

// Draws a filled disc with centred bold white text. The disc keeps 1 px free on each side for its
// smoothed edge: size 32 gives a diameter of 30, from 1 to 31.
void badge(QPainter &p, int size, const QColor &fill, const QString &text, int pixelSize)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    // Text is drawn with the pen, which was switched off for the disc.
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before badge() uses fonts.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    save(folder, QStringLiteral("newIcon.png"), 64, 64, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#0096ff")));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        QPen pen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        // An open line, so only the two strokes of a "V" appear; it is symmetric about x = 32, the
        // middle of the 64 px image.
        p.drawPolyline(QPolygonF({ QPointF(18, 18), QPointF(32, 46), QPointF(46, 18) }));
    });
    save(folder, QStringLiteral("msg_tip.png"), 80, 80, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#0096ff")));
        p.drawEllipse(QRectF(2, 2, 76, 76));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(35, 16, 10, 10));
        // Dot and stem form an "i" centred on x = 40 (35 + 10 / 2), with a 6 px gap between y = 26
        // and y = 32.
        p.drawRoundedRect(QRectF(35, 32, 10, 32), 4, 4);
    });
    save(folder, QStringLiteral("msg_warning.png"), 80, 80, [](QPainter &p) {
        // The outline has the fill's colour: its round joins soften the corners and add 3 px all
        // round, so the triangle reaches from x = 1 to 79 and down to y = 75, still inside the 80
        // px image.
        p.setPen(QPen(QColor(QStringLiteral("#f5a623")), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(QStringLiteral("#f5a623")));
        p.drawPolygon(QPolygonF({ QPointF(40, 6), QPointF(76, 72), QPointF(4, 72) }));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(35, 26, 10, 28), 4, 4);
        p.drawEllipse(QRectF(35, 58, 10, 10));
    });
    save(folder, QStringLiteral("msg_error.png"), 80, 80, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#e54c59")));
        p.drawEllipse(QRectF(2, 2, 76, 76));
        p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(27, 27), QPointF(53, 53));
        p.drawLine(QPointF(53, 27), QPointF(27, 53));
    });
    save(folder, QStringLiteral("sort_asc@2x.png"), 14, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#0096ff")));
        // Point up. The "@2x" in the name makes Qt treat the file as double density, so 14 × 20
        // pixels show as 7 × 10.
        p.drawPolygon(QPolygonF({ QPointF(7, 2), QPointF(14, 18), QPointF(0, 18) }));
    });
    save(folder, QStringLiteral("sort_desc@2x.png"), 14, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#0096ff")));
        // The ascending triangle mirrored about y = 10 (2 and 18 swap); change both together to
        // keep the pair matched.
        p.drawPolygon(QPolygonF({ QPointF(0, 2), QPointF(14, 2), QPointF(7, 18) }));
    });
    save(folder, QStringLiteral("close@2x.png"), 30, 30, [](QPainter &p) {
        p.setPen(QPen(QColor(QStringLiteral("#d3d8df")), 3, Qt::SolidLine, Qt::RoundCap));
        // Both strokes cross at (15, 15), the middle of the image.
        p.drawLine(QPointF(8, 8), QPointF(22, 22));
        p.drawLine(QPointF(22, 8), QPointF(8, 22));
    });
    save(folder, QStringLiteral("master/ox.png"), 32, 32,
        [](QPainter &p) { badge(p, 32, QColor(QStringLiteral("#d1252d")), QStringLiteral("牛"), 20); });
    save(folder, QStringLiteral("master/bull.png"), 32, 32,
        [](QPainter &p) { badge(p, 32, QColor(QStringLiteral("#ff8d1f")), QStringLiteral("强"), 20); });
    // The disc has the same inset as in badge(). The strokes run from 9 to 23 about the centre 16,
    // and the round caps of the 4 px pen lengthen them by 2 at each end, to 7 and 25.
    save(folder, QStringLiteral("master/plus.png"), 32, 32, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#d1252d")));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
        p.drawLine(QPointF(16, 9), QPointF(16, 23));
    });
    save(folder, QStringLiteral("master/minus.png"), 32, 32, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#2cab6a")));
        p.drawEllipse(QRectF(1, 1, 30, 30));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        // The same horizontal stroke as in plus.png, so the two signs line up.
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
    });
    save(folder, QStringLiteral("master/masterheader@2x.png"), 120, 120, [](QPainter &p) {
        // The light spot sits above the disc's centre (60, 60). Beyond the radius of 70 the last
        // colour continues, as at the disc's lowest point, 72 px away.
        QRadialGradient gradient(QPointF(60, 45), 70);
        gradient.setColorAt(0, QColor(QStringLiteral("#ffd3a6")));
        gradient.setColorAt(1, QColor(QStringLiteral("#c2703d")));
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(gradient);
        // The 4 px outline straddles the edge, so the disc covers 1 to 119 of the 120 px.
        p.drawEllipse(QRectF(3, 3, 114, 114));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#5a3420")));
        p.drawEllipse(QRectF(38, 24, 44, 48));
        // Angles count in sixteenths of a degree, anticlockwise from the right, so this is the
        // upper half of the ellipse: shoulders from y = 72 down to its centre line at 114 (72 + 84
        // / 2), starting where the head ends (24 + 48).
        p.drawPie(QRectF(18, 72, 84, 84), 0, 180 * 16);
    });
    return 0;
}
