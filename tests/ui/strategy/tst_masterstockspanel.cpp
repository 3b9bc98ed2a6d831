#include "strategytesting.h"

#include "common/recordingpaintdevice.h"
#include "common/testcase.h"

#include "core/constants.h"
#include "core/event.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "domain/strategylist.h"
#include "model/masterstrategymodel.h"
#include "network/subscribemanager.h"
#include "tars/recordcodec.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/charts/trendtesting.h"
#include "ui/strategy/masterstockspanel.h"
#include "ui/strategy/stockopdelegate.h"
#include "ui/strategy/stockoplistview.h"
#include "ui/strategy/stockopwidgetcontainer.h"
#include "widgets/frozentable.h"
#include "widgets/hoverbutton.h"
#include "widgets/listformat.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/tiplabel.h"

#include "fixtures/quotefixtures.h"

#include <QCalendarWidget>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

using namespace Viroz;
using namespace StrategyTesting;

namespace {

StockOpData card(int picks, const QList<float> &ratios = {})
{
    StrategySelectItem item;
    item.sName = QStringLiteral("趋势突破");
    item.sUpdateDate = QStringLiteral("20200812");
    stLabel label;
    label.sLabel = QStringLiteral("趋势");
    item.vLabel.append(label);
    for (int i = 0; i < picks; ++i) {
        stCodeItem code;
        code.sName = QStringLiteral("股票%1").arg(i);
        code.sDtSecCode = QStringLiteral("010000000%1").arg(i);
        code.fChgRatio = ratios.value(i);
        item.vCodeItem.append(code);
    }
    return StockOpData::fromItem(item);
}

QImage paintCard(const StockOpData &data, bool selected)
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem);
    model.item(0, 0)->setData(QVariant::fromValue(data), StockOpData::Role);
    StockOpDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 350, delegate.sizeHint(option, model.index(0, 0)).height());
    option.state = selected ? QStyle::State_Selected : QStyle::State_None;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

} // namespace

class tst_MasterStocksPanel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void cardPixels_data();
    void cardPixels();
    void narrowCardKeepsItsTextsInside_data();
    void narrowCardKeepsItsTextsInside();
    void cardsFollowTheListsWidth();
    void summaryPaintsBadgeAfterTheNameAndTheCount();
    void summaryNameIsWhole_data();
    void summaryNameIsWhole();
    void liveBadgeFollowsTheWindowSize();
    void skinSwitchReachesTheFrameAndTables();
    void pushedQuoteRecolorsAndRewritesThePick_data();
    void pushedQuoteRecolorsAndRewritesThePick();

    void todaysPoolComesWithLiveQuotes();
    void poolColoursAgainstThePreviousClose_data();
    void poolColoursAgainstThePreviousClose();
    void earlierPoolComesWithThatDaysQuotes();
    void earlierPoolKeepsThatDaysFiguresOnReturn();
    void todaysPoolAskedAgainOnReturn();
    void poolRowReachesBothChartsWithOneRequestEach();
    void anotherPoolStartsAtItsFirstColumns_data();
    void anotherPoolStartsAtItsFirstColumns();
    void dateButtonAndCalendar();
    void calendarNamesDaysInChineseAndGreysTheDaysItCannotGive();
    void calendarClosesOnEscapeAndWithItsPage();
    void bullSignalPoolHasTallerRows_data();
    void bullSignalPoolHasTallerRows();
    void earlierPoolHasTodaysColumnsAndRows();
    void foreignRepliesAreLeftAlone();
    void shorterListDropsSurplusRows();
    void headerClicksSortLocally();
    void sortArrowStandsClearOfItsTitle_data();
    void sortArrowStandsClearOfItsTitle();
    void savesScreens();

private:
    // Shown at 1400 × 800 on the 个股机会 tab; the caller waits for the first pool.
    // The timer's own refreshes are tested elsewhere: here they would add to the counts.
    std::unique_ptr<MasterStocksPanel> openPanel()
    {
        auto page = f.open(1, QSize(1400, 800), true);
        page->strategyTimer()->stop();
        return page;
    }
    int poolQuoteRequests() const { return f.poolQuoteRequests(); }
    bool poolShown() const { return f.poolShown(); }

    Fixture f;
    BoxTesting::Server &server = f.server;
    QDateTime &clockNow = f.clockNow;
};

void tst_MasterStocksPanel::initTestCase()
{
    QVERIFY(f.start());
}

void tst_MasterStocksPanel::init()
{
    if (!startStep())
        return;

    f.reset();
}

void tst_MasterStocksPanel::cardPixels_data()
{
    QTest::addColumn<int>("picks");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("fill");
    QTest::newRow("three picks") << 3 << false << 140 << QStringLiteral("#1C1F28");
    QTest::newRow("selected") << 3 << true << 140 << QStringLiteral("#192B3E");
    QTest::newRow("no picks") << 0 << false << 100 << QStringLiteral("#1C1F28");
}

void tst_MasterStocksPanel::cardPixels()
{
    QFETCH(int, picks);
    QFETCH(bool, selected);
    QFETCH(int, height);
    QFETCH(QString, fill);
    const QImage image = paintCard(card(picks, { 0.0123f, -0.02f, 0 }), selected);
    QCOMPARE(image.height(), height);
    QCOMPARE(image.pixelColor(340, 60), QColor(fill));
    // The badge is red whatever the card, and the gap below the card stays unpainted.
    QCOMPARE(image.pixelColor(13, 43), QColor(QStringLiteral("#8C1724")));
    QCOMPARE(image.pixelColor(175, height - 2), QColor(Qt::black));
    const CacheManager *cache = CacheManager::instance();
    QCOMPARE(BoxTesting::hasColour(image, QRect(0, 100, 116, 25), QColor(cache->upColor), 10),
        picks > 0);
    QCOMPARE(BoxTesting::hasColour(image, QRect(117, 100, 116, 25), QColor(cache->downColor), 10),
        picks > 0);
}

