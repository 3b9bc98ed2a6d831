/*
 * Drives the text inputs, scroll area, combo box and hover badge with synthetic focus, key and
 * mouse events, then compares signals, positions, scroll values and pixels with exact numbers.
 * initTestCase runs before the tests and prepares the CacheManager whose focus flag and font
 * several of them read through m_cache. Widgets are built afresh inside each test, so the cache is
 * the state that carries over. Drags are sent as hand-built mouse events, because the local
 * position, the global position and the held button all have to be under the test's control.
 */
#include "common/testcase.h"
#include "widgets/customqcombobox.h"
#include "widgets/customscrollarea.h"
#include "widgets/hoverbutton.h"
#include "widgets/inputcontrol.h"
#include "widgets/inputdialogcontrol.h"
#include "widgets/qpushbuttontext.h"
#include "widgettestsupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Viroz;

class tst_InputWidgets : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputControlFocusFlag();
    void inputControlArrowKeys();
    void inputDialogFlag_data();
    void inputDialogFlag();
    void dragScrolling();
    void dragAtTheLimit();
    void stripArrowsShowEveryButtonWhole_data();
    void stripArrowsShowEveryButtonWhole();
    void comboBox();
    void textButtonFont();
    void hoverButtonClickAndDrag();
    void hoverButtonStaysInside();
    void hoverButtonLooks();

private:
    // Removed with its contents when the test object is destroyed, so it outlasts every test that
    // uses the cache.
    QTemporaryDir m_home;
    // Null until initTestCase has run. The tests only borrow it and do not delete it.
    CacheManager *m_cache = nullptr;
};

void tst_InputWidgets::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_cache = WidgetTest::setUpCache(m_home);
}

// Follows the shared focus flag through three moves: from a plain button to a field, from field to
// field, and back to the button. The spies watch only the first field, so their counts show one
// entry and one exit.
void tst_InputWidgets::inputControlFocusFlag()
{
    QWidget window;
    auto *first = new InputControl(&window);
    auto *second = new InputControl(&window);
    second->move(0, 40);
    auto *other = new QPushButton(&window);
    other->move(0, 80);
    // Focus is given to the plain button before the window is shown. Otherwise activation could
    // hand it to an InputControl, and the check that the flag starts out cleared would fail.
    other->setFocus();
    QSignalSpy in(first, &InputControl::focusIn);
    QSignalSpy out(first, &InputControl::focusOut);
    window.show();
    // Waits for activation, not just exposure, because Qt delivers keyboard focus only within the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!m_cache->textInputFocused);
    first->setFocus();
    QTRY_VERIFY(m_cache->textInputFocused);
    QCOMPARE(in.count(), 1);
    second->setFocus(); // from one field to the next: cleared, then set again
    QTRY_COMPARE(out.count(), 1);
    // A field that cleared the flag after its neighbour had set it would leave it false here,
    // although a text field still has focus.
    QVERIFY(m_cache->textInputFocused);
    other->setFocus();
    QTRY_VERIFY(!m_cache->textInputFocused);
}

// Up and Down must each emit their own signal and leave the cursor where it is; a plain line edit
// could otherwise use them for moving it. The typed 1 then proves position 3 still holds: "600" +
// "1" + "000" gives "6001000".
void tst_InputWidgets::inputControlArrowKeys()
{
    InputControl edit;
    edit.setText(QStringLiteral("600000"));
    edit.setCursorPosition(3);
    QSignalSpy up(&edit, &InputControl::keyUp);
    QSignalSpy down(&edit, &InputControl::keyDown);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Down);
    QCOMPARE(up.count(), 1);
    QCOMPARE(down.count(), 1);
    QCOMPARE(edit.cursorPosition(), 3);
    QCOMPARE(edit.text(), QStringLiteral("600000"));
    QTest::keyClick(&edit, Qt::Key_1);
    QCOMPARE(edit.text(), QStringLiteral("6001000"));
}

void tst_InputWidgets::inputDialogFlag_data()
{
    QTest::addColumn<int>("ending"); // 0 OK, 1 Cancel, 2 Escape, 3 window close
    QTest::newRow("ok") << 0;
    QTest::newRow("cancel") << 1;
    QTest::newRow("escape") << 2;
    QTest::newRow("close") << 3;
}

