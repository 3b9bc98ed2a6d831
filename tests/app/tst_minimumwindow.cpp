// The pages at the smallest window (1024 × 640) in both skins, against the local server: their
// pictures go to screens/minimum in the build folder, and the texts users saw cut or covered
// there are whole.

#include "app/appresources.h"
#include "app/apptesting.h"
#include "app/mainwindow.h"
#include "app/sessionwindow.h"
#include "cache/cachemanager.h"
#include "common/imagedifference.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/store/serverdata.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "model/rdquotedata.h"
#include "network/sourcemanager.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klinelayout.h"
#include "ui/charts/klineview.h"
#include "ui/charts/labeltesting.h"
#include "ui/charts/trendtesting.h"
#include "ui/charts/trendview.h"
#include "ui/detail/infolistview.h"
#include "ui/detail/infoview.h"
#include "ui/detail/quotepanel.h"
#include "ui/discover/bxcapitalpage.h"
#include "ui/discover/bxhistorytrendview.h"
#include "ui/discover/bxpreview.h"
#include "ui/discover/bxtrendview.h"
#include "ui/discover/finderpanel.h"
#include "ui/discover/hedgingchartview.h"
#include "ui/discover/hedgingview.h"
#include "ui/discover/lgtview.h"
#include "ui/discover/lhbdepartmentitemdelegate.h"
#include "ui/discover/lhbdepartmentlist.h"
#include "ui/discover/lhbdetailview.h"
#include "ui/discover/lhbview.h"
#include "ui/discover/newstockview.h"
#include "ui/discover/tendealpage.h"
#include "ui/home/homepanel.h"
#include "ui/home/mystocksview.h"
#include "ui/home/portletcontainer.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"
#include "ui/market/stocklistview.h"
#include "ui/sidepanel/changestatview.h"
#include "ui/sidepanel/earneffectview.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/platechangestatview.h"
#include "ui/sidepanel/stockbaseview.h"
#include "ui/strategy/masterstockspanel.h"
#include "ui/strategy/stockoplistview.h"
#include "widgets/customqcombobox.h"
#include "widgets/customscrollarea.h"
#include "widgets/frozentable.h"
#include "widgets/hoverbutton.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/rowrepainttableview.h"
#include "widgets/simplemodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistitemdelegate.h"
#include "widgets/simplestocklistview.h"
#include "widgets/simplestockmodel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <array>
#include <functional>
#include <limits>
#include <memory>

using namespace Viroz;

namespace {

const QString kStock = QStringLiteral("0101600000");

// The home page's first fill: its rankings, bars and watch list, asked at once and answered by
// the server one at a time on the connection; at six copies under the sanitizers on a busy
// machine it came after 42 s.
constexpr int kHomeFillWait = 90000;

QString screens()
{
    QDir dir(QCoreApplication::applicationDirPath());
    if (dir.cd(QStringLiteral("../..")) && dir.mkpath(QStringLiteral("screens/minimum")))
        return dir.filePath(QStringLiteral("screens/minimum"));
    return QCoreApplication::applicationDirPath();
}

// The three window sizes the pages are looked at: the smallest, 1280 × 720 and 1600 × 1000.
const QList<QSize> kSizes = { QSize(1024, 640), QSize(1280, 720), QSize(1600, 1000) };

struct PaintedText
{
    QString text;
    double left = 0;
    double right = 0;
    double baseline = 0;
    double blank = 0; // a blank's width in the run's font
};

// Each text run a widget paints, with its extent and base line.
QList<PaintedText> paintedTexts(
    QWidget *widget, QWidget::RenderFlags flags = QWidget::RenderFlags())
{
    RecordingPaintDevice device(widget->size());
    {
        QPainter painter(&device);
        widget->render(&painter, QPoint(), QRegion(), flags);
    }
    QList<PaintedText> texts;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const QFontMetricsF metrics(op.itemFont);
        texts.append({ op.text, op.point.x(), op.point.x() + metrics.horizontalAdvance(op.text),
            op.point.y(), metrics.horizontalAdvance(QLatin1Char(' ')) });
    }
    return texts;
}

// The texts on a base line within tolerance of baseline, left to right, the runs of one text (a
// font fallback splits a mixed text) joined; a text drawn with trailing blanks ends there.
QList<PaintedText> onLine(const QList<PaintedText> &painted, double baseline, double tolerance = 1)
{
    QList<PaintedText> line;
    for (const PaintedText &text : painted) {
        if (qAbs(text.baseline - baseline) <= tolerance && !text.text.trimmed().isEmpty())
            line.append(text);
    }
    std::sort(line.begin(), line.end(),
        [](const PaintedText &a, const PaintedText &b) { return a.left < b.left; });
    QList<PaintedText> joined;
    for (const PaintedText &text : line) {
        if (!joined.isEmpty() && qAbs(joined.last().right - text.left) < 0.5
            && !joined.last().text.endsWith(QLatin1Char(' '))) {
            joined.last().text += text.text;
            joined.last().right = text.right;
        } else {
            joined.append(text);
        }
    }
    return joined;
}

// What is wrong with a line of texts that must stand apart: the first pair nearer than a blank
// of the first one's font; empty when none.
QString notApart(const QList<PaintedText> &line)
{
    for (int i = 1; i < line.size(); ++i) {
        const PaintedText &a = line.at(i - 1);
        const PaintedText &b = line.at(i);
        const int trailing = int(a.text.size()) - int(a.text.trimmed().size());
        const double inked = a.right - trailing * a.blank;
        if (b.left < inked + a.blank - 0.5) {
            return QStringLiteral("\"%1\" (%2 to %3) and \"%4\" (from %5)")
                .arg(a.text)
                .arg(a.left)
                .arg(inked)
                .arg(b.text)
                .arg(b.left);
        }
    }
    return QString();
}

// Left and right end of text, joined over consecutive runs, on a base line within 10 pixels of
// line (any line when line is negative); the leftmost such text that starts at from or later.
QPair<double, double> spanOf(
    const QList<PaintedText> &painted, const QString &text, double line, double from)
{
    QPair<double, double> best(-1, -1);
    for (int i = 0; i < painted.size(); ++i) {
        if (line >= 0 && qAbs(painted.at(i).baseline - line) > 10)
            continue;
        if (painted.at(i).left < from)
            continue;
        QString joined;
        for (int j = i; j < painted.size() && joined.size() < text.size(); ++j) {
            joined += painted.at(j).text;
            if (joined == text && (best.first < 0 || painted.at(i).left < best.first))
                best = { painted.at(i).left, painted.at(j).right };
        }
    }
    return best;
}

// The detail page's period tabs, strategy button and (when shown) price-adjustment button lie
// whole in the top bar, each wide enough for its caption, none over another.
void checkTabRow(QuotePanel *page)
{
    QWidget *bar = page->topBar;
    const QWidget *viewport = page->tabScrollArea->viewport();
    const QRect shown(viewport->mapTo(bar, QPoint()), viewport->size());
    QList<QPair<QString, QRect>> items;
    for (QPushButton *button : page->tabButtons) {
        items.append({ button->text(), QRect(button->mapTo(bar, QPoint()), button->size()) });
        if (button != static_cast<QPushButton *>(page->masterButton))
            QVERIFY2(shown.contains(items.last().second), qPrintable(button->text()));
    }
    if (page->fuquanButton && page->fuquanButton->isVisible())
        items.append({ page->fuquanButton->text(), page->fuquanButton->geometry() });
    items.append({ QStringLiteral("right arrow"), page->rightButton->geometry() });
    for (int i = 0; i < items.size(); ++i) {
        const QRect rect = items.at(i).second;
        QVERIFY2(bar->rect().contains(rect), qPrintable(items.at(i).first));
        const int text = page->masterButton->fontMetrics().horizontalAdvance(items.at(i).first);
        if (i < page->tabButtons.size())
            QVERIFY2(text + 4 <= rect.width(), qPrintable(items.at(i).first));
        for (int j = i + 1; j < items.size(); ++j) {
            QVERIFY2(!rect.intersects(items.at(j).second),
                qPrintable(items.at(i).first + QLatin1Char(' ') + items.at(j).first));
        }
    }
    // The chart starts under the bar.
    QVERIFY(page->trendView->y() > bar->geometry().bottom());
}

