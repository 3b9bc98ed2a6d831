// The home page, the watch-list page, a news tile with an opened item and the unusual-movement
// list as a trader sees them, drawn from the local server at a fixed clock in both skins. The
// pictures go to screens/home/ beside the test; the checks are that every part has its data and
// that, down to the smallest window, every title's text and every ranking figure fits its
// widget.

#include "app/mainwindow.h"
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "domain/quotesort.h"
#include "fixtures/syntheticmarket.h"
#include "hometesting.h"
#include "model/rdquotedata.h"
#include "ui/charts/trendlayout.h"
#include "ui/charts/trendview.h"
#include "ui/home/homepanel.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/home/portletcontainer.h"
#include "ui/home/rollnewsview.h"
#include "ui/home/transcationview.h"
#include "ui/market/stocklistview.h"
#include "widgets/frozentable.h"
#include "widgets/simplemodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistitemdelegate.h"
#include "widgets/simplestocklistview.h"
#include "widgets/widgettestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Viroz;
using HomeTesting::rowsOf;
using HomeTesting::stock;
using HomeTesting::TIMEOUT;

namespace {

ProSecInfoList watchList()
{
    ProSecInfoList list;
    for (int i = 0; i < 12; ++i)
        list.vProSecInfo.append(HomeTesting::entry(stock(3 * i), stock(3 * i), 1600001000 - i));
    list.vGroupInfo.append(
        HomeTesting::group(QStringLiteral("g1"), QStringLiteral("科技"), { stock(0), stock(3) }));
    return list;
}

QString save(QWidget *widget, const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("screens/home"));
    const QString path = dir.filePath(QStringLiteral("screens/home/") + name);
    WidgetTest::grab(widget).save(path, "PNG");
    return path;
}

// The widest text a title widget shows fits the room its style leaves for text, and the
// widgets of a title bar stay inside their tile without covering one another.
void checkTitlesFit(const HomePanel &home)
{
    for (PortletPanelType kind : { PortletIndex1List, PortletIndex2List }) {
        PortletContainer *tile = home.portlet(kind);
        QComboBox *left = tile->leftCombo();
        QComboBox *right = tile->rightCombo();
        QVERIFY(left && right);
        QVERIFY2(left->geometry().right() < right->geometry().left(),
            qPrintable(
                QStringLiteral("%1 overlaps %2").arg(left->currentText(), right->currentText())));
        QVERIFY2(right->geometry().right() < tile->width(), qPrintable(right->currentText()));
        for (QComboBox *combo : { left, right }) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.frame = combo->hasFrame();
            const QRect field = combo->style()->subControlRect(
                QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                const int width = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
                QVERIFY2(width <= field.width(),
                    qPrintable(QStringLiteral("%1: %2 pixels in %3")
                                   .arg(combo->itemText(i))
                                   .arg(width)
                                   .arg(field.width())));
            }
        }
    }
    PortletContainer *info = home.portlet(PortletInfoList);
    QLabel *caption = info->noticeLabel();
    QCheckBox *important = info->importantCheckBox();
    QVERIFY(caption && important);
    for (const QString &text :
        { QStringLiteral("重大新闻资讯提醒"), QStringLiteral("盘中行情异动提醒") }) {
        const int width = caption->fontMetrics().horizontalAdvance(text);
        QVERIFY2(width <= caption->contentsRect().width(),
            qPrintable(QStringLiteral("%1: %2 pixels in %3")
                           .arg(text)
                           .arg(width)
                           .arg(caption->contentsRect().width())));
    }
    QVERIFY(caption->geometry().right() < important->geometry().left());
    QVERIFY(important->sizeHint().width() <= important->width());
    QVERIFY(important->geometry().right() < info->width());
    for (PortletContainer *tile : home.findChildren<PortletContainer *>()) {
        for (QPushButton *button : tile->titleButtons()) {
            if (!button->isVisibleTo(tile))
                continue;
            const int width = button->fontMetrics().horizontalAdvance(button->text());
            QVERIFY2(width <= button->width() && button->geometry().right() < tile->width(),
                qPrintable(button->text()));
        }
    }
}

