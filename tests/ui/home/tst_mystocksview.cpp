// The watch-list view against the local server: loading, selection across replies, server-side
// sorting, groups, the row menu with its limit, the events it follows and pushed prices.

#include "common/paintregions.h"
#include "common/testcase.h"
#include "core/optionalstockevent.h"
#include "core/uplimitevent.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "fixtures/syntheticmarket.h"
#include "hometesting.h"
#include "model/rdquotedata.h"
#include "ui/charts/boxtesting.h"
#include "ui/home/mystocksview.h"
#include "widgets/framelessmessagebox.h"
#include "widgets/frozentable.h"
#include "widgets/inputdialogcontrol.h"
#include "widgets/mystockedit.h"
#include "widgets/popinfodialog.h"
#include "widgets/rowrepainttableview.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/widgettestsupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Viroz;
using HomeTesting::stock;
using HomeTesting::TIMEOUT;

namespace {

const QString kPortfolioSort = QStringLiteral("getPCQuotePortfiliSort");

// Five stocks newest first (s0 … s4), a deleted one, a group of two, an empty group and a
// deleted group.
ProSecInfoList seededList()
{
    ProSecInfoList list;
    for (int i = 0; i < 5; ++i)
        list.vProSecInfo.append(HomeTesting::entry(stock(i), stock(i), 1600001000 - i));
    ProSecInfo gone = HomeTesting::entry(stock(9), stock(9), 1600002000);
    gone.bIsDel = true;
    list.vProSecInfo.append(gone);
    list.vGroupInfo.append(
        HomeTesting::group(QStringLiteral("g1"), QStringLiteral("科技"), { stock(2), stock(1) }));
    list.vGroupInfo.append(HomeTesting::group(QStringLiteral("g2"), QStringLiteral("空组"), {}));
    GroupInfo old = HomeTesting::group(QStringLiteral("g3"), QStringLiteral("旧组"), {});
    old.bIsDel = true;
    list.vGroupInfo.append(old);
    return list;
}

QStringList codesOfRows(const RDQuoteData *model)
{
    QStringList codes;
    for (const RDQuoteSortDescModel &row : model->rows)
        codes.append(row.dtSecCode);
    return codes;
}

// The codes a watch list reported as selected, oldest first.
class SelectionLog : public QObject
{
public:
    explicit SelectionLog(MyStocksView *view)
    {
        connect(view, &MyStocksView::selectStock, this,
            [this](const RDQuoteSortDescModel &row) { codes.append(row.dtSecCode); });
    }
    int count() const { return codes.size(); }
    QStringList codes;
};

// The group bar as "id:text" per button.
QStringList buttonsOf(const QButtonGroup *group)
{
    QStringList buttons;
    for (const QAbstractButton *button : group->buttons())
        buttons.append(button->objectName() + QLatin1Char(':') + button->text());
    return buttons;
}

QStringList buttonTexts(const QButtonGroup *group)
{
    QStringList texts;
    for (const QAbstractButton *button : group->buttons())
        texts.append(button->text());
    return texts;
}

// The entries of a menu, submenus as "title[entry,entry]".
QStringList entriesOf(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            entries.append(QStringLiteral("-"));
        else if (action->menu())
            entries.append(action->text() + QLatin1Char('[')
                + entriesOf(action->menu()).join(QLatin1Char(',')) + QLatin1Char(']'));
        else
            entries.append(action->text());
    }
    return entries;
}

// What the screen shows of widget after it painted itself anew.
QImage screenOf(QWidget *widget)
{
    widget->repaint();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_MyStocksView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void loadSelectsTheFirstRowOnce();
    void sortCycle();
    void cornerTakesTheSkin_data();
    void cornerTakesTheSkin();
    void repliesKeepTheSelectedStock();
    void flash_data();
    void flash();
    void pushRepaintsOnlyChangedCells();
    void viewportsLookAsTheirSheets_data();
    void viewportsLookAsTheirSheets();
    void groupSwitch();
    void menuComposition_data();
    void menuComposition();
    void eventsAndKeys();
    void anEditAsksOnlyTheShownListAtOnce();
    void groupEditsReachTheOtherDevice();
    void eachGroupNameNamesOneGroup_data();
    void eachGroupNameNamesOneGroup();
    void groupNameDialogCanBeRead_data();
    void groupNameDialogCanBeRead();
    void limitOf200_data();
    void limitOf200();
    void editsShowWithoutTheServer();
    void storedListShowsWhereverItOpensWithoutTheServer();
    void addsInQuickSuccessionAllReachTheServer_data();
    void addsInQuickSuccessionAllReachTheServer();

private:
    // Sends the view's quote requests as the main window does.
    void connectRequests(MyStocksView *view);
    QStringList openMenu(int row, const std::function<void(QMenu *)> &act = nullptr);
    QStringList lastRequestCodes(int *field = nullptr, int *direction = nullptr) const;
    bool waitForRows(int count);
    // The other device's connection again, after the server went away.
    bool reconnectDevice();

    HomeTesting::Session m_session;
    std::unique_ptr<MyStocksView> m_view;
};

