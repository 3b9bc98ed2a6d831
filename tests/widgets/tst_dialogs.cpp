/*
 * Exercises the frameless dialogs, the tip label, the web panel and the fitting of windows to a
 * screen, on real widgets that are shown and then probed by pixel, size and signal. Dialogs that
 * block their caller are answered by whenModalShown, which has to be called before the dialog
 * opens. The skin lives in the one CacheManager that all tests here share, so a test that changes
 * it must put the dark one back. Window fitting is checked in three steps: the bare arithmetic, a
 * window before it shows, and one whose real frame turns out larger than assumed.
 */
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "widgets/framelessdialog.h"
#include "widgets/framelessmessagebox.h"
#include "widgets/popinfodialog.h"
#include "widgets/tiplabel.h"
#include "widgets/webpanel.h"
#include "widgets/windowfit.h"
#include "widgettestsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using Viroz::PopInfoDialog;

namespace {

// Runs `act` on the next modal dialog once it is shown.
void whenModalShown(std::function<void(QWidget *)> act)
{
    // pop() and question() return only once answered, so the answer is queued beforehand and runs
    // in the event loop they start. The function is captured by copy because whenModalShown has
    // returned by then. The wait covers a timer that fires before the dialog is up.
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        act(QApplication::activeModalWidget());
    });
}

// Opens up two protected parts of the frame. setFrame only stores the margins, so it is called
// before the dialog is sized and shown.
class ProbeDialog : public FramelessDialog
{
public:
    using FramelessDialog::FramelessDialog;
    QMargins outerMargins() const { return m_outerLayout->contentsMargins(); }
    void setFrame(const QMargins &margins) { m_frameMargins = margins; }
};

// A window on the screen, for the windows fitted over it.
struct ShownParent : QWidget
{
    // Shows itself at once, but the window system may take a while: tests wait for it to be
    // exposed before they read its geometry.
    ShownParent()
    {
        resize(400, 300);
        show();
    }
};

} // namespace

class tst_Dialogs : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void popReturnsCaptionWhenAccepted_data();
    void popReturnsCaptionWhenAccepted();
    void popIconsLoad();
    void messageBoxAnswersButtonIndex();
    void buttonsFollowTheSkin_data();
    void buttonsFollowTheSkin();
    void framePaintsTitleBandAndBody();
    void frameMaskAndMargins();
    void titleBandMovesAndEdgesResize();
    void tipLabel();
    void webPanelReportsItsAddressOnClose();
    void windowPlacedOnTheScreen_data();
    void windowPlacedOnTheScreen();
    void windowFitsItsParentsScreen_data();
    void windowFitsItsParentsScreen();
    void windowFittedAgainOnceFramed_data();
    void windowFittedAgainOnceFramed();

private:
    // Kept for the whole run, since the cache is set up in this directory and QTemporaryDir
    // deletes it when destroyed.
    QTemporaryDir m_home;
};

void tst_Dialogs::initTestCase()
{
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

void tst_Dialogs::popReturnsCaptionWhenAccepted_data()
{
    QTest::addColumn<bool>("pressButton");
    QTest::addColumn<QString>("answer");
    QTest::newRow("button") << true << QStringLiteral("确认");
    // Closing without the button must give an empty string, which a caller can tell from the
    // caption.
    QTest::newRow("closed") << false << QString();
}

void tst_Dialogs::popReturnsCaptionWhenAccepted()
{
    QFETCH(bool, pressButton);
    QFETCH(QString, answer);
    QWidget parent;
    PopInfoDialog dialog(&parent);
    // Filled by the function below while the dialog is open. Capturing it by reference is sound
    // because pop() does not return before the dialog has been answered.
    QString shownText;
    whenModalShown([&](QWidget *modal) {
        // The label and the button are found by object name, so these names are part of what the
        // test relies on: a renamed child would come back as null.
        shownText = modal->findChild<QLabel *>(QStringLiteral("popInfoText"))->text();
        WidgetTest::savePng(WidgetTest::grab(modal), QStringLiteral("popinfodialog.png"));
        if (pressButton)
            modal->findChild<QPushButton *>(QStringLiteral("popInfoButton"))->click();
        else
            modal->close();
    });
    const QString text
        = QStringLiteral("你添加的股票已超过自选股200只上限，请删除部分股票后再添加！");
    QCOMPARE(dialog.pop(PopInfoDialog::Error, QStringLiteral("提示"), text, QStringLiteral("确认")),
        answer);
    QCOMPARE(shownText, text);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("提示"));
}

