// Draws the strategy pages' images (the project's own drawings) into the folder given as the
// first argument. Build and run it by hand when an image changes, for instance:
//   g++ -std=c++17 -fPIC drawstrategyimages.cpp $(pkg-config --cflags --libs Qt5Gui) \
//       -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw .

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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
    QDir(folder).mkpath(QFileInfo(folder + QLatin1Char('/') + name).path());
    image.save(folder + QLatin1Char('/') + name, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // A small desk calendar, drawn at twice its shown size.
    save(folder, QStringLiteral("calendar@2x.png"), 28, 28, [](QPainter &p) {
        const QColor line(QStringLiteral("#e6e6e6"));
        p.setPen(QPen(line, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 5, 22, 20), 3, 3);
        p.setBrush(line);
        p.drawRect(QRectF(3, 5, 22, 5));
        p.drawLine(QPointF(9, 2), QPointF(9, 7));
        p.drawLine(QPointF(19, 2), QPointF(19, 7));
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawRect(QRectF(7 + column * 5.5, 13 + row * 5, 3, 3));
    });

    // A magnifying glass over a list: stocks being picked.
    save(folder, QStringLiteral("master/tip_query.png"), 48, 48, [](QPainter &p) {
        const QColor grey(QStringLiteral("#6b737d"));
        p.setPen(QPen(grey, 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(6, 10 + i * 9), QPointF(24 - i * 4, 10 + i * 9));
        const QColor accent(QStringLiteral("#0096ff"));
        p.setPen(QPen(accent, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(20, 16, 18, 18));
        p.setPen(QPen(accent, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(35, 32), QPointF(43, 41));
    });
    return 0;
}
