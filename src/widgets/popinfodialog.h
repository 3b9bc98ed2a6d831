#pragma once

#include "widgets/framelessdialog.h"

#include <QImage>
#include <QString>

class QLabel;
class QPushButton;

namespace Viroz {

// A modal notice: an icon for its kind, a title, a text and one button.
class PopInfoDialog : public FramelessDialog
{
    Q_OBJECT

public:
    enum Type { Tip = 0, Warning = 1, Error = 2 };

    explicit PopInfoDialog(QWidget *parent = nullptr);
    ~PopInfoDialog() override;

    // Shows the notice modally; the button's caption when it was accepted, an empty text when
    // it was closed otherwise.
    QString pop(Type type, const QString &title, const QString &text, const QString &buttonText);

    QImage icon(Type type) const;

    // The error notice of an addition that would take the watch list past its 200 securities.
    static void popWatchListFull(QWidget *parent);

private:
    QString m_text;
    QString m_title;
    QImage m_tipIcon;
    QImage m_warningIcon;
    QImage m_errorIcon;
    QString m_pressedCaption;

    QLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QPushButton *m_button = nullptr;
};

} // namespace Viroz
