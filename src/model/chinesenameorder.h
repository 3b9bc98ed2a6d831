#pragma once

#include <QString>

namespace Viroz {

// The one order of security names of every name column: Chinese collation, names containing
// "ST" (special treatment) after all others.
namespace ChineseNameOrder {

// The collator's comparison of the two names' keys: negative, zero or positive.
int compare(const QString &a, const QString &b);
// a before b, equal names included.
bool ascending(const QString &a, const QString &b);
// The negation of ascending.
bool descending(const QString &a, const QString &b);
// Plain Chinese collation of two texts, without the "ST" rule.
int compareText(const QString &a, const QString &b);

} // namespace ChineseNameOrder
} // namespace Viroz