// The table scrolled to the column titled title, whose header then paints the title whole
// within its section and the view.
void checkTitleWhole(FrozenTable *table, const QString &title)
{
    SimpleStockHeaderView *header = table->horizontalHeader();
    const int section = header->title().indexOf(title);
    QVERIFY2(section >= 0, qPrintable(title));
    static_cast<QAbstractItemView *>(table)->scrollTo(table->model()->index(0, section));
    const int left = header->sectionViewportPosition(section);
    const int right = left + header->sectionSize(section);
    QVERIFY2(left >= 0 && right <= header->viewport()->width(), qPrintable(title));
    const QPoint origin = header->viewport()->mapTo(header, QPoint());
    // A title of mixed scripts ("换手Z") is painted in runs of its fonts: they are joined.
    const QPair<double, double> text
        = spanOf(paintedTexts(header, QWidget::DrawChildren), title, -1, 0);
    QVERIFY2(text.second > text.first, qPrintable(title));
    QVERIFY2(text.first >= origin.x() + left && text.second <= origin.x() + right,
        qPrintable(QStringLiteral("%1: %2-%3 in %4-%5")
                       .arg(title)
                       .arg(text.first)
                       .arg(text.second)
                       .arg(origin.x() + left)
                       .arg(origin.x() + right)));
}

// Every column of a frozen-column table can be scrolled in whole beside the columns it keeps
// frozen: its title is painted whole within its section, right of them and inside the view.
void checkEveryColumnWhole(FrozenTable *table)
{
    SimpleStockHeaderView *header = table->horizontalHeader();
    int frozen = 0;
    for (int column = 0; column < table->frozenColumnsShown(); ++column)
        frozen += table->columnWidth(column);
    const QStringList titles = header->title();
    for (int column = table->frozenColumnsShown(); column < titles.size(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        checkTitleWhole(table, titles.at(column));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(header->sectionViewportPosition(column) >= frozen,
            qPrintable(QStringLiteral("%1 at %2, under the %3 frozen pixels")
                           .arg(titles.at(column))
                           .arg(header->sectionViewportPosition(column))
                           .arg(frozen)));
    }
    table->horizontalScrollBar()->setValue(0);
}

// The texts widget paints on its own (without its children) whose ink lies on another's; empty
// when none does.
QStringList overlappingTexts(QWidget *widget)
{
    QStringList overlaps;
    const QVector<LabelTesting::PlacedText> texts = LabelTesting::placedTexts(widget);
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            if (texts.at(i).ink.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts.at(j).ink))
                overlaps << QStringLiteral("%1: \"%2\" on \"%3\"")
                                .arg(QString::fromLatin1(widget->metaObject()->className()),
                                    texts.at(i).text, texts.at(j).text);
        }
    }
    return overlaps;
}

// A K-line chart's panes: each one shown keeps its least height, and no pane's labels lie on
// each other, run past the pane or touch.
void checkPaneStack(KlineView *kline)
{
    int shown = 0;
    QStringList problems = LabelTesting::textProblems(kline->candleView);
    problems += overlappingTexts(kline->candleView);
    for (KlineIndicatorView *pane : kline->bottomView->panes) {
        if (!pane->isVisible())
            continue;
        ++shown;
        QVERIFY2(pane->height() >= KlineLayout::kMinPaneHeight,
            qPrintable(
                QStringLiteral("pane %1 is %2 px").arg(pane->inducatorType).arg(pane->height())));
        problems += LabelTesting::textProblems(pane);
        problems += overlappingTexts(pane);
    }
    QVERIFY(shown > 0);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The dragon-tiger page's detail panel: its header's texts end inside it, and its department
// rows' names, amounts and shares stand apart inside their lists.
void checkDragonTigerDetail(LHBDetailView *detail)
{
    QVERIFY(detail->isVisible());
    for (const PaintedText &text : paintedTexts(detail)) {
        QVERIFY2(text.right <= detail->width() - 2,
            qPrintable(QStringLiteral("%1 ends at %2 of %3")
                           .arg(text.text)
                           .arg(text.right)
                           .arg(detail->width())));
    }
    for (LHBDepartmentList *list : { detail->buyList(), detail->sellList() }) {
        QWidget *rows = list->viewport();
        QStringList problems = overlappingTexts(rows);
        for (const LabelTesting::PlacedText &text : LabelTesting::placedTexts(rows)) {
            if (text.ink.right() > rows->width())
                problems << text.text + QStringLiteral(" past the edge");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
}

// Every text the shown quote tables of page paint, in their cells and column headers, that runs
// past the right edge of its view: a column standing half in view there is left blank, so that
// no figure is read cut mid-figure; a table with frozen columns, which scrolls by whole columns,
// paints what is in view of it, and only there may a text run past the edge. Empty when none
// does.
QStringList textsCutAtTheRight(QWidget *page)
{
    QStringList cut;
    for (RowRepaintTableView *table : page->findChildren<RowRepaintTableView *>()) {
        if (!table->isVisible() || !table->model() || table->model()->rowCount() == 0)
            continue;
        // Such a table has stops where its sideways scrolling ends.
        const bool wholeColumns = !table->wholeColumnStops().isEmpty();
        const int edgeColumn = table->columnAt(table->viewport()->width() - 1);
        const int edgeColumnLeft = wholeColumns && edgeColumn >= 0
            ? table->columnViewportPosition(edgeColumn)
            : std::numeric_limits<int>::max();
        for (QWidget *area : { table->viewport(), table->horizontalHeader()->viewport() }) {
            for (const PaintedText &text : paintedTexts(area)) {
                if (text.left >= edgeColumnLeft)
                    continue;
                if (text.right > area->width() + 0.5 && !text.text.trimmed().isEmpty())
                    cut << QStringLiteral("%1 \"%2\" ends at %3 of %4")
                               .arg(
                                   QString::fromLatin1(table->metaObject()->className()), text.text)
                               .arg(text.right)
                               .arg(area->width());
            }
        }
    }
    return cut;
}

} // namespace

class tst_MinimumWindow : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesAtTheSmallestWindow_data();
    void pagesAtTheSmallestWindow();
    void marginPage_data();
    void marginPage();
    void detailPageAtEachSize_data();
    void detailPageAtEachSize();
    void disconnectedAtEachSize_data();
    void disconnectedAtEachSize();

private:
    void save(const QString &skin, const QString &page);
    // The main window at the size and in the skin of the test's data row.
    void showRowsWindow();
    void checkIndexGrid(StockBaseView *side);
    void checkFundPane(StockBaseView *side);
    void checkSkinMenu(int skin);
    void skinSwitchLooksAsBuilt(int skin);

    SessionTesting::Fixture m_server;
    std::unique_ptr<MainWindow> m_window;
    // Pages as built in a skin and as switched to it, kept from one row to the next.
    QHash<QString, QImage> m_pictures;
};

void tst_MinimumWindow::initTestCase()
{
    // The program's style sheet and fonts, so that the pictures and widths are the ones users see.
    qApp->setStyleSheet(AppResources::styleSheet(QStringLiteral(":/qss/mac.css")));
    QVERIFY(!qApp->styleSheet().isEmpty());
    qApp->setFont(AppResources::installFonts());
    QVERIFY(m_server.start());
    // A watch list of a dozen stocks: two-digit row numbers, as a user's list has.
    ProSecInfoList watchList;
    for (int i = 0; i < 12; ++i) {
        const Fixtures::Security &stock = *Fixtures::market().stocks().at(i);
        ProSecInfo entry;
        entry.sDtSecCode = stock.code;
        entry.sName = stock.name;
        entry.iCreateTime = entry.iUpdateTime = 1600000000 - i;
        watchList.vProSecInfo.append(entry);
    }
    watchList.iVersion = 1;
    QVERIFY(m_server.tcp.data()->storePortfolio(10001, watchList));
    m_server.tcp.setData(m_server.tcp.data()); // the server reads its kept lists again
    // 13:29 of the latest trading day, whenever the test runs: every chart has its figures,
    // and the pages that go by the machine's date find that day's pools.
    QDate day = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    m_server.tcp.setFixedClock(LocalServer::clockAt(QDateTime(day, QTime(5, 29), Qt::UTC)));
    QCOMPARE(m_server.tcp.clock().minutesElapsed, 150);
}

void tst_MinimumWindow::init()
{
    if (!startStep())
        return;

    QVERIFY(beginDemoSession(m_server));
    m_window = quietWindow();
    m_window->resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_window->size(), QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
    // The pages read the market clock through the application, which the program
    // points at its main window; the test's application is a plain one.
    MarketClock::setSource([this] { return qint64(m_window->getServerTime()); });
}

void tst_MinimumWindow::cleanup()
{
    const auto step = endStep();

    MarketClock::setSource({});
    m_window.reset();
    SessionStart::end();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
    CacheManager::instance()->setDeepStyle();
}

void tst_MinimumWindow::save(const QString &skin, const QString &page)
{
    QVERIFY(m_window->grab().save(screens() + QStringLiteral("/%1-%2.png").arg(skin, page)));
    // Whatever the page, its tables show no figure cut at their right edges.
    const QStringList cut = textsCutAtTheRight(m_window.get());
    QVERIFY2(cut.isEmpty(), qPrintable(page + QLatin1String(": ") + cut.join(QLatin1Char('\n'))));
}

void tst_MinimumWindow::showRowsWindow()
{
    QFETCH(int, skin);
    QFETCH(QSize, size);
    m_window->resize(size);
    QTRY_COMPARE(m_window->size(), size);
    m_window->typeCurrentSelect(skin);
}

void tst_MinimumWindow::pagesAtTheSmallestWindow_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 0;
    QTest::newRow("classic") << 1;
}