void tst_MasterStocksPanel::narrowCardKeepsItsTextsInside_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("names");
    // The list at the smallest window, and the usual one.
    QTest::newRow("narrow, five-character names")
        << 243 << QStringList { "安通能源2", "瑞盛汽车2", "南光银行2" };
    QTest::newRow("narrow, four-character names")
        << 243 << QStringList { "安通能源", "华源能源", "南光银行" };
    QTest::newRow("usual") << 338 << QStringList { "安通能源2", "瑞盛汽车2", "南光银行2" };
}

// A card keeps its texts inside its margins, whatever its width: the picks' names and changes
// each inside their third and apart, the update date at the right margin.
void tst_MasterStocksPanel::narrowCardKeepsItsTextsInside()
{
    QFETCH(int, width);
    QFETCH(QStringList, names);
    StockOpData data = card(3, { -0.1234f, 0.0051f, -0.0146f });
    for (int i = 0; i < 3; ++i)
        data.picks[i].name = names.at(i);
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem);
    model.item(0, 0)->setData(QVariant::fromValue(data), StockOpData::Role);
    StockOpDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width, StockOpDelegate::kHeightWithPicks);
    RecordingPaintDevice device(option.rect.size());
    {
        QPainter painter(&device);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    const int right = option.rect.right();
    // A name of mixed scripts is drawn in runs of their fonts: they are joined.
    struct Text
    {
        QString text;
        double left;
        double end;
        double baseline;
    };
    QList<Text> texts;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const double left = op.point.x();
        const double end = left + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
        if (!texts.isEmpty() && qFuzzyCompare(texts.last().baseline, op.point.y())
            && qAbs(texts.last().end - left) < 1) {
            texts.last().text += op.text;
            texts.last().end = end;
        } else {
            texts.append({ op.text, left, end, op.point.y() });
        }
    }
    QList<QPair<double, double>> picks;
    for (const Text &text : qAsConst(texts)) {
        QVERIFY2(text.left >= 10 - 0.5 && text.end <= right - 10 + 0.5,
            qPrintable(QStringLiteral("%1 at %2 … %3 of %4")
                           .arg(text.text)
                           .arg(text.left)
                           .arg(text.end)
                           .arg(width)));
        if (names.contains(text.text))
            picks.append({ text.left, text.end });
    }
    QCOMPARE(picks.size(), 3);
    for (int i = 1; i < picks.size(); ++i)
        QVERIFY(picks.at(i).first >= picks.at(i - 1).second + 2);
}

