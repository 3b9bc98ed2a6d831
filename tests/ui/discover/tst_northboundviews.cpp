// The northbound strip's views: the hover panel's labels, the preview's texts and quota bars,
// the intraday chart's lines, scales and cross-hair, the history chart's bars, index line and
// hover, and the container's layout and requests. Pixels are checked in both skins.

#include "common/minuszero.h"
#include "common/paintregions.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "discovertesting.h"
#include "painttesting.h"
#include "ui/discover/bxcapitalpage.h"
#include "ui/discover/bxhistorytrendview.h"
#include "ui/discover/bxpreview.h"
#include "ui/discover/bxtrendview.h"
#include "ui/discover/hoverwidget.h"
#include "ui/discover/northbound.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHoverEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

const QDate kToday(2020, 8, 13);

// 30 trading days ending today; day i flows in (沪股通 i + 1) on even days and out on odd ones.
QList<HSHKCapitalFlowKline> flowDays(int count = 30)
{
    QList<HSHKCapitalFlowKline> days;
    QDate date = kToday;
    while (days.size() < count) {
        if (date.dayOfWeek() <= 5) {
            HSHKCapitalFlowKline day;
            day.iDate = Northbound::dateNumber(date);
            days.prepend(day);
        }
        date = date.addDays(-1);
    }
    for (int i = 0; i < days.size(); ++i) {
        days[i].fSHNetInflow = i % 2 == 0 ? float(i + 1) : -float(i + 1);
        days[i].fSZNetInflow = i % 2 == 0 ? 1.f : -1.f;
    }
    return days;
}

KLineDesc bar(int date, float close)
{
    KLineDesc b;
    b.lDate = date;
    b.fClose = close;
    return b;
}

void hoverAt(QWidget *widget, const QPoint &pos)
{
    QHoverEvent event(QEvent::HoverMove, pos, QPoint(-1, -1));
    QCoreApplication::sendEvent(widget, &event);
}

// The widget drawn over black, as the page's dark background shows it.
QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A skin colour with alpha 80 laid over black, as the unfilled part of a quota bar shows.
QColor dimmedOverBlack(const QString &name)
{
    const QColor c(name);
    return QColor(c.red() * 80 / 255, c.green() * 80 / 255, c.blue() * 80 / 255);
}

} // namespace

class tst_NorthboundViews : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hoverWidgetLabels();
    void hoverWidgetLayout_data();
    void hoverWidgetLayout();

    void previewPixels_data();
    void previewPixels();
    void previewFontSizes_data();
    void previewFontSizes();

    void trendLines_data();
    void trendLines();
    void trendPreOpenAndHover();
    void trendScaleLabelsBeforeAndAfterTheOpen_data();
    void trendScaleLabelsBeforeAndAfterTheOpen();
    void trendCheckBoxes();
    void scaleLabelsAcrossZero_data();
    void scaleLabelsAcrossZero();
    void legendsStayClearOfTheCombo_data();
    void legendsStayClearOfTheCombo();
    void indexComboListOnThePageGround_data();
    void indexComboListOnThePageGround();

    void historyBars_data();
    void historyBars();
    void historyIndexByDate();
    void historyHover();
    void historyModes();

    void containerLayoutAndRequests();

private:
    QTemporaryDir m_home;
};

void tst_NorthboundViews::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    useSkin(1);
}

void tst_NorthboundViews::hoverWidgetLabels()
{
    HoverWidget panel(6, { "#ff0000", "#00ff00" }, { "北向资金数据", "指数" });
    QCOMPARE(panel.labels().size(), 6);
    QCOMPARE(panel.size(), QSize(168, 113));
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("xxxx-xx-xx"));
    QCOMPARE(panel.labels().at(1)->text(), QStringLiteral("北向资金数据"));
    QCOMPARE(panel.labels().at(2)->text(), QStringLiteral("0.00"));
    QCOMPARE(panel.labels().at(5)->text(), QStringLiteral("0.00"));

    panel.setItemValue(1, 2, QStringLiteral("12.34"), true);
    QCOMPARE(panel.labels().at(5)->text(), QStringLiteral("12.34"));
    panel.setItemValue(1, 2, QStringLiteral("12.34"), false);
    QCOMPARE(panel.labels().at(5)->text(), QStringLiteral("--"));
    // Row 2 does not exist: nothing changes.
    panel.setItemValue(2, 2, QStringLiteral("9"), true);
    panel.setItemValue(-1, 2, QStringLiteral("9"), true);
    for (QLabel *label : panel.labels())
        QVERIFY(label->text() != QStringLiteral("9"));
    panel.setTitle(QStringLiteral("2020-08-12"));
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("2020-08-12"));
}

void tst_NorthboundViews::hoverWidgetLayout_data()
{
    QTest::addColumn<QSize>("nameSize");
    QTest::addColumn<int>("valueX");
    QTest::addColumn<int>("rowStep");
    QTest::addRow("default") << QSize(80, 20) << 110 << 22;
    QTest::addRow("100x24") << QSize(100, 24) << 130 << 26;
}

