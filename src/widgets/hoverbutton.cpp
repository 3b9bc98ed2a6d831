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
    setStyleSheet(QStringLiteral("Viroz--HoverButton{background-color:#e54c59;border:1px solid "
                                 "#e54c59;border-radius:35px;}"));

    auto *portrait = new QLabel(this);
    portrait->setPixmap(QPixmap::fromImage(
        QImage(QStringLiteral(":/window/images/master/masterheader@2x.png"), "PNG")));
    portrait->setScaledContents(true);
    portrait->setGeometry(5, 5, 60, 60);
    portrait->setStyleSheet(QStringLiteral("border-radius:30px;"));

    textLabel(this, QStringLiteral("Marvok"), 17, QRect(65, 5, 95, 35));
    textLabel(this, QStringLiteral("直播中"), 13, QRect(85, 37, 70, 30));

    auto *animation = new QLabel(this);
    animation->setStyleSheet(QStringLiteral("background-color:#ea4c59"));
    animation->setGeometry(70, 40, 20, 20);
    auto *movie
        = new QMovie(QStringLiteral(":/window/images/master/master.gif"), QByteArray(), animation);
    animation->setMovie(movie);
    movie->start();

    m_closeButton = new QPushButton(this);
    m_closeButton->hide();
    m_closeButton->setIcon(QIcon(QStringLiteral(":/window/images/close@2x.png")));
    m_closeButton->setStyleSheet(QStringLiteral("border:none;background-color:")
        + WidgetSkin::baseBackgroundColor() + QStringLiteral(";border-radius:5px;"));
    connect(m_closeButton, &QPushButton::clicked, this, &HoverButton::closeWidget);

    // The product's circle is looked up once; nothing reads the answer. The badge owns the
    // thread, so a call still running when the badge goes is cancelled, not leaked.
    m_circleThread = new GetCircleThread(this);
    m_circleThread->accessToken = CacheManager::instance()->accessToken;
    m_circleThread->circleId = QStringLiteral("50349");
    m_circleThread->start(QThread::InheritPriority);
}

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

void HoverButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint topLeft = m_startPosition + (event->globalPos() - m_pressPosition);
    if (QWidget *area = parentWidget()) {
        const QRect bounds(0, 0, area->width(), area->height());
        const QPoint bottomRight = topLeft + QPoint(width() - 1, height() - 1);
        if (bounds.contains(topLeft) && bounds.contains(bottomRight))
            move(topLeft);
    } else {
        move(topLeft);
    }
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

void HoverButton::placeInCorner(const QRect &area)
{
    const QSize size(180, 70);
    QPoint topLeft = m_placedByUser ? pos() : area.bottomRight() - QPoint(199, 99);
    if (QWidget *parent = parentWidget()) {
        topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, parent->width() - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, parent->height() - size.height())));
    }
    setGeometry(QRect(topLeft, size));
}

void HoverButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_closeButton->setGeometry(width() - 20, 5, 15, 15);
}

} // namespace Viroz

#include "moc_hoverbutton.cpp"