// Every price and change the ranking lists show is whole in its column, in the font its cell
// is painted in.
void checkFiguresFit(const HomePanel &home)
{
    for (PortletPanelType kind : { PortletIndex1List, PortletIndex2List }) {
        PortletContainer *tile = home.portlet(kind);
        for (const SimpleStockListView *list : { tile->leftList(), tile->rightList() }) {
            const QAbstractItemModel *model = list->model();
            QVERIFY(model && model->rowCount() > 0);
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 1; column < 3; ++column) {
                    // A list too narrow for names, prices and its own figure leaves out the
                    // prices.
                    if (list->isColumnHidden(column))
                        continue;
                    const auto cell
                        = model->index(row, column).data(Qt::UserRole).value<SimpleItemData>();
                    QVERIFY(!cell.text.isEmpty());
                    const int width = QFontMetrics(SimpleStockListItemDelegate::cellFont(cell))
                                          .horizontalAdvance(cell.text);
                    const int room = SimpleStockListItemDelegate::textRoom(
                        list->columnWidth(column), cell.align);
                    QVERIFY2(width <= room,
                        qPrintable(QStringLiteral("%1: %2 pixels in %3")
                                       .arg(cell.text)
                                       .arg(width)
                                       .arg(room)));
                }
            }
        }
    }
}

// The titles over each ranking tile's two lists, as painted: each inside its column, apart
// from its neighbours by the room the cells keep from their columns' edges, also where the left
// list's last title meets the right list's first ("涨幅" and "股票名称").
void checkRankingTitlesApart(const HomePanel &home)
{
    for (PortletPanelType kind : { PortletIndex1List, PortletIndex2List }) {
        PortletContainer *tile = home.portlet(kind);
        struct Title
        {
            QString text;
            qreal left;
            qreal right;
        };
        QList<Title> titles;
        for (const SimpleStockListView *list : { tile->leftList(), tile->rightList() }) {
            QHeaderView *header = list->horizontalHeader();
            RecordingPaintDevice device(header->viewport()->size());
            {
                QPainter painter(&device);
                header->viewport()->render(&painter);
            }
            const qreal origin = header->viewport()->mapTo(tile, QPoint()).x();
            for (const RecordedOp &op : device.texts()) {
                const qreal left = origin + op.point.x();
                titles.append({ op.text, left,
                    left + QFontMetricsF(op.itemFont).horizontalAdvance(op.text) });
                const int column = header->logicalIndexAt(int(op.point.x()) + 1);
                QVERIFY2(column >= 0, qPrintable(op.text));
                const int edge = header->sectionViewportPosition(column);
                QVERIFY2(op.point.x() >= edge + 4
                        && titles.last().right - origin <= edge + header->sectionSize(column) - 4,
                    qPrintable(QStringLiteral("%1 at the edge of its column").arg(op.text)));
            }
        }
        std::sort(titles.begin(), titles.end(),
            [](const Title &a, const Title &b) { return a.left < b.left; });
        for (int i = 1; i < titles.size(); ++i) {
            QVERIFY2(titles.at(i).left >= titles.at(i - 1).right + 8,
                qPrintable(QStringLiteral("\"%1\" and \"%2\" run together")
                               .arg(titles.at(i - 1).text, titles.at(i).text)));
        }
    }
}

