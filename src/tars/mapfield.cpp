#include "tars/mapfield.h"

namespace tars {

using namespace Quelt::protocol;

std::vector<char> MapField::encode(unsigned long &length) const
{
    BaseOutputStream os;
    os.writeMapField(0, m_values);
    const BaseBufferW *buffer = os.buffer();
    length = buffer->size();
    return std::vector<char>(buffer->data(), buffer->data() + buffer->size());
}

void MapField::decode(const std::vector<char> &bytes)
{
    m_values.clear();
    BaseInputStream is(bytes.data(), bytes.size());
    is.readField(0, m_values, true);
}

void MapField::write(const QString &name, const char *bytes, unsigned int length)
{
    m_scratch.setLastTag(0);
    m_scratch.buffer()->reset();
    m_scratch.writeHead(0, FT_BYTES);
    m_scratch.writeBytesBody(bytes, length);
    store(name);
}

void MapField::write(const QString &name, const Message &record)
{
    m_scratch.setLastTag(0);
    m_scratch.buffer()->reset();
    m_scratch.writeStructField(0, record);
    store(name);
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
    const BaseBufferW *buffer = m_scratch.buffer();
    m_values.insert(name, std::string(buffer->data(), buffer->size()));
}

} // namespace tars
