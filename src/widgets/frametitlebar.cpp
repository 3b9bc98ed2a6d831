#include "widgets/frametitlebar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FrameTitleBar::FrameTitleBar(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
    , m_closeButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("frameTitleBar"));
    setFixedHeight(30);
    m_titleLabel->setObjectName(QStringLiteral("frameTitleLabel"));
    m_titleLabel->setStyleSheet(QStringLiteral("color:#d3d8df;background:transparent;"));
    m_closeButton->setObjectName(QStringLiteral("frameCloseButton"));
    m_closeButton->setText(QStringLiteral("×"));
    m_closeButton->setFixedSize(24, 24);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;color:#d3d8df;background:transparent;font-size:16px;}"
        "QPushButton:hover{color:#ffffff;}"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 6, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleLabel, 1);
    layout->addWidget(m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { window()->close(); });
}

void FrameTitleBar::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

QString FrameTitleBar::title() const
{
    return m_titleLabel->text();
}

void FrameTitleBar::setCloseButtonVisible(bool visible)
{
    m_closeButton->setVisible(visible);
}

QSize FrameTitleBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), height());
}

bool FrameTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowTitleChange)
        setTitle(window()->windowTitle());
    return QWidget::eventFilter(watched, event);
}

#include "moc_frametitlebar.cpp"
