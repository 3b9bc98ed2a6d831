/*
 * Turns a news model row into the value the lists store, registering its type at start-up.
 */
#include "ui/detail/infodata.h"

#include "network/newsrequest.h"

namespace {

const int kRegistered = qRegisterMetaType<InfoData>("InfoData");

} // namespace

InfoData InfoData::fromNews(const Viroz::StockNewsModel &row, int pageNo)
{
    InfoData data;
    data.relateCode = row.relateCode;
    data.title = row.title;
    // "2024-05-06 09:30" gives "2024-05-06"; a text without a blank stays whole.
    data.publishDate = row.publishTime.section(QLatin1Char(' '), 0, 0);
    data.source = row.source;
    data.author = row.author;
    data.infoType = row.infoType;
    data.pageNo = pageNo;
    data.infoCode = row.infoCode;
    return data;
}