// The cards are laid out again when the list narrows with the window: none stays as wide as the
// list was, cut at its edge.
void tst_MasterStocksPanel::cardsFollowTheListsWidth()
{
    StockOpListView list;
    QStandardItemModel model(0, 1);
    for (int row = 0; row < 3; ++row) {
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(card(3, { 0.01f, -0.02f, 0.03f })), StockOpData::Role);
        model.appendRow(item);
    }
    list.setModel(&model);
    StockOpDelegate delegate;
    list.setItemDelegate(&delegate);
    list.resize(350, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Each text the cards paint ends inside the list's margin.
    const auto cardsFit = [&list] {
        QWidget *area = list.viewport();
        RecordingPaintDevice device(area->size());
        {
            QPainter painter(&device);
            area->render(&painter);
        }
        const QVector<RecordedOp> texts = device.ops(RecordedOp::Text);
        return !texts.isEmpty() && std::all_of(texts.begin(), texts.end(), [area](const auto &op) {
            const double end = op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
            return end <= area->width() - 10 + 0.5;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(cardsFit(), 60000);
    list.resize(250, 600);
    QTRY_COMPARE(list.viewport()->width(), 250 - 2 * list.frameWidth());
    QTRY_VERIFY_WITH_TIMEOUT(cardsFit(), 60000);
}

void tst_MasterStocksPanel::summaryPaintsBadgeAfterTheNameAndTheCount()
{
    StockOpWidgetContainer summary;
    summary.resize(1000, 130);
    StockOpData data = card(0);
    data.name = QStringLiteral("一个很长的策略名称");
    summary.setStockOpData(data);
    summary.setStockTotalCount(17);
    QFont font;
    font.setPointSize(19);
    font.setFamily(FONT_FAMILY_REGULAR);
    const int n = QFontMetrics(font).boundingRect(data.name).width();
    const QImage image = summary.grab().toImage();
    QCOMPARE(image.pixelColor(n + 378, 32), QColor(QStringLiteral("#8C1724")));
    QVERIFY(!BoxTesting::hasColour(image, QRect(0, 0, 360, 130), QColor(COLOR_TEXT), 10));
    QVERIFY(BoxTesting::hasColour(image, QRect(366, 90, 120, 20), QColor(COLOR_TEXT), 10));
}

void tst_MasterStocksPanel::summaryNameIsWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("descending strokes") << QStringLiteral("趋势突破");
    QTest::newRow("long") << QStringLiteral("一个很长的策略名称");
}

// The 19-point name keeps every stroke: the summary's pixels above the description equal those
// of the name drawn with no box to stop it.
void tst_MasterStocksPanel::summaryNameIsWhole()
{
    QFETCH(QString, name);
    StockOpWidgetContainer summary;
    summary.resize(1000, 130);
    StockOpData data = card(0);
    data.labels.clear();
    data.description.clear();
    data.name = name;
    summary.setStockOpData(data);
    const QImage image = summary.grab().toImage();
    // The strokes below the 28 pixels the box once had are drawn.
    const int n = QFontMetrics(StockOpDelegate::textFont(19)).boundingRect(name).width();
    QVERIFY(BoxTesting::hasColour(image, QRect(366, 10, n, 28), QColor(COLOR_TEXT), 10));
    QVERIFY(BoxTesting::hasColour(image, QRect(366, 38, n, 7), QColor(COLOR_TEXT), 60));
}

// The live badge keeps to the page's lower right corner whatever size the window takes, down to
// the smallest.
void tst_MasterStocksPanel::liveBadgeFollowsTheWindowSize()
{
    auto page = openPanel();
    auto *live = page->findChild<HoverButton *>();
    QVERIFY(live);
    // On 个股机会 the lower right corner lies over the pool's charts: the badge takes its
    // one-line form at the right end of the tab bar, 20 px from it.
    const auto coversNoChart = [&] {
        for (QWidget *chart : { static_cast<QWidget *>(page->poolTrendChart()),
                 static_cast<QWidget *>(page->poolKlineChart()) }) {
            const QRect box(chart->mapTo(page.get(), QPoint(0, 0)), chart->size());
            if (box.intersects(live->geometry()))
                return false;
        }
        return true;
    };
    QVERIFY(live->isCompact());
    QCOMPARE(live->geometry(), QRect(1400 - 22 - live->width(), 2, live->width(), 24));
    QVERIFY(coversNoChart());
    // The page in the smallest window: on either tab the badge covers no cell of a table, so
    // every price stays readable.
    page->resize(1024 - 48, 640 - 26);
    QTRY_COMPARE(page->width(), 1024 - 48);
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QCOMPARE(live->geometry(), QRect(1024 - 48 - 22 - live->width(), 2, live->width(), 24));
    QVERIFY(coversNoChart());
    const auto coversNoCell = [&](FrozenTable *table) {
        QAbstractItemModel *model = table->model();
        const QRect viewport(
            table->viewport()->mapTo(page.get(), QPoint(0, 0)), table->viewport()->size());
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QRect cell = table->visualRect(model->index(row, column))
                                       .translated(viewport.topLeft())
                                       .intersected(viewport);
                if (!table->isColumnHidden(column) && cell.intersects(live->geometry())) {
                    qWarning() << "covers" << model->index(row, column).data() << cell;
                    return false;
                }
            }
        }
        return true;
    };
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    QVERIFY(coversNoCell(page->poolTable()));
    QVERIFY(page->grab().save(folder + QStringLiteral("/live-badge-stockop.png")));
    page->landscapeButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->plateModel()->rowCount() > 0, kSlowWait);
    QTRY_VERIFY_WITH_TIMEOUT(page->plateStockTable()->model()->rowCount() > 0, kSlowWait);
    QVERIFY(page->rect().contains(live->geometry()));
    QVERIFY(coversNoCell(page->plateTable()));
    QVERIFY(coversNoCell(page->plateStockTable()));
    // Nor does it cover the charts above the tables: the plate chart's volume bars, the market
    // chart.
    for (QWidget *chart : { static_cast<QWidget *>(page->landscapeChart()),
             static_cast<QWidget *>(page->findChild<IndexAnalystView *>()) }) {
        QVERIFY(chart);
        const QRect box(chart->mapTo(page.get(), QPoint(0, 0)), chart->size());
        QVERIFY2(!box.intersects(live->geometry()), chart->metaObject()->className());
    }
    QVERIFY(live->isVisible());
    QVERIFY(page->grab().save(folder + QStringLiteral("/live-badge-landscape.png")));
}

// After a switch from the dark skin to the classic one the page's frame, tab bar and pool table
// are those of a page built in the classic skin.
void tst_MasterStocksPanel::skinSwitchReachesTheFrameAndTables()
{
    CacheManager *cache = CacheManager::instance();
    cache->setDeepStyle();
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    const QString dark = page->styleSheet();
    cache->setClassicStyle();
    page->reloadStyle();
    auto fresh = std::make_unique<MasterStocksPanel>(MasterStocksPanel::PanelType(1));
    fresh->stockOpButton()->click();
    QVERIFY(fresh->poolTable());
    QString classic = fresh->styleSheet();
    cache->setDeepStyle();
    QVERIFY(page->styleSheet() != dark);
    QCOMPARE(page->styleSheet(), classic.replace(fresh->objectName(), page->objectName()));
    QCOMPARE(page->poolTable()->styleSheet(), fresh->poolTable()->styleSheet());
    QCOMPARE(page->poolTable()->horizontalHeader()->backgroudColor(0),
        fresh->poolTable()->horizontalHeader()->backgroudColor(0));
}

void tst_MasterStocksPanel::pushedQuoteRecolorsAndRewritesThePick_data()
{
    QTest::addColumn<float>("preClose");
    QTest::addColumn<float>("now");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sign");
    QTest::newRow("falls") << 10.0f << 9.8f << QStringLiteral("-2.00%") << -1;
    QTest::newRow("rises") << 10.0f << 10.5f << QStringLiteral("5.00%") << 1;
    QTest::newRow("no previous close") << 0.0f << 9.8f << QStringLiteral("--") << 0;
}

void tst_MasterStocksPanel::pushedQuoteRecolorsAndRewritesThePick()
{
    QFETCH(float, preClose);
    QFETCH(float, now);
    QFETCH(QString, text);
    QFETCH(int, sign);
    QStandardItemModel model(0, 1);
    StockOpListView list;
    list.setModel(&model);
    for (int i = 0; i < 2; ++i) {
        auto *item = new QStandardItem;
        item->setData(QVariant::fromValue(card(3, { 0.0123f, 0.01f, 0.02f })), StockOpData::Role);
        model.appendRow(item);
    }
    QCOMPARE(card(1, { 0.0123f }).picks.at(0).ratioText, QStringLiteral("1.23%"));
    list.quotePushed(quote(QStringLiteral("0100000001"), preClose, now));
    for (int row = 0; row < 2; ++row) {
        const StockOpData data = model.item(row)->data(StockOpData::Role).value<StockOpData>();
        QCOMPARE(data.picks.at(1).ratioText, text);
        QCOMPARE(data.picks.at(1).ratio > 0 ? 1 : data.picks.at(1).ratio < 0 ? -1 : 0, sign);
        QCOMPARE(data.picks.at(0).ratioText, QStringLiteral("1.23%"));
    }
}