void tst_MyStocksView::initTestCase()
{
    QVERIFY(m_session.start(seededList()));
    m_view = std::make_unique<MyStocksView>();
    connectRequests(m_view.get());
    m_view->resize(700, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_MyStocksView::cleanupTestCase()
{
    m_view.reset();
    m_session.stop();
}

void tst_MyStocksView::connectRequests(MyStocksView *view)
{
    HomeTesting::sendPortfolioRequests(view);
}

QStringList tst_MyStocksView::lastRequestCodes(int *field, int *direction) const
{
    const QList<RDQuoteportfiliReq> sent = m_session.requests<RDQuoteportfiliReq>(kPortfolioSort);
    if (sent.isEmpty())
        return {};
    if (field)
        *field = sent.last().eSortField;
    if (direction)
        *direction = sent.last().eSortDir;
    return sent.last().vSecCode;
}

bool tst_MyStocksView::waitForRows(int count)
{
    // Every reply still on its way comes first: a sort's late reply can fill the rows a reset
    // just cleared, in the sorted order, before the reset's own reply arrives.
    return m_session.settle()
        && QTest::qWaitFor([&] { return m_view->quoteModel()->rows.size() == count; }, TIMEOUT);
}

bool tst_MyStocksView::reconnectDevice()
{
    const std::unique_ptr<AccountTicket> ticket(
        m_session.fixture.newTicket(HomeTesting::kAccountId));
    return ticket
        && m_session.device.connect(
            m_session.fixture.tcp.port(LocalServer::Connection::Source), *ticket);
}

QStringList tst_MyStocksView::openMenu(int row, const std::function<void(QMenu *)> &act)
{
    QStringList entries;
    HomeTesting::onNextModal([&](QWidget *shown) {
        auto *menu = qobject_cast<QMenu *>(shown);
        if (!menu)
            return;
        entries = entriesOf(menu);
        if (act)
            act(menu);
        menu->close();
    });
    m_view->onMenuLoaded(m_view->quoteModel()->index(row, 0));
    return entries;
}

void tst_MyStocksView::loadSelectsTheFirstRowOnce()
{
    SelectionLog selected(m_view.get());
    m_view->initSelfStock();
    QVERIFY(waitForRows(5));
    QCOMPARE(codesOfRows(m_view->quoteModel()),
        (QStringList { stock(0), stock(1), stock(2), stock(3), stock(4) }));
    // The server reports a request after it has sent the reply: the rows can be here first.
    QVERIFY(m_session.waitForCount(kPortfolioSort, 1));
    int field = 0;
    QCOMPARE(lastRequestCodes(&field), codesOfRows(m_view->quoteModel()));
    QCOMPARE(field, -1);
    QTRY_COMPARE_WITH_TIMEOUT(selected.count(), 1, TIMEOUT);
    QCOMPARE(selected.codes.first(), stock(0));
    QCOMPARE(m_view->getSelectedRow(), 0);
    // Deleted groups get no button; "自选" is chosen.
    QCOMPARE(buttonTexts(m_view->groupButtons()),
        (QStringList { QStringLiteral("自选"), QStringLiteral("科技"), QStringLiteral("空组") }));
    QVERIFY(m_view->groupButtons()->buttons().first()->isChecked());
    QVERIFY(m_view->refreshTimer() && !m_view->refreshTimer()->isActive());
}

void tst_MyStocksView::sortCycle()
{
    SimpleStockHeaderView *header = m_view->table()->horizontalHeader();
    QAbstractButton *reset = m_view->resetSortButton();
    // Unsorted, the corner is a plain corner; sorted, it reads "恢复".
    const QImage plain = WidgetTest::grab(reset);
    const auto showsRestore = [&] { return WidgetTest::grab(reset) != plain; };
    const auto click = [&](int section, int field, int direction) {
        const int before = m_session.count(kPortfolioSort);
        emit header->sectionClicked(section);
        if (!m_session.waitForCount(kPortfolioSort, before + 1))
            return false;
        int sentField = 0, sentDirection = 0;
        lastRequestCodes(&sentField, &sentDirection);
        return sentField == field && sentDirection == direction;
    };
    QVERIFY(click(3, 14, 0));
    QVERIFY(reset->isVisible());
    QVERIFY(showsRestore());
    // The arrow moves the right-aligned title 15 pixels from the edge.
    QCOMPARE(int(header->offset(3).x()), 15);
    QVERIFY(click(3, 14, 1));
    QVERIFY(click(3, 14, 0));
    QVERIFY(click(2, 5, 0));
    QCOMPARE(int(header->offset(3).x()), 10);
    QCOMPARE(m_view->sortColumn(), 2);
    // "现量" shows the reset button and sorts nothing.
    const int before = m_session.count(kPortfolioSort);
    emit header->sectionClicked(7);
    m_session.waitForQuiet();
    QCOMPARE(m_session.count(kPortfolioSort), before);
    QCOMPARE(m_view->sortColumn(), 2);

    // "恢复": the stored order, newest first, unsorted.
    QVERIFY(waitForRows(5));
    emit reset->clicked();
    QVERIFY(m_session.waitForCount(kPortfolioSort, before + 1));
    int field = 0;
    QCOMPARE(lastRequestCodes(&field),
        (QStringList { stock(0), stock(1), stock(2), stock(3), stock(4) }));
    QCOMPARE(field, -1);
    // Pending activation and hover events can repaint the corner late on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(!showsRestore(), TIMEOUT);
    QCOMPARE(m_view->sortColumn(), -1);
    QCOMPARE(int(header->offset(2).x()), 10);
    QVERIFY(waitForRows(5));
}

void tst_MyStocksView::cornerTakesTheSkin_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

// The corner above the row numbers has the page's background in either skin; sorted, "恢复"
// stands on that same background in the header's text colour.
void tst_MyStocksView::cornerTakesTheSkin()
{
    QFETCH(int, skin);
    CacheManager *cache = CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    m_view->reloadStyle();
    const QColor background(cache->backgroundColor);
    QVERIFY(waitForRows(5));
    QAbstractButton *corner = m_view->resetSortButton();
    QVERIFY(corner->isVisible());
    const auto grabCorner = [&] { return m_view->table()->grab(corner->geometry()).toImage(); };
    QImage image = grabCorner();
    QCOMPARE(image.pixelColor(2, 2), background);
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), background);
    emit m_view->table()->horizontalHeader()->sectionClicked(3);
    QTRY_VERIFY_WITH_TIMEOUT(grabCorner() != image, TIMEOUT);
    image = grabCorner();
    WidgetTest::savePng(image, QStringLiteral("watch-list-corner-%1.png").arg(skin));
    QCOMPARE(image.pixelColor(2, 2), background);
    const QColor text = m_view->table()->horizontalHeader()->fontColor(0);
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += WidgetTest::near(image.pixel(x, y), text, 80) ? 1 : 0;
    QVERIFY2(lit > 10, qPrintable(QString::number(lit)));
    emit corner->clicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_view->sortColumn(), -1, TIMEOUT);
    cache->setDeepStyle();
    m_view->reloadStyle();
    QVERIFY(waitForRows(5));
}

