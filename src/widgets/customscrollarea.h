#pragma once

#include <QPoint>
#include <QScrollArea>

class QToolButton;

namespace Viroz {

// A scroll area the user scrolls by dragging its content with the left mouse button, once the
// pointer has left a dead zone of 9 pixels around where the drag began.
//
// A strip of buttons wider than its area can show that it scrolls (setStepArrows): a pair of
// arrows at the area's right end then steps it by whole buttons, each arrow disabled at its
// end, and the part shown ends after the last button that fits whole, so that no caption shows
// cut.
class CustomScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit CustomScrollArea(QWidget *parent = nullptr);

    void setStepArrows(bool on);
    // Follows the content's buttons after they were placed, shown or hidden; a resize of the
    // area or a scroll does so by itself.
    void updateStrip();
    QToolButton *backArrow() const { return m_back; }
    QToolButton *forwardArrow() const { return m_forward; }
    // The area's part that shows the content, in the area's coordinates.
    QRect shownStrip() const;

    static constexpr int kArrowWidth = 14;

public slots:
    void stepForward();
    void stepBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The content's shown children, left and right edges, in content coordinates, by left edge.
    QVector<QPair<int, int>> childSpans() const;
    // The offsets a step may end at, one per child.
    QVector<int> stops() const;
    // Ends the part shown with the last button shown whole from the offset on.
    void fitStrip(int offset);
    void scrollStripTo(int offset);

    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_lastPosition;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    bool m_updating = false;
};

} // namespace Viroz
