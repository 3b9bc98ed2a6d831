// A pushed bar repaints an indicator pane only where it changed (the legend line and the newest
// columns), and the models skip what that region cannot show. The patched picture must be the
// picture a whole repaint gives, also where lines cross the region's edges.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "ui/charts/klineindicatorview.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Viroz;

namespace {

QVector<KlineDescModel> wave(int count)
{
    QVector<KlineDescModel> bars;
    QDate day(2015, 1, 5);
    for (int i = 0; i < count; ++i) {
        KlineDescModel b;
        const float mid = 20.0f + 5.0f * std::sin(i / 15.0f) + std::sin(i / 2.0f);
        b.open = mid - 0.3f * float((i % 3) - 1);
        b.close = mid + 0.3f * float((i % 5) - 2);
        b.high = std::max(b.open, b.close) + 0.4f;
        b.low = std::min(b.open, b.close) - 0.4f;
        b.date = b.lMinute = day.year() * 10000 + day.month() * 100 + day.day();
        b.volume = 100000 + (i * 7919) % 50000;
        b.amount = b.volume * 20;
        bars << b;
        day = day.addDays(1);
    }
    // Inside the volume and amount scales, so that pushes keep them.
    bars.last().volume = 120000;
    bars.last().amount = 2400000;
    return bars;
}

// The pane over black, as the backing store shows it; only region is painted when given.
void paintPane(KlineIndicatorView &pane, QImage &image, const QRegion &region = QRegion())
{
    if (!region.isEmpty()) {
        QPainter painter(&image);
        painter.setClipRegion(region);
        painter.fillRect(image.rect(), Qt::black);
    }
    pane.render(&image, QPoint(), region, QWidget::DrawChildren);
}

} // namespace

class tst_KlineIndicatorPush : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void patchedPaneEqualsWholeRepaint_data();
    void patchedPaneEqualsWholeRepaint();

private:
    QTemporaryDir m_home;
};

void tst_KlineIndicatorPush::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

void tst_KlineIndicatorPush::patchedPaneEqualsWholeRepaint_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("zoomOuts");
    const struct
    {
        const char *name;
        uint type;
    } types[] = { { "VOL", 0x1 }, { "AMOUNT", 0x4 }, { "MACD", 0x8 }, { "KDJ", 0x10 },
        { "RSI", 0x20 }, { "WR", 0x80 }, { "DMI", 0x100 }, { "BIAS", 0x200 },
        { "buy bottom", 0x400 } };
    for (const auto &type : types) {
        QTest::addRow("%s, candle width 8", type.name) << type.type << 0;
        QTest::addRow("%s, candle width 1", type.name) << type.type << 1;
    }
}

void tst_KlineIndicatorPush::patchedPaneEqualsWholeRepaint()
{
    QFETCH(uint, type);
    QFETCH(int, zoomOuts);
    KlineIndicatorView pane;
    pane.resize(900, 160);
    if (zoomOuts > 0) {
        pane.candleWidth = 1;
        pane.candleSpace = 2;
    }
    pane.setInducatorType(type);
    QVector<KlineDescModel> bars = wave(600);
    pane.setKLineDesc(bars, false);
    QImage image(pane.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    paintPane(pane, image);

    // Two pushes inside the range: the newest bar changes, then a bar is added.
    for (int push = 0; push < 2; ++push) {
        KlineDescModel bar = bars.last();
        if (push == 1) {
            bar.date += 1;
            bar.open = bar.close;
            bars.append(bar);
        }
        bars.last().close = bar.close + 0.02f;
        bars.last().volume = 120100 + push;
        bars.last().amount = 2402000 + push;
        const QRegion region = pane.pushBars(bars);
        // The push keeps the range: only the legend line and the newest columns repaint.
        QVERIFY(!region.isEmpty());
        QVERIFY(region != QRegion(pane.rect()));
        paintPane(pane, image, region);

        QImage whole(pane.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::black);
        paintPane(pane, whole);
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                if (image.pixel(x, y) != whole.pixel(x, y)) {
                    image.save(QStringLiteral("indicator-push-patched.png"));
                    whole.save(QStringLiteral("indicator-push-whole.png"));
                    QFAIL(qPrintable(QStringLiteral("push %1: pixel (%2, %3) differs")
                                         .arg(push)
                                         .arg(x)
                                         .arg(y)));
                }
            }
        }
    }
}

QTEST_MAIN(tst_KlineIndicatorPush)
#include "tst_klineindicatorpush.moc"
