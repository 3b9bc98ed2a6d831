/*
 * Instantiates the Record base of the watch-list records, requests and replies by name, which is
 * why it includes recordcodec.h where the header gets by with record.h; the two list-level replies
 * and requests come last, after the records nested in them.
 */
#include "domain/portfolio.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<Viroz::CommentInfo>;
template class Quelt::protocol::Record<Viroz::ProSecInfo>;
template class Quelt::protocol::Record<Viroz::SubjectInfo>;
template class Quelt::protocol::Record<Viroz::GroupSecInfo>;
template class Quelt::protocol::Record<Viroz::GroupInfo>;
template class Quelt::protocol::Record<Viroz::ProSecInfoList>;
template class Quelt::protocol::Record<Viroz::SavePortfolioReq>;
template class Quelt::protocol::Record<Viroz::SavePortfolioRsp>;
template class Quelt::protocol::Record<Viroz::QueryPortfolioReq>;
template class Quelt::protocol::Record<Viroz::QueryPortfolioRsp>;