void tst_Dialogs::popIconsLoad()
{
    PopInfoDialog dialog;
    QVERIFY(!dialog.icon(PopInfoDialog::Tip).isNull());
    QVERIFY(!dialog.icon(PopInfoDialog::Warning).isNull());
    QVERIFY(!dialog.icon(PopInfoDialog::Error).isNull());
    QVERIFY(dialog.icon(PopInfoDialog::Tip) != dialog.icon(PopInfoDialog::Error));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
}

void tst_Dialogs::messageBoxAnswersButtonIndex()
{
    whenModalShown([](QWidget *modal) {
        WidgetTest::savePng(WidgetTest::grab(modal), QStringLiteral("messagebox.png"));
        // The cast holds because question() puts up a FramelessMessageBox. Button 1 is the second
        // caption, 退出, so the answer expected is 1.
        static_cast<FramelessMessageBox *>(modal)->buttons().at(1)->click();
    });
    QCOMPARE(FramelessMessageBox::question(nullptr, QStringLiteral("提示"),
                 QStringLiteral("确定退出吗？"),
                 { QStringLiteral("切换账号"), QStringLiteral("退出"), QStringLiteral("取消") }),
        1);
    // A box closed without a choice answers -1, which keeps it apart from the first button's 0.
    whenModalShown([](QWidget *modal) { modal->close(); });
    QCOMPARE(FramelessMessageBox::question(
                 nullptr, QString(), QStringLiteral("?"), { QStringLiteral("好") }),
        -1);
}

void tst_Dialogs::buttonsFollowTheSkin_data()
{
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QColor>("accent");
    QTest::newRow("dark") << false << QColor(QStringLiteral("#0096ff"));
    QTest::newRow("classic") << true << QColor(QStringLiteral("#b00000"));
}

// The questions (退出, 删除分组, 切换账号) and the notices show their default button in the skin's
// accent, as the sign-in dialog does; in the classic skin no button keeps the dark skin's blue.
void tst_Dialogs::buttonsFollowTheSkin()
{
    QFETCH(bool, classic);
    QFETCH(QColor, accent);
    Viroz::CacheManager *cache = Viroz::CacheManager::instance();
    // The skin is chosen before either dialog is built, so both are made in it from the start.
    if (classic)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
    FramelessMessageBox box;
    box.setText(QStringLiteral("确定退出吗？"));
    for (const QString &caption :
        { QStringLiteral("切换账号"), QStringLiteral("退出"), QStringLiteral("取消") })
        box.addButton(caption);
    PopInfoDialog notice;
    // Samples the middle column 3 pixels below the top edge: inside the border, yet above the
    // caption, whose strokes would spoil the colour.
    const auto fillOf = [](QPushButton *button) {
        const QImage image = WidgetTest::grab(button);
        return QColor(image.pixel(image.width() / 2, 3));
    };
    box.show();
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    WidgetTest::savePng(WidgetTest::grab(&box),
        QStringLiteral("messagebox-%1.png").arg(classic ? "classic" : "dark"));
    QVERIFY(WidgetTest::near(fillOf(box.buttons().first()).rgb(), accent, 3));
    QVERIFY(WidgetTest::near(
        fillOf(notice.findChild<QPushButton *>(QStringLiteral("popInfoButton"))).rgb(), accent, 3));
    // The wide tolerance of 40 also rules out shades near the blue. It runs in both skins: in the
    // dark one too, only the default button is filled with it.
    for (QPushButton *button : box.buttons().mid(1))
        QVERIFY(!WidgetTest::near(fillOf(button).rgb(), QColor(QStringLiteral("#0096ff")), 40));
    // The cache outlives this test, and framePaintsTitleBandAndBody after it expects the dark
    // colours.
    cache->setDeepStyle();
}

