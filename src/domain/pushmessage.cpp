#include "domain/pushmessage.h"

namespace Viroz {

void BusinessPushData::setData(const Quelt::protocol::Message &record)
{
    Quelt::protocol::BaseOutputStream os;
    record.write(os);
    vtData = QByteArray(os.buffer()->data(), int(os.buffer()->size()));
}

void BusinessPushData::readData(Quelt::protocol::Message &record) const
{
    // The stream borrows vtData, which outlives it here.
    Quelt::protocol::BaseInputStream is(vtData.constData(), size_t(vtData.size()));
    record.read(is);
}

} // namespace Viroz
