#pragma once

#include <QWidget>

namespace Viroz {

// The heading strip over a department list: its title and the titles of the amount columns.
class LHBDepartmentTitleView : public QWidget
{
    Q_OBJECT

public:
    LHBDepartmentTitleView(bool buySide, QWidget *parent = nullptr);
    ~LHBDepartmentTitleView() override;

    bool isBuySide() const { return m_buySide; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_buySide = true;
};

} // namespace Viroz
