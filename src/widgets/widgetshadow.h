#pragma once

#include "widgets/framelesshelper.h"
#include "widgets/frametitlebar.h"

#include <QApplication>
#include <QBitmap>
#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <qdrawutil.h>

void initWidgetResources();

// The frameless window template: a window without a native frame that paints its own title
// band and body, can draw a nine-patch border image (a drop shadow) around them and keeps a
// window mask. Dialogs derive from WidgetShadow<QDialog> and put their content into
// clientWidget().
template<class Base>
class WidgetShadow : public Base
{
public:
    explicit WidgetShadow(QWidget *parent = nullptr)
        : Base(parent)
        , m_helper(new FramelessHelper(this))
        , m_titleBar(new FrameTitleBar(this))
        , m_framelessWindow(new QWidget(this))
        , m_outerLayout(new QVBoxLayout(this))
        , m_innerLayout(new QVBoxLayout(m_framelessWindow))
        , m_clientWidget(new QWidget(m_framelessWindow))
        , m_titleColor(Qt::transparent)
        , m_bodyColor(QStringLiteral("#353D47"))
    {
        initWidgetResources();
        m_framelessWindow->setObjectName(QStringLiteral("framelessWindow"));
        m_outerLayout->addWidget(m_framelessWindow);
        m_outerLayout->setContentsMargins(0, 0, 0, 0);
        m_titleBar->setParent(m_framelessWindow);
        m_innerLayout->addWidget(m_titleBar);
        m_innerLayout->addWidget(m_clientWidget, 1);
        m_innerLayout->setSpacing(0);
        m_innerLayout->setContentsMargins(0, 0, 0, 0);

        this->setWindowFlags(this->windowFlags() | Qt::FramelessWindowHint);
        // The placeholder title is set before the title bar listens, so the band stays empty
        // until a dialog names itself.
        this->setWindowTitle(QStringLiteral("Dadad"));
        this->installEventFilter(m_titleBar);
        m_helper->activateOn(this);
        m_helper->setTitleBar(m_titleBar);
        m_helper->setWidgetMovable(true);
        m_helper->setWidgetResizable(true);
        m_helper->setRubberBandOnMove(false);
        m_helper->setRubberBandOnResize(false);
        this->setWindowIcon(QIcon(QStringLiteral(":/window/images/newIcon.png")));
    }

    ~WidgetShadow() override = default;

    FrameTitleBar *titleBar() const { return m_titleBar; }
    QWidget *clientWidget() const { return m_clientWidget; }
    FramelessHelper *framelessHelper() const { return m_helper; }
    QColor titleColor() const { return m_titleColor; }
    QColor bodyColor() const { return m_bodyColor; }
    QMargins frameMargins() const { return m_frameMargins; }

protected:
    void setTitleColor(const QColor &color)
    {
        m_titleColor = color;
        this->update();
    }
    void setBodyColor(const QColor &color)
    {
        m_bodyColor = color;
        this->update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int w = this->width();
        const int h = this->height();
        const int titleWidth = m_titleBar->width();
        const int titleHeight = m_titleBar->height();
        const bool maximized = this->isMaximized();

        QRect target(0, 0, w, h);
        if (maximized)
            target = target.marginsAdded(m_borderImageMargins);
        if (!m_borderImage.isNull()) {
            qDrawBorderPixmap(&painter, target, m_borderImageMargins, m_borderImage,
                m_borderImage.rect(), m_borderImageMargins);
        }

        painter.setPen(m_bodyColor);
        painter.setBrush(m_bodyColor);
        if (maximized) {
            painter.drawRect(QRect(QPoint(0, titleHeight), QPoint(w - 1, h - 1)));
        } else {
            painter.drawRect(
                QRect(QPoint(m_frameMargins.left(), m_frameMargins.top() + titleHeight),
                    QPoint(w - 1 - m_frameMargins.right(), h - 1 - m_frameMargins.bottom())));
        }

        painter.setPen(m_titleColor);
        painter.setBrush(m_titleColor);
        painter.drawRect(QRect(0, 0, titleWidth, titleHeight).adjusted(0, 0, -1, -1));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        Base::resizeEvent(event);
        if (event->size() == event->oldSize())
            return;
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        if (this->width() == available.width() && this->height() == available.height()) {
            this->clearMask();
            m_outerLayout->setContentsMargins(0, 0, 0, 0);
            return;
        }
        if (m_outerLayout->contentsMargins().isNull())
            m_outerLayout->setContentsMargins(m_frameMargins);

        QBitmap mask(event->size());
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(mask.rect(), Qt::color0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        painter.drawRoundedRect(mask.rect(), 0, 0);
        painter.end();
        this->setMask(mask);
    }

    FramelessHelper *m_helper;
    FrameTitleBar *m_titleBar;
    QWidget *m_framelessWindow;
    QVBoxLayout *m_outerLayout;
    QVBoxLayout *m_innerLayout;
    QWidget *m_clientWidget;
    QMargins m_frameMargins;
    QMargins m_borderImageMargins;
    QPixmap m_borderImage;
    QString m_string;
    QColor m_titleColor;
    QColor m_bodyColor;
};
