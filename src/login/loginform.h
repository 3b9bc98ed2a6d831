#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Viroz {

class SendSmsTool;
class SmsCodeButton;

// Base of the pages of the sign-in window: each shows its own error (or notice) line and can
// be told that a sign-in of the window is under way.
class LoginForm : public QWidget
{
    Q_OBJECT

public:
    explicit LoginForm(QWidget *parent = nullptr);

    // Shows text in the page's error line; an empty text clears it.
    virtual void setError(const QString &text);
    virtual QString errorText() const;
    // A sign-in of the window is under way: the page sends nothing meanwhile.
    virtual void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Return and Enter submit the page from whichever of its controls has the keyboard, unless
    // that control takes them itself (a focused button presses itself).
    void keyPressEvent(QKeyEvent *event) override;
    // What Return and Enter do on the page: false, nothing of the page's own (the dialog's
    // default button then answers them).
    virtual bool submitFromKeyboard() { return false; }
    QLabel *errorLabel() const { return m_error; }

    static QLineEdit *makePhoneEdit(QWidget *parent);
    static QLineEdit *makeSmsCodeEdit(QWidget *parent);
    static QLineEdit *makePasswordEdit(const QString &placeholder, QWidget *parent);
    static QPushButton *makeButton(const QString &text, const char *role, QWidget *parent);
    // "获取验证码": a click checks the number and asks tool for a code, unless the page is busy
    // or the button still counts down; the answer starts the countdown and moves to the code
    // field, or shows why no code went out.
    void connectSmsCode(
        SendSmsTool *tool, SmsCodeButton *button, QLineEdit *phone, QLineEdit *code);
    // The error line speaks of what the fields held: the user's edit of any field of the page
    // (typed, pasted or cut) clears it. Call once the page's fields exist.
    void clearErrorOnEdits();

private:
    void keepErrorLineHeight();

    QLabel *m_error = nullptr;
    bool m_busy = false;
};

} // namespace Viroz
