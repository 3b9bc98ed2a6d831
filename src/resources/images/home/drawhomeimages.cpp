// Draws the home page's images (the project's own drawings) into the folder given as the first
// argument. Build and run it by hand when an image changes, for instance:
//   g++ -std=c++17 -fPIC drawhomeimages.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw .

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

void save(const QString &folder, const QString &name, int w, int h,
    const std::function<void(QPainter &)> &draw)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    image.save(folder + QLatin1Char('/') + name, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // The add-group button: a plus, drawn large so that it stays sharp when scaled to 14 × 14.
    save(folder, QStringLiteral("groupAdd.png"), 28, 28, [](QPainter &p) {
        p.setPen(QPen(QColor(QStringLiteral("#d3d8df")), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 4), QPointF(14, 24));
        p.drawLine(QPointF(4, 14), QPointF(24, 14));
    });
    // The topic mark of a news item: a price tag with its hole, shown 10 × 12.
    save(folder, QStringLiteral("info_topics@2x.png"), 20, 24, [](QPainter &p) {
        QPainterPath tag;
        tag.moveTo(3, 2);
        tag.lineTo(17, 2);
        tag.lineTo(17, 17);
        tag.lineTo(10, 22);
        tag.lineTo(3, 17);
        tag.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QStringLiteral("#718096")));
        p.drawPath(tag);
        p.setBrush(QColor(QStringLiteral("#22272D")));
        p.drawEllipse(QPointF(10, 8), 2.5, 2.5);
    });
    return 0;
}
