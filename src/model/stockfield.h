#pragma once

namespace Viroz {

// Column field ids of the quote tables: a table model binds each column to one of them and
// answers by id, not by column position.
enum StockField {
    StockFieldNameAndCode = 1001,
    StockFieldName = 1002,
    StockFieldCode = 1003,
    StockFieldNetVolume = 1004,
    StockFieldNetMoney = 1005,
    StockFieldChange = 1006,
    StockFieldNow = 1007,
    StockFieldDay5Change = 1008,
    StockFieldDay10Change = 1009,
    StockFieldDay20Change = 1010,
    StockFieldVolume = 1011,
    StockFieldCurVolume = 1012,
    StockFieldAmount = 1013,
    StockFieldCircValue = 1014,
    StockFieldTotalValue = 1015,
    StockFieldAmountRatio = 1016,
    StockFieldShortTrend = 1017,
    StockFieldLongTrend = 1018,
    StockFieldChangeStrength = 1019,
    StockFieldSpeed = 1020,
    StockFieldLimitUpCount = 1021,
    StockFieldTurnover = 1022,
    StockFieldSignal = 1023,
    StockFieldChangeValue = 1024,
    StockFieldTurnoverZ = 1025,
    StockFieldVolumeRatio = 1026,
    StockFieldAmplitude = 1027,
    StockFieldCircValueZ = 1028,
    StockFieldSealAmount = 1029,
    StockFieldSealVolumeRatio = 1030,
    StockFieldSealRatio = 1031,
    StockFieldUnused1032 = 1032,
    StockFieldUnused1033 = 1033,
    StockFieldSpeed2 = 1034,
};

// The server sort field (SEC_QUOTE_PCSORT_FIELD) a quote list is requested with when the
// column of field is clicked; 14 (change) for ids outside 1002 to 1034.
int getPcSortFieldByStockField(int field);

} // namespace Viroz
