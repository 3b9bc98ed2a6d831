#pragma once

#include <QHeaderView>
#include <QStringList>

#include <vector>

namespace Viroz {

// Stand-in for the quote table's header until the market centre's table is in the tree: the
// sort state the pages write and the section clicks they connect.
class QuoteHeaderStandIn : public QHeaderView
{
    Q_OBJECT

public:
    QuoteHeaderStandIn(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setTitle(const QStringList &list) { titles = list; }

    int sortDirection = 0;
    int sortField = 14;
    QStringList titles;
    std::vector<int> fieldIds;
    bool hideResume = true;
};

} // namespace Viroz