// The scale labels of the home tiles' intraday charts, of the prices and of the volumes,
// stand apart in each margin, however short the chart.
void checkChartLabelsApart(const HomePanel &home)
{
    for (PortletPanelType kind : { PortletShanghaiBar, PortletShenzhenBar, PortletOther }) {
        TrendView *chart = home.portlet(kind)->trendView;
        QVERIFY(chart);
        RecordingPaintDevice device(chart->size());
        {
            QPainter painter(&device);
            chart->render(&painter);
        }
        const TrendPriceScale scale = chart->priceScale();
        // The left scale's labels, each run of their fonts, end left of the plot, off its lines
        // and bars.
        for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
            const qreal top = RecordingPaintDevice::textTop(op);
            if (op.point.x() >= TrendMetrics::SIDE_MARGIN || top < scale.top - 12
                || top + QFontMetricsF(op.font).height()
                    > chart->height() - TrendMetrics::TIME_AXIS_HEIGHT)
                continue;
            const qreal end = op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
            QVERIFY2(end <= TrendMetrics::SIDE_MARGIN + 0.5,
                qPrintable(QStringLiteral("%1 ends at %2").arg(op.text).arg(end)));
        }
        for (const bool left : { true, false }) {
            QVector<QRectF> boxes;
            for (const RecordedOp &op : device.texts()) {
                const bool inMargin = left
                    ? op.point.x() < TrendMetrics::SIDE_MARGIN
                    : op.point.x() > chart->width() - TrendMetrics::SIDE_MARGIN;
                const qreal top = RecordingPaintDevice::textTop(op);
                const qreal height = QFontMetricsF(op.font).height();
                // From the price area's top down to the time axis: the price and volume scales.
                if (!inMargin || top < scale.top - 12
                    || top + height > chart->height() - TrendMetrics::TIME_AXIS_HEIGHT)
                    continue;
                const QRectF box(op.point.x(), top, 1, height);
                for (const QRectF &other : boxes) {
                    QVERIFY2(box.bottom() <= other.top() + 1 || other.bottom() <= box.top() + 1,
                        qPrintable(QStringLiteral("%1 runs into another label at %2")
                                       .arg(op.text)
                                       .arg(top)));
                }
                // A unit of its own stands a free line below the figures above it: right under
                // one it reads as that figure's second line.
                if (QStringList({ "万", "亿", "万亿" }).contains(op.text)) {
                    for (const QRectF &other : boxes) {
                        QVERIFY2(other.top() > box.top() || other.bottom() + height <= box.top(),
                            qPrintable(
                                QStringLiteral("%1 under a figure at %2").arg(op.text).arg(top)));
                    }
                }
                boxes.append(box);
            }
            QVERIFY(boxes.size() >= 3);
        }
    }
}

} // namespace

class tst_HomeScreens : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void screens_data();
    void screens();

private:
    HomeTesting::Session m_session;
};

void tst_HomeScreens::initTestCase()
{
    QVERIFY(m_session.start(watchList()));
}

void tst_HomeScreens::cleanupTestCase()
{
    m_session.stop();
}

void tst_HomeScreens::screens_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

