/*
 * Translates a watch-list record to and from protobuf bytes, field by field. The setters in
 * encode() and the getters in decode() must stay mirror images, because the pairing with message
 * fields is the only thing here that tells the numbered extras apart. The record overload of
 * encode() fills a message and hands it to the message overload, which checks the size and
 * serialises. Text passes through the two UTF-8 helpers, except the comment on its way back.
 */
#include "cache/storedentry.h"

#include "domain/SecInfo.pb.h"
#include "domain/portfolio.h"

#include <limits>

namespace Viroz::StoredEntry {

QByteArray encode(const Rindo::ProSecInfo &message)
{
    const size_t size = message.ByteSizeLong();
    // QByteArray is sized here with an int, so a larger message yields an empty array. For the
    // record overload that result is unambiguous: its comment submessage is always present and
    // takes up some bytes.
    if (size > size_t(std::numeric_limits<int>::max()))
        return QByteArray();
    QByteArray bytes(int(size), Qt::Uninitialized);
    message.SerializeToArray(bytes.data(), bytes.size());
    return bytes;
}

QByteArray encode(const ProSecInfo &entry)
{
    Rindo::ProSecInfo message;
    // Swapping two extras of the same type would still compile but exchange their values in stored
    // rows. The numbering has gaps in place: bExtra1 and bExtra2 come before bIsDel, bExtra3 to
    // bExtra5 after sName.
    message.set_sdtseccode(utf8(entry.sDtSecCode));
    message.set_fhighprice(entry.fExtra1);
    message.set_flowprice(entry.fExtra2);
    message.set_fincreaseper(entry.fExtra3);
    message.set_fdecreasesper(entry.fExtra4);
    message.set_brecvannounce(entry.bExtra1);
    message.set_brecvresearch(entry.bExtra2);
    message.set_isdel(entry.bIsDel);
    message.set_icreatetime(entry.iCreateTime);
    message.set_iupdatetime(entry.iUpdateTime);
    message.set_sname(utf8(entry.sName));
    message.set_ishold(entry.bExtra3);
    message.set_isaialert(entry.bExtra4);
    message.set_isdkalert(entry.bExtra5);
    message.set_fchiphighprice(entry.fExtra5);
    message.set_fchiplowprice(entry.fExtra6);
    message.set_fmainchiphighprice(entry.fExtra7);
    message.set_fmainchiplowprice(entry.fExtra8);
    for (const int32_t time : entry.vExtra1)
        message.add_vbroadcasttime(time);
    for (const int32_t id : entry.vExtra2)
        message.add_vstrategyid(id);
    Rindo::CommentInfo *comment = message.mutable_stcommentinfo();
    // The comment arrives as raw bytes; the message only stores valid UTF-8 text, and a blob
    // holding anything else would not parse again.
    const std::string &text = entry.stComment.sComment;
    // The round trip through QString replaces malformed bytes with U+FFFD; a lone 0xFF, for
    // example, becomes the three bytes EF BF BD.
    comment->set_scomment(utf8(fromUtf8(text)));
    comment->set_icreatetime(entry.stComment.iCreateTime);
    comment->set_iupdatetime(entry.stComment.iUpdateTime);
    return encode(message);
}

bool decode(const QByteArray &blob, ProSecInfo *entry)
{
    // Parsing goes into a local message, so a damaged blob fails before any field of entry is
    // written.
    Rindo::ProSecInfo message;
    if (!entry || !message.ParseFromArray(blob.constData(), blob.size()))
        return false;
    entry->sDtSecCode = fromUtf8(message.sdtseccode());
    entry->fExtra1 = message.fhighprice();
    entry->fExtra2 = message.flowprice();
    entry->fExtra3 = message.fincreaseper();
    entry->fExtra4 = message.fdecreasesper();
    entry->bExtra1 = message.brecvannounce();
    entry->bExtra2 = message.brecvresearch();
    entry->bIsDel = message.isdel();
    entry->iCreateTime = message.icreatetime();
    entry->iUpdateTime = message.iupdatetime();
    entry->sName = fromUtf8(message.sname());
    entry->bExtra3 = message.ishold();
    entry->bExtra4 = message.isaialert();
    entry->bExtra5 = message.isdkalert();
    entry->fExtra5 = message.fchiphighprice();
    entry->fExtra6 = message.fchiplowprice();
    entry->fExtra7 = message.fmainchiphighprice();
    entry->fExtra8 = message.fmainchiplowprice();
    // assign() drops the previous contents, so a reused entry does not collect times or ids from
    // earlier blobs.
    entry->vExtra1.assign(message.vbroadcasttime().begin(), message.vbroadcasttime().end());
    entry->vExtra2.assign(message.vstrategyid().begin(), message.vstrategyid().end());
    // If the blob has no comment, this is the default instance, and the entry's old comment is
    // overwritten with empty text and zero times.
    const Rindo::CommentInfo &comment = message.stcommentinfo();
    entry->stComment.sComment = comment.scomment();
    entry->stComment.iCreateTime = comment.icreatetime();
    entry->stComment.iUpdateTime = comment.iupdatetime();
    return true;
}

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString fromUtf8(const std::string &text)
{
    // Passing the size keeps text after an embedded zero byte.
    return QString::fromUtf8(text.data(), int(text.size()));
}

} // namespace Viroz::StoredEntry
