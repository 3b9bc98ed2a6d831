// The intraday panes drawn from the local server's synthetic market, in both skins, into PNGs
// beside the test (intraday-panes-<skin>-<variant>.png): today with its call-auction area, and
// two history days before today.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "intradaymarket.h"
#include "model/index/bollfsmodel.h"
#include "model/index/kdjfsmodel.h"
#include "model/index/macdfsmodel.h"
#include "model/index/obvfsmodel.h"
#include "model/index/quantityradiofsmodel.h"
#include "model/index/quoteadaptddzfsmodel.h"
#include "model/index/rsifsmodel.h"
#include "model/index/volumnfsmodel.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Viroz;
using IntradayTest::MarketDay;

namespace {

constexpr int kWidth = 900;
constexpr int kPaneHeight = 150;

} // namespace

class tst_IntradayRendering : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void panes_data();
    void panes();

private:
    QTemporaryDir m_home;
    MarketDay m_day;
};

void tst_IntradayRendering::initTestCase()
{
    // HOME moves to the temporary directory before the test first asks for the cache singleton, so
    // whatever finds its place through HOME lands in a directory that goes away with the test
    // object.
    qputenv("HOME", m_home.path().toUtf8());
    m_day = IntradayTest::marketDay();
    // A day is 241 minute records, the same count that panes() passes to draw. The history holds
    // four such days, 964 records, which covers the two days that the history rows show.
    QCOMPARE(m_day.minutes.size(), 241);
    QCOMPARE(m_day.history.size(), 4 * 241);
    QVERIFY(!m_day.ticks.isEmpty());
}

void tst_IntradayRendering::panes_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<int>("historyDays");
    QTest::newRow("dark-today") << 1 << 0;
    QTest::newRow("classic-today") << 2 << 0;
    QTest::newRow("dark-history") << 1 << 2;
    QTest::newRow("classic-history") << 2 << 2;
}

void tst_IntradayRendering::panes()
{
    QFETCH(int, skin);
    QFETCH(int, historyDays);
    CacheManager *cache = CacheManager::instance();
    skin == 2 ? cache->setClassicStyle() : cache->setDeepStyle();

    IntradayTest::PaneLayout layout;
    layout.width = kWidth;
    layout.height = kPaneHeight;
    layout.historyDays = historyDays;
    // Only the rows without history reserve the 60 pixels of the auction area; with two history
    // days the width is 0.
    layout.auctionWidth = historyDays == 0 ? 60 : 0;

    std::vector<std::unique_ptr<TrendIndexModel>> models;
    models.emplace_back(new VolumnFSModel);
    models.emplace_back(new MACDFSModel);
    models.emplace_back(new KDJFSModel);
    models.emplace_back(new RSIFSModel);
    models.emplace_back(new BOLLFSModel);
    models.emplace_back(new OBVFSModel);
    models.emplace_back(new quantityradioFSModel);
    models.emplace_back(new QuoteAdaptDDZFSModel);

    // The models share one image, stacked in list order: eight panes of 150 make it 1200 high, and
    // pane i starts at row i * 150.
    QImage image(kWidth, kPaneHeight * int(models.size()), QImage::Format_RGB32);
    image.fill(QColor(cache->backgroundColor));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < models.size(); ++i) {
        TrendIndexModel &model = *models[i];
        IntradayTest::prepare(model, m_day, layout);

        // Translation and clip last for one pane. Without the restore the offsets would add up,
        // and the third pane would start at 150 + 300 = 450 instead of 300.
        painter.save();
        painter.translate(0, int(i) * kPaneHeight);
        painter.setClipRect(0, 0, kWidth, kPaneHeight);
        model.drawGrid(&painter);
        model.draw(&painter, 0, 241);
        painter.restore();

        // Something of the series stands inside each pane's plot.
        const QRect plot(int(layout.leftMargin) + 2, int(i) * kPaneHeight + model.top + 2,
            int(kWidth - layout.leftMargin - layout.rightMargin) - 4, int(2 * model.rowHeight) - 4);
        // Samples every second pixel both ways, in image coordinates. Background and grid colours
        // don't count, so a pane that drew nothing but its grid in the plain grid colour stays at
        // 0.
        int drawn = 0;
        const QRgb background = QColor(cache->backgroundColor).rgb();
        const QRgb grid = QColor(cache->chartLineColor).rgb();
        for (int y = plot.top(); y < plot.bottom(); y += 2) {
            for (int x = plot.left(); x < plot.right(); x += 2) {
                const QRgb pixel = image.pixel(x, y);
                drawn += pixel != background && pixel != grid;
            }
        }
        QVERIFY2(drawn > 100, qPrintable(QStringLiteral("pane %1").arg(i)));
    }
    // The painter ends before the image is saved, so no painting is still open on it. The row's
    // tag goes into the file name, which keeps the four rows from overwriting each other.
    painter.end();
    const QString name = QStringLiteral("intraday-panes-%1.png").arg(QTest::currentDataTag());
    QVERIFY(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
}

QTEST_MAIN(tst_IntradayRendering)
#include "tst_intradayrendering.moc"
