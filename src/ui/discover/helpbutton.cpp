/*
 * Draws an icon beside a text and reports the pointer's coming and going through enterWidget, with
 * a hand cursor in between.
 */
#include "ui/discover/helpbutton.h"

#include <QLabel>
#include <QPixmap>

// The kit's images live in its static library (widgets/widgetresources.cpp).
void initWidgetResources();

namespace Viroz {

HelpButton::HelpButton(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    // Must run before the pixmap is loaded, as its path points into those resources.
    initWidgetResources();
    m_icon = new QLabel(this);
    m_icon->setScaledContents(true);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/window/images/msg_warning.png")));
    m_text = new QLabel(text, this);
    m_text->setAlignment(Qt::AlignVCenter);
}

void HelpButton::enterEvent(QEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    emit enterWidget(true);
    QWidget::enterEvent(event);
}

void HelpButton::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    emit enterWidget(false);
    QWidget::leaveEvent(event);
}

void HelpButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centred vertically: a height of 30 puts the icon at y 7.
    m_icon->setGeometry(0, (height() - 16) / 2, 16, 16);
    m_text->setGeometry(22, 0, width() - 22, height());
}

} // namespace Viroz

#include "moc_helpbutton.cpp"
