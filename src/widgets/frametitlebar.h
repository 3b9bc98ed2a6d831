#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The title band of a frameless window: the window's title on the left and a close button on
// the right. It watches the window (as its event filter) to follow title changes.
class FrameTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit FrameTitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setCloseButtonVisible(bool visible);
    QPushButton *closeButton() const { return m_closeButton; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
};