void tst_MyStocksView::repliesKeepTheSelectedStock()
{
    QVERIFY(waitForRows(5));
    SelectionLog selected(m_view.get());
    m_view->table()->selectRow(2);
    QCOMPARE(selected.count(), 1);
    const QString chosen = m_view->getSelectedStock().dtSecCode;

    // A reply that moves the chosen stock to row 0 keeps it chosen without reporting it again.
    RDQuoteportfiliReq request;
    request.vSecCode = codesOfRows(m_view->quoteModel());
    request.vSecCode.removeOne(chosen);
    request.vSecCode.prepend(chosen);
    SourceManager::instance()->sendQuotePortfili(request, QString(), m_view->windowId());
    QTRY_COMPARE_WITH_TIMEOUT(m_view->quoteModel()->rows.first().dtSecCode, chosen, TIMEOUT);
    QCOMPARE(m_view->getSelectedStock().dtSecCode, chosen);
    QCOMPARE(m_view->getSelectedRow(), 0);
    QCOMPARE(selected.count(), 1);

    // The current row past the end of a shorter reply without the chosen stock: row 0 is
    // chosen and reported.
    m_view->table()->selectRow(4);
    QCOMPARE(selected.count(), 2);
    request.vSecCode = { stock(3), stock(1) };
    SourceManager::instance()->sendQuotePortfili(request, QString(), m_view->windowId());
    QTRY_COMPARE_WITH_TIMEOUT(selected.count(), 3, TIMEOUT);
    QCOMPARE(selected.codes.last(), stock(3));
    QCOMPARE(m_view->getSelectedRow(), 0);

    // Back to the whole list for what follows.
    m_view->onResetSort();
    QVERIFY(waitForRows(5));

    // A reload of the list (an edit, here or on another device) keeps the chosen stock under
    // the keyboard: it is neither dropped for the first row nor reported again.
    m_view->table()->selectRow(3);
    const int reports = selected.count();
    const QString kept = m_view->getSelectedStock().dtSecCode;
    QVERIFY(kept != m_view->quoteModel()->rows.first().dtSecCode);
    QSignalSpy replies(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    OptionalStockEvent reloaded(OptionalStockEvent::Reloaded);
    QCoreApplication::sendEvent(m_view.get(), &reloaded);
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(replies.cbegin(), replies.cend(),
                                 [this](const QList<QVariant> &reply) {
                                     return reply.value(0).toULongLong() == m_view->windowId();
                                 }),
        TIMEOUT);
    QCOMPARE(m_view->getSelectedStock().dtSecCode, kept);
    QCOMPARE(selected.count(), reports);
}

void tst_MyStocksView::flash_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<float>("before");
    QTest::addColumn<float>("after");
    QTest::addColumn<QString>("colour"); // empty: no flash

    const QString rise = QStringLiteral("#31191D");
    const QString fall = QStringLiteral("#122a1e");
    QTest::newRow("10.00 to 10.01") << 1 << 10.00f << 10.01f << rise;
    QTest::newRow("1.00 to 1.01") << 1 << 1.00f << 1.01f << rise;
    QTest::newRow("10.01 to 10.00") << 2 << 10.01f << 10.00f << fall;
    QTest::newRow("within a cent") << 1 << 10.000f << 10.004f << QString();
    QTest::newRow("half a cent across a cent") << 2 << 10.004f << 10.009f << rise;
}

void tst_MyStocksView::flash()
{
    QFETCH(int, skin);
    QFETCH(float, before);
    QFETCH(float, after);
    QFETCH(QString, colour);
    QVERIFY(waitForRows(5));
    if (skin == 2)
        CacheManager::instance()->setClassicStyle();
    else
        CacheManager::instance()->setDeepStyle();
    RDQuoteData *model = m_view->quoteModel();
    const int row = 3;
    model->rows[row].now = before;
    model->rows[row].caculate();
    SecQuote quote;
    quote.sDtSecCode = model->rows.at(row).dtSecCode;
    quote.fPreClose = model->rows.at(row).preClose;
    quote.fNow = after;

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
    m_view->quotePushed(quote);
    QCOMPARE(model->rows.at(row).now, after);
    QCOMPARE(layout.count(), 0);
    // Every change stays within the pushed row.
    for (const QList<QVariant> &call : changed) {
        QCOMPARE(call.at(0).toModelIndex().row(), row);
        QCOMPARE(call.at(1).toModelIndex().row(), row);
    }
    bool flashing = false;
    const QColor shown = model->flushIndex(model->index(row, 2), &flashing);
    QCOMPARE(flashing, !colour.isEmpty());
    if (colour.isEmpty())
        return;
    QCOMPARE(shown, QColor(colour));
    const QRect cell = m_view->table()->visualRect(model->index(row, 2));
    const QImage image = WidgetTest::grab(m_view->table()->viewport());
    QVERIFY(BoxTesting::hasColour(image, cell.adjusted(1, 1, -1, -1), QColor(colour), 6));
    // The flash ends after a second.
    QTRY_VERIFY_WITH_TIMEOUT(
        !(model->flushIndex(model->index(row, 2), &flashing), flashing), 60000);
}

void tst_MyStocksView::pushRepaintsOnlyChangedCells()
{
    QVERIFY(waitForRows(5));
    HomeTesting::useSkin(1);
    RDQuoteData *model = m_view->quoteModel();
    FrozenTable *table = m_view->table();
    const int row = 1;
    SecQuote quote;
    quote.sDtSecCode = model->rows.at(row).dtSecCode;
    quote.fPreClose = model->rows.at(row).preClose;
    quote.fNow = model->rows.at(row).now;
    quote.lVolumn = 123456;
    m_view->quotePushed(quote);

    // Only the price moves: its cell, the change and the change value are painted again; the
    // trend tags beside them and the volumes are not.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    PaintRegions painted(table->viewport());
    quote.fNow += 0.05f;
    m_view->quotePushed(quote);
    QSet<int> columns;
    for (const QList<QVariant> &call : changed) {
        const QModelIndex first = call.at(0).toModelIndex();
        const QModelIndex last = call.at(1).toModelIndex();
        QCOMPARE(first.row(), row);
        QCOMPARE(last.row(), row);
        for (int column = first.column(); column <= last.column(); ++column)
            columns.insert(column);
    }
    QVERIFY(columns.contains(2));
    QVERIFY(columns.contains(3));
    QVERIFY(columns.contains(6));
    for (const int unchanged : { 0, 1, 4, 5, 7 })
        QVERIFY2(!columns.contains(unchanged), qPrintable(QString::number(unchanged)));
    QTRY_VERIFY_WITH_TIMEOUT(
        painted.painted().intersects(table->visualRect(model->index(row, 2))), TIMEOUT);
    QVERIFY(!painted.painted().intersects(table->visualRect(model->index(row, 4))));

    // The same quote again changes nothing a cell shows.
    changed.clear();
    m_view->quotePushed(quote);
    QCOMPARE(changed.count(), 0);
}