void tst_MinimumWindow::pagesAtTheSmallestWindow()
{
    QFETCH(int, skin);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    MainWindow &w = *m_window;
    w.typeCurrentSelect(skin);
    checkSkinMenu(skin);
    if (QTest::currentTestFailed())
        return;

    // Home: every ranking tile fills.
    w.homePageclicked();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int lists = 0;
            for (PortletContainer *tile :
                w.pageStack()->currentWidget()->findChildren<PortletContainer *>()) {
                for (SimpleStockListView *list : { tile->leftList(), tile->rightList() }) {
                    if (!list)
                        continue;
                    if (!list->model() || list->model()->rowCount() == 0)
                        return false;
                    ++lists;
                }
            }
            return lists == 4;
        }(),
        kHomeFillWait);
    MyStocksView *watch = w._getHomePage()->myStocksView();
    QTRY_COMPARE_WITH_TIMEOUT(watch->quoteModel()->rows.size(), 12, kHomeFillWait);
    save(name, QStringLiteral("home"));
    // The watch list's name, price and change stand whole side by side, the code beside them
    // where it has room: the columns after them scroll in.
    {
        FrozenTable *table = watch->table();
        QVERIFY(table->columnWidth(1) > 0);
        for (int column = 0; column < 4; ++column) {
            QVERIFY2(table->columnViewportPosition(column) + table->columnWidth(column)
                    <= table->viewport()->width(),
                qPrintable(
                    QStringLiteral("%1 ends at %2 of %3")
                        .arg(table->horizontalHeader()->title().value(column))
                        .arg(table->columnViewportPosition(column) + table->columnWidth(column))
                        .arg(table->viewport()->width())));
        }
    }
    // The ranking tiles' prices and changes are whole: a figure cut short misleads.
    for (PortletContainer *tile :
        w.pageStack()->currentWidget()->findChildren<PortletContainer *>()) {
        for (SimpleStockListView *list : { tile->leftList(), tile->rightList() }) {
            if (!list || !list->model() || list->model()->rowCount() == 0)
                continue;
            const int figuresLeft = list->columnWidth(0);
            for (const PaintedText &text : paintedTexts(list, QWidget::DrawChildren)) {
                QVERIFY2(text.left < figuresLeft || !text.text.contains(QChar(0x2026)),
                    qPrintable(text.text));
                // A name shows at least four characters: fewer do not tell the stock.
                QVERIFY2(text.left >= figuresLeft || !text.text.endsWith(QChar(0x2026))
                        || text.text.size() > 4,
                    qPrintable(text.text));
            }
            // The header's titles lie in their columns, whole or ending in "…".
            QHeaderView *header = list->horizontalHeader();
            const QStringList titles = static_cast<SimpleStockHeaderView *>(header)->title();
            int shownTitles = 0;
            for (const PaintedText &text : paintedTexts(header, QWidget::DrawChildren)) {
                const int column = header->logicalIndexAt(int(text.left) + 1);
                QVERIFY2(column >= 0, qPrintable(text.text));
                QVERIFY2(text.right <= header->sectionViewportPosition(column)
                            + header->sectionSize(column) + 0.5,
                    qPrintable(text.text));
                QVERIFY2(text.text == titles.value(column) || text.text.endsWith(QChar(0x2026)),
                    qPrintable(text.text));
                ++shownTitles;
            }
            QCOMPARE(shownTitles, 3 - int(list->isColumnHidden(1)));
        }
    }

    // Strategy: the live badge stays on the page.
    w.strategyPageClicked();
    MasterStocksPanel *strategy = w.masterStockPage();
    QVERIFY(strategy);
    QTRY_VERIFY_WITH_TIMEOUT(
        strategy->plateModel() && strategy->plateModel()->rowCount() > 0, 60000);
    auto *live = strategy->findChild<HoverButton *>();
    QVERIFY(live && live->isVisible());
    QVERIFY(strategy->rect().contains(live->geometry()));
    // It covers neither chart above the plate tables.
    for (QWidget *chart : { static_cast<QWidget *>(strategy->landscapeChart()),
             static_cast<QWidget *>(strategy->findChild<IndexAnalystView *>()) }) {
        const QRect box(chart->mapTo(strategy, QPoint(0, 0)), chart->size());
        QVERIFY2(!box.intersects(live->geometry()), chart->metaObject()->className());
    }
    // The selected plate's chart holds its bars.
    QTRY_VERIFY_WITH_TIMEOUT(strategy->landscapeChart()->getKlineView()->barsReady, 60000);
    // The market analysis' three periods, each with its verdict, whole and apart in their panel.
    auto *analysis = strategy->findChild<IndexAnalystView *>();
    QVERIFY(analysis);
    QTRY_VERIFY_WITH_TIMEOUT(!analysis->dayColor().isEmpty(), 60000);
    // The trend-line box covers none of the market chart's candles: it stands above their plot.
    {
        QComboBox *trendBox = analysis->trendCombo();
        QVERIFY(trendBox && trendBox->isVisible());
        KlineView *market = analysis->findChild<KlineView *>();
        QVERIFY(market);
        const QRect plot(market->geometry().left(),
            market->geometry().top() + int(market->topMargin), market->width(),
            market->height() - int(market->topMargin));
        QVERIFY2(!trendBox->geometry().intersects(plot),
            qPrintable(QStringLiteral("%1,%2").arg(trendBox->y()).arg(plot.top())));
        QVERIFY(market->geometry().contains(trendBox->geometry()));
    }
    {
        const QList<PaintedText> painted = paintedTexts(analysis);
        double line = -1;
        for (const PaintedText &text : painted) {
            if (text.text == QStringLiteral("日线（短期）:"))
                line = text.baseline;
        }
        QVERIFY(line >= 0);
        QList<PaintedText> row;
        for (const PaintedText &text : painted) {
            if (qAbs(text.baseline - line) < 1)
                row.append(text);
        }
        QCOMPARE(row.size(), 6);
        for (int i = 0; i < row.size(); ++i) {
            QVERIFY2(row.at(i).right <= analysis->width() - 4, qPrintable(row.at(i).text));
            if (i > 0)
                QVERIFY2(row.at(i).left >= row.at(i - 1).right + 2, qPrintable(row.at(i).text));
        }
    }
    save(name, QStringLiteral("strategy"));

    // 个股机会: the pool table.
    strategy->stockOpClicked();
    QTRY_VERIFY_WITH_TIMEOUT(strategy->poolTable() && strategy->poolTable()->isVisible()
            && strategy->poolTable()->model()->rowCount() > 0,
        60000);
    // The table shows its stocks' names and codes, the gain since the pick and the advice whole.
    FrozenTable *pool = strategy->poolTable();
    for (int column = 0; column < 4; ++column) {
        QVERIFY2(pool->columnViewportPosition(column) + pool->columnWidth(column)
                <= pool->viewport()->width(),
            qPrintable(pool->horizontalHeader()->title().value(column)));
    }
    // The narrower strategy list keeps its cards' texts inside them.
    auto *cards = strategy->findChild<StockOpListView *>();
    QVERIFY(cards && cards->model()->rowCount() > 0);
    for (const PaintedText &text : paintedTexts(cards->viewport()))
        QVERIFY2(text.right <= cards->viewport()->width(), qPrintable(text.text));
    // The live badge covers neither of the selected stock's charts.
    for (QWidget *chart : { static_cast<QWidget *>(strategy->poolTrendChart()),
             static_cast<QWidget *>(strategy->poolKlineChart()) }) {
        const QRect box(chart->mapTo(strategy, QPoint(0, 0)), chart->size());
        QVERIFY2(!box.intersects(live->geometry()), qPrintable(chart->objectName()));
    }
    // The selected stock's charts hold their minutes and bars.
    TrendViewTesting poolTrend(strategy->poolTrendChart()->getTrendView());
    QTRY_VERIFY_WITH_TIMEOUT(poolTrend.trendList().size() > 2, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(strategy->poolKlineChart()->getKlineView()->barsReady, 60000);
    save(name, QStringLiteral("strategy-stocks"));

    // Discover, 陆股通.
    w.findPageClicked();
    FinderPanel *finder = w.finderPanel();
    QVERIFY(finder);
    for (QPushButton *button : finder->buttons()) {
        if (button->text() == QStringLiteral("陆股通"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(finder->lgtView() && finder->lgtView()->isVisible(), 60000);
    BXCapitalPage *capital = finder->lgtView()->capitalPage();
    QVERIFY(capital);
    QTRY_VERIFY_WITH_TIMEOUT(capital->trendView()->isVisible(), 60000);
    // The picture is taken with the figures in: the day's flows and minutes, the history, both
    // top-ten tables and the selected deal's chart.
    TenDealPage *deals = finder->lgtView()->tenDealPage();
    QTRY_VERIFY_WITH_TIMEOUT(capital->preview()->capitalValue().iDate > 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!capital->trendView()->flowScale().isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!capital->trendView()->priceScale().isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(capital->historyView()->netDays().size() == 30, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!capital->historyView()->indexPoints().isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(deals->shanghaiTable()->model()->rowCount() == 10
            && deals->shenzhenTable()->model()->rowCount() == 10,
        60000);
    QTRY_VERIFY_WITH_TIMEOUT(deals->chartView()->getKlineView()->barsReady, 60000);
    // 13:29: the market is trading.
    QTRY_VERIFY_WITH_TIMEOUT(
        spanOf(paintedTexts(capital->preview()), QStringLiteral("交易中"), -1, 0).second > 0,
        60000);
    save(name, QStringLiteral("discover-connect"));
    // Both tables keep their codes and names in place, with every other column readable whole
    // beside them; so they do after the window shrank to this size from a larger one.
    const auto checkDealTables = [&] {
        for (FrozenTable *table : { deals->shanghaiTable(), deals->shenzhenTable() }) {
            QCOMPARE(table->frozenColumnsShown(), 2);
            const int frozen = table->columnWidth(0) + table->columnWidth(1);
            QCOMPARE(table->horizontalHeader()->sectionViewportPosition(2), frozen);
            checkEveryColumnWhole(table);
            if (QTest::currentTestFailed())
                return;
        }
    };
    checkDealTables();
    if (QTest::currentTestFailed())
        return;
    w.resize(1600, 1000);
    QTRY_COMPARE(w.size(), QSize(1600, 1000));
    save(name, QStringLiteral("discover-connect-1600"));
    w.resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
    QTRY_COMPARE(w.size(), QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
    checkDealTables();
    if (QTest::currentTestFailed())
        return;
    save(name, QStringLiteral("discover-connect-shrunk"));
    // The price and change, which the amount leaves no room for, are whole once the tables are
    // scrolled to them; so is the net buying.
    for (FrozenTable *table : { deals->shanghaiTable(), deals->shenzhenTable() }) {
        checkTitleWhole(table, QStringLiteral("现价"));
        checkTitleWhole(table, QStringLiteral("涨跌幅"));
        if (QTest::currentTestFailed())
            return;
    }
    save(name, QStringLiteral("discover-connect-change"));
    for (FrozenTable *table : { deals->shanghaiTable(), deals->shenzhenTable() }) {
        checkTitleWhole(table, QStringLiteral("净买入额"));
        if (QTest::currentTestFailed())
            return;
    }
    save(name, QStringLiteral("discover-connect-net"));
    for (FrozenTable *table : { deals->shanghaiTable(), deals->shenzhenTable() })
        table->horizontalScrollBar()->setValue(0);

    // Detail page of an index: the side panel's grid gives each label and value its width.
    w.enterQuotePanelByStockcode(SH_INDEX_000001);
    QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent(), 60000);
    StockBaseView *side = w.quotePage()->stockBaseView;
    // The grid is checked with the index's snapshot in it, not the zeros and dashes drawn before.
    QTRY_VERIFY_WITH_TIMEOUT(side->currentQuote().sDtSecCode == SH_INDEX_000001
            && side->currentQuote().fNow > 0 && side->currentQuote().fOpen > 0,
        60000);
    QTRY_VERIFY_WITH_TIMEOUT(side->stockTexts().valid, 60000);
    checkIndexGrid(side);
    if (QTest::currentTestFailed())
        return;
    checkTabRow(w.quotePage());
    if (QTest::currentTestFailed())
        return;
    // The intraday chart holds the index's minutes.
    TrendViewTesting trend(w.quotePage()->trendView);
    QTRY_VERIFY_WITH_TIMEOUT(
        trend.trendList().size() > 2 && w.quotePage()->trendView->dtSecCode == SH_INDEX_000001,
        60000);
    save(name, QStringLiteral("detail-index"));

    // A stock's day K-line: the price-adjustment button joins the bar.
    QuotePanel *page = w.quotePage();
    w.enterQuotePanelByStockcode(kStock);
    QTRY_VERIFY_WITH_TIMEOUT(page->currentCode == kStock, 60000);
    QTest::mouseClick(page->dayButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page->fuquanButton && page->fuquanButton->isVisible()
            && page->klineView->secCode == kStock && page->klineView->bars.size() > 2,
        60000);
    checkTabRow(page);
    if (QTest::currentTestFailed())
        return;
    save(name, QStringLiteral("detail-stock"));

    // The Marvok mode with the information panel open, a stock's and an index's: the panes that
    // fit keep a readable height, the others are left out, and no scale's labels lie on another's.
    for (const QString &code : { kStock, SH_INDEX_000001 }) {
        if (code != kStock) {
            w.enterQuotePanelByStockcode(code);
            QTRY_VERIFY_WITH_TIMEOUT(page->currentCode == code, 60000);
        }
        QTest::mouseClick(page->masterButton, Qt::LeftButton);
        if (!page->infoView->expanded)
            page->infoView->showBottomPanel();
        KlineView *kline = page->klineView;
        QTRY_VERIFY_WITH_TIMEOUT(kline->isVisible() && kline->secCode == code
                && kline->indicatorModel == IndicatorKestrin && kline->bars.size() > 60
                && kline->bottomView->panes.size() >= 3,
            60000);
        QTRY_VERIFY_WITH_TIMEOUT(
            page->infoView->isVisible() && page->infoView->height() == InfoView::kOpenHeight,
            60000);
        // The panes' figures are in: the volume's scale has its range, and the signal panes'
        // scales theirs once their replies came (a security without some signal keeps a flat
        // scale: the wait for it is bounded, and the labels are checked as they stand).
        QTRY_VERIFY_WITH_TIMEOUT(kline->bottomView->panes.first()->getShowMaxValue() > 0, 60000);
        (void)QTest::qWaitFor(
            [&] {
                for (KlineIndicatorView *pane : kline->bottomView->panes) {
                    if (pane->isVisible() && pane->getShowMaxValue() == pane->getShowMinValue())
                        return false;
                }
                return true;
            },
            10000);
        checkPaneStack(kline);
        if (QTest::currentTestFailed())
            return;
        save(name,
            code == kStock ? QStringLiteral("detail-marvok-info")
                           : QStringLiteral("detail-index-marvok-info"));
    }

    // 龙虎榜 with its detail on a 1024 and a 1280 pixel wide screen.
    {
        w.findPageClicked();
        FinderPanel *finder = w.finderPanel();
        for (QPushButton *button : finder->buttons()) {
            if (button->text() == QStringLiteral("龙虎榜"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(finder->lhbView() && finder->lhbView()->isVisible()
                && !finder->lhbView()->rows().isEmpty()
                && finder->lhbView()->detailView()->buyList()->model()
                && finder->lhbView()->detailView()->buyList()->model()->rowCount() > 0,
            60000);
        for (const QSize &size :
            { QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight), QSize(1280, 720) }) {
            w.resize(size);
            QTRY_COMPARE(w.size(), size);
            checkDragonTigerDetail(finder->lhbView()->detailView());
            if (QTest::currentTestFailed())
                return;
            save(name, QStringLiteral("discover-dragon-tiger-%1").arg(size.width()));
        }
        w.resize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight);
        QTRY_COMPARE(w.size(), QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
    }

    // The discover pages and the strategy page's two tabs after a skin switch, compared with
    // the same pages built in that skin by the other row.
    skinSwitchLooksAsBuilt(skin);
}

// The page after a switch to the other skin, compared pixel for pixel with the page built in
// that skin: this row takes each page as built in its skin and as switched to the other one;
// the row after it, in the other skin, has both pictures of each to compare.
void tst_MinimumWindow::skinSwitchLooksAsBuilt(int skin)
{
    MainWindow &w = *m_window;
    const QStringList skins = { QStringLiteral("dark"), QStringLiteral("classic") };
    FinderPanel *finder = w.finderPanel();
    QVERIFY(finder);
    const auto openFinder = [&](const QString &text) {
        w.findPageClicked();
        for (QPushButton *button : finder->buttons()) {
            if (button->text() == text)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    };
    const auto strategy = [&w] {
        w.strategyPageClicked();
        return w.masterStockPage();
    };
    const auto wait
        = [](const std::function<bool()> &ready) { return QTest::qWaitFor(ready, 60000); };
    struct Page
    {
        QString name;
        std::function<QWidget *()> show; // null when its figures never came
    };
    const QList<Page> pages = {
        { QStringLiteral("discover-ipo"),
            [&]() -> QWidget * {
                openFinder(QStringLiteral("新股日历"));
                NewStockView *ipo = finder->newStockView();
                return wait([ipo] { return !ipo->rows().isEmpty() && !ipo->requestsInFlight(); })
                    ? finder
                    : nullptr;
            } },
        { QStringLiteral("discover-connect"),
            [&]() -> QWidget * {
                openFinder(QStringLiteral("陆股通"));
                TenDealPage *deals = finder->lgtView()->tenDealPage();
                BXCapitalPage *capital = finder->lgtView()->capitalPage();
                return wait([deals, capital] {
                    return deals->shanghaiTable()->model()->rowCount() == 10
                        && deals->shenzhenTable()->model()->rowCount() == 10
                        && deals->chartView()->getKlineView()->barsReady
                        && capital->historyView()->netDays().size() == 30
                        && !capital->trendView()->flowScale().isEmpty();
                })
                    ? finder
                    : nullptr;
            } },
        { QStringLiteral("discover-dragon-tiger"),
            [&]() -> QWidget * {
                openFinder(QStringLiteral("龙虎榜"));
                return wait([finder] {
                    LHBView *lhb = finder->lhbView();
                    return lhb && !lhb->rows().isEmpty() && lhb->detailView()->buyList()->model()
                        && lhb->detailView()->buyList()->model()->rowCount() > 0;
                })
                    ? finder
                    : nullptr;
            } },
        { QStringLiteral("discover-margin"),
            [&]() -> QWidget * {
                openFinder(QStringLiteral("融资融券"));
                return wait([finder] {
                    HedgingView *margin = finder->hedgingView();
                    for (int board = 0; board < HedgingView::kBoards; ++board) {
                        if (!margin || !margin->topTable(board)->model()
                            || margin->topTable(board)->model()->rowCount() == 0
                            || margin->overviewChart(board)->endDate().isEmpty())
                            return false;
                    }
                    return true;
                })
                    ? finder
                    : nullptr;
            } },
        { QStringLiteral("strategy-landscape"),
            [&]() -> QWidget * {
                MasterStocksPanel *page = strategy();
                page->landscapeClicked();
                return wait([page] {
                    return page->plateModel() && page->plateModel()->rowCount() > 0
                        && !page->indexAnalystView()->dayColor().isEmpty()
                        && page->landscapeChart()->getKlineView()->barsReady;
                })
                    ? page
                    : nullptr;
            } },
        { QStringLiteral("strategy-stocks"),
            [&]() -> QWidget * {
                MasterStocksPanel *page = strategy();
                page->stockOpClicked();
                return wait([page] {
                    return page->poolTable() && page->poolTable()->model()->rowCount() > 0
                        && page->poolKlineChart()->getKlineView()->barsReady;
                })
                    ? page
                    : nullptr;
            } },
    };
    // The live badge's animation is no part of the skin.
    const auto take = [](QWidget *page) {
        QImage image = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        for (HoverButton *badge : page->findChildren<HoverButton *>()) {
            if (badge->isVisible())
                painter.fillRect(QRect(badge->mapTo(page, QPoint()), badge->size()), Qt::magenta);
        }
        return image;
    };
    // The market centre's lists, the boards' and the hot spots' plates and members: each keeps
    // the column widths it was built with (their rows come and go with the requests, so they are
    // compared by their columns, and pictured after the switch).
    const auto marketLists = [&w, &wait](bool hotSpots) {
        w.quotePageclicked();
        PlateContainer *centre = w.platePage()->container();
        if (hotSpots)
            centre->initHotSpotList();
        else
            centre->initStockList(1);
        const QList<StockListView *> lists = hotSpots
            ? QList<StockListView *> { centre->hotSpotPlateList(), centre->hotSpotStockList() }
            : QList<StockListView *> { centre->boardStockList() };
        const bool filled = wait([lists] {
            for (StockListView *list : lists) {
                if (!list || !list->model() || list->model()->rowCount() == 0)
                    return false;
            }
            return true;
        });
        QList<QVector<int>> widths;
        for (StockListView *list : lists) {
            QVector<int> columns;
            for (int column = 0; filled && column < list->model()->columnCount(); ++column)
                columns.append(list->columnWidth(column));
            widths.append(columns);
        }
        return widths;
    };
    const QList<QVector<int>> boardsBuilt = marketLists(false);
    const QList<QVector<int>> hotSpotsBuilt = marketLists(true);
    const QString built = QStringLiteral("built-%1-%2");
    const QString switched = QStringLiteral("switched-%1-%2");
    for (const Page &page : pages) {
        QWidget *shown = page.show();
        QVERIFY2(shown, qPrintable(page.name));
        const QStringList cut = textsCutAtTheRight(shown);
        QVERIFY2(cut.isEmpty(),
            qPrintable(page.name + QLatin1String(": ") + cut.join(QLatin1Char('\n'))));
        m_pictures.insert(built.arg(skins.at(skin), page.name), take(shown));
    }
    w.typeCurrentSelect(1 - skin);
    checkSkinMenu(1 - skin);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(marketLists(false), boardsBuilt);
    save(skins.at(1 - skin), QStringLiteral("switched-market-boards"));
    QCOMPARE(marketLists(true), hotSpotsBuilt);
    save(skins.at(1 - skin), QStringLiteral("switched-market-hot-spots"));
    QVERIFY(!boardsBuilt.first().isEmpty() && !hotSpotsBuilt.last().isEmpty());
    for (const Page &page : pages) {
        QWidget *shown = page.show();
        QVERIFY2(shown, qPrintable(page.name));
        const QStringList cut = textsCutAtTheRight(shown);
        QVERIFY2(cut.isEmpty(),
            qPrintable(page.name + QLatin1String(": ") + cut.join(QLatin1Char('\n'))));
        m_pictures.insert(switched.arg(skins.at(1 - skin), page.name), take(shown));
    }
    w.typeCurrentSelect(skin);

    int compared = 0;
    QStringList differing;
    for (const QString &to : skins) {
        for (const Page &page : pages) {
            const QImage a = m_pictures.value(switched.arg(to, page.name));
            const QImage b = m_pictures.value(built.arg(to, page.name));
            if (a.isNull() || b.isNull())
                continue;
            ++compared;
            const QRect differs = differingArea(a, b);
            if (differs.isEmpty() && a.size() == b.size())
                continue;
            // The pictures and the built one, dimmed, with what differs in magenta.
            const QString base
                = screens() + QStringLiteral("/skin-switch-%1-%2").arg(to, page.name);
            a.save(base + QStringLiteral("-switched.png"));
            b.save(base + QStringLiteral("-built.png"));
            markedDifferences(b, a).save(base + QStringLiteral("-differences.png"));
            differing << QStringLiteral("%1 to %2 in %3").arg(page.name, to, areaText(differs));
        }
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral("; "))));
    // The dark row runs first; the classic one compares both ways. A classic row run alone has
    // no dark pictures to compare with.
    if (skin == 1 && m_pictures.contains(built.arg(skins.at(0), pages.first().name)))
        QCOMPARE(compared, 2 * int(pages.size()));
}

// The skin menu ticks the skin in use and nothing else; its last entry is no skin.
void tst_MinimumWindow::checkSkinMenu(int skin)
{
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("skinMenu"));
    QVERIFY(menu);
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 3);
    for (int i = 0; i < entries.size(); ++i) {
        QVERIFY2(entries.at(i)->isCheckable() == (i < 2), qPrintable(entries.at(i)->text()));
        QVERIFY2(entries.at(i)->isChecked() == (i == skin), qPrintable(entries.at(i)->text()));
    }
}

// The side panel's grid of an index: each row's label, value, label and value whole, in that
// order, a blank or more apart, inside the panel.
void tst_MinimumWindow::checkFundPane(StockBaseView *side)
{
    QScrollArea *pane = side->fundPane();
    QWidget *area = pane->viewport();
    const QList<QWidget *> views
        = { static_cast<QWidget *>(side->earnEffectView()), side->riseFallView(),
              side->limitCompareView(), side->fundFlowView(), side->connectFlowView() };
    int bottom = 0;
    for (QWidget *view : views) {
        const QRect at(view->mapTo(area, QPoint()), view->size());
        QVERIFY2(at.left() >= 0 && at.right() < area->width(),
            qPrintable(QStringLiteral("%1 from %2 to %3 of %4")
                           .arg(QString::fromLatin1(view->metaObject()->className()))
                           .arg(at.left())
                           .arg(at.right())
                           .arg(area->width())));
        // Each figure and title ends inside its view.
        for (const PaintedText &text : paintedTexts(view)) {
            QVERIFY2(text.right <= view->width() + 0.5,
                qPrintable(QStringLiteral("\"%1\" ends at %2 of %3")
                               .arg(text.text)
                               .arg(text.right)
                               .arg(view->width())));
        }
        bottom = std::max(bottom, at.bottom() + 1);
    }
    // The bar shows where the views do not all fit, and plainly: its handle stands out of the
    // panel's ground.
    QScrollBar *bar = pane->verticalScrollBar();
    QCOMPARE(bar->isVisible(), bottom > area->height());
    if (!bar->isVisible())
        return;
    const QImage image = bar->grab().toImage();
    const QColor ground(CacheManager::instance()->backgroundColor);
    int farthest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            farthest = std::max(farthest,
                qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green())
                    + qAbs(c.blue() - ground.blue()));
        }
    }
    QVERIFY2(farthest > 150, qPrintable(QString::number(farthest)));
}

void tst_MinimumWindow::checkIndexGrid(StockBaseView *side)
{
    const QList<PaintedText> painted = paintedTexts(side);
    const StockPaneTexts &texts = side->stockTexts();
    QVERIFY2(texts.indexLeft[0].text != QStringLiteral("--"), qPrintable(texts.indexLeft[0].text));
    for (int r = 0; r < 7; ++r) {
        const QString label = StockPaneModel::indexLeftLabels().at(r);
        const QStringList row = { label, texts.indexLeft[r].text,
            StockPaneModel::indexRightLabels().at(r), texts.indexRight[r].text };
        double baseline = -1;
        for (const PaintedText &text : painted) {
            if (text.text == label)
                baseline = text.baseline;
        }
        QVERIFY2(baseline >= 0, qPrintable(label));
        // Labels stand on their base line, the values in boxes a little lower.
        const QList<PaintedText> line = onLine(painted, baseline, 5);
        QStringList shown;
        for (const PaintedText &text : line)
            shown << text.text;
        QVERIFY2(shown == row, qPrintable(shown.join(QLatin1Char('|'))));
        const QString crowded = notApart(line);
        QVERIFY2(crowded.isEmpty(), qPrintable(crowded));
        QVERIFY2(line.last().right <= side->width(), qPrintable(row.join(QLatin1Char(' '))));
    }
}

void tst_MinimumWindow::marginPage_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QSize>("size");
    for (int skin : { 0, 1 }) {
        for (const QSize &size :
            { QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight), QSize(1600, 1000) }) {
            QTest::addRow("%s-%dx%d", skin == 0 ? "dark" : "classic", size.width(), size.height())
                << skin << size;
        }
    }
}