void tst_MasterStocksPanel::todaysPoolComesWithLiveQuotes()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    QCOMPARE(poolQuoteRequests(), 1);
    QCOMPARE(server.count(kList), 1);
    QCOMPARE(server.count(kDetail), 1);
    QCOMPARE(server.count(kHistory), 0);
    QCOMPARE(page->currentStrategy().strategyId,
        page->stockOpList()
            ->model()
            ->index(0, 0)
            .data(StockOpData::Role)
            .value<StockOpData>()
            .strategyId);
    QCOMPARE(page->stockOpPage()->stockTotalCount(), page->poolModel()->rowCount());
    QCOMPARE(page->selectedDate(), dayText(kPoolDay));
    QVERIFY(page->pickingTip()->isHidden());
    QVERIFY(page->calendar()->isEnabled());
    // The strategy's own columns stand between the code and the quote columns.
    const QStringList titles = page->poolTable()->horizontalHeader()->headerModel()->titles();
    // The strategy's first column (field 3) stands for the change column it replaces.
    QCOMPARE(titles.mid(0, 3),
        QStringList({ QStringLiteral("股票名称"), QStringLiteral("股票代码"),
            QStringLiteral("入选后涨幅") }));
    QVERIFY(!titles.contains(QStringLiteral("涨跌幅")));
    QCOMPARE(titles.size(), 11 + 9);
    QCOMPARE(page->poolModel()->m_sortField, 3);
    QCOMPARE(page->poolTable()->currentIndex().row(), 0);
}

void tst_MasterStocksPanel::poolColoursAgainstThePreviousClose_data()
{
    QTest::addColumn<int>("tradingSecond");
    QTest::addColumn<int>("minutesElapsed");
    QTest::addRow("after the opening match") << (9 * 3600 + 26 * 60) << 0;
    QTest::addRow("in the session") << -1 << 10;
}

// Today's pool opened after its publication at the opening match: each 现价 in the colour the
// snapshot gives it against its previous close, as the detail page shows it, and an 入选价
// equal to the previous close unchanged.
void tst_MasterStocksPanel::poolColoursAgainstThePreviousClose()
{
    QFETCH(int, tradingSecond);
    QFETCH(int, minutesElapsed);
    Fixtures::MarketClock clock = BoxTesting::Server::clock();
    clock.tradingSecond = tradingSecond;
    clock.minutesElapsed = minutesElapsed;
    server.server->setFixedClock(clock);
    const auto restore
        = qScopeGuard([this] { server.server->setFixedClock(BoxTesting::Server::clock()); });
    const QTime time = tradingSecond >= 0 ? QTime(0, 0).addSecs(tradingSecond)
                                          : QTime(9, 30).addSecs(60 * minutesElapsed);
    clockNow = QDateTime(kPoolDay, time);
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    const MasterStrategyModel *model = page->poolModel();
    int nowColumn = -1;
    int entryColumn = -1;
    const QStringList titles = page->poolTable()->horizontalHeader()->headerModel()->titles();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->getColumnField(c) == 1007)
            nowColumn = c;
        if (titles.value(c) == QStringLiteral("入选价"))
            entryColumn = c;
    }
    QVERIFY(nowColumn >= 0 && entryColumn >= 0);
    int unchangedPicks = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString code = model->index(r, 1).data().toString();
        const SecQuote snapshot = Fixtures::realtimeQuote(code, clock);
        QVERIFY(snapshot.fNow > 0);
        QCOMPARE(model->index(r, nowColumn).data(Qt::ForegroundRole).value<QColor>(),
            QColor(ListFormat::priceColor(snapshot.fNow, snapshot.fPreClose)));
        const QString entry = model->index(r, entryColumn).data().toString();
        if (entry == QString::number(snapshot.fPreClose, 'f', 2) + QStringLiteral("元")) {
            ++unchangedPicks;
            QCOMPARE(model->index(r, entryColumn).data(Qt::ForegroundRole).value<QColor>(),
                QColor(COLOR_TEXT));
        }
    }
    QVERIFY2(unchangedPicks > 0, "no stock of the pool was picked at its previous close");
}

void tst_MasterStocksPanel::earlierPoolComesWithThatDaysQuotes()
{
    clockNow = QDateTime(kPoolDay.addDays(1), QTime(10, 0));
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    QCOMPARE(server.count(kDetail), 1);
    QCOMPARE(server.count(kHistory), 1);
    QCOMPARE(poolQuoteRequests(), 0);
    QVERIFY(page->pushCodes().isEmpty());
    const QString firstBefore = page->poolModel()->index(0, 1).data().toString();
    QTRY_COMPARE_WITH_TIMEOUT(page->poolTrendChart()->code(), firstBefore, kSlowWait);
    // A date picked in the calendar asks that day's pool again.
    page->calendar()->setDateRange(kPoolDay.addDays(-30), kPoolDay.addDays(1));
    emit page->calendar()->clicked(kPoolDay.addDays(-1));
    QVERIFY(server.waitForCount(kDetail, 2, kSlowWait));
    QVERIFY(server.waitForCount(kHistory, 2, kSlowWait));
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QCOMPARE(page->dateButton()->text(), dayText(kPoolDay.addDays(-1)));
    // The chart boxes show that day's first stock, though row 0 stayed the current row.
    QTRY_COMPARE_WITH_TIMEOUT(page->poolTable()->currentIndex().row(), 0, kSlowWait);
    const QString first = page->poolModel()->index(0, 1).data().toString();
    QVERIFY2(first != firstBefore, "the two days' pools begin with the same stock");
    QCOMPARE(page->poolTrendChart()->code(), first);
    QCOMPARE(page->poolKlineChart()->code(), first);
}

