#pragma once

#include "network/infobriefrequest.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class QPushButton;

namespace Viroz {

// The lottery result of one new share (网上定价发行摇号结果) over the IPO list: its name and
// code, then each lottery line's label and winning numbers. It keeps its own copy of the lines,
// so it never outlives the rows it was filled from. Dragged with the left button, hidden by its
// close button.
class NewStockLuckyWidget : public QWidget
{
    Q_OBJECT

public:
    // The width the winning numbers wrap at.
    static constexpr int kNumbersWidth = 235;

    explicit NewStockLuckyWidget(QWidget *parent = nullptr);

    void setCodeAndName(const QString &name, const QString &code);
    // Replaces the lines; repaint with setNeedsDisplay().
    void setData(const QList<SignInModel> &lines);
    void setNeedsDisplay();

    QString name() const { return m_name; }
    QString code() const { return m_code; }
    const QList<SignInModel> &lines() const { return m_lines; }
    QPushButton *closeButton() const { return m_closeButton; }
    bool isDragging() const { return m_dragging; }

    // The numbers of a line as shown: the parts of lotnum, empty ones kept, joined by ", ".
    static QString numbersText(const QString &lotnum);
    // The code as shown: without its market and type digits when it has them.
    static QString shownCode(const QString &code);

public slots:
    void closeWidget();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<SignInModel> m_lines;
    QString m_name;
    QString m_code;
    QPushButton *m_closeButton = nullptr;
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_startPosition;
};

} // namespace Viroz
