#pragma once

#include "core/event.h"

#include <QString>

namespace Viroz {

// The watch list changed. The creator fills the texts its kind needs; an empty group id means
// the whole watch list.
class OptionalStockEvent : public Event
{
public:
    enum OptionalStockEnum {
        AddStock = 0,
        DeleteStock = 1,
        MoveToTop = 2,
        MoveToBottom = 3,
        AddGroup = 4,
        DeleteGroup = 5,
        RenameGroup = 6,
        Reloaded = 7,
    };

    explicit OptionalStockEvent(OptionalStockEnum kind);

    Event *clone() const override;

    OptionalStockEnum kind;
    QString groupId;
    QString groupName;
    QString secCode;
    QString secName;
    QString previousGroupName;
};

} // namespace Viroz
