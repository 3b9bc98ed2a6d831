#pragma once

#include "widgets/framelessdialog.h"

#include <QList>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A modal question in a frameless dialog: a text and a row of buttons. exec() answers the
// index of the button pressed, in the order the buttons were added, or -1 when the dialog was
// closed without one.
class FramelessMessageBox : public FramelessDialog
{
    Q_OBJECT

public:
    explicit FramelessMessageBox(QWidget *parent = nullptr);
    ~FramelessMessageBox() override;

    void setTitle(const QString &title);
    void setText(const QString &text);
    QString text() const;
    // Adds a button; the first one added is the default.
    QPushButton *addButton(const QString &caption);
    QList<QPushButton *> buttons() const { return m_buttons; }
    QPushButton *clickedButton() const { return m_clicked; }
    int clickedIndex() const { return m_buttons.indexOf(m_clicked); }

    int exec() override;

    // Asks the question modally; the index of the chosen caption, -1 when none was chosen.
    static int question(
        QWidget *parent, const QString &title, const QString &text, const QStringList &captions);

private:
    QLabel *m_textLabel = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QList<QPushButton *> m_buttons;
    QPushButton *m_clicked = nullptr;
};