void tst_NorthboundViews::hoverWidgetLayout()
{
    QFETCH(QSize, nameSize);
    QFETCH(int, valueX);
    QFETCH(int, rowStep);
    HoverWidget panel(12, { "#d3d8df", "#d1252d", "#0096ff", "#f5a623" },
        { "指数", "北向资金统计", "沪股通", "深股通" });
    if (nameSize != QSize(80, 20))
        panel.setLabelInfoSize(nameSize.width(), nameSize.height());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QList<QLabel *> &labels = panel.labels();
    QCOMPARE(panel.titleLabel()->geometry(), QRect(0, 5, 168, 20));
    for (int row = 0; row < 4; ++row) {
        const int y = 22 + row * rowStep;
        // The dot's style adds its border to the 8 px disc.
        QCOMPARE(labels.at(3 * row)->pos(), QPoint(10, y + 6));
        QCOMPARE(labels.at(3 * row + 1)->geometry(), QRect(QPoint(25, y), nameSize));
        const QRect value = labels.at(3 * row + 2)->geometry();
        QCOMPARE(value.topLeft(), QPoint(valueX, y));
        // The values stay inside the panel.
        QVERIFY2(value.right() < 168, qPrintable(QString::number(value.right())));
    }
    if (nameSize == QSize(80, 20))
        QCOMPARE(labels.last()->geometry().bottom() + 1, 108);
}

void tst_NorthboundViews::previewPixels_data()
{
    QTest::addColumn<int>("skin");
    QTest::addRow("dark") << 1;
    QTest::addRow("classic") << 2;
}

void tst_NorthboundViews::previewPixels()
{
    QFETCH(int, skin);
    useSkin(skin);
    const CacheManager *cache = CacheManager::instance();
    BXPreview preview;
    preview.resize(400, 300);
    HSHKCapitalFlowKline day;
    day.iDate = 20200813;
    day.fSHNetInflow = 30.5f;
    day.fSZNetInflow = -10.25f;
    preview.setCapitalValue(day);
    preview.serverMinute = 600;
    const QImage image = render(&preview);

    // 沪股通: filled 30.5/520 of the 360 px bar, a slanted cut, the rest dimmed.
    const int barWidth = 400 - 40;
    const int shTop = int(0.375 * 300);
    const double shFill = 30.5 * barWidth / 520;
    QVERIFY(shFill >= 12);
    const int middle = shTop + 8;
    QVERIFY(colourDistance(image.pixelColor(20 + int(shFill) - 4, middle), QColor(cache->upColor))
        < 40);
    QVERIFY(colourDistance(image.pixelColor(20 + int(shFill) + 4, middle), Qt::black) < 40);
    QVERIFY(
        colourDistance(image.pixelColor(20 + 200, middle), dimmedOverBlack(cache->upColor)) < 40);
    // The slant: at the top the cut lies further right than at the bottom.
    const int xs = 20 + int(shFill);
    QVERIFY(colourDistance(image.pixelColor(xs + 6, shTop + 1), Qt::black) < 40);
    QVERIFY(colourDistance(image.pixelColor(xs + 1, shTop + 1), QColor(cache->upColor)) < 60);
    QVERIFY(colourDistance(image.pixelColor(xs + 3, shTop + 14), Qt::black) < 40);
    QVERIFY(colourDistance(image.pixelColor(xs + 7, shTop + 14), Qt::black) >= 40);

    // 深股通: an outflow fills |v| / (|v| + 520) of the bar; under 12 px the cut is straight.
    const int szTop = int(0.667 * 300);
    const double szFill = barWidth * 10.25 / 530.25;
    QVERIFY(szFill < 12);
    const int cut = 20 + int(szFill);
    QVERIFY(colourDistance(image.pixelColor(22, szTop + 8), QColor(cache->downColor)) < 40);
    for (int y : { szTop + 1, szTop + 8, szTop + 14 })
        QVERIFY(colourDistance(image.pixelColor(cut + 1, y), Qt::black) < 40);
    QVERIFY(colourDistance(image.pixelColor(20 + 200, szTop + 8), dimmedOverBlack(cache->downColor))
        < 40);

    // The market state in orange, in the top right above the amounts.
    QVERIFY(hasColour(image, QRect(200, 30, 200, int(0.3 * 300) - 30), QColor("#F5A623")));
    // A day with no flow: an empty dimmed bar in grey.
    day.fSZNetInflow = 0;
    preview.setCapitalValue(day);
    const QImage empty = render(&preview);
    QVERIFY(colourDistance(empty.pixelColor(22, szTop + 8), dimmedOverBlack(COLOR_TEXT)) < 40);
    useSkin(1);
}

void tst_NorthboundViews::previewFontSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("caption");
    QTest::addColumn<int>("amount");
    QTest::addRow("600x500") << QSize(600, 500) << 16 << 26;
    QTest::addRow("600x460") << QSize(600, 460) << 11 << 13;
    QTest::addRow("540x500") << QSize(540, 500) << 11 << 13;
}

