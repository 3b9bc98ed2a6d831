/*
 * Emits the Record code for the header's list, signal and buy/sell point records in one place.
 */
#include "domain/duokong.h"

#include "tars/recordcodec.h"

// The codecs of this header's records, compiled once for every user.
template class Quelt::protocol::Record<::DuoKongListItem>;
// The leading :: matters: this type and DuoKongListItem are in the global namespace, unlike the
// Viroz records below.
template class Quelt::protocol::Record<::DuoKongSortAttr>;
template class Quelt::protocol::Record<Viroz::DuoKongSigReq>;
template class Quelt::protocol::Record<Viroz::DuoKongSigRsp>;
template class Quelt::protocol::Record<Viroz::DuoKongBSPointReq>;
template class Quelt::protocol::Record<Viroz::DuoKongBSPoint>;
template class Quelt::protocol::Record<Viroz::DuoKongBSPointRsp>;
template class Quelt::protocol::Record<Viroz::DuoKongListReq>;
template class Quelt::protocol::Record<Viroz::DuoKongListRsp>;
