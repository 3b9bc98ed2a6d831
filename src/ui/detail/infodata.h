#pragma once

#include <QMetaType>
#include <QString>

namespace Viroz {
class StockNewsModel;
}

// One row of the information panel's news and report lists, kept in its list item under
// InfoData::Role.
struct InfoData
{
    static constexpr int Role = Qt::UserRole + 1;

    QString relateCode;
    QString title;
    QString publishDate; // the publish time up to its first blank
    QString source;
    QString author;
    int infoType = 0; // 1 news, 2 announcement, 3 research report, 4 industry report
    int pageNo = 0;
    QString infoCode;

    static InfoData fromNews(const Viroz::StockNewsModel &row, int pageNo);
};

Q_DECLARE_METATYPE(InfoData)