void tst_NorthboundViews::previewFontSizes()
{
    QFETCH(QSize, size);
    QFETCH(int, caption);
    QFETCH(int, amount);
    BXPreview preview;
    preview.resize(size);
    RecordingPaintDevice device(size);
    {
        QPainter painter(&device);
        preview.drawNetValueText(painter, 10, 150);
    }
    const QVector<RecordedOp> texts = device.ops(RecordedOp::Text);
    QVERIFY(texts.size() >= 2);
    QCOMPARE(texts.first().font.pointSize(), caption);
    QCOMPARE(texts.last().font.pointSize(), amount);
}

void tst_NorthboundViews::trendLines_data()
{
    QTest::addColumn<int>("skin");
    QTest::addRow("dark") << 1;
    QTest::addRow("classic") << 2;
}

void tst_NorthboundViews::trendLines()
{
    QFETCH(int, skin);
    useSkin(skin);
    const CacheManager *cache = CacheManager::instance();
    BXTrendView view;
    // A plot 330 px high: the values below land on whole pixels.
    view.resize(600, 421);
    view.setTodayIsWork(true);
    view.serverMinute = 600;
    // Flat series: both +6 on 沪股通, -3 on 深股通, their sum +3; values ±6, drawn on ±6.6 so
    // that the lines reaching them stay inside the plot.
    view.setCapitalFlowData(
        { flowMinute(930, 6, -3), flowMinute(1000, 6, -3), flowMinute(1300, 6, -3) });
    view.setTrendData({ indexPoint(570, 3300), indexPoint(600, 3350), indexPoint(780, 3300) });
    const QImage image = render(&view);

    const double pw = 599 - 120;
    const double ph = 420 - 90;
    const double sw = pw / 241;
    const auto y = [&](float v) { return int(ph - (v + 6.6) * ph / 13.2 + 60); };
    // Between slots 0 and 30 and between 30 and 120 every flow line is flat.
    for (int slot : { 15, 75 }) {
        const int x = int(60 + slot * sw);
        QVERIFY(hasColour(image, QRect(x, y(3) - 1, 1, 3), QColor(cache->upColor)));
        QVERIFY(hasColour(image, QRect(x, y(6) - 1, 1, 3), QColor(cache->accentColor)));
        QVERIFY(hasColour(image, QRect(x, y(-3) - 1, 1, 3), QColor(cache->orangeTextColor)));
    }
    // The index climbs from its low at slot 0 to its high at slot 30: half way at slot 15.
    QVERIFY(hasColour(image, QRect(int(60 + 15 * sw) - 1, 222, 3, 7), QColor(COLOR_TEXT), 60));
    // The lines at the values' ends keep off the plot's top and bottom rows of pixels; the
    // index's low and high too. (The lines end half way, short of the index combo above.)
    for (const QString &colour : { cache->accentColor, QString(COLOR_TEXT) }) {
        QVERIFY2(!hasColour(image, QRect(61, 58, int(pw / 2), 5), QColor(colour), 60),
            qPrintable(colour));
        QVERIFY2(!hasColour(image, QRect(61, int(60 + ph) - 3, int(pw / 2), 3), QColor(colour), 60),
            qPrintable(colour));
    }
    // Nothing is drawn past the last record.
    QVERIFY(!hasColour(image, QRect(int(60 + 130 * sw), 61, int(100 * sw), int(ph) - 2),
        QColor(cache->orangeTextColor)));
    useSkin(1);
}