void tst_InputWidgets::inputDialogFlag()
{
    QFETCH(int, ending);
    InputDialogControl dialog;
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setLabelText(QStringLiteral("请输入分组的名称"));
    // Recorded here and verified after exec(). A failing QVERIFY inside the lambda would return
    // from the lambda before the dialog is ended, and exec() would go on blocking.
    bool flagWhileShown = false;
    // Must be queued before exec(), which blocks in its own event loop. The timer fires inside
    // that loop, while the locals captured by reference are still alive.
    QTimer::singleShot(0, [&] {
        flagWhileShown = m_cache->textInputFocused;
        auto *box = dialog.findChild<QDialogButtonBox *>();
        switch (ending) {
        case 0:
            box->button(QDialogButtonBox::Ok)->click();
            break;
        case 1:
            box->button(QDialogButtonBox::Cancel)->click();
            break;
        case 2:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        default:
            dialog.close();
            break;
        }
    });
    const int result = dialog.exec();
    QVERIFY(flagWhileShown);
    QVERIFY(!m_cache->textInputFocused);
    // QDialog returns 1 for accepted and 0 for rejected, so OK alone gives 1. Cancel, Escape and
    // closing the window all count as a rejection.
    QCOMPARE(result, ending == 0 ? 1 : 0);
}

// Drags with the left button held and checks the scroll bars after every move. Content of 1000 in
// an area of 200 leaves 300 well away from both ends of the range, so clamping cannot hide a wrong
// distance. The bars run against the pointer: moving right lowers the horizontal value.
void tst_InputWidgets::dragScrolling()
{
    CustomScrollArea area;
    auto *content = new QWidget;
    content->setFixedSize(1000, 1000);
    area.setWidget(content);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(200, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.horizontalScrollBar()->setValue(300);
    area.verticalScrollBar()->setValue(300);
    // Takes a global point and derives the local one from it. A move has no button of its own, so
    // the held left button goes in the second button argument. sendEvent is synchronous, which
    // lets the bars be read on the next line.
    auto move = [&](QPoint global) {
        QMouseEvent event(QEvent::MouseMove, area.mapFromGlobal(global), global, Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &event);
    };
    const QPoint start = area.mapToGlobal(QPoint(100, 100));
    move(start); // starts the drag, scrolls nothing
    // Nine pixels on either axis is still too little; the next move shows that ten is enough.
    move(start + QPoint(9, -9)); // inside the dead zone
    QCOMPARE(area.horizontalScrollBar()->value(), 300);
    QCOMPARE(area.verticalScrollBar()->value(), 300);
    move(start + QPoint(10, 0)); // leaves it: the whole distance from the first point
    QCOMPARE(area.horizontalScrollBar()->value(), 290);
    QCOMPARE(area.verticalScrollBar()->value(), 300);
    // Counted from the previous move, not from the start: 12 - 10 = 2 and 3 - 0 = 3, so 290
    // becomes 288 and 300 becomes 297.
    move(start + QPoint(12, 3)); // from now on every move scrolls
    QCOMPARE(area.horizontalScrollBar()->value(), 288);
    QCOMPARE(area.verticalScrollBar()->value(), 297);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(100, 100), start, Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &release);
    // Had the release not ended the drag, this move would have scrolled by 40 - 12 = 28 pixels,
    // down to 260.
    move(start + QPoint(40, 40)); // a new drag starts afresh
    QCOMPARE(area.horizontalScrollBar()->value(), 288);
}

// Pulls the content right and down while both bars are already at their minimum. The two 50 pixel
// moves ask for negative values, and the bars have to stay at 0.
void tst_InputWidgets::dragAtTheLimit()
{
    CustomScrollArea area;
    auto *content = new QWidget;
    content->setFixedSize(1000, 1000);
    area.setWidget(content);
    area.resize(200, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const QPoint start = area.mapToGlobal(QPoint(50, 50));
    for (QPoint p : { start, start + QPoint(50, 50), start + QPoint(100, 100) }) {
        QMouseEvent event(QEvent::MouseMove, area.mapFromGlobal(p), p, Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &event);
    }
    QCOMPARE(area.horizontalScrollBar()->value(), 0);
    QCOMPARE(area.verticalScrollBar()->value(), 0);
}

void tst_InputWidgets::stripArrowsShowEveryButtonWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("arrows");
    // The buttons end at pixel 644 but the bar behind them is 726 wide. At 700 no arrows are
    // expected, so it is the buttons that have to fit, not the empty room after them.
    QTest::newRow("all fit") << 700 << false;
    QTest::newRow("a few hidden") << 520 << true;
    QTest::newRow("most hidden") << 230 << true;
    QTest::newRow("narrower than one button with its arrows") << 70 << true;
}