void tst_MyStocksView::viewportsLookAsTheirSheets_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<int>("width"); // 2600: every column in view, no scroll bar
    QTest::newRow("dark") << 1 << 700;
    QTest::newRow("classic") << 2 << 700;
    QTest::newRow("dark, no scroll bar") << 1 << 2600;
    QTest::newRow("classic, no scroll bar") << 2 << 2600;
}

// The tables paint their viewports' background themselves, from the palette their style sheets
// set: the screen shows the same pixels as when the sheets paint it.
void tst_MyStocksView::viewportsLookAsTheirSheets()
{
    QFETCH(int, skin);
    QFETCH(int, width);
    QVERIFY(waitForRows(5));
    HomeTesting::useSkin(skin);
    m_view->reloadStyle();
    m_view->resize(width, 400);
    m_view->table()->selectRow(2);
    const QList<RowRepaintTableView *> tables = m_view->findChildren<RowRepaintTableView *>();
    QCOMPARE(tables.size(), 2);
    for (RowRepaintTableView *table : tables)
        QVERIFY(table->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage painted = screenOf(m_view.get());
    for (RowRepaintTableView *table : tables)
        table->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QImage styled = screenOf(m_view.get());
    for (RowRepaintTableView *table : tables)
        table->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    const QString name = QStringLiteral("%1-%2").arg(skin == 2 ? "classic" : "dark").arg(width);
    WidgetTest::savePng(painted, QStringLiteral("watch-list-palette-%1.png").arg(name));
    WidgetTest::savePng(styled, QStringLiteral("watch-list-sheet-%1.png").arg(name));
    QCOMPARE(painted.size(), m_view->size());
    QVERIFY(painted == styled);
    HomeTesting::useSkin(1);
    m_view->reloadStyle();
    m_view->resize(700, 400);
}

void tst_MyStocksView::groupSwitch()
{
    QButtonGroup *groups = m_view->groupButtons();
    QSignalSpy switched(m_view.get(), &MyStocksView::switchGroup);
    const int before = m_session.count(kPortfolioSort);
    QVERIFY(!m_view->refreshTimer()->isActive());
    groups->buttons().at(1)->click();
    QVERIFY(m_session.waitForCount(kPortfolioSort, before + 1));
    QCOMPARE(lastRequestCodes(), (QStringList { stock(2), stock(1) }));
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.at(0).at(0).toBool(), true);
    // A stopped refresh stays stopped; a running one starts its interval anew.
    QVERIFY(!m_view->refreshTimer()->isActive());
    QVERIFY(waitForRows(2));

    m_view->startTimer();
    groups->buttons().at(2)->click();
    QVERIFY(m_session.waitForCount(kPortfolioSort, before + 2));
    QVERIFY(lastRequestCodes().isEmpty());
    QCOMPARE(switched.last().at(0).toBool(), false);
    QVERIFY(m_view->refreshTimer()->isActive());
    QCOMPARE(m_view->quoteModel()->rowCount(), 0);
    QCOMPARE(m_view->getSelectedRow(), -1);
    QCOMPARE(m_view->getSelectedStock().dtSecCode, MyStocksView::indexRow().dtSecCode);
    m_view->stopTimer();

    // "自选" sorted: the codes go in stored order with the sort field.
    emit m_view->table()->horizontalHeader()->sectionClicked(3);
    groups->buttons().at(0)->click();
    QVERIFY(m_session.waitForCount(kPortfolioSort, before + 3));
    int field = 0;
    QCOMPARE(lastRequestCodes(&field),
        (QStringList { stock(0), stock(1), stock(2), stock(3), stock(4) }));
    QCOMPARE(field, 14);
    m_view->onResetSort();
    QVERIFY(waitForRows(5));
}

void tst_MyStocksView::menuComposition_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("entries");

    const QString groups = QStringLiteral("添加自选股分组[科技,空组]");
    const QString highlight = QStringLiteral("突出涨跌停[显示   √,不显示]");
    QTest::newRow("whole list") << 0 << false
                                << QStringList { "删除自选股", groups, "-", "置顶", "置底", "-",
                                       "多股同列", highlight };
    QTest::newRow("whole list sorted")
        << 0 << true << QStringList { "删除自选股", groups, "多股同列", highlight };
    QTest::newRow("a group") << 1 << false
                             << QStringList { "删除自选股", "从分组删除", groups, "多股同列",
                                    highlight };
}