void tst_NorthboundViews::trendPreOpenAndHover()
{
    Clock clock;
    clock.set(kToday, QTime(9, 15));
    const CacheManager *cache = CacheManager::instance();
    BXTrendView view;
    view.resize(600, 400);
    QList<SHZHCapitalFlowTrendInfo> flows;
    QList<TrendDesc> points;
    for (int i = 0; i < 100; ++i) {
        const int minute = 570 + i;
        flows.append(flowMinute(minute / 60 * 100 + minute % 60, float(i), -1));
        points.append(indexPoint(minute, 3300 + i));
    }
    view.setCapitalFlowData(flows);
    view.setTrendData(points);
    view.setTodayIsWork(true);
    view.serverMinute = 555;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // 09:15 of a trading day: grid and labels, no lines; the hover reads "--".
    const QImage image = render(&view);
    QVERIFY(!hasColour(image, QRect(61, 61, 470, 300), QColor(cache->upColor), 20));
    const double sw = (599 - 120) / 241.0;
    hoverAt(&view, QPoint(int(60 + 50 * sw + 1), 200));
    QCOMPARE(view.hoverWidget()->titleLabel()->text(), QStringLiteral("--:--"));
    for (int row = 0; row < 4; ++row)
        QCOMPARE(view.hoverWidget()->labels().at(3 * row + 2)->text(), QStringLiteral("--"));

    // Trading: slot 150 lies past the 100 records: the line and the time stay on record 99, the
    // panel stands at slot 150 and keeps the values it had.
    view.serverMinute = 600;
    hoverAt(&view, QPoint(int(60 + 10 * sw + 1), 200));
    QCOMPARE(view.hoverWidget()->titleLabel()->text(), QStringLiteral("9:40"));
    QCOMPARE(view.hoverWidget()->labels().at(5)->text(), QStringLiteral("9.00"));
    QCOMPARE(view.hoverWidget()->labels().at(2)->text(), QStringLiteral("3310.00"));
    hoverAt(&view, QPoint(int(60 + 150 * sw + 1), 200));
    QVERIFY(view.verticalLine()->isVisible());
    QCOMPARE(view.verticalLine()->x(), int(99 * sw + 60));
    QCOMPARE(view.timeLabel()->text(), QStringLiteral("11:09"));
    QCOMPARE(view.hoverWidget()->labels().at(5)->text(), QStringLiteral("9.00"));
    QCOMPARE(view.hoverWidget()->x(), int(150 * sw + 60 + 1 + sw));
    // Near the right edge the panel flips to the left of the line.
    hoverAt(&view, QPoint(int(60 + 230 * sw + 1), 200));
    QCOMPARE(view.hoverWidget()->x(), int(230 * sw + 60 - 168));
    // Near the bottom edge it flips above the pointer.
    hoverAt(&view, QPoint(int(60 + 10 * sw + 1), 360));
    QCOMPARE(view.hoverWidget()->y(), 360 - 113);

    // Leaving the plot hides the cross-hair, the time and the panel.
    hoverAt(&view, QPoint(59, 200));
    QVERIFY(!view.verticalLine()->isVisible());
    QVERIFY(!view.hoverWidget()->isVisible());
    QVERIFY(!view.timeLabel()->isVisible());
}

void tst_NorthboundViews::trendScaleLabelsBeforeAndAfterTheOpen_data()
{
    QTest::addColumn<bool>("flows");
    QTest::addColumn<bool>("index");
    QTest::newRow("before the open: neither") << false << false;
    QTest::newRow("the index's minutes only") << false << true;
    QTest::newRow("both") << true << true;
}

// Each scale names every grid line on its side, the flows' on the left and the index's on the
// right: before the open, without minutes, each line reads 0.00; with its minutes, a scale's
// figures fall from its top line to its bottom one.
void tst_NorthboundViews::trendScaleLabelsBeforeAndAfterTheOpen()
{
    QFETCH(bool, flows);
    QFETCH(bool, index);
    Clock clock;
    clock.set(kToday, QTime(10, 0));
    BXTrendView view;
    view.resize(600, 400);
    QList<SHZHCapitalFlowTrendInfo> flowList;
    QList<TrendDesc> points;
    for (int i = 0; i < 30; ++i) {
        const int minute = 570 + i;
        flowList.append(flowMinute(minute / 60 * 100 + minute % 60, float(i), -1));
        points.append(indexPoint(minute, 3300 + i));
    }
    view.setCapitalFlowData(flows ? flowList : QList<SHZHCapitalFlowTrendInfo>());
    view.setTrendData(index ? points : QList<TrendDesc>());
    view.setTodayIsWork(true);
    view.serverMinute = 600;
    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter);
    }
    QList<RecordedOp> left;
    QList<RecordedOp> right;
    for (const RecordedOp &op : device.texts()) {
        bool figure = false;
        op.text.toDouble(&figure);
        if (figure)
            (op.point.x() < 60 ? left : right).append(op);
    }
    const int lines = Northbound::gridRows(view.height() - 1 - 60 - 30) + 1;
    for (const auto &[side, minutes] : { std::pair(&left, flows), std::pair(&right, index) }) {
        QCOMPARE(side->size(), lines);
        std::sort(side->begin(), side->end(),
            [](const RecordedOp &a, const RecordedOp &b) { return a.point.y() < b.point.y(); });
        for (const RecordedOp &op : *side) {
            if (!minutes)
                QCOMPARE(op.text, QStringLiteral("0.00"));
        }
        if (minutes)
            QVERIFY(side->first().text.toDouble() > side->last().text.toDouble());
    }
}

void tst_NorthboundViews::scaleLabelsAcrossZero_data()
{
    QTest::addColumn<bool>("history"); // the history chart, else the intraday one
    QTest::addColumn<float>("low"); // the flows run from low to high
    QTest::addColumn<float>("high");
    QTest::addColumn<int>("height");
    struct Range
    {
        const char *name;
        float low;
        float high;
    };
    // Ranges whose grid steps, in floats, land a hair off zero on one line or another.
    const Range ranges[] = { { "symmetric", -1.5f, 1.5f }, { "thirds", -0.3f, 0.9f },
        { "tenths", -0.7f, 0.5f }, { "sevenths", -7.0f, 2.1f }, { "small", -0.07f, 0.05f } };
    for (bool history : { false, true }) {
        for (const Range &range : ranges) {
            for (int height : { 400, 1000 }) {
                QTest::addRow("%s %s %d", history ? "history" : "intraday", range.name, height)
                    << history << range.low << range.high << height;
            }
        }
    }
}

