#pragma once

#include <QEvent>
#include <QList>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

// Records the regions a widget is asked to paint (the dirty region of each paint event), so a
// test can tell what a change repainted, whatever the widget shows.
class PaintRegions : public QObject
{
public:
    explicit PaintRegions(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintRegions() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }

    // Everything painted since the last clear().
    QRegion painted() const { return m_painted; }
    int paints() const { return m_paints; }
    void clear()
    {
        m_painted = QRegion();
        m_paints = 0;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            m_painted += static_cast<QPaintEvent *>(event)->region();
            ++m_paints;
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    QRegion m_painted;
    int m_paints = 0;
};
