#pragma once

#include <QFont>
#include <QString>

namespace Viroz {

// The style sheets of the home page, its tiles and the watch list, built from the active skin's
// colours each time they are asked for, so that a sheet built after a skin switch takes the new
// colours.
namespace HomeStyles {

// A font of the given size in the points of the original's 72-dpi screens, that is in pixels,
// so that texts fit the pixel layout they were measured for; the default family when empty.
QFont font(int points, const QString &family = QString());

// Dashboard tiles.
QString titleBar();
QString selectedButton();
QString normalButton();
QString chart();
QString rankingTable();
QString rankingCombo();
QString plateHeader();
QString noticeBar();
QString newsList();
QString unusualList();
QString listScrollBar();

// Watch-list view.
QString watchListContainer();
QString watchListVerticalHeader();
QString watchListTable();
QString watchListVerticalScrollBar();
QString watchListHorizontalScrollBar();
QString groupBar();
QString groupScrollArea();
QString groupButton();
QString addGroupButton();
QString groupMenu();
// The dialog that asks for a group's name: white text, so a face in the skin's dark colours.
QString groupNameDialog();
QString rowSubmenu(int blanks);

// Watch-list page.
QString rightContainer();
QString chartBox(const QString &objectName, bool roundedBottom);

} // namespace HomeStyles
} // namespace Viroz
