#include "tars/mapfield.h"

namespace tars {

using namespace Quelt::protocol;

namespace {

size_t varintSize(uint64_t value)
{
    size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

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
    std::memcpy(out, bytes, n);
    return out + n;
}

BaseOutputStream &threadScratch()
{
    thread_local BaseOutputStream stream;
    return stream;
}

} // namespace

std::vector<char> MapField::encode(unsigned long &length) const
{
    std::vector<char> bytes(encodedSize());
    encodeInto(bytes.data());
    length = bytes.size();
    return bytes;
}

// Same bytes as writeMapField(0, m_values), written once into storage of the exact size.
size_t MapField::encodedSize() const
{
    size_t size = 1 + varintSize(size_t(m_values.size())) + (m_values.isEmpty() ? 0 : 1);
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        const size_t name = size_t(it.key().toUtf8().size());
        size += varintSize(name) + name + varintSize(it->size()) + it->size();
    }
    return size;
}

void MapField::encodeInto(char *out) const
{
    *out++ = char(FT_MAP);
    out = putVarint(out, size_t(m_values.size()));
    if (m_values.isEmpty())
        return;
    *out++ = char(FT_STRING << 4 | FT_STRING);
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        out = putBody(out, name.constData(), size_t(name.size()));
        out = putBody(out, it->data(), it->size());
    }
}

void MapField::decode(const char *bytes, size_t n)
{
    m_values.clear();
    BaseInputStream is(bytes, n);
    is.readField(0, m_values, true);
}

void MapField::write(const QString &name, const char *bytes, unsigned int length)
{
    BaseOutputStream &os = scratch();
    os.writeHead(0, FT_BYTES);
    os.writeBytesBody(bytes, length);
    store(name);
}

void MapField::write(const QString &name, const Message &record)
{
    scratch().writeStructField(0, record);
    store(name);
}

BaseOutputStream &MapField::scratch()
{
    BaseOutputStream &stream = threadScratch();
    stream.setLastTag(0);
    stream.buffer()->reset();
    return stream;
}

void MapField::read(const QString &name, Message &record) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd() || it->empty())
        return;
    BaseInputStream is(it->data(), it->size());
    is.readField(0, record, true);
}

void MapField::store(const QString &name)
{
    const BaseBufferW *buffer = threadScratch().buffer();
    m_values.insert(name, std::string(buffer->data(), buffer->size()));
}

} // namespace tars
