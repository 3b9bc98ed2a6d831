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

    // Puts the badge in the lower right corner of area (in its parent), 20 px from the right and
    // 30 px from the bottom, until the user drags it; a dragged badge stays where it was put,
    // moved back inside its parent when the parent has shrunk.
    void placeInCorner(const QRect &area);
    bool isPlacedByUser() const { return m_placedByUser; }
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
    bool m_placedByUser = false;
    QPoint m_pressPosition;
    QPoint m_startPosition;
    GetCircleThread *m_circleThread = nullptr;
};

} // namespace Viroz
