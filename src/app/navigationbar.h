#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolButton;

namespace Viroz {

// The left bar of the main window: one checkable button per page, in the order of the pages,
// and the skin menu button at its foot.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 48;
    static constexpr int kButtonHeight = 60;

    NavigationBar(const QStringList &titles, QWidget *parent = nullptr);

    QList<QAbstractButton *> buttons() const;
    QToolButton *skinButton() const { return m_skinButton; }
    int current() const;
    // Checks the page's button without emitting pageClicked.
    void setCurrent(int page);
    void reloadStyle();

signals:
    void pageClicked(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QButtonGroup *m_group = nullptr;
    QToolButton *m_skinButton = nullptr;
};

} // namespace Viroz
