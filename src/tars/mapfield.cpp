/*
 * Keeps named values in three forms: copies waiting to be encoded, pointers into a shared frame,
 * or owned bytes. Writing replaces an entry, and reading goes through bytesOf, which picks the
 * form. Encoding a packet takes two passes: the Encoding constructor serialises the waiting copies
 * into a per-thread stream and adds up the exact size, then writeTo fills a buffer of that size.
 * Both passes must run on one thread, with the map unchanged and no other encoding or read of a
 * waiting copy between them.
 */
#include "tars/mapfield.h"

namespace tars {

using namespace Quelt::protocol;

namespace {

// Seven bits go in each byte, so 127 takes one byte and 128 takes two; zero still takes one. Must
// agree with putVarint, as buffers are sized from this.
size_t varintSize(uint64_t value)
{
    size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

// Low seven bits come first, with the top bit set on every byte but the last: 300 becomes 0xAC
// 0x02.
char *putVarint(char *out, uint64_t value)
{
    while (value >= 0x80) {
        *out++ = char(value | 0x80);
        value >>= 7;
    }
    *out++ = char(value);
    return out;
}

char *putBody(char *out, const char *bytes, size_t n)
{
    out = putVarint(out, n);
    if (n)
        std::memcpy(out, bytes, n);
    return out + n;
}

// Separate from threadEncoding so that writing a value does not overwrite the copies an Encoding
// has laid out there.
BaseOutputStream &threadScratch()
{
    thread_local BaseOutputStream stream;
    return stream;
}

// Where values kept as copies are written when a packet is encoded or such a value is read.
BaseOutputStream &threadEncoding()
{
    thread_local BaseOutputStream stream;
    return stream;
}

void resetStream(BaseOutputStream &os)
{
    os.setLastTag(0);
    os.buffer()->reset();
}

// A value's name: the names every packet carries come from constants, which copy for free.
QString readName(BaseInputStream &is)
{
    static const QString known[] = { QStringLiteral("rsp"), QStringLiteral("req"), QString() };
    // The length counts bytes while QString::size counts UTF-16 units; the two agree for the ASCII
    // constants compared below.
    const size_t n = is.readLength();
    const char *bytes = is.buffer()->current();
    for (const QString &name : known) {
        if (size_t(name.size()) == n && (n == 0 || name == QLatin1String(bytes, int(n)))) {
            is.buffer()->advance(n);
            return name;
        }
    }
    QString name;
    is.assignText(name, bytes, n);
    is.buffer()->advance(n);
    return name;
}

} // namespace

MapField::Encoding::Encoding(const MapField &fields)
{
    BaseOutputStream &os = threadEncoding();
    os.buffer()->reset();
    m_parts.reserve(size_t(fields.m_values.size()));
    // The type byte after the count exists only in a non-empty map. One entry "rsp" with a 5-byte
    // value gives 3 bytes here and 1 + 3 + 1 + 5 in the loop, 13 in all.
    m_size = 1 + varintSize(size_t(fields.m_values.size())) + (fields.m_values.isEmpty() ? 0 : 1);
    for (auto it = fields.m_values.constBegin(); it != fields.m_values.constEnd(); ++it) {
        Part part { it.key().toUtf8(), nullptr, 0, 0 };
        if (it->deferred) {
            os.setLastTag(0);
            // An offset, not a pointer, because writing later values can grow the buffer and move
            // it.
            part.offset = os.buffer()->size();
            it->deferred->writeTo(os);
            part.size = os.buffer()->size() - part.offset;
        } else if (it->view) {
            // Borrowed from the map's entry, like the owned bytes below, so the entry must outlive
            // this Encoding unchanged.
            part.bytes = it->view;
            part.size = it->viewSize;
        } else {
            part.bytes = it->bytes.data();
            part.size = it->bytes.size();
        }
        const size_t name = size_t(part.name.size());
        m_size += varintSize(name) + name + varintSize(part.size) + part.size;
        m_parts.push_back(std::move(part));
    }
}

// Same bytes as writeMapField(0, values()).
void MapField::Encoding::writeTo(char *out) const
{
    *out++ = char(FT_MAP);
    out = putVarint(out, m_parts.size());
    if (m_parts.empty())
        return;
    *out++ = char(FT_STRING << 4 | FT_STRING);
    const char *scratch = threadEncoding().buffer()->data();
    for (const Part &part : m_parts) {
        out = putBody(out, part.name.constData(), size_t(part.name.size()));
        out = putBody(out, part.bytes ? part.bytes : scratch + part.offset, part.size);
    }
}

std::vector<char> MapField::encode(unsigned long &length) const
{
    const Encoding encoding(*this);
    std::vector<char> bytes(encoding.size());
    encoding.writeTo(bytes.data());
    length = bytes.size();
    return bytes;
}

// Serialises the waiting copies just to measure them, and encodeInto does so again; holding one
// Encoding for both steps does that work once.
size_t MapField::encodedSize() const
{
    return Encoding(*this).size();
}

void MapField::encodeInto(char *out) const
{
    Encoding(*this).writeTo(out);
}

void MapField::decode(const char *bytes, size_t n)
{
    m_frame.clear();
    parse(bytes, n, false);
}

void MapField::decode(const QByteArray &frame, size_t offset, size_t n)
{
    // Subtracting avoids the wrap that offset + n could suffer. With a 10-byte frame and offset 8,
    // n = 3 fails because only 2 bytes remain.
    if (offset > size_t(frame.size()) || n > size_t(frame.size()) - offset)
        detail::fail("MapField::decode range outside the data");
    // Bytes that the frame only borrows may go away with their owner: copy those.
    QByteArray shared = frame;
    if (!shared.data_ptr()->isMutable()) {
        decode(frame.constData() + offset, n);
        return;
    }
    // Sharing keeps the bytes at the same address, and constData does not detach, so the views
    // made by parse stay valid while m_frame is held.
    m_frame = std::move(shared);
    parse(m_frame.constData() + offset, n, true);
}

// The same reading as readField(0, QMap<QString, std::string>, true), with the same errors,
// except that values can stay where they are.
void MapField::parse(const char *bytes, size_t n, bool views)
{
    // Cleared before anything is checked, so if parsing throws, the old values are gone and
    // entries read before the error remain.
    m_values.clear();
    // The window lives here rather than on the heap: a push is read many times a second.
    BaseBufferR window(bytes, n);
    BaseInputStream is(&window);
    is.skipToField(0, FT_MAP, FT_NONE, true);
    BaseInputStream::DepthGuard guard(is);
    const uint64_t count = is.readCount();
    if (count == 0)
        return;
    if (is.readTypeByte() != (FT_STRING << 4 | FT_STRING))
        detail::fail("BaseInputStream::read map:type mismactch");
    for (uint64_t i = 0; i < count; ++i) {
        QString name = readName(is);
        const size_t size = is.readLength();
        const char *value = is.buffer()->current();
        is.buffer()->advance(size);
        // A repeated name finds the same entry, so its last value wins.
        Entry &e = entry(name);
        e.deferred.reset();
        if (views) {
            e.bytes.clear();
            e.view = value;
            e.viewSize = size;
        } else {
            e.bytes.assign(value, size);
            e.view = nullptr;
            e.viewSize = 0;
        }
    }
}

void MapField::write(const QString &name, const char *bytes, unsigned int length)
{
    BaseOutputStream &os = scratch();
    os.writeHead(0, FT_BYTES);
    os.writeBytesBody(bytes, length);
    store(name);
}

// Encoded at once, so later changes to record do not reach the map.
void MapField::write(const QString &name, const Message &record)
{
    scratch().writeStructField(0, record);
    store(name);
}

BaseOutputStream &MapField::scratch()
{
    BaseOutputStream &stream = threadScratch();
    resetStream(stream);
    return stream;
}

// Must follow scratch() on the same thread, with no other use of that stream between. The bytes
// are copied out, leaving the stream its capacity.
void MapField::store(const QString &name)
{
    const BaseBufferW *buffer = threadScratch().buffer();
    Entry &e = entry(name);
    e.bytes.assign(buffer->data(), buffer->size());
    // bytesOf looks at deferred and view before bytes, so a leftover of either would hide the new
    // value.
    e.view = nullptr;
    e.viewSize = 0;
    e.deferred.reset();
}

// For a waiting copy the result points into os and lasts only until os is next written or reset;
// otherwise os is untouched.
MapField::Bytes MapField::bytesOf(const Entry &entry, BaseOutputStream &os)
{
    if (entry.deferred) {
        resetStream(os);
        entry.deferred->writeTo(os);
        return { os.buffer()->data(), os.buffer()->size() };
    }
    if (entry.view)
        return { entry.view, entry.viewSize };
    return { entry.bytes.data(), entry.bytes.size() };
}

MapField::Bytes MapField::bytesOf(const QString &name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return { nullptr, 0 };
    return bytesOf(*it, threadEncoding());
}

void MapField::read(const QString &name, Message &record) const
{
    const Bytes bytes = bytesOf(name);
    // An absent name and an empty value look the same here, and both leave record as it was.
    if (bytes.size == 0)
        return;
    BaseBufferR window(bytes.data, bytes.size);
    BaseInputStream is(&window);
    is.readField(0, record, true);
}

bool MapField::holdsBytes(const QString &name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return false;
    // A value kept as a copy is a record or a container: never zero bytes.
    return it->deferred || (it->view ? it->viewSize : it->bytes.size()) > 0;
}

QMap<QString, std::string> MapField::values() const
{
    QMap<QString, std::string> copies;
    // A local stream leaves the per-thread one alone. Each value is copied into a string before
    // the next pass resets the stream.
    BaseOutputStream os;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        const Bytes bytes = bytesOf(*it, os);
        copies.insert(it.key(), std::string(bytes.data, bytes.size));
    }
    return copies;
}

} // namespace tars
