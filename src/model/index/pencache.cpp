/*
 * Finds a colour's pen by linear search through two parallel arrays and sets it on the painter,
 * remembering its index to skip repeats.
 */
#include "model/index/pencache.h"

#include <QPainter>

namespace Viroz {

PenCache::PenCache(QPainter *painter)
    : m_painter(painter)
{ }

void PenCache::use(const QColor &color)
{
    if (m_current >= 0 && m_colors[m_current] == color)
        return;
    int found = -1;
    for (int i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i] == color) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        m_colors.append(color);
        // An invalid colour gets a black pen but is stored as given, so its next use finds it.
        m_pens.append(QPen(color.isValid() ? color : QColor(Qt::black)));
        found = int(m_colors.size()) - 1;
    }
    m_current = found;
    m_painter->setPen(m_pens[found]);
}

} // namespace Viroz
