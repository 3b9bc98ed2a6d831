#pragma once

// Read-only values shared by nearly every file of the client. They are built during static
// initialisation and never change, so they may be read from any thread.
//
// The application GUID that requests carry as context "GUID" is a deployment setting, not a
// constant: see DeploymentSettings::appGuid().

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <string>

namespace Viroz {

// Client type of the message-push subscription.
inline const QString PUSH_CLIENT_TYPE = QStringLiteral("PC_Normal");

// Market index codes (DtSecCode: market, security type, exchange code).
inline const QString SZ_INDEX_399673 = QStringLiteral("0005399673");
inline const QString SZ_INDEX_399005 = QStringLiteral("0005399005"); // 中小板指
inline const QString SZ_INDEX_399006 = QStringLiteral("0005399006"); // 创业板指
inline const QString SZ_INDEX_399008 = QStringLiteral("0005399008");
inline const QString SZ_INDEX_399004 = QStringLiteral("0005399004");
inline const QString SZ_INDEX_399001 = QStringLiteral("0005399001"); // 深证成指
inline const QString SZ_INDEX_399106 = QStringLiteral("0005399106");
inline const QString SH_INDEX_000905 = QStringLiteral("0105000905"); // 中证500
inline const QString SH_INDEX_000009 = QStringLiteral("0105000009");
inline const QString SZ_INDEX_399300 = QStringLiteral("0005399300"); // 沪深300
inline const QString SH_INDEX_000300 = QStringLiteral("0105000300");
inline const QString SH_INDEX_000010 = QStringLiteral("0105000010");
inline const QString SZ_INDEX_399550 = QStringLiteral("0005399550");
inline const QString SH_INDEX_000001 = QStringLiteral("0105000001"); // 上证指数
inline const QString SH_INDEX_000016 = QStringLiteral("0105000016"); // 上证50
inline const QString SH_INDEX_000688 = QStringLiteral("0105000688");

// Codes for which the K-line panel offers its width-signal analysis. "0005399300" is left out on
// purpose.
inline const QStringList MAIN_INDEX_CODES = {
    SZ_INDEX_399673,
    SZ_INDEX_399006,
    SZ_INDEX_399005,
    SZ_INDEX_399008,
    SZ_INDEX_399004,
    SZ_INDEX_399001,
    SZ_INDEX_399106,
    SH_INDEX_000905,
    SH_INDEX_000009,
    SH_INDEX_000300,
    SH_INDEX_000010,
    SZ_INDEX_399550,
    SH_INDEX_000001,
    SH_INDEX_000016,
    SH_INDEX_000688,
};

// Object names under which pages find their buttons and lists again.
inline const QString STOCK_ZHUBAN_BUTTON = QStringLiteral("stockZhubanButton"); // 沪深A股
inline const QString STOCK_ZHUBAN_B_BUTTON = QStringLiteral("stockZhubanBButton"); // 沪深B股
inline const QString STOCK_HU_A_BUTTON = QStringLiteral("stockHuAButton"); // 沪A
inline const QString STOCK_HU_B_BUTTON = QStringLiteral("stockHuBButton"); // 沪B
inline const QString STOCK_SHEN_A_BUTTON = QStringLiteral("stockShenAButton"); // 深A
inline const QString STOCK_SHEN_B_BUTTON = QStringLiteral("stockShenBButton"); // 深B
inline const QString STOCK_ZXB_BUTTON = QStringLiteral("StockZXBButton"); // 中小板
inline const QString STOCK_CYB_BUTTON = QStringLiteral("stockCYBButton"); // 创业板
inline const QString STOCK_KCB_BUTTON = QStringLiteral("stockKCBButton"); // 科创板
inline const QString PLATE_ALL_BUTTON = QStringLiteral("plateAllButton");
inline const QString INDUSTRY_BTN = QStringLiteral("industryBtn"); // 行业板块
inline const QString CONCEPT_BTN = QStringLiteral("conceptBtn"); // 概念板块
inline const QString ZONE_BTN = QStringLiteral("zoneBtn"); // 地区板块
inline const QString HOT_SPOT_PLATE_LIST_VIEW = QStringLiteral("HotSpotPlateListView");
inline const QString HOT_SPOT_STOCK_LIST_VIEW = QStringLiteral("HotSpotStockListView");
inline const QString NEW_STOCK_ALL_BUTTON = QStringLiteral("NewStockAllButton"); // 全部股票
inline const QString NEW_STOCK_ZB_BUTTON = QStringLiteral("NewStockZBButton"); // 沪深主板
inline const QString NEW_STOCK_ZXB_BUTTON = QStringLiteral("NewStockZXBButton"); // 中小板
inline const QString NEW_STOCK_CYB_BUTTON = QStringLiteral("NewStockCYBButton"); // 创业板
inline const QString NEW_STOCK_KCB_BUTTON = QStringLiteral("NewStockKCBButton"); // 科创板
inline const QString INFO_INFO_BUTTON = QStringLiteral("InfoInfoButton"); // 资讯
inline const QString INFO_TRANSACTION_BUTTON = QStringLiteral("InfoTransactionButton"); // 异动
inline const QString INFO_WIZARD_BUTTON = QStringLiteral("InfoWizardButton"); // 短线精灵

// Program and schema versions, kept in the local database's version table.
inline const QString APP_VERSION = QStringLiteral("1.0.3");
inline const QString DB_VERSION = QStringLiteral("1.0.3");
inline const QString APP_UPDATE_DATE = QStringLiteral("2020.08.13");
inline const QString DB_UPDATE_DATE = QStringLiteral("2020.08.13");

// Trading-session times.
inline const QTime SESSION_TIME_0915
    = QTime::fromString(QStringLiteral("09:15"), QStringLiteral("hh:mm"));
inline const QTime SESSION_TIME_0925
    = QTime::fromString(QStringLiteral("09:25"), QStringLiteral("hh:mm"));
inline const QTime SESSION_TIME_0930
    = QTime::fromString(QStringLiteral("09:30"), QStringLiteral("hh:mm"));
inline const QTime SESSION_TIME_1130
    = QTime::fromString(QStringLiteral("11:30"), QStringLiteral("hh:mm"));
inline const QTime SESSION_TIME_1300
    = QTime::fromString(QStringLiteral("13:00"), QStringLiteral("hh:mm"));
inline const QTime SESSION_TIME_1500
    = QTime::fromString(QStringLiteral("15:00"), QStringLiteral("hh:mm"));
inline const QTime SESSION_TIME_1505
    = QTime::fromString(QStringLiteral("15:05"), QStringLiteral("hh:mm"));
inline const QTime SESSION_TIME_1530
    = QTime::fromString(QStringLiteral("15:30"), QStringLiteral("hh:mm"));

// Maxims of the message boxes, drawn by key 0 to 6.
inline const QMap<int, QString> MAXIMS = {
    { 0, QStringLiteral("不要把所有的鸡蛋放在同一个篮子里————投资谚语") },
    { 1, QStringLiteral("会买的是徒弟，会卖的是师傅，会空仓的是祖师爷————股市格言") },
    { 2, QStringLiteral("牛市不言顶，熊市不言底————股市格言") },
    { 3, QStringLiteral("截断亏损，让利润奔跑————交易格言") },
    { 4, QStringLiteral("别人贪婪时恐惧，别人恐惧时贪婪————投资格言") },
    { 5, QStringLiteral("看大势者赚大钱，看小势者赚小钱————股市谚语") },
    { 6, QStringLiteral("留得青山在，不怕没柴烧————股市谚语") },
};

// Font families. The PingFang texts end with a semicolon because they are spliced into style
// sheets; the skins use them verbatim as QFont families too.
inline const QString FONT_FAMILY_REGULAR = QStringLiteral("PingFangSC, PingFangSC-Regular;");
inline const QString FONT_FAMILY_MEDIUM = QStringLiteral("PingFangSC, PingFangSC-Medium;");
inline const QString FONT_FAMILY_DIGITS = QStringLiteral("DIN");

// Colours that stay the same whatever the skin.
inline const QString COLOR_RED = QStringLiteral("#ff5a52");
inline const QString COLOR_YELLOW = QStringLiteral("#e6c029");
inline const QString COLOR_GREEN = QStringLiteral("#53c22b");
inline const QString COLOR_TEXT = QStringLiteral("#d3d8df");
inline const QString COLOR_HEADER_BACKGROUND = QStringLiteral("#080b12");
inline const QString COLOR_INFO_BOX_BORDER = QStringLiteral("#323337");
inline const QString COLOR_PANE_LEGEND = QStringLiteral("#d3d8df");
inline const QString COLOR_HOVER_TEXT = QStringLiteral("#bbbec3");
inline const QString COLOR_CURSOR_LABEL = QStringLiteral("#2c5582");
inline const QString COLOR_NEAR_BLACK = QStringLiteral("#151515");
inline const QString COLOR_MA_1 = QStringLiteral("#dd3481");
inline const QString COLOR_MA_2 = QStringLiteral("#2cab6a");
inline const QString COLOR_MA_3 = QStringLiteral("#0096ff");
inline const QString COLOR_LABEL_TEXT = QStringLiteral("#bcbfc4");
inline const QString COLOR_DARK_RED = QStringLiteral("#571b1e");
inline const QString COLOR_DARK_GREEN = QStringLiteral("#1b3e1a");
inline const QString COLOR_POPUP_BACKGROUND = QStringLiteral("#252b33");
inline const QString COLOR_ROW_BACKGROUND = QStringLiteral("#181b1e");
inline const QString COLOR_LINE_1 = QStringLiteral("#ff8d1f");
inline const QString COLOR_LINE_2 = QStringLiteral("#0096ff");
inline const QString COLOR_LINE_3 = QStringLiteral("#0096ff");
inline const QString COLOR_LINE_4 = QStringLiteral("#dd3481");
inline const QString COLOR_LINE_5 = QStringLiteral("#07bed5");
inline const QString COLOR_LINE_6 = QStringLiteral("#ff8d1f");
inline const QString COLOR_LINE_7 = QStringLiteral("#b833a1");
inline const QString COLOR_LINE_8 = QStringLiteral("#1a93f4");
inline const QString COLOR_LINE_9 = QStringLiteral("#06cee6");
inline const QString COLOR_LINE_10 = QStringLiteral("#f58f26");
inline const QString COLOR_LINE_11 = QStringLiteral("#02e2f4");
inline const QString COLOR_LINE_12 = QStringLiteral("#dd3481");
inline const QString COLOR_PANEL_LINE = QStringLiteral("#2c3137");
inline const QString COLOR_BLACK = QStringLiteral("#000000");
inline const QString COLOR_BAND = QStringLiteral("#494118");
inline const QString COLOR_SLATE = QStringLiteral("#1e2328");
inline const QString COLOR_NEW_STOCK_BLUE = QStringLiteral("#3b98db");
inline const QString COLOR_GOLD = QStringLiteral("#d18f22");
inline const QString COLOR_ORANGE = QStringLiteral("#F5A623");
inline const QString COLOR_DEAL_GREEN = QStringLiteral("#2CAB6A");

// The standard Base64 alphabet (RFC 4648), indexed by the Base64 routines of the sign-in
// requests and the saved-login store.
inline const std::string BASE64_ALPHABET
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace Viroz