// A strategy last updated on an earlier day shows that day's pool, in the session too: the page
// shown again and the tab chosen again subscribe none of it, and today's pushes change no row.
void tst_MasterStocksPanel::earlierPoolKeepsThatDaysFiguresOnReturn()
{
    clockNow = QDateTime(kPoolDay.addDays(1), QTime(13, 2));
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    QCOMPARE(server.count(kHistory), 1);
    QCOMPARE(page->selectedDate(), dayText(kPoolDay));
    const MasterStrategyModel::Row day = page->poolModel()->m_stockList.at(0);
    const auto pushToday = [&] {
        SecQuote today = quote(day.dtSecCode, day.now, day.now * 1.05f);
        today.lVolumn = day.volume * 3 + 100;
        today.fAmount = day.amount * 3 + 1e6f;
        SubscribeManager::instance()->deliver({ today }, true);
        page->quotePushed(today);
    };
    const auto keptTheDay = [&](const char *when) {
        QVERIFY2(page->pushCodes().isEmpty(), when);
        const MasterStrategyModel::Row &shown = page->poolModel()->m_stockList.at(0);
        QVERIFY2(shown.dtSecCode == day.dtSecCode && shown.now == day.now
                && shown.volume == day.volume && shown.amount == day.amount,
            when);
    };
    pushToday();
    keptTheDay("shown first");

    Event willHide(Event::PageWillHide);
    QCoreApplication::sendEvent(page.get(), &willHide);
    Event didShow(Event::PageDidShow);
    QCoreApplication::sendEvent(page.get(), &didShow);
    pushToday();
    keptTheDay("page shown again");

    page->landscapeButton()->click();
    page->stockOpButton()->click();
    pushToday();
    keptTheDay("tab chosen again");
    // Nor is it asked for live: no quote request names the pool's first stock.
    f.barrier();
    for (const QByteArray &bytes : server.requests(kQuotes))
        QVERIFY(!decodeRequest<RDQuoteportfiliReq>(bytes).vSecCode.contains(day.dtSecCode));
}

// Back on the page, today's pool asks for its quotes at once rather than at the timer's next
// beat, once.
void tst_MasterStocksPanel::todaysPoolAskedAgainOnReturn()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    QCOMPARE(poolQuoteRequests(), 1);
    Event willHide(Event::PageWillHide);
    QCoreApplication::sendEvent(page.get(), &willHide);
    Event didShow(Event::PageDidShow);
    QCoreApplication::sendEvent(page.get(), &didShow);
    page->strategyTimer()->stop();
    QVERIFY(!page->pushCodes().isEmpty());
    f.barrier();
    QCOMPARE(poolQuoteRequests(), 2);
}

// Another pool row chosen: the two chart boxes show it, the pool's row and the snapshot asked for
// once between them.
void tst_MasterStocksPanel::poolRowReachesBothChartsWithOneRequestEach()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QVERIFY(page->poolModel()->rowCount() > 1);
    const QString first = page->poolModel()->index(0, 1).data().toString();
    QTRY_COMPARE_WITH_TIMEOUT(page->poolKlineChart()->code(), first, kSlowWait);
    f.barrier();
    const int portfolios = server.requests(QStringLiteral("getPCQuotePortfiliSort")).size();
    const int quotes = server.requests(QStringLiteral("getQuote")).size();

    page->poolTable()->selectRow(1);
    const QString second = page->poolModel()->index(1, 1).data().toString();
    QCOMPARE(page->poolTrendChart()->code(), second);
    QCOMPARE(page->poolKlineChart()->code(), second);
    QTRY_VERIFY_WITH_TIMEOUT(
        !TrendViewTesting(page->poolTrendChart()->getTrendView()).trendList().isEmpty(), kSlowWait);
    f.barrier();
    const auto naming = [this, &second](const QString &function, int from) {
        int n = 0;
        const QList<QByteArray> sent = server.requests(function);
        for (int i = from; i < sent.size(); ++i) {
            Quelt::protocol::BaseInputStream is(sent.at(i).constData(), size_t(sent.at(i).size()));
            if (function == QLatin1String("getQuote")) {
                QuoteReq request;
                is.readField(0, request, true);
                n += request.vSecCode.contains(second) ? 1 : 0;
            } else {
                RDQuoteportfiliReq request;
                is.readField(0, request, true);
                n += request.vSecCode == QStringList { second } ? 1 : 0;
            }
        }
        return n;
    };
    QVERIFY(naming(QStringLiteral("getPCQuotePortfiliSort"), portfolios) <= 1);
    QCOMPARE(naming(QStringLiteral("getQuote"), quotes), 1);
}

void tst_MasterStocksPanel::anotherPoolStartsAtItsFirstColumns_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addRow("another strategy") << "strategy";
    QTest::addRow("another date") << "date";
    QTest::addRow("the tab chosen again") << "tab";
}

