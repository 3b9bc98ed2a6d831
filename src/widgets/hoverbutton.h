#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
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
    ~HoverButton() override;

    QPushButton *closeButton() const { return m_closeButton; }

    // Puts the badge in the lower right corner of area (in its parent), 20 px from the right and
    // 30 px from the bottom, until the user drags it; a dragged badge stays where it was put,
    // moved back inside its parent when the parent has shrunk.
    void placeInCorner(const QRect &area);
    // Where placeInCorner puts a badge the user has not dragged.
    static QRect cornerGeometry(const QRect &area);
    // The one-line form, 24 px high, that fits a title row: a smaller portrait with the name,
    // the animation and "直播中" beside it. Placed at the right end of row, 20 px from it, and
    // centred in its height, until the user drags it.
    void placeInRow(const QRect &row);
    bool isCompact() const { return m_compact; }
    // The one-line form's size, whichever form is shown.
    QSize compactSize() const;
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
    void setCompact(bool compact);
    void place(const QPoint &topLeft);

    QLabel *m_portrait = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_live = nullptr;
    QLabel *m_animation = nullptr;
    bool m_compact = false;
    QPushButton *m_closeButton = nullptr;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_placedByUser = false;
    QPoint m_pressPosition;
    QPoint m_startPosition;
    GetCircleThread *m_circleThread = nullptr;
};

} // namespace Viroz
