#pragma once

#include <QLineEdit>

namespace Viroz {

// A line edit that tells the rest of the program while it holds the keyboard focus (the cache
// manager's text-input flag, which keeps typed keys away from the code-search pop-up) and
// turns the Up and Down keys into signals.
class InputControl : public QLineEdit
{
    Q_OBJECT

public:
    explicit InputControl(QWidget *parent = nullptr);

signals:
    void focusIn();
    void focusOut();
    void keyUp();
    void keyDown();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Viroz
