#pragma once

// Style sheets the discover pages share, built from the active skin when they are asked for.

#include <QString>

namespace Viroz {
namespace DiscoverStyles {

// The page, mode and set buttons: selected, or normal with a hover colour.
QString tabButton(bool selected);
// The connect tables: frame, selection, corner button and thin scroll bars.
QString connectTable();
// The connect tables' row header.
QString connectRowHeader();
// The calendar buttons of the connect pages.
QString calendarButton();

} // namespace DiscoverStyles
} // namespace Viroz