// A scale across zero names its zero line "0.00", never "-0.00", whatever the float steps leave
// of it, on the intraday chart (flows and index) and the history chart alike.
void tst_NorthboundViews::scaleLabelsAcrossZero()
{
    QFETCH(bool, history);
    QFETCH(float, low);
    QFETCH(float, high);
    QFETCH(int, height);
    Clock clock;
    clock.set(kToday, QTime(10, 0));
    std::unique_ptr<QWidget> view;
    if (history) {
        auto chart = std::make_unique<BXHistoryTrendView>();
        chart->serverMinute = 600;
        QList<HSHKCapitalFlowKline> days = flowDays(30);
        for (int i = 0; i < days.size(); ++i) {
            days[i].fSHNetInflow = low + (high - low) * float(i) / float(days.size() - 1);
            days[i].fSZNetInflow = 0;
        }
        chart->setCapitalKlineValue(days);
        view = std::move(chart);
    } else {
        auto chart = std::make_unique<BXTrendView>();
        QList<SHZHCapitalFlowTrendInfo> flowList;
        QList<TrendDesc> points;
        for (int i = 0; i < 30; ++i) {
            const int minute = 570 + i;
            const float flow = low + (high - low) * float(i) / 29;
            flowList.append(flowMinute(minute / 60 * 100 + minute % 60, flow, 0));
            points.append(indexPoint(minute, 3300 + i));
        }
        chart->setCapitalFlowData(flowList);
        chart->setTrendData(points);
        chart->setTodayIsWork(true);
        chart->serverMinute = 600;
        view = std::move(chart);
    }
    view->resize(height * 8 / 5, height);
    RecordingPaintDevice device(view->size());
    {
        QPainter painter(&device);
        view->render(&painter);
    }
    QStringList labels;
    for (const RecordedOp &op : device.texts()) {
        labels << op.text;
        QVERIFY2(!readsMinusZero(op.text), qPrintable(op.text));
    }
    // A range even about zero has its middle line there.
    if (low == -high)
        QVERIFY2(
            labels.contains(QStringLiteral("0.00")), qPrintable(labels.join(QLatin1Char(' '))));
}

void tst_NorthboundViews::trendCheckBoxes()
{
    BXTrendView view;
    const QList<QCheckBox *> &boxes = view.checkBoxes();
    // One flow series stays ticked.
    boxes.at(1)->click();
    boxes.at(2)->click();
    QVERIFY(!boxes.at(1)->isChecked());
    QVERIFY(!boxes.at(2)->isChecked());
    boxes.at(0)->click();
    QVERIFY(boxes.at(0)->isChecked());
    // The index line can go.
    boxes.at(3)->click();
    QVERIFY(!boxes.at(3)->isChecked());

    QSignalSpy changed(&view, &BXTrendView::updateTrendDesc);
    view.combo()->setCurrentIndex(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(view.getComboxCode(), QStringLiteral("0005399001"));
}

void tst_NorthboundViews::legendsStayClearOfTheCombo_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<int>("width");
    // A third of the page of the smallest window, of one about 1300 pixels wide, and of a wide one.
    QTest::newRow("intraday, minimum") << false << 318;
    QTest::newRow("intraday, narrow") << false << 420;
    QTest::newRow("intraday, wide") << false << 600;
    QTest::newRow("history, minimum") << true << 318;
    QTest::newRow("history, narrow") << true << 420;
    QTest::newRow("history, wide") << true << 600;
}

