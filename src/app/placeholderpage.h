#pragma once

#include <QWidget>

namespace Viroz {

// A page of the main window whose content is not part of this build yet: its title, centred.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace Viroz
