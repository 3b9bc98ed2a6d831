// Draws the quote side panel's images (the project's own drawings) into the folder given as the
// first argument; the second names the folder of the kit's increase.png, which the fall arrow
// mirrors. Build and run it by hand when an image changes, for instance:
//   g++ -std=c++17 -fPIC drawsidepanelimages.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw . ..

#include <QConicalGradient>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace {

void save(const QString &folder, const QString &name, int w, int h,
    const std::function<void(QPainter &)> &draw)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
    painter.end();
    image.save(folder + QLatin1Char('/') + name, "PNG");
}

// The watch-list button at twice its 58 × 18 size: a rounded frame with a sign and "自选".
void watchListButton(QPainter &p, bool remove)
{
    const QColor frame = remove ? QColor(0x4a, 0x51, 0x5b) : QColor(0x0f, 0x7c, 0xd8);
    p.setPen(QPen(frame, 2));
    p.setBrush(remove ? QColor(0x1f, 0x1f, 0x2a) : QColor(0x12, 0x34, 0x55));
    p.drawRoundedRect(QRectF(1, 1, 114, 34), 6, 6);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 18), QPointF(36, 18));
    if (!remove)
        p.drawLine(QPointF(28, 10), QPointF(28, 26));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(remove ? QColor(0xd3, 0xd8, 0xdf) : Qt::white);
    p.drawText(QRectF(42, 0, 70, 36), Qt::AlignCenter, QStringLiteral("自选"));
}

// The money-making-effect dial at twice its 112 × 85 size: an open arc of 200 degrees about
// (112, 140), green at its lower-left end through yellow at the top to red at its lower right.
void dial(QPainter &p)
{
    const QPointF centre(112, 140);
    const double radius = 92;
    QConicalGradient gradient(centre, -90);
    gradient.setColorAt(0.0, QColor(0xff, 0x32, 0x32));
    gradient.setColorAt(0.22, QColor(0xff, 0x32, 0x32));
    gradient.setColorAt(0.5, QColor(0xf5, 0xc0, 0x23));
    gradient.setColorAt(0.78, QColor(0x22, 0xb0, 0x4a));
    gradient.setColorAt(1.0, QColor(0x22, 0xb0, 0x4a));
    QPen arc(QBrush(gradient), 16, Qt::SolidLine, Qt::FlatCap);
    p.setPen(arc);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // From 10 degrees below the left horizontal round the top to 10 degrees below the right.
    p.drawArc(box, -10 * 16, 200 * 16);
    // Ticks every 10 %, longer at 0, 50 and 100.
    for (int i = 0; i <= 10; ++i) {
        const double angle = qDegreesToRadians(190.0 - 20.0 * i);
        const double inner = radius - 14 - (i % 5 == 0 ? 8 : 3);
        const double outer = radius - 12;
        p.setPen(QPen(QColor(0xd3, 0xd8, 0xdf), i % 5 == 0 ? 3 : 2));
        p.drawLine(centre + QPointF(std::cos(angle) * inner, -std::sin(angle) * inner),
            centre + QPointF(std::cos(angle) * outer, -std::sin(angle) * outer));
    }
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(QColor(0xd3, 0xd8, 0xdf));
    p.drawText(QRectF(28, 128, 40, 24), Qt::AlignCenter, QStringLiteral("0"));
    p.drawText(QRectF(92, 80, 40, 24), Qt::AlignCenter, QStringLiteral("50"));
    p.drawText(QRectF(150, 128, 50, 24), Qt::AlignCenter, QStringLiteral("100"));
}

// The pointer at twice its 24 × 40 size: a red needle pointing straight up from a hub whose
// centre lies 5 px (10 here) above the lower edge.
void needle(QPainter &p)
{
    const QColor red(0xe8, 0x2b, 0x2b);
    QPainterPath path;
    path.moveTo(24, 2);
    path.lineTo(29, 66);
    path.lineTo(19, 66);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPath(path);
    p.drawEllipse(QPointF(24, 70), 9, 9);
    p.setBrush(QColor(0xd3, 0xd8, 0xdf));
    p.drawEllipse(QPointF(24, 70), 3.5, 3.5);
}

// The tick of the 突出涨跌停 check box: a white check mark in a 12 × 12 box, drawn at the given
// scale.
void checkMark(QPainter &p, int scale)
{
    p.scale(scale, scale);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF points[] = { { 2.6, 6.2 }, { 5.0, 8.6 }, { 9.6, 3.4 } };
    p.drawPolyline(points, 3);
}

// The fall arrow: the kit's rise arrow turned upside down, in the fall green.
QImage fallArrow(const QString &kitFolder)
{
    QImage rise(kitFolder + QStringLiteral("/increase.png"));
    rise = rise.convertToFormat(QImage::Format_ARGB32).mirrored(false, true);
    for (int y = 0; y < rise.height(); ++y) {
        for (int x = 0; x < rise.width(); ++x) {
            const QColor c = rise.pixelColor(x, y);
            rise.setPixelColor(x, y, QColor(0x2c, 0xab, 0x6a, c.alpha()));
        }
    }
    return rise;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString kit = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("..");
    save(folder, QStringLiteral("addMyStock@2x.png"), 116, 36,
        [](QPainter &p) { watchListButton(p, false); });
    save(folder, QStringLiteral("deleteMyStock@2x.png"), 116, 36,
        [](QPainter &p) { watchListButton(p, true); });
    save(folder, QStringLiteral("marketGR@2x.png"), 224, 170, dial);
    save(folder, QStringLiteral("marketGRDirection@2x.png"), 48, 80, needle);
    save(folder, QStringLiteral("limitCheck.png"), 12, 12, [](QPainter &p) { checkMark(p, 1); });
    save(folder, QStringLiteral("limitCheck@2x.png"), 24, 24, [](QPainter &p) { checkMark(p, 2); });
    fallArrow(kit).save(folder + QStringLiteral("/decrease.png"), "PNG");
    return 0;
}
