#pragma once

// The numbers the detail page's panels test and request with: security types of
// SecCodeModel::type, and the K-line periods of the day, week and month bars.

namespace Viroz {

constexpr int kSecurityStock = 1;
constexpr int kSecurityBond = 2;
constexpr int kSecurityFund = 3;
constexpr int kSecurityIndex = 5;
constexpr int kSecurityStar = 7;
constexpr int kSecurityPlate = 20;

// A share of a company: the kinds whose panels show plates, news of their own and an industry.
constexpr bool isStockType(int type)
{
    return type == kSecurityStock || type == kSecurityStar;
}

constexpr int kDayPeriod = 4;
constexpr int kWeekPeriod = 5;
constexpr int kMonthPeriod = 6;

} // namespace Viroz
