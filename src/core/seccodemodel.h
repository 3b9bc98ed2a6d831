#pragma once

#include <QString>

namespace Viroz {

// Identity of a security, or of an indicator entry of the keyboard search.
class SecCodeModel
{
public:
    SecCodeModel() = default;
    SecCodeModel(const QString &code, int type, const QString &initials, const QString &pinyin,
        int entryGroup, const QString &displayName, int indicatorBit);

    QString code; // exchange code, or the indicator name of an indicator entry
    QString dtSecCode; // ten-character security code
    int market = 0; // SecurityMarket: 0 Shenzhen, 1 Shanghai
    int type = 0; // SecurityType; 100 for indicator entries
    QString initials; // pinyin initials
    QString pinyin;
    int entryGroup = 0;
    QString displayName;
    int indicatorBit = 0;
};

} // namespace Viroz