void tst_Dialogs::framePaintsTitleBandAndBody()
{
    FramelessDialog dialog;
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A new dialog has a window title of its own while its title bar is still empty; only a title
    // set later reaches the bar.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dadad"));
    QVERIFY(dialog.titleBar()->title().isEmpty());
    dialog.setWindowTitle(QStringLiteral("提示"));
    QCOMPARE(dialog.titleBar()->title(), QStringLiteral("提示"));
    const int band = dialog.titleBar()->height();
    const QImage image = WidgetTest::grab(&dialog);
    // Either point will do, one in the lower half of the band and one in the corner, since
    // something drawn on the band may cover one of them.
    QVERIFY(WidgetTest::near(image.pixel(150, band / 2 + 8), QColor(QStringLiteral("#0F1012")), 3)
        || WidgetTest::near(image.pixel(2, 2), QColor(QStringLiteral("#0F1012")), 3));
    QVERIFY(WidgetTest::near(image.pixel(150, band + 20), QColor(QStringLiteral("#181B1E")), 3));
    // The last pixel of a 300 by 200 dialog: the body's colour runs right into the corner.
    QVERIFY(WidgetTest::near(image.pixel(299, 199), QColor(QStringLiteral("#181B1E")), 3));
}

void tst_Dialogs::frameMaskAndMargins()
{
    ProbeDialog dialog;
    dialog.setFrame(QMargins(4, 4, 4, 4));
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.mask().boundingRect(), QRect(0, 0, 300, 200));
    QCOMPARE(dialog.outerMargins(), QMargins(4, 4, 4, 4));

    // A dialog as large as the available screen is treated as filling it: the mask and the margins
    // both go, so no strip is left round the edge. An empty mask in Qt means that the window is
    // not clipped.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    dialog.resize(available.size());
    // The window system may carry out a resize of a shown window later, so the size is waited for
    // before the mask and margins are read.
    QTRY_COMPARE(dialog.size(), available.size());
    QVERIFY(dialog.mask().isEmpty());
    QCOMPARE(dialog.outerMargins(), QMargins());

    // Shrinking must bring back both the mask, at the new size, and the margins of 4 that setFrame
    // stored.
    dialog.resize(320, 220);
    QTRY_COMPARE(dialog.size(), QSize(320, 220));
    QCOMPARE(dialog.mask().boundingRect(), QRect(0, 0, 320, 220));
    QCOMPARE(dialog.outerMargins(), QMargins(4, 4, 4, 4));
}

