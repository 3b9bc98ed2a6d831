// The intraday panes drawn through a narrow clip give, inside the clip, the pixels of a whole
// draw: the models leave out what the clip does not reach, and a mistake in those bounds shows
// here as a missing or cut segment. Clips across the join of the history days and today (where
// the series run on from one sequence into the other), in the middle of a history day, at the
// newest minute (what a push repaints), and the legend band across the whole width.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "intradaymarket.h"
#include "model/index/bollfsmodel.h"
#include "model/index/indexbsmodel.h"
#include "model/index/kdjfsmodel.h"
#include "model/index/macdfsmodel.h"
#include "model/index/obvfsmodel.h"
#include "model/index/quantityradiofsmodel.h"
#include "model/index/quoteadaptddzfsmodel.h"
#include "model/index/rsifsmodel.h"
#include "model/index/volumnfsmodel.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

constexpr int kHistoryDays = 2;

IntradayTest::PaneLayout layout()
{
    IntradayTest::PaneLayout layout;
    layout.width = 900;
    layout.height = 160;
    layout.historyDays = kHistoryDays;
    layout.auctionWidth = 60;
    return layout;
}

std::unique_ptr<TrendIndexModel> createModel(TrendInducatorType type)
{
    switch (type) {
    case TrendVolume:
        return std::make_unique<VolumnFSModel>();
    case TrendMacd:
        return std::make_unique<MACDFSModel>();
    case TrendKdj:
        return std::make_unique<KDJFSModel>();
    case TrendRsi:
        return std::make_unique<RSIFSModel>();
    case TrendBoll:
        return std::make_unique<BOLLFSModel>();
    case TrendObv:
        return std::make_unique<OBVFSModel>();
    case TrendVolumeRatio:
        return std::make_unique<quantityradioFSModel>();
    case TrendHotMoney:
        return std::make_unique<QuoteAdaptDDZFSModel>();
    case TrendIndexStrength:
        return std::make_unique<IndexBSModel>();
    }
    return nullptr;
}

// The column of point k of the sequence (history days, then today's minutes).
double columnOf(int k)
{
    const IntradayTest::PaneLayout l = layout();
    const double cell = (l.width - l.leftMargin - l.rightMargin - l.auctionWidth)
        / double(kHistoryDays * TrendIndexModel::POINTS_PER_DAY + 240);
    return l.leftMargin + l.auctionWidth + k * cell;
}

QImage paint(TrendIndexModel &model, const QRect &clip)
{
    const IntradayTest::PaneLayout l = layout();
    QImage image(l.width, l.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(CacheManager::instance()->backgroundColor));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (clip.isValid())
        painter.setClipRect(clip);
    model.drawGrid(&painter);
    model.draw(&painter, 0, TrendIndexModel::POINTS_PER_DAY);
    return image;
}

} // namespace

class tst_IntradayClipping : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clippedDrawMatchesTheWhole_data();
    void clippedDrawMatchesTheWhole();

private:
    QTemporaryDir m_home;
    IntradayTest::MarketDay m_day;
};

void tst_IntradayClipping::initTestCase()
{
    qputenv("HOME", m_home.path().toUtf8());
    m_day = IntradayTest::marketDay();
    QCOMPARE(m_day.minutes.size(), 241);
    QCOMPARE(m_day.history.size(), 4 * 241);
}

void tst_IntradayClipping::clippedDrawMatchesTheWhole_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("skin");
    QTest::addColumn<QRect>("clip");

    const int join = kHistoryDays * TrendIndexModel::POINTS_PER_DAY;
    const auto strip = [](int k, int width) {
        const int x = int(columnOf(k));
        return QRect(x - width / 2, 0, width, layout().height);
    };
    const struct
    {
        const char *name;
        QRect clip;
    } clips[] = {
        { "join", strip(join, 9) },
        { "history", strip(join / 2 + 37, 5) },
        { "newest", strip(join + 240, 12) },
        { "legend", QRect(0, 0, layout().width, 20) },
        { "plot corner", QRect(int(columnOf(join - 30)), 70, 40, 25) },
    };
    const struct
    {
        const char *name;
        TrendInducatorType type;
    } types[] = {
        { "volume", TrendVolume },
        { "macd", TrendMacd },
        { "kdj", TrendKdj },
        { "rsi", TrendRsi },
        { "boll", TrendBoll },
        { "obv", TrendObv },
        { "volume ratio", TrendVolumeRatio },
        { "hot money", TrendHotMoney },
        { "index strength", TrendIndexStrength },
    };
    for (const auto &type : types) {
        for (const auto &clip : clips) {
            // Both skins where the colours and the grid's dashes differ: at the join.
            for (int skin : { 1, 2 }) {
                if (skin == 2 && qstrcmp(clip.name, "join") != 0)
                    continue;
                // The index strength has no legend: nothing stands in that band.
                if (type.type == TrendIndexStrength && qstrcmp(clip.name, "legend") == 0)
                    continue;
                QTest::addRow("%s, %s, skin %d", type.name, clip.name, skin)
                    << int(type.type) << skin << clip.clip;
            }
        }
    }
}

void tst_IntradayClipping::clippedDrawMatchesTheWhole()
{
    QFETCH(int, type);
    QFETCH(int, skin);
    QFETCH(QRect, clip);
    CacheManager *cache = CacheManager::instance();
    skin == 2 ? cache->setClassicStyle() : cache->setDeepStyle();

    const std::unique_ptr<TrendIndexModel> model = createModel(TrendInducatorType(type));
    QVERIFY(model);
    IntradayTest::prepare(*model, m_day, layout());
    const QImage whole = paint(*model, QRect());
    const QImage clipped = paint(*model, clip);

    const QRgb background = QColor(cache->backgroundColor).rgb();
    int drawn = 0;
    int differing = 0;
    QPoint first;
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        for (int x = clip.left(); x <= clip.right(); ++x) {
            const QRgb pixel = whole.pixel(x, y);
            drawn += pixel != background;
            if (clipped.pixel(x, y) != pixel && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing > 0) {
        const QString tag = QString::fromLatin1(QTest::currentDataTag())
                                .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                    QStringLiteral("-"));
        const QString name = QStringLiteral("intraday-clipping-%1.png").arg(tag);
        QImage pair(whole.width(), whole.height() * 2, whole.format());
        QPainter painter(&pair);
        painter.drawImage(0, 0, whole);
        painter.drawImage(0, whole.height(), clipped);
        painter.end();
        pair.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    }
    QVERIFY2(differing == 0,
        qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3)")
                       .arg(differing)
                       .arg(first.x())
                       .arg(first.y())));
    // The clip shows something of the pane, so that the comparison means something.
    QVERIFY(drawn > 0);
    cache->setDeepStyle();
}

QTEST_MAIN(tst_IntradayClipping)
#include "tst_intradayclipping.moc"