// A pool scrolled sideways, then another pool chosen: it shows the strategy's first columns (the
// sort column 入选后涨幅 among them) beside the names and codes, not the columns at the last
// pool's place.
void tst_MasterStocksPanel::anotherPoolStartsAtItsFirstColumns()
{
    QFETCH(QString, choice);
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    FrozenTable *table = page->poolTable();
    QScrollBar *bar = table->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // A turn of the wheel brings the next column in from its left edge beside the frozen ones.
    const QPoint at = table->viewport()->rect().center();
    QWheelEvent wheel(at, table->viewport()->mapToGlobal(at), QPoint(), QPoint(-120, 0),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &wheel);
    QCOMPARE(bar->value(), table->columnWidth(2));
    QCOMPARE(table->columnViewportPosition(3), table->frozenView()->width());
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    QVERIFY(bar->value() > 0);
    f.barrier();
    const int details = server.count(kDetail);
    if (choice == QLatin1String("strategy")) {
        const int first = page->currentStrategy().strategyId;
        QAbstractItemModel *cards = page->stockOpList()->model();
        QVERIFY(cards->rowCount() > 1);
        page->stockOpList()->setCurrentIndex(cards->index(1, 0));
        QTRY_VERIFY_WITH_TIMEOUT(page->currentStrategy().strategyId != first, kSlowWait);
    } else if (choice == QLatin1String("date")) {
        page->calendar()->setDateRange(kPoolDay.addDays(-30), kPoolDay);
        emit page->calendar()->clicked(kPoolDay.addDays(-1));
    } else {
        page->landscapeButton()->click();
        page->stockOpButton()->click();
    }
    QVERIFY(server.waitForCount(kDetail, details + 1, kSlowWait));
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(table->columnViewportPosition(2), table->frozenView()->width());
}

// The date choice before and after the first pool, and a calendar whose days can be read on the
// dark page: black on white, weekends apart, under short day names.
void tst_MasterStocksPanel::dateButtonAndCalendar()
{
    const QDate today = kPoolDay.addDays(1);
    clockNow = QDateTime(today, QTime(10, 0));
    auto page = openPanel();
    QPushButton *button = page->dateButton();
    QCalendarWidget *calendar = page->calendar();
    QCOMPARE(button->text(), dayText(today));
    QCOMPARE(page->selectedDate(), dayText(today));
    QCOMPARE(button->layoutDirection(), Qt::RightToLeft);
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->size(), QSize(120, 25));
    QCOMPARE(calendar->minimumDate(), today.addMonths(-3));
    QCOMPARE(calendar->maximumDate(), today);
    QCOMPARE(calendar->selectedDate(), today);
    QCOMPARE(calendar->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
    QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    QVERIFY(calendar->isHidden());

    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QCOMPARE(button->text(), dayText(kPoolDay));
    QCOMPARE(calendar->maximumDate(), today);
    QVERIFY(calendar->minimumDate() < kPoolDay);
    button->click();
    QVERIFY(calendar->isVisible());
    auto *days
        = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    const QImage image = days->viewport()->grab().toImage();
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + QStringLiteral("/calendar.png")));
    // A day of the month that can be picked and is not the chosen one: dark digits on a white
    // cell.
    const QRect cell = days->visualRect(days->model()->index(2, 3));
    QCOMPARE(image.pixelColor(cell.topLeft() + QPoint(1, 1)), QColor(Qt::white));
    QVERIFY(BoxTesting::hasColour(image, cell, QColor(Qt::black), 120));
    button->click();
    QVERIFY(calendar->isHidden());
}

// The calendar is a pop-up of its page: Escape closes it, pressed in its days or anywhere on the
// page, and one left open is closed when the page comes back.
void tst_MasterStocksPanel::calendarClosesOnEscapeAndWithItsPage()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QPushButton *button = page->dateButton();
    QCalendarWidget *calendar = page->calendar();
    auto *days
        = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);

    button->click();
    QVERIFY(calendar->isVisible());
    QTest::keyClick(days, Qt::Key_Escape);
    QVERIFY(calendar->isHidden());

    button->click();
    QVERIFY(calendar->isVisible());
    QTest::keyClick(button, Qt::Key_Escape);
    QVERIFY(calendar->isHidden());

    button->click();
    QVERIFY(calendar->isVisible());
    page->hide();
    page->show();
    QVERIFY(calendar->isHidden());

    // With the calendar closed, Escape is the window's.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(page.get(), &escape);
    QVERIFY(!escape.isAccepted());
    QVERIFY(calendar->isHidden());
}

// On an English system too, the calendar names its days in Chinese, whole; the days before the
// strategy's first pool and after today cannot be picked, and look it.
void tst_MasterStocksPanel::calendarNamesDaysInChineseAndGreysTheDaysItCannotGive()
{
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDate today = kPoolDay.addDays(1);
    clockNow = QDateTime(today, QTime(10, 0));
    auto page = openPanel();
    QLocale::setDefault(system);
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QCalendarWidget *calendar = page->calendar();
    const QDate first = calendar->minimumDate();
    QVERIFY(first > today.addMonths(-1) && first < kPoolDay);
    QCOMPARE(calendar->maximumDate(), today);
    page->dateButton()->click();
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);

    const QStringList names = shownDayNames(days);
    QCOMPARE(names, chineseDayNames());
    for (int column = 0; column < 7; ++column)
        QVERIFY(days->fontMetrics().horizontalAdvance(names.at(column)) + 8
            <= days->columnWidth(column));

    QImage image;
    const auto check = [&](int year, int month, const QList<QDate> &open,
                           const QList<QDate> &closed) {
        calendar->setCurrentPage(year, month);
        // The cell of the shown month's first day, and from it the cell of any date shown.
        int firstCell = -1;
        for (int cell = 0; cell < 42 && firstCell < 0; ++cell) {
            if (days->model()->index(1 + cell / 7, cell % 7).data().toInt() == 1)
                firstCell = cell;
        }
        QVERIFY(firstCell >= 0);
        image = days->viewport()->grab().toImage();
        const auto rect = [&](const QDate &date) {
            const int cell = firstCell + int(QDate(year, month, 1).daysTo(date));
            return days->visualRect(days->model()->index(1 + cell / 7, cell % 7));
        };
        for (const QDate &date : open)
            QVERIFY2(BoxTesting::hasColour(image, rect(date), QColor(Qt::black), 120),
                qPrintable(date.toString()));
        for (const QDate &date : closed) {
            QVERIFY2(!BoxTesting::hasColour(image, rect(date), QColor(Qt::black), 120),
                qPrintable(date.toString()));
            QVERIFY2(!BoxTesting::hasColour(image, rect(date), QColor(Qt::red), 120),
                qPrintable(date.toString()));
            QVERIFY2(
                BoxTesting::hasColour(image, rect(date), QColor(QStringLiteral("#a0a0a0")), 40),
                qPrintable(date.toString()));
        }
    };
    // After today: the rest of the month, its weekends and the next month's first days.
    check(2020, 8, { QDate(2020, 8, 11), today },
        { today.addDays(1), QDate(2020, 8, 15), QDate(2020, 8, 31), QDate(2020, 9, 2) });
    if (QTest::currentTestFailed())
        return;
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    QVERIFY(calendar->grab().save(folder + QStringLiteral("/calendar-days.png")));
    // Before the first pool.
    check(first.year(), first.month(), { first }, { first.addDays(-1), first.addDays(-7) });
}

