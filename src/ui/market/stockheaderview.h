#pragma once

#include <QHeaderView>
#include <QImage>
#include <QStringList>

#include <vector>

namespace Viroz {

// The quote table's column header: titles, grid lines, the sort arrow of the sorted column and,
// while a sort is active and offering it is wanted, "恢复" (back to the server's order) over the
// row-number column. A press on a column is reported at once as sectionClicked, and only then
// (the release reports nothing); presses on the current-volume column (never sortable) are
// dropped.
class StockHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    StockHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~StockHeaderView() override;

    void setTitle(const QStringList &titleList);

    int sortDirection = 0; // SEC_QUOTE_PCSORT_DIRECTION drawn by the arrow
    int sortField = 14; // field id of the sorted column; -1 none
    // false: the sorted column shows no arrow, its rows having nothing to be ordered by yet.
    bool sortArrowShown = true;
    QStringList titles;
    std::vector<int> fieldIds; // one per section, the same as the table's
    bool hideResume = true; // false: "恢复" while a sort is active

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QImage ascending;
    QImage descending;
};

} // namespace Viroz