void tst_MyStocksView::menuComposition()
{
    QFETCH(int, group);
    QFETCH(bool, sorted);
    QFETCH(QStringList, entries);
    m_view->groupButtons()->buttons().at(group)->click();
    if (sorted)
        emit m_view->table()->horizontalHeader()->sectionClicked(3);
    QVERIFY(waitForRows(group == 0 ? 5 : 2));
    QCOMPARE(openMenu(0), entries);
    // What one opening builds goes with the next one: the two submenus of the last opening.
    for (int i = 0; i < 3; ++i)
        openMenu(0);
    QCOMPARE(m_view->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    QCOMPARE(m_view->table()->m_menu->actions().size(), entries.size());
    if (sorted)
        m_view->onResetSort();
    m_view->groupButtons()->buttons().at(0)->click();
    QVERIFY(waitForRows(5));
}

void tst_MyStocksView::eventsAndKeys()
{
    RDQuoteData *model = m_view->quoteModel();
    // The K-line side panel's setting (type 3) changes nothing; type 2 switches highlighting.
    const bool highlighted = model->highlightLimit;
    UplimitEvent other;
    other.settingType = 3;
    other.enabled = !highlighted;
    QCoreApplication::sendEvent(m_view.get(), &other);
    QCOMPARE(model->highlightLimit, highlighted);
    UplimitEvent lists;
    lists.settingType = 2;
    lists.enabled = !highlighted;
    QCoreApplication::sendEvent(m_view.get(), &lists);
    QCOMPARE(model->highlightLimit, !highlighted);
    lists.enabled = highlighted;
    QCoreApplication::sendEvent(m_view.get(), &lists);

    // A rename renames its button in place and shifts the ones after it.
    QAbstractButton *science = m_view->groupButtons()->buttons().at(1);
    QAbstractButton *empty = m_view->groupButtons()->buttons().at(2);
    const int emptyX = empty->x();
    const int scienceWidth = science->width();
    OptionalStockEvent rename(OptionalStockEvent::RenameGroup);
    rename.groupId = QStringLiteral("g1");
    rename.groupName = QStringLiteral("科技龙头股份");
    QCoreApplication::sendEvent(m_view.get(), &rename);
    QCOMPARE(science->text(), rename.groupName);
    QVERIFY(science->width() > scienceWidth);
    QCOMPARE(empty->x() - emptyX, science->width() - scienceWidth);

    // Return on a selected row opens it once, with the whole list; the table still has it.
    m_view->table()->selectRow(1);
    QStringList opened;
    QObject context;
    connect(m_view.get(),
        QOverload<QList<RDQuoteSortDescModel>, int>::of(&MyStocksView::doubleStock), &context,
        [&](const QList<RDQuoteSortDescModel> &rows, int row) {
            opened.append(QStringLiteral("list %1 %2").arg(rows.size()).arg(row));
        });
    // Every signal of the view that opens a row, whatever its form.
    std::vector<std::unique_ptr<QSignalSpy>> openings;
    const QMetaObject *meta = m_view->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == "doubleStock")
            openings.push_back(std::make_unique<QSignalSpy>(m_view.get(), method));
    }
    QVERIFY(!openings.empty());
    const auto openingCount = [&openings] {
        int n = 0;
        for (const auto &spy : openings)
            n += spy->count();
        return n;
    };
    QTest::keyClick(m_view->table(), Qt::Key_Return);
    QCOMPARE(opened, QStringList { QStringLiteral("list 5 1") });
    QCOMPARE(openingCount(), 1);
    // A double click (a click, then the second press) opens it once too.
    const QPoint cell = m_view->table()->visualRect(m_view->quoteModel()->index(2, 3)).center();
    QTest::mouseClick(m_view->table()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(m_view->table()->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(opened, (QStringList { QStringLiteral("list 5 1"), QStringLiteral("list 5 2") }));
    QCOMPARE(openingCount(), 2);
}

// An edit reloads both watch lists, the one in view and the other page's; only the one in
// view asks the server at once. The other one follows the list on its own and asks when it is
// shown again.
void tst_MyStocksView::anEditAsksOnlyTheShownListAtOnce()
{
    m_view->groupButtons()->buttons().at(0)->click();
    QVERIFY(waitForRows(5));
    MyStocksView other;
    connectRequests(&other);
    other.resize(700, 400);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.initSelfStock();
    QTRY_COMPARE_WITH_TIMEOUT(
        codesOfRows(other.quoteModel()), codesOfRows(m_view->quoteModel()), TIMEOUT);
    other.hide();
    m_session.waitForQuiet();

    // Delete on the list in view, as the keyboard does it.
    const int before = m_session.count(kPortfolioSort);
    m_view->table()->setFocus();
    m_view->table()->selectRow(1);
    const QString removed = m_view->getSelectedStock().dtSecCode;
    QTest::keyClick(m_view->table(), Qt::Key_Delete);
    QVERIFY(m_session.waitForCount(kPortfolioSort, before + 1));
    QVERIFY(waitForRows(4));
    m_session.waitForQuiet();
    QCOMPARE(m_session.count(kPortfolioSort), before + 1);
    QVERIFY(!codesOfRows(m_view->quoteModel()).contains(removed));
    // The other list has left the stock out already, and asks once it is shown.
    QCOMPARE(codesOfRows(other.quoteModel()), codesOfRows(m_view->quoteModel()));
    other.show();
    QVERIFY(m_session.waitForCount(kPortfolioSort, before + 2));
    m_session.waitForQuiet();
    QCOMPARE(m_session.count(kPortfolioSort), before + 2);
    QCOMPARE(lastRequestCodes(), codesOfRows(m_view->quoteModel()));

    // The seeded list again for what follows.
    CacheManager *cache = CacheManager::instance();
    QTRY_VERIFY_WITH_TIMEOUT(cache->nextWatchListVersion == cache->localWatchListVersion, TIMEOUT);
    const int saved = m_session.device.save(seededList());
    QVERIFY(saved > 0);
    QTRY_COMPARE_WITH_TIMEOUT(cache->localWatchListVersion, saved, TIMEOUT);
    QVERIFY(waitForRows(5));
}

void tst_MyStocksView::groupEditsReachTheOtherDevice()
{
    // A group added here reaches the server, and both this view and the other device see it.
    const int buttons = m_view->groupButtons()->buttons().size();
    HomeTesting::onNextModal([](QWidget *shown) {
        if (auto *dialog = qobject_cast<InputDialogControl *>(shown)) {
            dialog->setTextValue(QStringLiteral("新组"));
            dialog->accept();
        }
    });
    m_view->onAddMyStockGroup();
    QTRY_COMPARE_WITH_TIMEOUT(m_view->groupButtons()->buttons().size(), buttons + 1, TIMEOUT);
    QAbstractButton *added = m_view->groupButtons()->buttons().last();
    const QString addedId = added->objectName();
    QCOMPARE(added->text(), QStringLiteral("新组"));
    QVERIFY(added->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const GroupInfo &group : m_session.device.query().vGroupInfo) {
                if (QString::fromStdString(group.sGroupName) == QStringLiteral("新组")
                    && group.sGroupId == addedId && !group.bIsDel)
                    return true;
            }
            return false;
        }(),
        TIMEOUT);

    // A group renamed on the other device is renamed here once its list comes down.
    ProSecInfoList list = m_session.device.query();
    for (GroupInfo &group : list.vGroupInfo) {
        if (group.sGroupId == QLatin1String("g2"))
            group.sGroupName = std::string("远程改名");
    }
    QVERIFY(m_session.device.save(list) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_view->groupButtons()->buttons().at(2)->text(), QStringLiteral("远程改名"), TIMEOUT);
    // The chosen group stays chosen across the rebuild.
    QCOMPARE(m_view->currentGroupId(), addedId);
    // Switched right after the rebuild asked for the chosen group: the reply to that older
    // request must not take the place of this one's.
    m_view->groupButtons()->buttons().at(0)->click();
    QVERIFY(waitForRows(5));

    // Deleting the group asks the program's own question: 取消 keeps it, 确定 deletes it.
    QAction remove(QStringLiteral("删除分组"));
    remove.setData(QStringList { addedId, QStringLiteral("新组") });
    connect(&remove, &QAction::triggered, m_view.get(), &MyStocksView::onDeleteGroupSlot);
    const auto answer = [](int choice, QStringList *captions) {
        HomeTesting::onNextModal([choice, captions](QWidget *shown) {
            auto *box = qobject_cast<FramelessMessageBox *>(shown);
            if (!box) {
                shown->close();
                return;
            }
            for (QPushButton *button : box->buttons())
                captions->append(button->text());
            box->buttons().at(choice)->click();
        });
    };
    QStringList captions;
    answer(1, &captions);
    remove.trigger();
    QCOMPARE(captions, (QStringList { QStringLiteral("确定"), QStringLiteral("取消") }));
    QCOMPARE(m_view->groupButtons()->buttons().size(), buttons + 1);
    answer(0, &captions);
    remove.trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_view->groupButtons()->buttons().size(), buttons, TIMEOUT);
}

