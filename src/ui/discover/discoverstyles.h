#pragma once

// Style sheets the discover pages share, built from the active skin when they are asked for.

#include <QString>

class QPushButton;
class QWidget;

namespace Viroz {
namespace DiscoverStyles {

// The page, mode and set buttons: selected, or normal with a hover colour.
QString tabButton(bool selected);
// Gives button the tab sheet and remembers that it is a tab, so that a skin switch restyles it.
void styleTab(QPushButton *button, bool selected);
// Gives every tab under root (styled by styleTab) the sheet of the skin now in use.
void restyleTabs(QWidget *root);
// The connect tables: frame, selection, corner button and thin scroll bars.
QString connectTable();
// The connect tables' row header.
QString connectRowHeader();
// The date texts of the calendar buttons and of the servers' date lists.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// The date button of a connect page that opens its calendar: the date, then the calendar icon.
QPushButton *calendarButton(QWidget *parent, const QString &date);

} // namespace DiscoverStyles
} // namespace Viroz