// Each legend item shows its whole text, and neither another item nor the index combo covers it;
// the combo keeps room for its index name.
void tst_NorthboundViews::legendsStayClearOfTheCombo()
{
    QFETCH(bool, history);
    QFETCH(int, width);
    std::unique_ptr<QWidget> view;
    QList<QAbstractButton *> items;
    QComboBox *combo = nullptr;
    std::function<int()> plotTop;
    if (history) {
        auto *chart = new BXHistoryTrendView;
        items = { chart->radioButtons().cbegin(), chart->radioButtons().cend() };
        combo = chart->combo();
        plotTop = [chart] { return chart->plotTop(); };
        view.reset(chart);
    } else {
        auto *chart = new BXTrendView;
        items = { chart->checkBoxes().cbegin(), chart->checkBoxes().cend() };
        combo = chart->combo();
        plotTop = [chart] { return chart->plotTop(); };
        view.reset(chart);
    }
    view->resize(width, 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QRect comboRect = combo->geometry();
    QVERIFY(view->rect().contains(comboRect));
    // A chart wide enough for one row keeps the plot where it always was; a combo put on a row
    // of its own pushes the plot below it.
    if (width >= 420)
        QCOMPARE(plotTop(), 60);
    else
        QVERIFY2(comboRect.bottom() < plotTop(), qPrintable(QString::number(plotTop())));
    QVERIFY(comboRect.width() >= combo->fontMetrics().horizontalAdvance(combo->currentText()) + 20);
    if (history) {
        // The title stays whole, clear of the mode buttons.
        auto *chart = static_cast<BXHistoryTrendView *>(view.get());
        const QLabel *title = chart->title();
        QVERIFY(title->width() >= title->fontMetrics().horizontalAdvance(title->text()));
        for (const QPushButton *button : { chart->netButton(), chart->cumulativeButton() }) {
            QVERIFY2(!title->geometry().intersects(button->geometry()),
                qPrintable(QStringLiteral("title ends at %1, %2 starts at %3")
                               .arg(title->geometry().right())
                               .arg(button->text())
                               .arg(button->x())));
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()) + 4,
                qPrintable(button->text()));
            QVERIFY(view->rect().contains(button->geometry()));
            QVERIFY(button->geometry().bottom() < chart->plotTop());
            QVERIFY(!button->geometry().intersects(comboRect));
            for (const QAbstractButton *item : items)
                QVERIFY(!button->geometry().intersects(item->geometry()));
        }
        QVERIFY(chart->netButton()->geometry().right() < chart->cumulativeButton()->x());
        // Wide enough, the buttons keep their place beside the title.
        if (width >= 420)
            QCOMPARE(chart->netButton()->y(), title->y());
    }
    for (int i = 0; i < items.size(); ++i) {
        QAbstractButton *item = items.at(i);
        QVERIFY2(item->width() >= item->sizeHint().width(), qPrintable(item->text()));
        QVERIFY2(!item->geometry().intersects(comboRect),
            qPrintable(QStringLiteral("%1 at %2+%3, combo at %4+%5")
                           .arg(item->text())
                           .arg(item->x())
                           .arg(item->width())
                           .arg(comboRect.x())
                           .arg(comboRect.width())));
        QVERIFY2(view->rect().contains(item->geometry()), qPrintable(item->text()));
        QVERIFY2(item->geometry().bottom() < plotTop(), qPrintable(item->text()));
        if (i > 0)
            QVERIFY(!item->geometry().intersects(items.at(i - 1)->geometry()));
    }
    // The time axis's labels stay apart.
    RecordingPaintDevice device(view->size());
    view->render(&device);
    QVector<QPair<double, double>> spans;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.point.y() > view->height() - 40 && op.text.contains(QLatin1Char(':'))) {
            spans.append({ op.point.x(),
                op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text) });
        }
    }
    QVERIFY(history || spans.size() >= 2);
    std::sort(spans.begin(), spans.end());
    for (int i = 1; i < spans.size(); ++i)
        QVERIFY2(spans.at(i).first > spans.at(i - 1).second, qPrintable(QString::number(i)));
    const QString name = history ? QStringLiteral("history") : QStringLiteral("intraday");
    QVERIFY(view->grab().save(
        screensFolder() + QStringLiteral("/legend-%1-%2.png").arg(name).arg(width)));
}

void tst_NorthboundViews::indexComboListOnThePageGround_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<int>("skin");
    QTest::newRow("intraday, dark") << false << 1;
    QTest::newRow("intraday, switched to classic") << false << 2;
    QTest::newRow("history, dark") << true << 1;
    QTest::newRow("history, switched to classic") << true << 2;
}

