#pragma once

#include "domain/lhb.h"

#include <QMap>
#include <QWidget>

namespace Viroz {

class LHBDepartmentItemDelegate;
class LHBDepartmentList;
class LHBDepartmentTitleView;

// The right-hand panel of the dragon-tiger page: a painted header with the chosen listing's
// name, price, change, turnover, reason and totals, over the lists of its top buying and selling
// departments. The page sets the listing type and the row, then hands over the detail reply.
class LHBDetailView : public QWidget
{
    Q_OBJECT

public:
    // Reasons longer than this are cut and marked "...".
    static constexpr int kReasonLength = 28;
    // The height of the painted header band.
    static constexpr int kHeaderHeight = 90;

    explicit LHBDetailView(QWidget *parent = nullptr);
    ~LHBDetailView() override;

    void setStockDetailItem(const LHBStockListItem &item);
    void setReasonType(int reasonType);
    void setDepartmentInfo(const QMap<int, LHBDepartmentTransInfo> &departments);
    void reloadStyle();
    void setNeedsDisplay();

    // As wide as the header's widest figures reach.
    QSize minimumSizeHint() const override;

    const LHBStockListItem &stockItem() const { return m_stock; }
    int reasonType() const { return m_reasonType; }
    LHBDepartmentList *buyList() const { return m_buyList; }
    LHBDepartmentList *sellList() const { return m_sellList; }
    LHBDepartmentTitleView *buyTitle() const { return m_buyTitle; }
    LHBDepartmentTitleView *sellTitle() const { return m_sellTitle; }

    // The reason as the header shows it.
    static QString reasonText(const QString &reason);
    // A total in whole yuan (cut towards zero), as 亿/万 text followed by "元".
    static QString totalText(double amount);

signals:
    void rowClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillList(LHBDepartmentList *list, LHBDepartmentItemDelegate *&delegate, bool buySide,
        const QList<LHBDepartmentItem> &items, double turnover);

    LHBStockListItem m_stock;
    QMap<int, LHBDepartmentTransInfo> m_departments;
    LHBDepartmentList *m_buyList = nullptr;
    LHBDepartmentList *m_sellList = nullptr;
    LHBDepartmentTitleView *m_buyTitle = nullptr;
    LHBDepartmentTitleView *m_sellTitle = nullptr;
    LHBDepartmentItemDelegate *m_buyDelegate = nullptr;
    LHBDepartmentItemDelegate *m_sellDelegate = nullptr;
    int m_reasonType = 0;
};

} // namespace Viroz