void tst_MasterStocksPanel::bullSignalPoolHasTallerRows_data()
{
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<int>("height");
    QTest::newRow("live quotes") << 0 << 40;
    QTest::newRow("that day's quotes") << 1 << 40;
}

// The 牛信号 pool's signal marks and the stars of an operation advice need taller rows: the
// local server's pools all rate their stocks.
void tst_MasterStocksPanel::bullSignalPoolHasTallerRows()
{
    QFETCH(int, daysLater);
    QFETCH(int, height);
    clockNow = QDateTime(kPoolDay.addDays(daysLater), QTime(10, 0));
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QVERIFY(page->currentStrategy().name != QStringLiteral("牛信号"));
    QCOMPARE(page->poolTable()->rowHeight(0), height);

    // The advice's stars end inside their row: painted into a cell three rows high, nothing
    // but the cell's right border shows below the row's own height.
    MasterStrategyModel *model = page->poolModel();
    int advice = 0;
    while (advice < model->columnCount() && model->getColumnField(advice) != 10)
        ++advice;
    QVERIFY(advice < model->columnCount());
    const QModelIndex cell = model->index(0, advice);
    QCOMPARE(cell.data(Qt::UserRole + 3).toString().isEmpty(), false);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, page->poolTable()->columnWidth(advice), 3 * height);
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    const QColor background(CacheManager::instance()->backgroundColor);
    image.fill(background);
    {
        QPainter painter(&image);
        page->poolTable()->itemDelegate()->paint(&painter, option, cell);
    }
    QVERIFY(BoxTesting::hasColour(
        image, QRect(0, 0, option.rect.width(), height), QColor(COLOR_TEXT), 30));
    for (int y = height; y < image.height() - 2; ++y) {
        for (int x = 0; x < image.width() - 1; ++x)
            QVERIFY2(image.pixelColor(x, y) == background,
                qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    }

    QAbstractItemModel *list = page->stockOpList()->model();
    int row = 0;
    while (row < list->rowCount()
        && list->index(row, 0).data(StockOpData::Role).value<StockOpData>().name
            != QStringLiteral("牛信号"))
        ++row;
    QVERIFY(row < list->rowCount());
    page->stockOpList()->setCurrentIndex(list->index(row, 0));
    QCOMPARE(page->currentStrategy().name, QStringLiteral("牛信号"));
    QVERIFY(!page->poolTable()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    QCOMPARE(page->poolTable()->rowHeight(0), height);
}

// In the smallest window (the page in a main window of 1024 × 640) an earlier day's pool has
// the columns, widths and rows of today's pool after its refreshes. Restyled at every reply, the
// columns had grown at each, an earlier day's more than today's, and its rows were taller: its
// last columns in view went out of it, left blank, and fewer stocks were in view.
void tst_MasterStocksPanel::earlierPoolHasTodaysColumnsAndRows()
{
    struct Look
    {
        QStringList titles;
        QList<int> widths;
        int rowHeight = 0;
    };
    auto page = f.open(1, QSize(976, 614), true);
    page->strategyTimer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    FrozenTable *table = page->poolTable();
    const auto look = [&] {
        Look seen;
        seen.titles = table->horizontalHeader()->headerModel()->titles();
        for (int column = 0; column < page->poolModel()->columnCount(); ++column)
            seen.widths.append(table->columnWidth(column));
        seen.rowHeight = table->rowHeight(0);
        return seen;
    };
    const Look first = look();
    // The timer's refreshes of today's pool.
    for (int tick = 1; tick <= 3; ++tick) {
        const int asked = poolQuoteRequests();
        page->onRefreshStartegyTimeout();
        QTRY_VERIFY_WITH_TIMEOUT(poolQuoteRequests() > asked, kSlowWait);
        f.barrier();
        QCOMPARE(look().widths, first.widths);
    }
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    QVERIFY(page->grab().save(folder + QStringLiteral("/stockop-1024-today.png")));

    page->calendar()->setDateRange(kPoolDay.addDays(-30), kPoolDay);
    emit page->calendar()->clicked(kPoolDay.addDays(-1));
    QVERIFY(server.waitForCount(kHistory, 1, kSlowWait));
    QTRY_VERIFY_WITH_TIMEOUT(poolShown() && page->pickingTip()->isHidden(), kSlowWait);
    f.barrier();
    QVERIFY(page->grab().save(folder + QStringLiteral("/stockop-1024-earlier-day.png")));
    const Look earlier = look();
    QVERIFY(first.titles.contains(QStringLiteral("所属行业")));
    QCOMPARE(earlier.titles, first.titles);
    QCOMPARE(earlier.widths, first.widths);
    QCOMPARE(earlier.rowHeight, first.rowHeight);
}

void tst_MasterStocksPanel::foreignRepliesAreLeftAlone()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.barrier();
    const int rows = page->poolModel()->rowCount();
    for (const QString &function : { kList, kDetail, kQuotes, kHistory,
             QStringLiteral("getBullBearPolicyCalendar"), QStringLiteral("getSomethingElse") }) {
        page->getSourceData(page->windowId() + 1, function);
        page->getSourceData(page->windowId(), QStringLiteral("getSomethingElse"));
    }
    QCOMPARE(page->poolModel()->rowCount(), rows);
    QVERIFY(page->poolTable()->isVisible());
    // A missing quote reply gives the calendar back and takes the tip away.
    page->getSourceData(page->windowId(), kQuotes);
    QVERIFY(page->calendar()->isEnabled());
    QVERIFY(page->pickingTip()->isHidden());
    QVERIFY(page->pushCodes().isEmpty());
}