void tst_MyStocksView::eachGroupNameNamesOneGroup_data()
{
    QTest::addColumn<QString>("renamed"); // the group renamed; empty: a group is added
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notice"); // shown instead of the edit; empty: none
    QTest::addColumn<QStringList>("buttons"); // the bar afterwards

    const QStringList seeded { ":自选", "g1:科技", "g2:空组" };
    const QString taken = QStringLiteral("分组名称已存在");
    QTest::newRow("added with a shown group's name") << ""
                                                     << "科技" << taken << seeded;
    // The list keeps a deleted group under its name: it comes back, as itself.
    QTest::newRow("added with a deleted group's name")
        << ""
        << "旧组"
        << "" << (seeded + QStringList { "g3:旧组" });
    QTest::newRow("renamed to another group's name") << "g2"
                                                     << "科技" << taken << seeded;
    QTest::newRow("renamed to its own name") << "g2"
                                             << "空组"
                                             << "" << seeded;
}

// Two buttons never bear one name: a name a shown group has is refused with a notice, and a
// deleted group's name brings that group back under its own id, which its button then names.
void tst_MyStocksView::eachGroupNameNamesOneGroup()
{
    QFETCH(QString, renamed);
    QFETCH(QString, name);
    QFETCH(QString, notice);
    QFETCH(QStringList, buttons);
    CacheManager *cache = CacheManager::instance();
    // The edits before this one answered first: whichever list the server took last stands.
    QTRY_VERIFY_WITH_TIMEOUT(cache->nextWatchListVersion == cache->localWatchListVersion, TIMEOUT);
    const int saved = m_session.device.save(seededList());
    QVERIFY(saved > 0);
    // The list comes down. An edit of the row before that the server refused, sent before the
    // one ahead of it was answered, is held and goes up again on top of it, as a version of its
    // own: this view has settled once it holds the server's newest version.
    QTRY_VERIFY_WITH_TIMEOUT(cache->localWatchListVersion >= saved
            && cache->nextWatchListVersion == cache->localWatchListVersion
            && cache->localWatchListVersion == m_session.device.query().iVersion,
        TIMEOUT);
    QTRY_COMPARE_WITH_TIMEOUT(buttonsOf(m_view->groupButtons()),
        (QStringList { ":自选", "g1:科技", "g2:空组" }), TIMEOUT);
    m_view->groupButtons()->buttons().at(0)->click();
    const int version = cache->localWatchListVersion;

    // The name typed into the dialog, then the notice that may follow it, read and closed.
    const auto shown = std::make_shared<QString>();
    HomeTesting::onNextModal([name, notice, shown](QWidget *dialog) {
        auto *input = qobject_cast<InputDialogControl *>(dialog);
        if (!input) {
            dialog->close();
            return;
        }
        input->setTextValue(name);
        if (!notice.isEmpty()) {
            HomeTesting::onNextModal([shown](QWidget *next) {
                if (auto *box = qobject_cast<FramelessMessageBox *>(next)) {
                    *shown = box->text();
                    box->buttons().value(0)->click();
                } else {
                    next->close();
                }
            });
        }
        input->accept();
    });
    QAction rename(QStringLiteral("重命名分组"));
    if (renamed.isEmpty()) {
        m_view->onAddMyStockGroup();
    } else {
        rename.setData(QStringList { renamed, QString() });
        connect(&rename, &QAction::triggered, m_view.get(), &MyStocksView::onRenameGroupSlot);
        rename.trigger();
    }
    QCOMPARE(*shown, notice);
    QTRY_COMPARE_WITH_TIMEOUT(buttonsOf(m_view->groupButtons()), buttons, TIMEOUT);
    if (buttons.size() == 3) {
        // Nothing was edited: nothing went to the server.
        m_session.waitForQuiet();
        QCOMPARE(cache->localWatchListVersion, version);
        QCOMPARE(buttonsOf(m_view->groupButtons()), buttons);
        return;
    }

    // The group that came back is the one its button deletes, asked by its name.
    QAbstractButton *back = m_view->groupButtons()->buttons().last();
    QVERIFY(back->isChecked());
    QString question;
    HomeTesting::onNextModal([&question](QWidget *dialog) {
        auto *box = qobject_cast<FramelessMessageBox *>(dialog);
        if (!box) {
            dialog->close();
            return;
        }
        question = box->text();
        box->buttons().value(0)->click();
    });
    QAction remove(QStringLiteral("删除分组"));
    remove.setData(QStringList { back->objectName(), back->text() });
    connect(&remove, &QAction::triggered, m_view.get(), &MyStocksView::onDeleteGroupSlot);
    remove.trigger();
    QCOMPARE(question, QStringLiteral("确认删除【旧组】分组"));
    QTRY_COMPARE_WITH_TIMEOUT(buttonsOf(m_view->groupButtons()),
        (QStringList { ":自选", "g1:科技", "g2:空组" }), TIMEOUT);
}

