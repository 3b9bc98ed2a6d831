/*
 * Shows a draggable badge that switches between a two-line form and a one-line form, and starts a
 * network lookup when it is built. The placing methods first pick the form, which sets the badge's
 * size, and then compute a position from that size, so that order matters. Press, move and release
 * share the pressed and dragged flags to tell a click from a drag. A finished drag sets a lasting
 * flag that makes later placing calls keep the user's position.
 */
#include "widgets/hoverbutton.h"

#include "cache/cachemanager.h"
#include "network/circlerequest.h"
#include "widgets/widgetskin.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

// Declared at global scope on purpose: inside Viroz the same line would name a different function.
void initWidgetResources();

namespace Viroz {

namespace {

QLabel *textLabel(QWidget *parent, const QString &text, int pointSize, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:#fff;background-color:#ea4c59"));
    QFont font;
    font.setWeight(50);
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

} // namespace

HoverButton::HoverButton(QWidget *parent)
    : QWidget(parent)
{
    initWidgetResources();
    setAttribute(Qt::WA_StyledBackground);
    auto *portrait = new QLabel(this);
    portrait->setPixmap(QPixmap::fromImage(
        QImage(QStringLiteral(":/window/images/master/masterheader@2x.png"), "PNG")));
    portrait->setScaledContents(true);
    m_portrait = portrait;

    m_name = textLabel(this, QStringLiteral("Marvok"), 17, QRect(65, 5, 95, 35));
    m_live = textLabel(this, QStringLiteral("直播中"), 13, QRect(85, 37, 70, 30));

    auto *animation = new QLabel(this);
    animation->setStyleSheet(QStringLiteral("background-color:#ea4c59"));
    animation->setScaledContents(true);
    auto *movie
        = new QMovie(QStringLiteral(":/window/images/master/master.gif"), QByteArray(), animation);
    animation->setMovie(movie);
    movie->start();
    m_animation = animation;
    // setCompact() returns early when the form is unchanged, so the flag starts out opposite to
    // make the next call lay everything out.
    m_compact = true;
    setCompact(false);

    // Hidden explicitly, so showing the badge does not show this button; it appears only after its
    // own show().
    m_closeButton = new QPushButton(this);
    m_closeButton->hide();
    m_closeButton->setIcon(QIcon(QStringLiteral(":/window/images/close@2x.png")));
    m_closeButton->setStyleSheet(QStringLiteral("border:none;background-color:")
        + WidgetSkin::baseBackgroundColor() + QStringLiteral(";border-radius:5px;"));
    connect(m_closeButton, &QPushButton::clicked, this, &HoverButton::closeWidget);

    // The product's circle is looked up once; nothing reads the answer. The badge owns the
    // thread, so a call still running when the badge goes is cancelled, not leaked.
    m_circleThread = new GetCircleThread(this);
    // The fields are filled before start(), so the running thread finds them set.
    m_circleThread->accessToken = CacheManager::instance()->accessToken;
    m_circleThread->circleId = QStringLiteral("50349");
    m_circleThread->start(QThread::InheritPriority);
}

HoverButton::~HoverButton()
{
    // The lookup is a child, deleted after this: it must not still be reading its fields then.
    m_circleThread->cancelAndWait();
}

// Only hides the badge: the object, its position and its lookup thread live on.
void HoverButton::closeWidget()
{
    hide();
}

void HoverButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressPosition = event->globalPos();
    m_startPosition = frameGeometry().topLeft();
}

// Computes the position from where the drag began, not from the last move, so skipped events add
// no drift. With a start of (10, 10), a press at (500, 300) and the pointer now at (530, 320), the
// badge goes to (40, 30).
void HoverButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint topLeft = m_startPosition + (event->globalPos() - m_pressPosition);
    if (QWidget *area = parentWidget()) {
        const QRect bounds(0, 0, area->width(), area->height());
        // QRect corners are inclusive, hence the minus 1. A position that would leave the parent
        // is refused, not clamped, so the badge stays at its last accepted place.
        const QPoint bottomRight = topLeft + QPoint(width() - 1, height() - 1);
        if (bounds.contains(topLeft) && bounds.contains(bottomRight))
            move(topLeft);
    } else {
        move(topLeft);
    }
    // Set even when the move was refused, so that a drag against the parent's edge does not end as
    // a click.
    m_dragged = true;
}

void HoverButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_dragged)
        emit openWebPage();
    else
        m_placedByUser = true;
    m_pressed = false;
    m_dragged = false;
}

// The styled background (WA_StyledBackground) paints the pill.
void HoverButton::paintEvent(QPaintEvent *) { }

// Lays out the children for one form and resizes the badge. It does nothing when the form is
// unchanged, so repeated placing calls cost little.
void HoverButton::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    // Half the height of each form, 24 and 70 pixels, which makes the ends round.
    const int radius = compact ? 12 : 35;
    setStyleSheet(QStringLiteral("Viroz--HoverButton{background-color:#e54c59;border:1px solid "
                                 "#e54c59;border-radius:%1px;}")
                      .arg(radius));
    const auto setPointSize = [](QLabel *label, int size) {
        QFont font = label->font();
        font.setPointSize(size);
        label->setFont(font);
    };
    if (compact) {
        m_portrait->setGeometry(3, 2, 20, 20);
        m_portrait->setStyleSheet(QStringLiteral("border-radius:10px;"));
        setPointSize(m_name, 10);
        setPointSize(m_live, 10);
        // Measured after the font change, because the animation and the second label are
        // positioned from this width.
        const int nameWidth = m_name->sizeHint().width();
        m_name->setGeometry(27, 2, nameWidth, 20);
        m_animation->setGeometry(27 + nameWidth + 4, 5, 14, 14);
        m_live->setGeometry(27 + nameWidth + 22, 2, m_live->sizeHint().width(), 20);
        resize(compactSize());
    } else {
        m_portrait->setGeometry(5, 5, 60, 60);
        m_portrait->setStyleSheet(QStringLiteral("border-radius:30px;"));
        setPointSize(m_name, 17);
        setPointSize(m_live, 13);
        m_name->setGeometry(65, 5, 95, 35);
        m_live->setGeometry(85, 37, 70, 30);
        m_animation->setGeometry(70, 40, 20, 20);
        resize(180, 70);
    }
}

// Must agree with the compact branch of setCompact(), which resizes to this value. Labels 50 and
// 40 wide give 27 + 50 + 22 + 40 + 10 = 149, the last 10 being the right margin.
QSize HoverButton::compactSize() const
{
    // The labels' widths at the one-line form's 10 points, whichever form is shown now.
    const auto widthAt10 = [](const QLabel *label) {
        QFont font = label->font();
        font.setPointSize(10);
        // The size hint less the text's advance is the label's own padding, taken at the current
        // font and added to the advance at 10 points.
        return QFontMetrics(font).horizontalAdvance(label->text()) + label->sizeHint().width()
            - label->fontMetrics().horizontalAdvance(label->text());
    };
    return QSize(27 + widthAt10(m_name) + 22 + widthAt10(m_live) + 10, 24);
}

// Moves the badge to the wanted point, or keeps the user's own, and clamps either one into the
// parent.
void HoverButton::place(const QPoint &wanted)
{
    QPoint topLeft = m_placedByUser ? pos() : wanted;
    if (QWidget *parent = parentWidget()) {
        // std::max keeps the upper bound from falling below 0 when the parent is smaller than the
        // badge; std::clamp requires ordered bounds.
        topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, parent->width() - width())));
        topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, parent->height() - height())));
    }
    move(topLeft);
}

// An area of 1000 by 600 at the origin has its bottomRight() at (999, 599), so the badge starts at
// (800, 500) and ends 20 pixels short of the right and 30 short of the bottom. The size repeats
// the full form's in setCompact().
QRect HoverButton::cornerGeometry(const QRect &area)
{
    return QRect(area.bottomRight() - QPoint(199, 99), QSize(180, 70));
}

void HoverButton::placeInCorner(const QRect &area)
{
    setCompact(false);
    place(cornerGeometry(area).topLeft());
}

void HoverButton::placeInRow(const QRect &row)
{
    setCompact(true);
    // width() and height() are already the compact ones here. In a row 1000 wide and 40 high at
    // the origin, a badge 149 wide lands at x = 999 - 19 - 149 = 831 and y = 8.
    place(QPoint(row.right() - 19 - width(), row.top() + (row.height() - height()) / 2));
}

// Qt holds back the resize event of a widget not yet shown, so the constructor's first resize does
// not arrive here before the close button exists.
void HoverButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_closeButton->setGeometry(width() - 20, 5, 15, 15);
}

} // namespace Viroz

#include "moc_hoverbutton.cpp"
