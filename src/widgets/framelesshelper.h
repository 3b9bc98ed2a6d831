#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

// Lets the user move a window without a native frame by dragging its title band, and resize it
// by dragging its edges. Created by the window it serves, as that window's child.
class FramelessHelper : public QObject
{
    Q_OBJECT

public:
    explicit FramelessHelper(QObject *parent = nullptr);

    void activateOn(QWidget *window);
    void removeFrom(QWidget *window);
    void setWidgetMovable(bool movable);
    void setWidgetResizable(bool resizable);
    // Moves and resizes always follow the pointer live; no outline is drawn.
    void setRubberBandOnMove(bool enable);
    void setRubberBandOnResize(bool enable);
    // The height of the band at the top of the window that moves it.
    void setTitleHeight(int height);
    // The widget whose area moves the window, in place of a band of fixed height; it follows
    // the widget's geometry.
    void setTitleBar(QWidget *titleBar);
    // The width of the edge zone that resizes it.
    void setBorderWidth(int width);

    bool widgetMovable() const { return m_movable; }
    bool widgetResizable() const { return m_resizable; }
    int titleHeight() const { return m_titleHeight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Edges under a point of the window, as Qt::Edges.
    Qt::Edges edgesAt(const QWidget *window, const QPoint &pos) const;
    void updateCursor(QWidget *window, Qt::Edges edges);

    bool inTitle(const QWidget *window, const QPoint &pos) const;

    QWidget *m_window = nullptr;
    QPointer<QWidget> m_titleBar;
    bool m_movable = false;
    bool m_resizable = false;
    bool m_rubberBandOnMove = false;
    bool m_rubberBandOnResize = false;
    int m_titleHeight = 30;
    int m_borderWidth = 5;
    bool m_pressed = false;
    Qt::Edges m_pressedEdges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