void tst_MyStocksView::groupNameDialogCanBeRead_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

// The typed name and the question stand out from their background, in the dialog's size.
void tst_MyStocksView::groupNameDialogCanBeRead()
{
    QFETCH(int, skin);
    CacheManager *cache = CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    // The text on a widget: the pixels far from the colour most of its inside has, and that
    // colour's lightness.
    struct Ink
    {
        int pixels = 0;
        int ground = 0;
    };
    const auto inked = [](QWidget *widget) {
        const QImage image = widget->grab().toImage();
        const QRect inside = image.rect().adjusted(3, 3, -3, -3);
        QHash<QRgb, int> counts;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb ground = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(ground))
                ground = it.key();
        Ink ink;
        ink.ground = QColor(ground).lightness();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (qAbs(QColor(it.key()).lightness() - ink.ground) > 100)
                ink.pixels += it.value();
        }
        return ink;
    };
    // In the main window the view lives in pages that carry sheets of their own.
    m_view->setStyleSheet(QStringLiteral("#pageStack{}"));
    QSize size;
    Ink typed;
    Ink question;
    QList<Ink> buttons;
    HomeTesting::onNextModal([&](QWidget *shown) {
        auto *dialog = qobject_cast<InputDialogControl *>(shown);
        if (!dialog)
            return;
        dialog->setTextValue(QStringLiteral("新组"));
        size = dialog->size();
        auto *edit = dialog->findChild<QLineEdit *>();
        edit->clearFocus(); // no cursor: only the text counts
        typed = inked(edit);
        question = inked(dialog->findChild<QLabel *>());
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons.append(inked(button));
        WidgetTest::savePng(dialog->grab().toImage(),
            QStringLiteral("group-name-%1.png").arg(skin == 2 ? "classic" : "dark"));
        dialog->reject();
    });
    m_view->onAddMyStockGroup();
    m_view->setStyleSheet(QString());
    cache->setDeepStyle();
    QVERIFY2(typed.pixels > 20, qPrintable(QString::number(typed.pixels)));
    QVERIFY2(question.pixels > 20, qPrintable(QString::number(question.pixels)));
    // The buttons in the dialog's own dark face, their texts readable on it.
    QCOMPARE(buttons.size(), 2);
    for (const Ink &button : qAsConst(buttons)) {
        QVERIFY2(button.ground < 100, qPrintable(QString::number(button.ground)));
        QVERIFY2(button.pixels > 20, qPrintable(QString::number(button.pixels)));
    }
    QCOMPARE(size, QSize(400, 200));
}

void tst_MyStocksView::limitOf200_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("newCode");
    QTest::addColumn<bool>("notice");

    QTest::newRow("201st stock") << QString() << 200 << true << true;
    QTest::newRow("one of the 200 again") << QString() << 200 << false << false;
    QTest::newRow("200th stock") << QString() << 199 << true << false;
    QTest::newRow("201st member") << QStringLiteral("g1") << 200 << true << true;
}

void tst_MyStocksView::limitOf200()
{
    QFETCH(QString, group);
    QFETCH(int, held);
    QFETCH(bool, newCode);
    QFETCH(bool, notice);

    ProSecInfoList list = seededList();
    list.vProSecInfo.clear();
    QStringList codes;
    for (int i = 0; i < held; ++i) {
        codes.append(stock(10 + i));
        list.vProSecInfo.append(HomeTesting::entry(stock(10 + i), stock(10 + i), 1600000000 - i));
    }
    list.vGroupInfo[0].vGroupSecInfo.clear();
    if (!group.isEmpty())
        list.vGroupInfo[0]
            = HomeTesting::group(QStringLiteral("g1"), QStringLiteral("科技"), codes);
    const int saved = m_session.device.save(list);
    QVERIFY(saved > 0);
    const auto members = [] {
        const ProSecInfoList cached = CacheManager::instance()->getMyStockInfo();
        return cached.vGroupInfo.isEmpty() ? -1 : cached.vGroupInfo.first().vGroupSecInfo.size();
    };
    // The list the other device saved, once the client has taken that version: the list the row
    // before left may hold as many stocks, and its push may still be on its way.
    QTRY_VERIFY_WITH_TIMEOUT(CacheManager::instance()->localWatchListVersion == saved
            && CacheManager::instance()->getMyStockInfo().vProSecInfo.size() == held
            && members() == (group.isEmpty() ? 0 : held),
        TIMEOUT);

    const QString code = newCode ? stock(250) : codes.first();
    QString shownText;
    if (notice) {
        HomeTesting::onNextModal([&](QWidget *shown) {
            if (auto *dialog = qobject_cast<PopInfoDialog *>(shown)) {
                shownText = dialog->findChild<QLabel *>(QStringLiteral("popInfoText"))->text();
                dialog->reject();
            }
        });
    }
    const int version = CacheManager::instance()->localWatchListVersion;
    const bool accepted = MyStockEdit::addStock(m_view.get(), group, code, code);
    QCOMPARE(shownText, notice ? MyStockEdit::kLimitNotice : QString());
    if (notice) {
        QVERIFY(!accepted);
        m_session.waitForQuiet();
        QCOMPARE(CacheManager::instance()->localWatchListVersion, version);
    } else {
        // The upload is answered before the next row's list goes up from the other device:
        // whichever of the two the server took last would stand.
        QVERIFY(accepted);
        QTRY_VERIFY_WITH_TIMEOUT(CacheManager::instance()->localWatchListVersion > version
                && CacheManager::instance()->isExist(MyStockEdit::kWholeList, code)
                && CacheManager::instance()->nextWatchListVersion
                    == CacheManager::instance()->localWatchListVersion,
            TIMEOUT);
    }
}

