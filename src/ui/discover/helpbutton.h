#pragma once

#include <QWidget>

class QLabel;

namespace Viroz {

// A warning icon and a text that report the pointer entering and leaving them.
class HelpButton : public QWidget
{
    Q_OBJECT

public:
    HelpButton(const QString &text, QWidget *parent = nullptr);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

signals:
    void enterWidget(bool entered);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace Viroz
