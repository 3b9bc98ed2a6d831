#pragma once

#include <QMetaType>
#include <QString>

namespace Viroz {

// One broker department of a dragon-tiger listing as its list row shows it, kept in the row's
// item under Qt::UserRole + 1. Amounts in yuan; total is the listing's turnover, the base of the
// department's share.
struct DepartmentData
{
    QString name;
    int rank = 0; // carried along from the server, not shown
    double buy = 0;
    double sell = 0;
    double net = 0;
    double total = 0;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::DepartmentData)