// A strip of buttons wider than its area shows arrows that step through it: every button shows
// whole at some step, no button shows cut, and each arrow is disabled at its end.
void tst_InputWidgets::stripArrowsShowEveryButtonWhole()
{
    QFETCH(int, width);
    QFETCH(bool, arrows);
    CustomScrollArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setFrameShape(QFrame::NoFrame);
    auto *bar = new QWidget;
    // As the K-line panel's: 50 pixels a button and a wider one, a pixel apart, room after them.
    QList<QPushButton *> buttons;
    int x = 4;
    for (int i = 0; i < 12; ++i) {
        auto *button = new QPushButton(QStringLiteral("B%1").arg(i), bar);
        // Eleven buttons take 51 pixels each with their gap and the one at index 10 takes 81, so x
        // ends at 4 + 561 + 81 = 646. The wider button keeps a fixed step of one button width from
        // passing by luck.
        button->setGeometry(x, 3, i == 10 ? 80 : 50, 19);
        x += button->width() + 1;
        buttons << button;
    }
    bar->resize(x + 80, 25);
    area.setWidget(bar);
    area.setStepArrows(true);
    area.resize(width, 25);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.updateStrip();
    QCOMPARE(area.forwardArrow()->isVisible(), arrows);
    QCOMPARE(area.backArrow()->isVisible(), arrows);
    if (!arrows) {
        QCOMPARE(area.shownStrip(), area.rect());
        return;
    }
    // The strip ends left of the back arrow, so that arrow covers no part of a button counted as
    // shown.
    QVERIFY(area.shownStrip().right() < area.backArrow()->geometry().left());
    QVERIFY(!area.backArrow()->isEnabled());
    QSet<int> seen;
    // Sorts every button into wholly inside the strip or wholly outside it and fails on anything
    // between. A failing QVERIFY2 leaves only this lambda, so the stepping loops carry on and need
    // their own limits.
    const auto look = [&] {
        const QRect shown = area.shownStrip();
        for (int i = 0; i < buttons.size(); ++i) {
            // mapTo includes the current scroll offset, which puts the button in the same
            // coordinates as shownStrip().
            const QRect at(buttons.at(i)->mapTo(&area, QPoint()), buttons.at(i)->size());
            const bool inside = shown.contains(at);
            QVERIFY2(inside || !shown.intersects(at),
                qPrintable(QStringLiteral("B%1 cut at %2")
                               .arg(i)
                               .arg(area.horizontalScrollBar()->value())));
            if (inside)
                seen << i;
        }
    };
    look();
    int steps = 0;
    // The limit ends the loop if the arrow never becomes disabled. Twelve buttons need fewer than
    // 20 steps as long as each click moves on by at least one.
    while (area.forwardArrow()->isEnabled() && steps < 20) {
        area.forwardArrow()->click();
        ++steps;
        look();
        QVERIFY(area.backArrow()->isEnabled());
    }
    // Narrower than a button, the strip shows none: the arrows still step through them.
    if (width > 100)
        QCOMPARE(seen.size(), buttons.size());
    // Shows that the loop ended because the forward arrow was disabled, not because the limit was
    // reached.
    QVERIFY(steps < 20);
    // steps keeps counting from the way forward. It is below 20 here, so at least 20 clicks remain
    // for the way back.
    while (area.backArrow()->isEnabled() && steps < 40) {
        area.backArrow()->click();
        ++steps;
        look();
    }
    QCOMPARE(area.horizontalScrollBar()->value(), 0);
}

void tst_InputWidgets::comboBox()
{
    CustomQComboBox box({ QStringLiteral("日线"), QStringLiteral("周线"), QStringLiteral("月线") });
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.focusPolicy(), Qt::StrongFocus);
    // Style sheet rules for the items of the popup list take effect with a QStyledItemDelegate,
    // not with the delegate a combo box has by default.
    QVERIFY(qobject_cast<QStyledItemDelegate *>(box.itemDelegate()));
    QVERIFY(box.testAttribute(Qt::WA_StyledBackground));
    // QOverload names the int signal, since Qt 5 also has a QString overload of the same name.
    QSignalSpy changed(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    box.setCurrentIndex(2);
    QCOMPARE(changed.count(), 1);
}

void tst_InputWidgets::textButtonFont()
{
    QPushButtonText button;
    QCOMPARE(button.font().family(), m_cache->textFont.family());
}