void tst_HomeScreens::screens()
{
    QFETCH(int, skin);
    CacheManager *cache = CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
    const QString suffix = QStringLiteral("-skin%1.png").arg(skin);

    // The home page at a full-HD window's size and at the smallest window's: every tile and
    // the watch list filled, every title's text inside its widget.
    const QSize smallest(MainWindow::kMinimumWidth - MainWindow::kLeftBarWidth,
        MainWindow::kMinimumHeight - MainWindow::kBottomBarHeight);
    const QSize small(1280 - MainWindow::kLeftBarWidth, 720 - MainWindow::kBottomBarHeight);
    for (const QSize &size : { QSize(1440, 860), small, smallest }) {
        HomePanel home;
        home.setAttribute(Qt::WA_StyledBackground);
        home.setStyleSheet(QStringLiteral("background-color:") + cache->backgroundColor);
        HomeTesting::sendPortfolioRequests(home.myStocksView());
        home.myStocksView()->initSelfStock();
        home.resize(size);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        QTRY_VERIFY_WITH_TIMEOUT(
            home.portlet(PortletPlate)->plateListView->storedRows().size() > 0, TIMEOUT);
        QTRY_VERIFY_WITH_TIMEOUT(rowsOf(home.portlet(PortletIndex1List)->leftList()) > 0
                && rowsOf(home.portlet(PortletIndex1List)->rightList()) > 0
                && rowsOf(home.portlet(PortletIndex2List)->leftList()) > 0
                && rowsOf(home.portlet(PortletIndex2List)->rightList()) > 0,
            TIMEOUT);
        QTRY_VERIFY_WITH_TIMEOUT(rowsOf(home.portlet(PortletInfoList)->rollNewsView) > 0, TIMEOUT);
        QTRY_COMPARE_WITH_TIMEOUT(home.myStocksView()->quoteModel()->rows.size(), 12, TIMEOUT);
        // The first watch-list row goes to the linked window, which charts it.
        QTRY_VERIFY_WITH_TIMEOUT(!home.portlet(PortletOther)->getStockCode().isEmpty(), TIMEOUT);
        m_session.waitForQuiet(800);
        QCoreApplication::processEvents();
        const QString name = size == smallest ? QStringLiteral("home-smallest")
            : size == small                   ? QStringLiteral("home-1280")
                                              : QStringLiteral("home");
        qInfo() << save(&home, name + suffix);
        checkTitlesFit(home);
        checkFiguresFit(home);
        // From a window 1280 wide every ranking list, the money flows' too, shows the price.
        for (PortletPanelType kind : { PortletIndex1List, PortletIndex2List }) {
            const PortletContainer *tile = home.portlet(kind);
            for (const SimpleStockListView *list : { tile->leftList(), tile->rightList() })
                QVERIFY2(size == smallest || !list->isColumnHidden(1), qPrintable(name));
        }
        checkChartLabelsApart(home);
        checkRankingTitlesApart(home);
        if (QTest::currentTestFailed())
            return;
    }

    // The watch-list page sorted by change, "恢复" in the corner.
    {
        MyStocksPanel page;
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet(QStringLiteral("background-color:") + cache->backgroundColor);
        MyStocksView *view = page.myStocksView();
        HomeTesting::sendPortfolioRequests(view);
        view->initSelfStock();
        page.resize(1200, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE_WITH_TIMEOUT(view->quoteModel()->rows.size(), 12, TIMEOUT);
        m_session.waitForQuiet();
        const int before = m_session.count(QStringLiteral("getPCQuotePortfiliSort"));
        emit view->table()->horizontalHeader()->sectionClicked(3);
        QVERIFY(m_session.waitForCount(QStringLiteral("getPCQuotePortfiliSort"), before + 1));
        QCOMPARE(view->sortColumn(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(view->quoteModel()->rows.size(), 12, TIMEOUT);
        m_session.waitForQuiet(800);
        QCoreApplication::processEvents();
        qInfo() << save(&page, QStringLiteral("watchlist") + suffix);
    }

    // The information tile: the news with the first item opened, then the unusual movements.
    {
        PortletContainer tile;
        tile.setTrendPanelType(PortletInfoList);
        tile.resize(420, 600);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QTRY_VERIFY_WITH_TIMEOUT(rowsOf(tile.rollNewsView) > 2, TIMEOUT);
        tile.rollNewsView->toggle(0);
        QVERIFY(tile.rollNewsView->isExpanded(0));
        QCoreApplication::processEvents();
        qInfo() << save(&tile, QStringLiteral("news") + suffix);

        QPushButton *unusual = nullptr;
        for (QPushButton *button : tile.titleButtons()) {
            if (button->text() == QStringLiteral("异动"))
                unusual = button;
        }
        QVERIFY(unusual);
        unusual->click();
        QTRY_VERIFY_WITH_TIMEOUT(tile.transcationView && rowsOf(tile.transcationView) > 2, TIMEOUT);
        m_session.waitForQuiet();
        QCoreApplication::processEvents();
        qInfo() << save(&tile, QStringLiteral("unusual") + suffix);
    }
}

QTEST_MAIN(tst_HomeScreens)
#include "tst_homescreens.moc"