// The index combo's drop-down list shows its orange names on the page's ground, in the skin the
// chart was built in and after a switch.
void tst_NorthboundViews::indexComboListOnThePageGround()
{
    QFETCH(bool, history);
    QFETCH(int, skin);
    const auto restore = qScopeGuard([] { useSkin(1); });
    std::unique_ptr<QWidget> view;
    QComboBox *combo = nullptr;
    std::function<void()> reload;
    if (history) {
        auto *chart = new BXHistoryTrendView;
        combo = chart->combo();
        reload = [chart] { chart->reloadStyle(); };
        view.reset(chart);
    } else {
        auto *chart = new BXTrendView;
        combo = chart->combo();
        reload = [chart] { chart->reloadStyle(); };
        view.reset(chart);
    }
    view->resize(600, 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    if (skin == 2) {
        useSkin(2);
        reload();
    }
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const QImage image = list->grab().toImage();
    // The last name's row, not the current one.
    const QRect last = list->visualRect(list->model()->index(combo->count() - 1, 0))
                           .translated(list->viewport()->mapTo(list, QPoint()));
    combo->hidePopup();
    QVERIFY(image.save(screensFolder()
        + QStringLiteral("/northbound-index-list-%1-skin%2.png")
              .arg(history ? QStringLiteral("history") : QStringLiteral("intraday"))
              .arg(skin)));
    const CacheManager *cache = CacheManager::instance();
    // At the list's right end, the page's ground; the name in orange.
    QCOMPARE(
        image.pixel(image.width() - 6, last.center().y()), QColor(cache->backgroundColor).rgb());
    bool orange = false;
    for (int x = last.left(); x < image.width() && !orange; ++x)
        orange = image.pixel(x, last.center().y()) == QColor(cache->orangeTextColor).rgb();
    QVERIFY(orange);
}

void tst_NorthboundViews::historyBars_data()
{
    QTest::addColumn<int>("skin");
    QTest::addRow("dark") << 1;
    QTest::addRow("classic") << 2;
}

void tst_NorthboundViews::historyBars()
{
    QFETCH(int, skin);
    useSkin(skin);
    const CacheManager *cache = CacheManager::instance();
    Clock clock;
    clock.set(kToday, QTime(10, 0));
    BXHistoryTrendView view;
    view.resize(600, 400);
    view.serverMinute = 600;
    view.setCapitalKlineValue(flowDays(59));
    const QImage image = render(&view);

    const Northbound::Range range = view.netRange();
    const float ph = 310;
    const float zero = 60 + ph - (0 - range.min) * ph / (range.max - range.min);
    // Inflow days stand on the zero level in the rise colour, outflow days hang below it in the
    // fall colour; each bar in its own 16 px slot, 12.8 px wide.
    for (int i = 26; i < 30; ++i) {
        const HSHKCapitalFlowKline &day = view.netDays().at(i);
        const float v = day.fSHNetInflow + day.fSZNetInflow;
        const int x = int(60 + i * 16 + 6);
        const int inside = int(v > 0 ? zero - 5 : zero + 5);
        const int outside = int(v > 0 ? zero + 5 : zero - 5);
        const QColor colour(v > 0 ? cache->upColor : cache->downColor);
        QVERIFY2(colourDistance(image.pixelColor(x, inside), colour) < 30,
            qPrintable(QString::number(i)));
        QVERIFY(colourDistance(image.pixelColor(x, outside), colour) >= 30);
        // The gap between slots stays empty.
        QVERIFY(colourDistance(image.pixelColor(int(60 + i * 16 + 14.5), inside), colour) >= 30);
    }
    useSkin(1);
}

void tst_NorthboundViews::historyIndexByDate()
{
    Clock clock;
    clock.set(kToday, QTime(10, 0));
    BXHistoryTrendView view;
    view.resize(600, 400);
    const QList<HSHKCapitalFlowKline> days = flowDays();
    // Bars before the flow days arrive wait for them; a bar of a day without flow is left out.
    view.setKlineData({ bar(days.at(3).iDate, 3300), bar(20200101, 3000),
        bar(days.at(20).iDate, 3400), bar(days.at(29).iDate, 3350) });
    QVERIFY(view.indexPoints().isEmpty());
    view.setCapitalKlineValue(days);
    QCOMPARE(view.indexPoints().size(), 3);
    QCOMPARE(view.indexPoints().at(0).slot, 3);
    QCOMPARE(view.indexPoints().at(1).slot, 20);
    QCOMPARE(view.indexPoints().at(2).slot, 29);
    QCOMPARE(view.indexRange().min, 3300.f);
    QCOMPARE(view.indexRange().max, 3400.f);

    // A flat index runs through the middle of the plot.
    view.setKlineData({ bar(days.at(3).iDate, 3300), bar(days.at(10).iDate, 3300) });
    const QImage image = render(&view);
    const int mid = int(60 + 310 / 2.0 + 0.5);
    QVERIFY(hasColour(
        image, QRect(60 + 5 * 16, mid - 1, 16, 3), QColor(CacheManager::instance()->accentColor)));
}

void tst_NorthboundViews::historyHover()
{
    Clock clock;
    clock.set(kToday, QTime(9, 15));
    BXHistoryTrendView view;
    view.resize(600, 400);
    const QList<HSHKCapitalFlowKline> days = flowDays();
    view.setCapitalKlineValue(days);
    view.setKlineData({ bar(days.at(0).iDate, 3300), bar(days.at(29).iDate, 3350) });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QList<QLabel *> &labels = view.hoverWidget()->labels();

    // Every flow day can be hovered, also without an index close; a day without one reads "--".
    view.serverMinute = 600;
    hoverAt(&view, QPoint(60 + 20 * 16 + 3, 200));
    QCOMPARE(view.hoverWidget()->titleLabel()->text(), Northbound::dateText(days.at(20).iDate));
    QCOMPARE(labels.at(1)->text(), QStringLiteral("北向资金统计"));
    QCOMPARE(labels.at(2)->text(), QStringLiteral("22.00"));
    QCOMPARE(labels.at(5)->text(), QStringLiteral("--"));
    hoverAt(&view, QPoint(60 + 29 * 16 + 3, 200));
    QCOMPARE(labels.at(5)->text(), QStringLiteral("3350.00"));

    // 09:15 on the day of the last record: its bar and close are hidden.
    view.serverMinute = 555;
    hoverAt(&view, QPoint(60 + 29 * 16 + 3, 200));
    QCOMPARE(labels.at(2)->text(), QStringLiteral("--"));
    QCOMPARE(labels.at(5)->text(), QStringLiteral("--"));
    const QImage image = render(&view);
    QVERIFY(!hasColour(
        image, QRect(60 + 29 * 16, 61, 13, 300), QColor(CacheManager::instance()->downColor)));
    view.serverMinute = 570;
    hoverAt(&view, QPoint(60 + 29 * 16 + 3, 200));
    QCOMPARE(labels.at(5)->text(), QStringLiteral("3350.00"));

    // The date label stays within the plot; the panel flips near the edges.
    QVERIFY(view.dateLabel()->isVisible());
    QVERIFY(view.dateLabel()->geometry().right() < 600 - 60 + 1);
    QCOMPARE(view.hoverWidget()->x(), int(60 + 29 * 16 + 6.4f - 1) - 168);
    hoverAt(&view, QPoint(61, 360));
    QVERIFY(view.dateLabel()->x() >= 60);
    QCOMPARE(view.hoverWidget()->y(), 360 - 113);

    // x = 59 or y = H - 29 lies outside the plot.
    hoverAt(&view, QPoint(59, 200));
    QVERIFY(!view.hoverWidget()->isVisible());
    QVERIFY(!view.dateLabel()->isVisible());
    hoverAt(&view, QPoint(60, 200));
    QVERIFY(view.hoverWidget()->isVisible());
    QCOMPARE(view.hoverWidget()->titleLabel()->text(), Northbound::dateText(days.at(0).iDate));
    hoverAt(&view, QPoint(100, 400 - 29));
    QVERIFY(!view.verticalLine()->isVisible());
}

void tst_NorthboundViews::historyModes()
{
    BXHistoryTrendView view;
    view.resize(600, 400);
    QList<HSHKCapitalFlowKline> days = flowDays(59);
    view.setCapitalKlineValue(days);
    QCOMPARE(view.netDays().size(), 30);
    QCOMPARE(view.cumulativeDays().size(), 30);

    // Net: the scale holds every series; choosing 沪股通 leaves it.
    const Northbound::Range net = view.netRange();
    view.radioButtons().at(1)->click();
    QCOMPARE(view.netRange().max, net.max);
    // Cumulative: the scale follows the series.
    view.cumulativeButton()->click();
    QVERIFY(view.cumulativeMode());
    const Northbound::Range shanghai = view.cumulativeRange();
    view.radioButtons().at(2)->click();
    QVERIFY(
        view.cumulativeRange().min != shanghai.min || view.cumulativeRange().max != shanghai.max);
    view.cumulativeButton()->click();
    QVERIFY(view.cumulativeMode());
    view.netButton()->click();
    QVERIFY(!view.cumulativeMode());

    QSignalSpy changed(&view, &BXHistoryTrendView::updateKlineData);
    view.combo()->setCurrentIndex(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(view.getStockCode(), QStringLiteral("0005399001"));
}

void tst_NorthboundViews::containerLayoutAndRequests()
{
    QWidget host;
    host.setObjectName(QStringLiteral("4000000123"));
    BXCapitalPage page(&host);
    page.resize(350, 300);
    QSignalSpy trend(&page, &BXCapitalPage::updateTrendDesc);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(page.preview()->geometry(), QRect(2, 2, 114, 298));
    QCOMPARE(page.trendView()->geometry(), QRect(120, 2, 114, 298));
    QCOMPARE(page.historyView()->geometry(), QRect(238, 2, 114, 298));

    page.setTodayIsWork(true);
    QVERIFY(page.todayIsWork());
    page.historyView()->setTodayIsWork(false);
    QVERIFY(!page.todayIsWork());
    page.setServerMinute(600);
    QCOMPARE(page.preview()->serverMinute, 600);
    QCOMPARE(page.historyView()->serverMinute, 600);

    // A new minute is drawn at once, also with no figures coming with it: the close.
    QCoreApplication::processEvents();
    PaintRegions painted(page.preview());
    page.setServerMinute(15 * 60 + 1);
    QTRY_VERIFY_WITH_TIMEOUT(painted.paints() > 0, 60000);
    const RecordedOp state = PaintTesting::findText(
        PaintTesting::recordTexts(*page.preview()), QStringLiteral("已收盘"));
    QCOMPARE(state.kind, RecordedOp::Text);

    page.trendView()->combo()->setCurrentIndex(1);
    QCOMPARE(trend.count(), 1);
    QCOMPARE(trend.first().first().toString(), QStringLiteral("0005399001"));

    WireLog log;
    page.historyView()->combo()->setCurrentIndex(2);
    QCOMPARE(log.functions(), QStringList { "getKLine" });
    const KLineReq sent = log.sent.first().request<KLineReq>();
    QCOMPARE(sent.sDtSecCode, QStringLiteral("0005399300"));
    QCOMPARE(sent.eKLineType, 4);
    QCOMPARE(sent.iStart, 0);
    QCOMPARE(sent.iCount, 60);
    QVERIFY(sent.bForwardAdjust);
    // Filed under the host's window id: the reply goes to the host's dispatcher.
    QSignalSpy replies(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData);
    QVERIFY(log.answer(QStringLiteral("getKLine"), KLineRsp()));
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replies.first().first().value<ulong>(), 4000000123ul);
    delete QuoteManager::instance()->getKlinesResult(4000000123ul, QStringLiteral("getKLine"));
}

QTEST_MAIN(tst_NorthboundViews)
#include "tst_northboundviews.moc"
