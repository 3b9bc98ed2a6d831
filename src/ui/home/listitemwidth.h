#pragma once

#include <QAbstractItemView>
#include <QStyleOptionViewItem>

namespace Viroz {

// The width of a row of the home page's news-style lists: the list's viewport, so that a row
// never reaches under the scroll bar and the list never scrolls sideways; the option's width
// when there is no list.
inline int listItemWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

} // namespace Viroz
