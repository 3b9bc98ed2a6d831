/*
 * Builds a new watch-list entry as a protobuf message, using a single time for the entry and its
 * comment so that all four timestamps agree.
 */
#include "domain/newprosecinfo.h"

namespace Viroz {

Rindo::ProSecInfo newProSecInfo(const QString &secCode, const QString &secName, qint64 now)
{
    const auto seconds = static_cast<google::protobuf::int32>(now);
    constexpr float unknownPrice = -1.0f;

    Rindo::ProSecInfo entry;
    entry.set_sdtseccode(secCode.toStdString());
    entry.set_sname(secName.toStdString());
    entry.set_fhighprice(unknownPrice);
    entry.set_flowprice(unknownPrice);
    entry.set_fincreaseper(unknownPrice);
    entry.set_fdecreasesper(unknownPrice);
    entry.set_fchiphighprice(unknownPrice);
    entry.set_fchiplowprice(unknownPrice);
    entry.set_fmainchiphighprice(unknownPrice);
    entry.set_fmainchiplowprice(unknownPrice);
    entry.set_icreatetime(seconds);
    entry.set_iupdatetime(seconds);

    // Calling mutable_stcommentinfo() creates the nested message and marks it as present, so the
    // entry carries a comment even though no text is set.
    Rindo::CommentInfo *comment = entry.mutable_stcommentinfo();
    comment->set_icreatetime(seconds);
    comment->set_iupdatetime(seconds);
    return entry;
}

} // namespace Viroz
