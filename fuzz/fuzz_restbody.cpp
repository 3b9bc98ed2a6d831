// Feeds arbitrary bytes to the local server's REST body reader, as each content a path takes and
// sent as each content type. A body is read or refused with a status and a reason, never both;
// anything else (a crash, a sanitizer report, a runaway allocation, deep recursion) is a
// finding.

#include "localserver/rest/restbody.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using Viroz::RestBody;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    for (const RestBody::Content content : { RestBody::Content::Json, RestBody::Content::Form }) {
        for (const char *type : { "", "application/json", "application/x-www-form-urlencoded" }) {
            const RestBody read = RestBody::read(content, type, body);
            const bool refused = read.status() != 0;
            if (refused == read.reason().isEmpty())
                std::abort();
            if (refused && !read.json().isEmpty())
                std::abort();
            if (refused && !read.form().isEmpty())
                std::abort();
        }
    }
    return 0;
}
