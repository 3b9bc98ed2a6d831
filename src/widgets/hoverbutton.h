#pragma once

#include <QPoint>
#include <QWidget>

class QPushButton;

namespace Viroz {
class GetCircleThread;
}

namespace Viroz {

// The floating live badge of the strategy product: a red pill with a portrait, the product's
// name, "直播中" and a small animation. It can be dragged anywhere inside its parent; a click
// without a drag emits openWebPage().
class HoverButton : public QWidget
{
    Q_OBJECT

public:
    explicit HoverButton(QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_closeButton; }
    GetCircleThread *circleThread() const { return m_circleThread; }

signals:
    void openWebPage();

public slots:
    void closeWidget();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_closeButton = nullptr;
    bool m_pressed = false;
    bool m_dragged = false;
    QPoint m_pressPosition;
    QPoint m_startPosition;
    GetCircleThread *m_circleThread = nullptr;
};

} // namespace Viroz