// A left press and release in place opens the page once. One pixel of movement between them turns
// the gesture into a drag, which moves the badge from x 420 to 421 and opens nothing. The right
// button does neither, so the count stays at 1 to the end.
void tst_InputWidgets::hoverButtonClickAndDrag()
{
    QWidget page;
    page.resize(800, 600);
    auto *badge = new HoverButton(&page);
    badge->setGeometry(420, 430, 180, 70);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy open(badge, &HoverButton::openWebPage);
    QTest::mousePress(badge, Qt::LeftButton, {}, QPoint(90, 35));
    QTest::mouseRelease(badge, Qt::LeftButton, {}, QPoint(90, 35));
    QCOMPARE(open.count(), 1);

    QTest::mousePress(badge, Qt::LeftButton, {}, QPoint(90, 35));
    QMouseEvent move(QEvent::MouseMove, QPoint(91, 35), badge->mapToGlobal(QPoint(91, 35)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(badge, &move);
    QTest::mouseRelease(badge, Qt::LeftButton, {}, QPoint(91, 35));
    QCOMPARE(open.count(), 1);
    QCOMPARE(badge->pos(), QPoint(421, 430));

    QTest::mousePress(badge, Qt::RightButton, {}, QPoint(90, 35));
    QTest::mouseRelease(badge, Qt::RightButton, {}, QPoint(90, 35));
    QCOMPARE(open.count(), 1);
    QCOMPARE(badge->pos(), QPoint(421, 430));
}

void tst_InputWidgets::hoverButtonStaysInside()
{
    QWidget page;
    page.resize(800, 600);
    auto *badge = new HoverButton(&page);
    badge->setGeometry(600, 100, 180, 70);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Kept as a fixed global point. The badge moves under the pointer, so the local position is
    // worked out again for each move, and dx always counts from the press, not from the last move.
    const QPoint pressAt = badge->mapToGlobal(QPoint(10, 10));
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(10, 10), pressAt, Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(badge, &press);
    auto dragBy = [&](int dx) {
        const QPoint global = pressAt + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, badge->mapFromGlobal(global), global, Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(badge, &move);
    };
    dragBy(20); // right edge at 799: the last place that fits
    QCOMPARE(badge->x(), 620);
    // One pixel more would put the right edge at 800, outside a page whose last column is 799, so
    // x stays at 620.
    dragBy(21);
    QCOMPARE(badge->x(), 620);
    dragBy(-100); // back inside: moves again
    QCOMPARE(badge->x(), 500);
}

void tst_InputWidgets::hoverButtonLooks()
{
    QWidget page;
    page.setStyleSheet(QStringLiteral("background:#080b12"));
    page.resize(400, 200);
    auto *badge = new HoverButton(&page);
    badge->setGeometry(100, 60, 180, 70);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The button sits 5 pixels from the top and, as 180 - 160 - 15 = 5, also 5 from the right
    // edge. It stays hidden while the pointer has not entered the badge.
    QCOMPARE(badge->closeButton()->geometry(), QRect(160, 5, 15, 15));
    QVERIFY(!badge->closeButton()->isVisible());
    // Takes the last QLabel found, so a label added to the badge after the movie's would be picked
    // up instead.
    auto *movieLabel = badge->findChildren<QLabel *>().last();
    QVERIFY(movieLabel->movie());
    QVERIFY(movieLabel->movie()->isValid());
    QVERIFY(movieLabel->movie()->frameCount() >= 2);
    QTRY_VERIFY(movieLabel->movie()->state() == QMovie::Running);
    const QImage image = WidgetTest::grab(&page);
    WidgetTest::savePng(image, QStringLiteral("hoverbutton.png"));
    // The point (140, 62) of the badge, shifted by its place on the page. The movie is running and
    // the grab may catch any frame, so either of two close reds passes.
    QVERIFY(WidgetTest::near(image.pixel(100 + 140, 60 + 62), QColor(QStringLiteral("#e54c59")), 20)
        || WidgetTest::near(
            image.pixel(100 + 140, 60 + 62), QColor(QStringLiteral("#ea4c59")), 20));
    // One pixel inside the badge's corner the page colour must still show, so the badge may not
    // fill its whole rectangle.
    QVERIFY(WidgetTest::near(image.pixel(101, 61), QColor(QStringLiteral("#080b12")), 20));
}

QTEST_MAIN(tst_InputWidgets)
#include "tst_inputwidgets.moc"
