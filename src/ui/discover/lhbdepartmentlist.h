#pragma once

#include <QListView>

namespace Viroz {

// The buying or selling departments of a dragon-tiger listing. A click only tells the page
// (which closes its calendar): rows are not selected by the mouse.
class LHBDepartmentList : public QListView
{
    Q_OBJECT

public:
    explicit LHBDepartmentList(QWidget *parent = nullptr);
    ~LHBDepartmentList() override;

signals:
    void rowClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace Viroz
