/*
 * Compares names through one shared collator, applying the "ST" rule by changing the key, not the
 * comparison.
 */
#include "model/chinesenameorder.h"

#include <QCollator>
#include <QLocale>

namespace Viroz {
namespace ChineseNameOrder {

namespace {

const QCollator &collator()
{
    static const QCollator chinese(QLocale(QLocale::Chinese, QLocale::AnyCountry));
    return chinese;
}

QString key(const QString &name)
{
    // Case-sensitive and anywhere in the name: "*STA" becomes "ZZZ*STA", "sta" stays.
    if (name.contains(QLatin1String("ST")))
        return QLatin1String("ZZZ") + name;
    return name;
}

} // namespace

int compare(const QString &a, const QString &b)
{
    return collator().compare(key(a), key(b));
}

int compareText(const QString &a, const QString &b)
{
    return collator().compare(a, b);
}

bool ascending(const QString &a, const QString &b)
{
    // True for equal names both ways round, so unfit for std::sort.
    return compare(a, b) <= 0;
}

bool descending(const QString &a, const QString &b)
{
    return !ascending(a, b);
}

} // namespace ChineseNameOrder
} // namespace Viroz