void tst_Dialogs::titleBandMovesAndEdgesResize()
{
    FramelessDialog dialog;
    dialog.setGeometry(100, 100, 300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto drag = [&](QWidget *target, QPoint from, QPoint by) {
        // Taken once, before the press: the window moves during the drag, so mapping the point
        // again later would add that movement to it. The events go straight to the widget and
        // leave the real pointer alone.
        const QPoint global = target->mapToGlobal(from);
        QMouseEvent press(
            QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // A move carries no button of its own but lists the left one as held; the release below
        // does the reverse. The drag depends on that held state.
        QMouseEvent move(QEvent::MouseMove, from + by, global + by, Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, from + by, global + by, Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    };
    // The title band moves the window; its height follows the title bar.
    dialog.titleBar()->setFixedHeight(25);
    QTRY_COMPARE(dialog.titleBar()->height(), 25);
    drag(&dialog, QPoint(150, 12), QPoint(30, 20));
    // From 100, 100 by 30, 20 gives 130, 120.
    QCOMPARE(dialog.pos(), QPoint(130, 120));
    drag(&dialog, QPoint(150, 28), QPoint(30, 20)); // the body does not
    QCOMPARE(dialog.pos(), QPoint(130, 120));
    // The right edge resizes it.
    drag(&dialog, QPoint(298, 100), QPoint(40, 0));
    // The press at x = 298 was 2 pixels inside the right edge: the width grows from 300 to 340 and
    // the height stays.
    QCOMPARE(dialog.size(), QSize(340, 200));
}

void tst_Dialogs::tipLabel()
{
    Viroz::TipLabel label;
    label.resize(300, 120);
    QImage icon(20, 20, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    label.setTip(icon, QStringLiteral("正在进行选股，请稍后..."));
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // Draws the children alone, without the label's own background, so the black fill stays
    // wherever nothing is painted.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The image is centred horizontally above the text.
    QVERIFY(WidgetTest::near(image.pixel(150, 40), Qt::red));
    // An icon 20 wide, centred in 300, covers columns 140 to 159: column 150 is red and 120 still
    // black.
    QVERIFY(WidgetTest::near(image.pixel(120, 40), Qt::black));
    // Setting a text alone must also drop the image of the tip before it.
    label.setTip(QStringLiteral("该股暂无融资融券数据"));
    QVERIFY(label.image().isNull());
    QCOMPARE(label.tip(), QStringLiteral("该股暂无融资融券数据"));
}

void tst_Dialogs::webPanelReportsItsAddressOnClose()
{
    Viroz::WebPanel panel;
    panel.setUrl(QStringLiteral("http://127.0.0.1/advisor"));
    QSignalSpy closed(&panel, &Viroz::WebPanel::windowDidClose);
    panel.show();
    // close() returns true only if the panel accepts being closed. The signal must then come once
    // and carry the address given to setUrl.
    QVERIFY(panel.close());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("http://127.0.0.1/advisor"));
}

void tst_Dialogs::windowPlacedOnTheScreen_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("inner");
    // The news window on a 720-pixel screen: as high as the screen holds under its title bar.
    QTest::newRow("1024 x 700 on 1280 x 720") << QSize(1024, 700) << QRect(0, 0, 1280, 720)
                                              << QPoint(640, 360) << QRect(129, 30, 1024, 686);
    // Framed, the window is 408 by 334. Centred on 300, 500 its corner is at 97, 334, which puts
    // the inside at 101, 364.
    QTest::newRow("fits, over its parent") << QSize(400, 300) << QRect(0, 0, 1600, 1000)
                                           << QPoint(300, 500) << QRect(101, 364, 400, 300);
    // Centred on 1590, 990 it would hang over the edge, so it is pushed back: 1600 - 408 + 4 is
    // 1196 and 1000 - 334 + 30 is 696.
    QTest::newRow("over a parent at the screen's corner")
        << QSize(400, 300) << QRect(0, 0, 1600, 1000) << QPoint(1590, 990)
        << QRect(1196, 696, 400, 300);
    // The area does not start at 0, so the result must keep the screen's own offset: 1600 + 4 is
    // 1604. Both sides shrink, to 1024 - 8 and 600 - 34.
    QTest::newRow("a second screen, smaller") << QSize(1200, 800) << QRect(1600, 0, 1024, 600)
                                              << QPoint(2000, 300) << QRect(1604, 30, 1016, 566);
}

// A window the program opens lies whole on the available part of the screen, title bar
// included, over its parent as far as that allows.
void tst_Dialogs::windowPlacedOnTheScreen()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, area);
    QFETCH(QPoint, centre);
    QFETCH(QRect, inner);
    const QMargins frame(4, 30, 4, 4);
    const QRect got = Viroz::WindowFit::placed(wanted, frame, area, centre);
    QCOMPARE(got, inner);
    // The inner rectangle alone could lie on the screen with its title bar above it, so the frame
    // is added before this check.
    QVERIFY(area.contains(got.marginsAdded(frame)));
}

