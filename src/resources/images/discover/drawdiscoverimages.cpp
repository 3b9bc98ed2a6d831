// Draws the discover pages' images (the project's own drawings) into the folder given as the
// first argument. Build and run it by hand when an image changes, for instance:
//   g++ -std=c++17 -fPIC drawdiscoverimages.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw .

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // The date button's calendar: a sheet with two rings on top and a grid of days.
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(QStringLiteral("#9aa3ad"));
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 5, 22, 20), 3, 3);
    p.drawLine(QPointF(3, 11), QPointF(25, 11));
    p.drawLine(QPointF(9, 2), QPointF(9, 7));
    p.drawLine(QPointF(19, 2), QPointF(19, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            p.drawRect(QRectF(7 + column * 5.5, 14 + row * 5, 3, 3));
    }
    p.end();
    image.save(folder + QStringLiteral("/calendar@2x.png"), "PNG");
    return 0;
}