// The margin-trading overview: its three charts and top-ten tables.
void tst_MinimumWindow::marginPage()
{
    showRowsWindow();
    if (QTest::currentTestFailed())
        return;
    MainWindow &w = *m_window;
    w.findPageClicked();
    FinderPanel *finder = w.finderPanel();
    QVERIFY(finder);
    for (QPushButton *button : finder->buttons()) {
        if (button->text() == QStringLiteral("融资融券"))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(finder->hedgingView() && finder->hedgingView()->isVisible(), 60000);
    HedgingView *margin = finder->hedgingView();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int board = 0; board < HedgingView::kBoards; ++board) {
                if (!margin->topTable(board)->model()
                    || margin->topTable(board)->model()->rowCount() == 0)
                    return false;
            }
            return true;
        }(),
        60000);
    // The charts hold their days (the end date comes with them) and the date is shown.
    for (int board = 0; board < HedgingView::kBoards; ++board)
        QTRY_VERIFY_WITH_TIMEOUT(!margin->overviewChart(board)->endDate().isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!margin->dateLabel()->text().isEmpty(), 60000);
    // Each chart's legend stands right of its title, whole; its axis figures keep their units on
    // their own line.
    for (int board = 0; board < HedgingView::kBoards; ++board) {
        HedgingChartView *chart = margin->overviewChart(board);
        const QList<PaintedText> painted = paintedTexts(chart);
        double line = -1;
        double titleRight = 0;
        for (int i = 0; i < painted.size(); ++i) {
            const PaintedText &text = painted.at(i);
            if (text.text == chart->title()) {
                line = text.baseline;
                titleRight = text.right;
            }
            // A unit is painted as a run of its own font, on its figure's line.
            if (QStringList({ "万", "亿", "千亿", "万亿" }).contains(text.text)) {
                QVERIFY2(i > 0 && qAbs(painted.at(i - 1).baseline - text.baseline) < 1
                        && qAbs(painted.at(i - 1).right - text.left) < 3,
                    qPrintable(chart->title() + QLatin1Char(' ') + text.text));
            }
        }
        QVERIFY2(line >= 0, qPrintable(chart->title()));
        double end = titleRight;
        for (const QString name : { "融资融券余额", "融资余额", "融券余额" }) {
            const QPair<double, double> span = spanOf(painted, name, line, end + 2);
            QVERIFY2(
                span.second > span.first, qPrintable(chart->title() + QLatin1Char(' ') + name));
            end = span.second;
        }
        QVERIFY2(end <= chart->width(), qPrintable(chart->title()));
    }
    save(QString::fromLatin1(QTest::currentDataTag()), QStringLiteral("margin"));
    // The balance column ends at the view's edge: no sideways scrolling, nothing under the bar.
    for (int board = 0; board < HedgingView::kBoards; ++board) {
        SimpleStockListView *table = margin->topTable(board);
        QVERIFY2(!table->horizontalScrollBar()->isVisible(), qPrintable(QString::number(board)));
        QCOMPARE(table->horizontalHeader()->length(), table->viewport()->width());
    }
    // Past their last columns the tables' headers keep the page's ground: no light strip.
    const QImage image = w.grab().toImage();
    const QColor ground(CacheManager::instance()->backgroundColor);
    for (int board = 0; board < HedgingView::kBoards; ++board) {
        SimpleStockHeaderView *header = margin->topTable(board)->horizontalHeader();
        const QPoint origin = header->viewport()->mapTo(&w, QPoint());
        for (int x = header->length() - header->QHeaderView::offset();
             x < header->viewport()->width(); ++x) {
            for (int y = 2; y < header->viewport()->height() - 2; ++y) {
                const QColor pixel = image.pixelColor(origin + QPoint(x, y));
                QVERIFY2(qAbs(pixel.red() - ground.red()) + qAbs(pixel.green() - ground.green())
                            + qAbs(pixel.blue() - ground.blue())
                        < 30,
                    qPrintable(QStringLiteral("table %1 at %2, %3: %4 on %5")
                                   .arg(board)
                                   .arg(x)
                                   .arg(y)
                                   .arg(pixel.name(), ground.name())));
            }
        }
    }
}