void tst_Dialogs::windowFitsItsParentsScreen_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("larger than the screen") << QSize(4000, 3000) << false;
    QTest::newRow("larger than the screen, fixed") << QSize(4000, 3000) << true;
    QTest::newRow("smaller") << QSize(300, 200) << false;
}

// Sized and placed before it shows: no larger than the screen holds with a title bar, its
// minimum size no larger either, centred over its parent.
void tst_Dialogs::windowFitsItsParentsScreen()
{
    QFETCH(QSize, wanted);
    QFETCH(bool, fixed);
    ShownParent parent;
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QDialog window(&parent);
    // Qt does not let a window be smaller than its minimum size, so fitToScreen has to lower this
    // one as well or the window would stay at 4000 by 3000.
    window.setMinimumSize(wanted);
    const QSize size = Viroz::WindowFit::fitToScreen(&window, &parent, wanted, fixed);
    const QRect area = parent.screen()->availableGeometry();
    // The 8 and 34 are the frame assumed before the window shows: 4 on each side, 30 on top and 4
    // below.
    QVERIFY(size.width() <= area.width() - 8 && size.height() <= area.height() - 34);
    QCOMPARE(window.size(), size);
    QVERIFY(window.minimumSize().width() <= size.width());
    QVERIFY(window.minimumSize().height() <= size.height());
    // A fixed window has its maximum size equal to its size; a resizable one must not end up that
    // way.
    QCOMPARE(window.size() == window.maximumSize(), fixed);
    // pos() is the corner of the frame, while the size excludes it. The window has not been shown
    // and has no real frame yet, so the assumed one is added by hand.
    const QRect frame(window.pos(), size + QSize(8, 34));
    QVERIFY(area.contains(frame));
    // Only a window that kept its wanted size is held to the centre; one cut down to the screen
    // has no room left to follow its parent.
    if (size == wanted)
        QCOMPARE(frame.center(), parent.frameGeometry().center());
}

void tst_Dialogs::windowFittedAgainOnceFramed_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::newRow("resizable") << false;
    QTest::newRow("fixed") << true;
}

// A window the window manager frames more thickly than assumed stands partly off the screen once
// shown (here made 6 pixels taller than the screen, as a taller title bar leaves it): it is
// fitted again to the frame it has, whole on the screen and no smaller than it holds.
void tst_Dialogs::windowFittedAgainOnceFramed()
{
    QFETCH(bool, fixed);
    ShownParent parent;
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QDialog window(&parent);
    const QSize wanted(4000, 3000);
    window.setMinimumSize(wanted);
    const QSize fitted = Viroz::WindowFit::fitToScreen(&window, &parent, wanted, fixed);
    const QRect area = parent.screen()->availableGeometry();
    // Already 6 pixels taller than the area before any frame is added, so it cannot fit wherever
    // it is placed.
    const QSize framed(fitted.width(), area.height() + 6);
    // A fixed window is held by its minimum and maximum, so a plain resize would be cut back to
    // the fitted size; both limits have to move.
    if (fixed)
        window.setFixedSize(framed);
    else
        window.resize(framed);
    window.move(area.topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The real frame is known only after the window shows and the fitting follows from that, so
    // the result is waited for.
    QTRY_VERIFY(area.contains(window.frameGeometry()));
    const QMargins frame = window.windowHandle()->frameMargins();
    // Worked out from the frame the window really has: with 4, 30, 4, 4 on an area of 1280 by 720
    // it would be 1272 by 686. Comparing for equality also catches a window made smaller than it
    // needs to be.
    QCOMPARE(window.size(), wanted.boundedTo(area.marginsRemoved(frame).size()));
    // The second fitting must not turn a fixed window into a resizable one, or the other way
    // round.
    QCOMPARE(window.size() == window.maximumSize(), fixed);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
