#pragma once

#include <QHeaderView>
#include <QStringList>

#include <vector>

namespace Viroz {

// The column header of the compact quote list: titles in a 13-point font, the sort arrow on the
// sorted column from the fourth on, and a "恢复" label on the first section while a sort is
// set. A press on a section reports it as sectionClicked at once.
class CompactStockHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit CompactStockHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setTitle(const QStringList &titles);
    QStringList title() const { return m_titles; }
    void setFieldIds(const std::vector<int> &fields);

    // Direction 0 descending, 1 ascending; field -1 for none.
    void setSort(int field, int direction);
    int sortField() const { return m_sortField; }
    int sortDirection() const { return m_sortDirection; }
    void setArrowsHidden(bool hidden);
    void setRestoreHidden(bool hidden);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_sortDirection = 0;
    int m_sortField = 14;
    bool m_arrowsHidden = false;
    QStringList m_titles;
    std::vector<int> m_fields;
    bool m_restoreHidden = true;
};

} // namespace Viroz