// With the server gone, an edit still shows at once from the local list; once the server is
// back, its answer fills the rows in.
void tst_MyStocksView::editsShowWithoutTheServer()
{
    const int saved = m_session.device.save(seededList());
    QVERIFY(saved > 0);
    QTRY_COMPARE_WITH_TIMEOUT(CacheManager::instance()->localWatchListVersion, saved, TIMEOUT);
    m_view->groupButtons()->buttons().at(0)->click();
    QVERIFY(waitForRows(5));
    RDQuoteData *model = m_view->quoteModel();
    const QString code = model->rows.at(2).dtSecCode;
    const float price = model->rows.at(2).now;
    QVERIFY(price > 0);

    m_session.fixture.tcp.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), TIMEOUT);
    auto *removal = new OptionalStockEvent(OptionalStockEvent::DeleteStock);
    removal->secCode = code;
    QVERIFY(CacheManager::instance()->operateSelfStock(removal));
    QTRY_VERIFY_WITH_TIMEOUT(!codesOfRows(model).contains(code), 60000);
    QCOMPARE(model->rows.size(), 4);
    auto *addition = new OptionalStockEvent(OptionalStockEvent::AddStock);
    addition->secCode = code;
    addition->secName = QStringLiteral("重新加入");
    QVERIFY(CacheManager::instance()->operateSelfStock(addition));
    // Newest first: the stock added last heads the list, with its name and the figures last
    // known of it.
    QTRY_COMPARE_WITH_TIMEOUT(model->rows.value(0).dtSecCode, code, 60000);
    QCOMPARE(model->rows.size(), 5);
    QVERIFY(!model->rows.at(0).name.isEmpty());
    QCOMPARE(model->rows.at(0).now, price);

    // The server back, its answer fills the row in.
    QVERIFY(m_session.fixture.tcp.restart());
    QTRY_VERIFY_WITH_TIMEOUT(SourceManager::instance()->isConnected(), TIMEOUT);
    m_view->onRefreshStock();
    QTRY_VERIFY_WITH_TIMEOUT(model->rows.value(0).now > 0, TIMEOUT);
    QCOMPARE(codesOfRows(model).value(0), code);
}

void tst_MyStocksView::storedListShowsWhereverItOpensWithoutTheServer()
{
    // The seeded list, as the last test left it.
    m_view->groupButtons()->buttons().at(0)->click();
    QVERIFY(waitForRows(5));

    // A stock added on another page while the server is away.
    m_session.fixture.tcp.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), TIMEOUT);
    // One no list of these tests has shown: its figures were never known.
    QVERIFY(Fixtures::market().stocks().size() > 251);
    const QString added = stock(int(Fixtures::market().stocks().size()) - 1);
    QVERIFY(MyStockEdit::addStock(nullptr, QString(), added, QStringLiteral("别处加入")));

    // A list opened for the first time shows it at once, with the rest of the stored list: each
    // stock with the figures last known of it (in the list shown before), the one never known
    // with "--" in every figure.
    {
        MyStocksView opened;
        connectRequests(&opened);
        opened.initSelfStock();
        RDQuoteData *model = opened.quoteModel();
        const QStringList codes = codesOfRows(model);
        QCOMPARE(codes.size(), 6);
        QVERIFY(codes.contains(added));
        const int addedRow = int(codes.indexOf(added));
        QCOMPARE(model->rows.value(addedRow).name, QStringLiteral("别处加入"));
        for (const RDQuoteSortDescModel &known : qAsConst(m_view->quoteModel()->rows)) {
            if (known.dtSecCode == added)
                continue;
            const int row = int(codes.indexOf(known.dtSecCode));
            QVERIFY(row >= 0);
            QVERIFY(known.now > 0);
            QCOMPARE(model->rows.at(row).now, known.now);
            const RDQuoteData *before = m_view->quoteModel();
            for (int column = 2; column < MyStocksView::kColumnCount; ++column) {
                const QVariant shown = model->index(row, column).data();
                if (shown.userType() == QMetaType::QString) {
                    QCOMPARE(shown.toString(),
                        before->index(before->getRowByCode(known.dtSecCode), column)
                            .data()
                            .toString());
                }
            }
        }
        for (int column = 2; column < MyStocksView::kColumnCount; ++column) {
            const QVariant shown = model->index(addedRow, column).data();
            if (shown.userType() == QMetaType::QString)
                QCOMPARE(shown.toString(), QStringLiteral("--"));
        }
    }
    // So does a group chosen meanwhile, and the whole list chosen again.
    m_view->groupButtons()->buttons().at(1)->click();
    QCOMPARE(codesOfRows(m_view->quoteModel()), QStringList({ stock(2), stock(1) }));
    m_view->groupButtons()->buttons().at(0)->click();
    QVERIFY(codesOfRows(m_view->quoteModel()).contains(added));
    QCOMPARE(m_view->quoteModel()->rows.size(), 6);

    QVERIFY(m_session.fixture.tcp.restart());
    QTRY_VERIFY_WITH_TIMEOUT(SourceManager::instance()->isConnected(), TIMEOUT);
    QVERIFY(MyStockEdit::removeStock(QString(), added));
    QVERIFY(waitForRows(5));
}

void tst_MyStocksView::addsInQuickSuccessionAllReachTheServer_data()
{
    QTest::addColumn<bool>("spaced");
    QTest::newRow("back to back") << false;
    QTest::newRow("each as the one before reaches the server") << true;
}

void tst_MyStocksView::addsInQuickSuccessionAllReachTheServer()
{
    QFETCH(bool, spaced);
    QVERIFY(reconnectDevice());
    const QString save = QStringLiteral("savePortfolio");
    // Row after row from a list's menu, before the server has answered the one before.
    QStringList added;
    for (int i = 20; i < 35; ++i) {
        const int saves = m_session.count(save);
        QVERIFY(MyStockEdit::addStock(nullptr, QString(), stock(i), stock(i)));
        added.append(stock(i));
        if (spaced)
            QVERIFY(m_session.waitForCount(save, saves + 1));
    }
    const auto onServer = [this] {
        QStringList codes;
        for (const ProSecInfo &entry : m_session.device.query().vProSecInfo) {
            if (!entry.bIsDel)
                codes.append(entry.sDtSecCode);
        }
        return codes;
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList codes = onServer();
            return std::all_of(added.cbegin(), added.cend(),
                [&codes](const QString &code) { return codes.contains(code); });
        }(),
        TIMEOUT);
    for (const QString &code : qAsConst(added))
        QVERIFY(MyStockEdit::removeStock(QString(), code));
}

QTEST_MAIN(tst_MyStocksView)
#include "tst_mystocksview.moc"