void tst_MinimumWindow::detailPageAtEachSize_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QSize>("size");
    for (int skin = 0; skin < 2; ++skin) {
        for (const QSize &size : kSizes) {
            const QString tag
                = QStringLiteral("%1-%2x%3")
                      .arg(skin == 0 ? QStringLiteral("dark") : QStringLiteral("classic"))
                      .arg(size.width())
                      .arg(size.height());
            QTest::newRow(qPrintable(tag)) << skin << size;
        }
    }
}

// A stock's detail page with its day K-line and its research reports at each window size: the
// indicator strip shows each caption whole or not at all, with arrows when some are out of view;
// the legend names all five moving averages beside the title; each report's title, source,
// author and date stand apart.
void tst_MinimumWindow::detailPageAtEachSize()
{
    showRowsWindow();
    if (QTest::currentTestFailed())
        return;
    MainWindow &w = *m_window;
    // An index first: its four-digit averages take the legend's room, the stock's after it.
    for (const QString &code : { QString(SH_INDEX_000001), kStock }) {
        w.enterQuotePanelByStockcode(code);
        QTRY_VERIFY_WITH_TIMEOUT(w.isQuotePageCurrent(), 60000);
        QuotePanel *page = w.quotePage();
        QTRY_VERIFY_WITH_TIMEOUT(page->currentCode == code, 60000);
        QTest::mouseClick(page->dayButton, Qt::LeftButton);
        KlineView *kline = page->klineView;
        QTRY_VERIFY_WITH_TIMEOUT(
            kline->isVisible() && kline->secCode == code && kline->bars.size() > 60, 60000);

        // The strip: no caption cut at its end; arrows when a button is out of view.
        CustomScrollArea *strip = kline->buttonScroll;
        const QRect shown = strip->shownStrip();
        bool hidden = false;
        for (QPushButton *button : kline->buttonBar->findChildren<QPushButton *>()) {
            if (!button->isVisibleTo(kline->buttonBar))
                continue;
            const QRect at(button->mapTo(strip, QPoint()), button->size());
            QVERIFY2(shown.contains(at) || !shown.intersects(at), qPrintable(button->text()));
            hidden = hidden || !shown.contains(at);
        }
        QCOMPARE(strip->forwardArrow() && strip->forwardArrow()->isVisible(), hidden);

        // The legend: the title, then MA5 to MA60 with their values, each whole and apart.
        KlineCandleView *candles = kline->candleView;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const PaintedText &text : paintedTexts(candles)) {
                    if (text.text.startsWith(QStringLiteral("MA60:")))
                        return true;
                }
                return false;
            }(),
            60000);
        {
            const QList<PaintedText> painted = paintedTexts(candles);
            double baseline = -1;
            for (const PaintedText &text : painted) {
                if (text.text.startsWith(QStringLiteral("MA5:")))
                    baseline = text.baseline;
            }
            QVERIFY(baseline >= 0);
            const QList<PaintedText> legend = onLine(painted, baseline);
            QStringList texts;
            for (const PaintedText &text : legend)
                texts << text.text;
            const QStringList labels = { QStringLiteral("MA5:"), QStringLiteral("MA10:"),
                QStringLiteral("MA20:"), QStringLiteral("MA30:"), QStringLiteral("MA60:") };
            QVERIFY2(texts.size() >= labels.size(), qPrintable(texts.join(QLatin1Char('|'))));
            const QStringList averages = texts.mid(texts.size() - labels.size());
            for (int i = 0; i < labels.size(); ++i)
                QVERIFY2(averages.at(i).startsWith(labels.at(i)), qPrintable(texts.join('|')));
            const QString crowded = notApart(legend);
            QVERIFY2(crowded.isEmpty(), qPrintable(crowded));
            QVERIFY2(legend.last().right <= candles->width(), qPrintable(legend.last().text));
        }
        if (QTest::currentTestFailed())
            return;
    }

    // The side panel lists the stock's latest trades in four rows at least, every row filled and
    // above the 盘口 button's strip (one showed in the smallest window).
    QuotePanel *page = w.quotePage();
    StockBaseView *side = page->stockBaseView;
    QVERIFY(side);
    QVERIFY2(side->visibleTickRows() >= SidePanelFormat::kLeastTrades,
        qPrintable(QString::number(side->visibleTickRows())));
    QTRY_VERIFY_WITH_TIMEOUT(side->tickList().size() >= side->visibleTickRows(), 60000);
    {
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        int trades = 0;
        for (const PaintedText &text : paintedTexts(side)) {
            if (!time.match(text.text).hasMatch())
                continue;
            ++trades;
            QVERIFY2(text.baseline < side->height() - 25, qPrintable(text.text));
        }
        QCOMPARE(trades, side->visibleTickRows());
    }

    // The research reports.
    InfoView *info = page->infoView;
    QVERIFY(info);
    info->showBottomPanel();
    auto *reportsTab = info->tabBar->findChild<QPushButton *>(QStringLiteral("stocksStudy"));
    QVERIFY(reportsTab);
    reportsTab->click();
    QTRY_VERIFY_WITH_TIMEOUT(info->list(InfoView::StockReports)
            && info->list(InfoView::StockReports)->isVisible()
            && info->list(InfoView::StockReports)->model()->rowCount() > 0,
        60000);
    InfoListView *reports = info->list(InfoView::StockReports);
    // The list lays its new rows out at its next turn of the event loop, which on a busy machine
    // comes after their count is seen.
    QList<PaintedText> painted;
    QSet<double> baselines;
    const auto datesPainted = [&] {
        painted = paintedTexts(reports->viewport());
        baselines.clear();
        for (const PaintedText &text : qAsConst(painted)) {
            if (text.text.startsWith(QStringLiteral("20")) && text.text.size() == 10)
                baselines << text.baseline;
        }
        return !baselines.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(datesPainted(), 60000);
    for (double baseline : qAsConst(baselines)) {
        // The date's digits stand a little apart from the other texts' base line.
        const QList<PaintedText> row = onLine(painted, baseline, 5);
        QStringList texts;
        for (const PaintedText &text : row)
            texts << text.text;
        // The title, the source, the author and the date.
        QVERIFY2(row.size() == 4, qPrintable(texts.join(QLatin1Char('|'))));
        const QString crowded = notApart(row);
        QVERIFY2(crowded.isEmpty(), qPrintable(crowded));
        QVERIFY2(row.last().right <= reports->viewport()->width(), qPrintable(row.last().text));
    }
    save(QString::fromLatin1(QTest::currentDataTag()), QStringLiteral("detail-reports"));

    // The plates and the members of the current one: the plate table's titles whole (the
    // plates' names and changes at least: a narrow page leaves its last columns out), and every
    // member column readable whole, scrolled in beside the names and codes kept in place.
    auto *platesTab = info->tabBar->findChild<QPushButton *>(QStringLiteral("stockBlongs"));
    QVERIFY(platesTab);
    platesTab->click();
    QTRY_VERIFY_WITH_TIMEOUT(info->plateStockTable && info->plateStockTable->isVisible()
            && info->plateStockTable->model()->rowCount() > 0,
        60000);
    {
        SimpleStockHeaderView *header = info->plateTable->horizontalHeader();
        QStringList shown;
        for (const PaintedText &text : paintedTexts(header, QWidget::DrawChildren))
            shown << text.text;
        QStringList titles;
        for (int column = 0; column < header->title().size(); ++column) {
            if (!info->plateTable->isColumnHidden(column))
                titles << header->title().at(column);
        }
        QCOMPARE(shown, titles);
        QCOMPARE(titles.mid(0, 2), header->title().mid(0, 2));
        QVERIFY(info->plateTable->geometry().right() < info->plateStockTable->geometry().left());
    }
    save(QString::fromLatin1(QTest::currentDataTag()), QStringLiteral("detail-plates"));
    // At every size the names and codes stay in place with the changes beside them, also where
    // the style makes the columns wider than here.
    FrozenTable *members = info->plateStockTable;
    for (const int width : { 0, 106 }) {
        if (width > 0) {
            for (int column = 0; column < 24; ++column)
                members->setColumnWidth(column, width);
        }
        QTRY_COMPARE_WITH_TIMEOUT(members->frozenColumnsShown(), 2, 60000);
        const int frozen = members->columnWidth(0) + members->columnWidth(1);
        QTRY_COMPARE_WITH_TIMEOUT(
            members->horizontalHeader()->sectionViewportPosition(2), frozen, 60000);
        QVERIFY(frozen + members->columnWidth(2) <= members->viewport()->width());
    }
    checkEveryColumnWhole(members);
    if (QTest::currentTestFailed())
        return;

    // The index's 资金 pane: its five views whole left of its bar, which shows plainly where they
    // do not all fit in; scrolled to its end, the last one stands whole above the bottom bar.
    {
        w.enterQuotePanelByStockcode(SH_INDEX_000001);
        QuotePanel *page = w.quotePage();
        QTRY_VERIFY_WITH_TIMEOUT(page->currentCode == SH_INDEX_000001, 60000);
        StockBaseView *side = page->stockBaseView;
        QTest::mouseClick(side->indexFundButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(side->fundPane() && side->fundPane()->isVisible(), 60000);
        const std::array<double, 4> noNets {};
        QTRY_VERIFY_WITH_TIMEOUT(side->limitCompareView()->limitPointCount() > 0
                && side->connectFlowView()->maximum() > 0 && side->fundFlowView()->nets() != noNets,
            60000);
        checkFundPane(side);
        if (QTest::currentTestFailed())
            return;
        save(QString::fromLatin1(QTest::currentDataTag()), QStringLiteral("detail-index-fund"));
        QScrollBar *bar = side->fundPane()->verticalScrollBar();
        bar->setValue(bar->maximum());
        save(QString::fromLatin1(QTest::currentDataTag()), QStringLiteral("detail-index-fund-end"));
        const QWidget *last = side->connectFlowView();
        const QRect shown(last->mapTo(side->fundPane()->viewport(), QPoint()), last->size());
        QVERIFY2(side->fundPane()->viewport()->rect().contains(shown),
            qPrintable(QStringLiteral("the last view at %1 to %2 of %3")
                           .arg(shown.top())
                           .arg(shown.bottom())
                           .arg(side->fundPane()->viewport()->height())));
        bar->setValue(0);
        QTest::mouseClick(side->indexPankouButton(), Qt::LeftButton);
    }
}

void tst_MinimumWindow::disconnectedAtEachSize_data()
{
    detailPageAtEachSize_data();
}

// With the connections down, the bottom bar says so in words beside the network icon, whole at
// each window size: the figures of the index bar and the icon stand clear of them.
void tst_MinimumWindow::disconnectedAtEachSize()
{
    showRowsWindow();
    if (QTest::currentTestFailed())
        return;
    MainWindow &w = *m_window;
    m_server.tcp.stop();
    const auto restart = qScopeGuard([this] { m_server.tcp.restart(); });
    QLabel *text = w.networkText();
    QTRY_VERIFY_WITH_TIMEOUT(text->isVisible(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.networkIcon()->property("connected").toBool(), 60000);
    QWidget *bar = text->parentWidget();
    const QPair<double, double> words = spanOf(
        paintedTexts(bar, QWidget::DrawChildren), QStringLiteral("连接已断开，正在重连…"), -1, 0);
    QVERIFY(words.second > words.first);
    QVERIFY2(words.first >= text->x() && words.second <= text->geometry().right() + 1
            && words.second < w.networkIcon()->x(),
        qPrintable(
            QStringLiteral("the words from %1 to %2, the label from %3 to %4, the icon at %5")
                .arg(words.first)
                .arg(words.second)
                .arg(text->x())
                .arg(text->geometry().right())
                .arg(w.networkIcon()->x())));
    // The index bar's own figures end left of the words.
    for (const PaintedText &painted : paintedTexts(bar)) {
        QVERIFY2(painted.right <= text->x(),
            qPrintable(QStringLiteral("\"%1\" ends at %2, the words start at %3")
                           .arg(painted.text)
                           .arg(painted.right)
                           .arg(text->x())));
    }
    save(QString::fromLatin1(QTest::currentDataTag()), QStringLiteral("disconnected"));
}

QTEST_MAIN(tst_MinimumWindow)
#include "tst_minimumwindow.moc"