void tst_MasterStocksPanel::shorterListDropsSurplusRows()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    auto *model = qobject_cast<QStandardItemModel *>(page->stockOpList()->model());
    const int rows = model->rowCount();
    QVERIFY(rows >= 3);
    for (int i = 0; i < 3; ++i)
        model->appendRow(new QStandardItem);
    server.seen.clear();
    // The 15th counted tick reloads the list; it keeps the current row and asks its pool again.
    for (int tick = 0; tick < 15; ++tick)
        page->onRefreshStartegyTimeout();
    QVERIFY(server.waitForCount(kList, 1, kSlowWait));
    QVERIFY(server.waitForCount(kDetail, 1, kSlowWait));
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), rows, 60000);
    QCOMPARE(page->stockOpList()->currentIndex().row(), 0);
}

void tst_MasterStocksPanel::headerClicksSortLocally()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.settle();
    SimpleStockHeaderView *header = page->poolTable()->horizontalHeader();
    MasterStrategyModel *model = page->poolModel();
    const int column = 3;
    const int field = model->getColumnField(column);
    emit header->sectionClicked(column);
    QCOMPARE(model->m_sortField, field);
    QCOMPARE(model->sortOrder(), int(Qt::DescendingOrder));
    emit header->sectionClicked(column);
    QCOMPARE(model->sortOrder(), int(Qt::AscendingOrder));
    QCOMPARE(page->poolTable()->currentIndex().row(), 0);
    f.barrier();
    for (const QString &function : { kList, kDetail, kHistory })
        QCOMPARE(server.count(function), 0);
    QCOMPARE(poolQuoteRequests(), 0);
}

void tst_MasterStocksPanel::sortArrowStandsClearOfItsTitle_data()
{
    QTest::addColumn<int>("field"); // the column clicked; -1 for the sort after the load
    QTest::newRow("sorted on load") << -1;
    QTest::newRow("strategy column") << 10;
    QTest::newRow("quote column") << 1007;
    QTest::newRow("name column") << 1002;
}

// The arrow of the sorted column lies inside the header and apart from the column's title.
void tst_MasterStocksPanel::sortArrowStandsClearOfItsTitle()
{
    QFETCH(int, field);
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
    f.settle();
    FrozenTable *table = page->poolTable();
    SimpleStockHeaderView *header = table->horizontalHeader();
    MasterStrategyModel *model = page->poolModel();
    int column = -1;
    for (int c = 0; c < model->columnCount() && column < 0; ++c) {
        if (field < 0 ? !header->headerModel()->images(c).isEmpty()
                      : model->getColumnField(c) == field)
            column = c;
    }
    QVERIFY(column >= 0);
    if (field >= 0)
        emit header->sectionClicked(column);
    QCOMPARE(header->headerModel()->images(column).size(), 1);
    static_cast<QTableView *>(table)->scrollTo(
        model->index(0, column), QAbstractItemView::PositionAtCenter);
    const QImage image = header->grab().toImage();
    const QImage arrow = header->headerModel()->images(column).first();
    const int sectionLeft = header->sectionViewportPosition(column);
    const int sectionEnd = sectionLeft + header->sectionSize(column) - 1; // the right border
    const QRect arrowRect(sectionEnd + 1 - 9 - arrow.width(), 9, arrow.width(), arrow.height());
    QVERIFY(QRect(QPoint(sectionLeft, 0), QSize(header->sectionSize(column), header->height()))
                .contains(arrowRect));
    QVERIFY(BoxTesting::hasColour(image, arrowRect, arrow.pixelColor(3, 0), 30));
    // The title's last lit pixel stands left of the arrow, a pixel apart at least.
    const QColor background(CacheManager::instance()->backgroundColor);
    int titleEnd = -1;
    for (int x = sectionLeft + 1; x < sectionEnd; ++x) {
        for (int y = 1; y < header->height() - 1; ++y) {
            if (arrowRect.contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue())
                > 90)
                titleEnd = x;
        }
    }
    QVERIFY(titleEnd > sectionLeft);
    QVERIFY2(titleEnd < arrowRect.left() - 1,
        qPrintable(QStringLiteral("%1 ends at %2, the arrow starts at %3")
                       .arg(header->headerModel()->titles().at(column))
                       .arg(titleEnd)
                       .arg(arrowRect.left())));
}

void tst_MasterStocksPanel::savesScreens()
{
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    for (int skin : { 1, 2 }) {
        if (skin == 2)
            CacheManager::instance()->setClassicStyle();
        auto page = openPanel();
        QTRY_VERIFY_WITH_TIMEOUT(poolShown(), kSlowWait);
        f.barrier();
        QTRY_VERIFY_WITH_TIMEOUT(page->poolTable()->isVisible(), 60000);
        // The screen shows once every reply asked for so far has landed.
        BoxTesting::settleHubs();
        const QImage image = page->grab().toImage();
        QVERIFY(image.save(folder + QStringLiteral("/stockop-skin%1.png").arg(skin)));
        QCOMPARE(image.pixelColor(700, 5), QColor(CacheManager::instance()->backgroundColor));
    }
}

QTEST_MAIN(tst_MasterStocksPanel)
#include "tst_masterstockspanel.moc"
