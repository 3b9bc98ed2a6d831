#pragma once

// The three numbers of a ranked quote request: the sort field, which is also the field id of a
// quote-table column, the direction and the board set.

namespace Viroz {

// Every value but SortFieldNone, SortFieldNameAndCode and SortFieldCurVolume is a field the
// server sorts by.
enum SEC_QUOTE_PCSORT_FIELD : int {
    SortFieldNone = -1, // also the row-number column
    SortFieldCode = 0,
    SortFieldName = 1,
    SortFieldPrice = 5,
    SortFieldCircValue = 6,
    SortFieldChange = 7,
    SortFieldSpeed = 9,
    SortFieldVolumeRatio = 12,
    SortFieldAmplitude = 13,
    SortFieldChangePercent = 14, // the default
    SortFieldOrderRatio = 15,
    SortFieldDay5Change = 16,
    SortFieldDay10Change = 17,
    SortFieldDay20Change = 18,
    SortFieldTotalValue = 20,
    SortFieldVolume = 21,
    SortFieldAmount = 22,
    SortFieldAmountRatio = 23,
    SortFieldDistribution = 25,
    SortFieldTurnover = 36,
    SortFieldNetAmount = 39,
    SortFieldNetVolume = 42,
    SortFieldSealAmount = 44,
    SortFieldSealTradeRatio = 45,
    SortFieldSealRatio = 46,
    SortFieldCircValueZ = 47,
    SortFieldTurnoverZ = 48,
    SortFieldLimitUpCount = 49,
    SortFieldShortTrend = 56,
    SortFieldLongTrend = 57,
    SortFieldNameAndCode = 1000, // a table column only, never sent
    SortFieldCurVolume = 1001, // a table column only, never sortable
};

enum SEC_QUOTE_PCSORT_DIRECTION : int {
    SortDescending = 0,
    SortAscending = 1,
};

enum SEC_QUOTE_PCSORT_SET : int {
    SortSetHushenA = 1, // Shanghai and Shenzhen A shares
    SortSetShanghaiA = 2,
    SortSetShenzhenA = 3,
    SortSetChiNext = 4,
    SortSetSme = 5,
    SortSetStar = 6,
    SortSetHushenB = 8,
    SortSetShanghaiB = 9,
    SortSetShenzhenB = 10,
    SortSetAllPlates = 100,
    SortSetIndustryPlates = 101,
    SortSetConceptPlates = 102,
    SortSetRegionPlates = 103,
};

} // namespace Viroz
