/*
 * Keeps the client's session-wide state in one long-lived object: the local database, the device
 * key, the server addresses, the skin and the per-user settings. The constructor opens the
 * database and hooks the object up to its sources of data and key events; later calls build a
 * short-lived store on localDatabase, read or write one kind of row and go. Per-user calls take
 * the user id from account and return early while that is null. Setting rows are mirrored in
 * userSettingsCache, which changes only after the database has answered. Skins and server
 * addresses are plain fields, filled in one go by applySkin() and setEnvVariable() and then read
 * directly.
 */
#include "cache/cachemanager.h"

#include "cache/account.h"
#include "cache/recentstockstore.h"
#include "cache/savedloginstore.h"
#include "cache/usersettingstore.h"
#include "core/constants.h"
#include "core/deploymentsettings.h"
#include "core/eventmanager.h"
#include "core/globalapplication.h"
#include "core/notificationmanager.h"
#include "core/uplimitevent.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

namespace Viroz {

namespace {

// Read once, by the constructor, so a provider stored after the first instance() call is not
// asked; from then on connectSourceManager() has to be called directly.
std::atomic<CacheManager::SourceManagerProvider> s_sourceManagerProvider { nullptr };

// Window id of an object that asks for data: ten random decimal digits, units first.
quint64 randomWindowId()
{
    // Digits 3, 0, 7 drawn first build 3 + 0 * 10 + 7 * 100 = 703. The last digits drawn may be 0,
    // so the printed number can be shorter than ten digits, and the largest, 9999999999, needs
    // more than 32 bits.
    quint64 id = 0;
    quint64 weight = 1;
    for (int i = 0; i < 10; ++i) {
        id += QRandomGenerator::global()->bounded(10) * weight;
        weight *= 10;
    }
    return id;
}

// Security type of the indicator entries of the keyboard search.
const int indicatorSecurityType = 100;

QString setting(const char *key)
{
    return DeploymentSettings::value(QLatin1String(key)).toString();
}

// Text that is not a number gives 0 without any error, so a mistyped port shows up only when a
// connection is tried.
int port(const char *key)
{
    return DeploymentSettings::value(QLatin1String(key)).toInt();
}

// Colour fields in declaration order.
using SkinColours = std::array<const char *, 33>;

// Values are matched to fields by position alone: the entry at index 16 becomes backgroundColor
// because that field stands at index 16 of kSkinFields. A new colour has to go to the same place
// in both skins and in kSkinFields. The entry for selectionColor is in rgba() form, which style
// sheets accept but QColor's named-colour parsing does not.
const SkinColours &darkSkin()
{
    static const SkinColours colours = { "#d1252d", "#2cab6a", "#1a1a24", "#d1d034", "#0096ff",
        "#00c2cb", "#fa2933", "#54ffff", "#ff4c4c", "#2052ea", "#ff3232", "#229d22", "#d559f2",
        "#fa2933", "#718096", "#14d270", "#080B12", "#191e25", "#123455", "#1f1f2a", "#4a515b",
        "rgba(0,150,255,0.15)", "#c000c0", "#f5a623", "#dd3481", "#188be6", "#252b33", "#262933",
        "#d3d8df", "#0096ff", "#353d47", "#e6e6e6", "#191e25" };
    return colours;
}

const SkinColours &classicSkin()
{
    static const SkinColours colours = { "#ff3232", "#00e600", "#b00000", "#ffff00", "#fafafa",
        "#54ffff", "#f0f888", "#c0c000", "#ff4c4c", "#2052ea", "#ff3232", "#229d22", "#d559f2",
        "#fa2933", "#718096", "#14d270", "#000000", "#b00000", "#b00000", "#000000", "#424242",
        "#400080", "#c000c0", "#f5a623", "#dd3481", "#188be6", "#252b33", "#262933", "#d3d8df",
        "#0096ff", "#353d47", "#e6e6e6", "#191e25" };
    return colours;
}

// The colour fields in the order of the skins' tables.
QString CacheManager::*const kSkinFields[] = { &CacheManager::upColor, &CacheManager::downColor,
    &CacheManager::chartLineColor, &CacheManager::indicatorLineColor, &CacheManager::accentColor,
    &CacheManager::fallCandleColor, &CacheManager::modeButtonColor, &CacheManager::indexDetailColor,
    &CacheManager::trendSignalRedColor, &CacheManager::trendSignalBlueColor,
    &CacheManager::inflowColor, &CacheManager::outflowColor, &CacheManager::bankerCandleColor1,
    &CacheManager::bankerCandleColor2, &CacheManager::bankerCandleColor3,
    &CacheManager::bankerCandleColor4, &CacheManager::backgroundColor, &CacheManager::borderColor,
    &CacheManager::selectedButtonColor, &CacheManager::buttonColor, &CacheManager::hoverButtonColor,
    &CacheManager::selectionColor, &CacheManager::magentaTextColor, &CacheManager::orangeTextColor,
    &CacheManager::marginLineColor, &CacheManager::comboAccentColor,
    &CacheManager::panelHeaderColor, &CacheManager::tableHeaderColor, &CacheManager::plainTextColor,
    &CacheManager::menuHighlightColor, &CacheManager::indexBarColor,
    &CacheManager::menuBackgroundColor, &CacheManager::listBorderColor };
// Catches a field added without widening SkinColours. It sees neither the order nor a skin that
// lists fewer than 33 values: the missing ones at the end would compile as null pointers.
static_assert(
    std::size(kSkinFields) == std::tuple_size<SkinColours>::value, "one value per colour field");

} // namespace

CacheManager *CacheManager::instance()
{
    // Created once, on first use, thread-safely; never destroyed.
    static CacheManager *const manager = new CacheManager;
    return manager;
}

void CacheManager::setSourceManagerProvider(SourceManagerProvider provider)
{
    s_sourceManagerProvider.store(provider);
}

CacheManager::CacheManager()
    : QObject(nullptr)
    , startTime(QDateTime::currentSecsSinceEpoch())
{
    // Comes before the source manager is connected, so the device key and the database handle are
    // in place when the first data arrives.
    openDatabase();

    // Without a provider the request hub calls connectSourceManager() once it exists.
    if (SourceManagerProvider provider = s_sourceManagerProvider.load())
        connectSourceManager(provider());

    EventManager::instance()->regist(this, Event::SavePortfolio);
    setObjectName(QString::number(randomWindowId()));
    installEventFilter(this);

    // Charts read the modifiers here (the wheel zooms only with Control alone).
    if (const auto *app = qobject_cast<GlobalApplication *>(QCoreApplication::instance()))
        keyModifiers = int(app->keyModifiers());
    // The lambda captures nothing and looks the object up when it is called. It must not run
    // before this constructor returns, since entering instance() again while its static is being
    // initialised is undefined behaviour.
    GlobalApplication::setKeyModifiersHook(
        [](int modifiers) { CacheManager::instance()->keyModifiers = modifiers; });

    _loadKeyboardData();
}

// The object behind instance() never gets here; this only balances the regist() call of the
// constructor for an instance destroyed in some other way.
CacheManager::~CacheManager()
{
    EventManager::instance()->unregist(this, Event::SavePortfolio);
}

// Both the constructor and the request hub may call this for the same object: Qt::UniqueConnection
// refuses the second connection, so data is not delivered twice. The object is known only as a
// QObject, hence the signal and slot names in text, which Qt checks at run time and not when
// compiling.
void CacheManager::connectSourceManager(QObject *sourceManager)
{
    if (!sourceManager)
        return;
    connect(sourceManager, SIGNAL(onSourceReceiveData(ulong, QString)), this,
        SLOT(getSourceData(ulong, QString)), Qt::UniqueConnection);
    // A request on its way when the connection dropped is never answered.
    if (sourceManager->metaObject()->indexOfSignal("sourceConnected()") >= 0)
        connect(sourceManager, SIGNAL(sourceConnected()), this, SLOT(watchListConnectionUp()),
            Qt::UniqueConnection);
}

// May be called again after a failure. A key from the database replaces whatever was there, while
// a failed attempt keeps the key already in use, so the key does not change from one failed
// attempt to the next.
bool CacheManager::openDatabase()
{
    const bool opened = localDatabase.openDatabase();
    db = localDatabase.handle();
    QByteArray key = localDatabase.deviceKey();
    QMutexLocker locker(&m_deviceKeyMutex);
    if (!key.isEmpty()) {
        m_deviceKey = key;
    } else if (m_deviceKey.isEmpty()) {
        // Without a database the GUID lasts this run only, but still nobody else can work it
        // out.
        quint32 words[8];
        // Eight 32-bit words are 32 random bytes, or 64 characters once written as hex. system()
        // draws them from the operating system's generator instead of the seeded global() one.
        QRandomGenerator::system()->fillRange(words);
        m_deviceKey = QByteArray(reinterpret_cast<const char *>(words), int(sizeof words)).toHex();
    }
    return opened;
}

QByteArray CacheManager::deviceKey() const
{
    // The lock covers the copy being returned, so a caller on another thread gets the old key or
    // the new one, never one in the middle of being replaced.
    QMutexLocker locker(&m_deviceKeyMutex);
    return m_deviceKey;
}

// Saves the current skin under the account's phone number. False before sign-in and after the
// session has ended: the skin then stays applied for this run but is not stored.
bool CacheManager::updateUserDefault()
{
    if (!account || sessionEnded)
        return false;
    return SavedLoginStore(localDatabase, des).setSkin(account->sPhoneNum, skinId);
}

bool CacheManager::updateUserInfo(const QString &accountName, const QString &password,
    bool remember, const QString &refreshToken, int autoLoginType)
{
    LoginModel login;
    login.accountName = accountName;
    login.password = password;
    login.refreshToken = refreshToken;
    login.remember = remember;
    login.autoLoginType = autoLoginType;
    return updateUserInfo(&login);
}

bool CacheManager::updateUserInfo(const LoginModel *login)
{
    if (!login)
        return false;
    // Saved logins are stamped in milliseconds, unlike the recent stocks below, which are stamped
    // in seconds.
    return SavedLoginStore(localDatabase, des).save(*login, QDateTime::currentMSecsSinceEpoch());
}

// The caller owns the returned copy and must delete it; null means that no login is saved under
// this name.
LoginModel *CacheManager::getUserInfo(const QString &accountName)
{
    const std::optional<LoginModel> login = SavedLoginStore(localDatabase, des).load(accountName);
    return login ? new LoginModel(*login) : nullptr;
}

// Has a side effect: a saved skin becomes skinId at once, while the colour fields keep their old
// values until a style is applied. An empty name returns the current skin, and a name without a
// saved one returns 0 and leaves skinId alone.
int CacheManager::getUserSkin(const QString &accountName)
{
    if (accountName.isEmpty())
        return skinId;
    const std::optional<int> skin = SavedLoginStore(localDatabase, des).skin(accountName);
    if (!skin)
        return 0;
    skinId = *skin;
    return skinId;
}

void CacheManager::applySavedSkin(const QString &accountName)
{
    // Only 2 selects the classic skin; 1, and the 0 of an account with nothing saved, both end in
    // the dark one. Either setter also writes the choice back for the signed-in account.
    if (getUserSkin(accountName) == 2)
        setClassicStyle();
    else
        setDeepStyle();
}

void CacheManager::initUserSetting()
{
    if (!account)
        return;
    const int uid = account->iAccountId;
    UserSettingStore store(localDatabase);
    // Drops the rows of an account signed in earlier, and also the empty records
    // getUserSettingFromCache() leaves behind. Those would pass the contains() test below and keep
    // the default rows from being created.
    userSettingsCache.clear();
    for (const e_UserSettings &setting : store.rows(uid))
        userSettingsCache.insert(setting.settingType, setting);

    for (const int type : { ListUplimitSetting, QuoteUplimitSetting }) {
        if (userSettingsCache.contains(type))
            continue;
        e_UserSettings setting;
        setting.uid = uid;
        setting.settingType = type;
        setting.paramName = QStringLiteral("涨跌停");
        setting.paramValue = QStringLiteral("1");
        setting.defaultValue = QStringLiteral("1");
        // A default enters the cache only once its row exists, because setUserSetting() updates
        // rows and does not insert them. A user with only the ListUplimitSetting row gets just the
        // QuoteUplimitSetting one added.
        if (store.insert(setting))
            userSettingsCache.insert(type, setting);
    }
}

e_UserSettings CacheManager::getUserSettingFromCache(E_USER_SET_TYPE type)
{
    // A type without an entry keeps the empty record until the next load or save.
    return userSettingsCache[type];
}

// Asks the database and refreshes the cache on the way, unlike getUserSettingFromCache(). When no
// row is found the cache stays as it was; when nobody is signed in the record comes back without
// user id or type.
e_UserSettings CacheManager::getUserSetting(E_USER_SET_TYPE type)
{
    e_UserSettings setting;
    if (!account)
        return setting;
    setting.uid = account->iAccountId;
    setting.settingType = type;
    if (UserSettingStore(localDatabase).row(setting.uid, type, &setting))
        userSettingsCache.insert(type, setting);
    return setting;
}

// The row is written for the user id inside setting, not for the current account, so the caller
// has to fill in uid; a record from getUserSetting() already carries it.
bool CacheManager::setUserSetting(e_UserSettings setting)
{
    if (!UserSettingStore(localDatabase).update(setting))
        return false;
    userSettingsCache.insert(setting.settingType, setting);
    if (setting.settingType == ListUplimitSetting || setting.settingType == QuoteUplimitSetting) {
        auto *event = new UplimitEvent;
        // "1" switches the limit display on and "0" off; text that is not a decimal number parses
        // as 0 and so counts as off. The cache is updated before the event is posted, so a
        // receiver that reads it finds the new value.
        event->enabled = setting.paramValue.toInt(nullptr, 10) != 0;
        event->settingType = setting.settingType;
        EventManager::instance()->post(event);
    }
    return true;
}

// Reads the rows afresh instead of using the cache, and hands them out without the user id.
// addUserSetting() takes the same model and supplies the id of the current account itself.
QList<userSettingParamModel> CacheManager::getUserSettingParams()
{
    QList<userSettingParamModel> params;
    if (!account)
        return params;
    for (const e_UserSettings &setting :
        UserSettingStore(localDatabase).rows(account->iAccountId)) {
        userSettingParamModel param;
        param.settingType = setting.settingType;
        param.lineType = setting.lineType;
        param.paramName = setting.paramName;
        param.paramValue = setting.paramValue;
        param.defaultValue = setting.defaultValue;
        param.remark = setting.remark;
        params.append(param);
    }
    return params;
}

bool CacheManager::addUserSetting(userSettingParamModel param)
{
    // Only the database row changes here. userSettingsCache takes it over at the next
    // getUserSetting() for that type or the next initUserSetting().
    if (!account || !UserSettingStore(localDatabase).addOrReplace(account->iAccountId, param))
        return false;
    notificationmanager::instance()->noticeChanged(UserSettingSaved);
    return true;
}

bool CacheManager::updateRecentStockList(const QString &code)
{
    if (!account)
        return false;
    return RecentStockStore(localDatabase)
        .record(account->iAccountId, code, QDateTime::currentSecsSinceEpoch());
}

QStringList CacheManager::getRecentStockList()
{
    if (!account)
        return QStringList();
    return RecentStockStore(localDatabase).codes(account->iAccountId);
}

// The production scheme is joined directly to the host, so the configured value must already end
// in its colon and slashes. The test address always uses plain http and names its port. Any other
// flag gives an empty string.
QString CacheManager::webBaseUrlOf(int envFlag)
{
    if (envFlag == 0)
        return setting("production/webScheme") + setting("production/webHost") + QLatin1Char('/');
    if (envFlag != 1)
        return QString();
    return QStringLiteral("http://") + setting("test/serverHost") + QLatin1Char(':')
        + QString::number(port("test/webPort")) + QLatin1Char('/');
}

// Has to be called again whenever envFlag changes, since the fields are copies and do not follow
// it. With a flag other than 0 or 1 only shortLinkPrefix is set; hosts, ports, client credentials
// and the public key keep their earlier values.
void CacheManager::setEnvVariable()
{
    shortLinkPrefix = QStringLiteral("https://") + setting("qrLogin/shortLinkHost")
        + QStringLiteral("/e9TD?s=C&t=");

    if (envFlag == 0) {
        webBaseUrl = webBaseUrlOf(envFlag);
        sourceHost = setting("production/marketHost");
        sourcePort = port("production/sourcePort");
        // Source and quote connections share one host in both environments and differ only in
        // port; the same holds for subscriptions and message push.
        quoteHost = sourceHost;
        quotePort = port("production/quotePort");
        subscribeHost = setting("production/pushHost");
        subscribePort = port("production/subscribePort");
        msgPushHost = subscribeHost;
        msgPushPort = port("production/msgPushPort");
        apiScheme = setting("production/apiScheme");
        briefApiScheme = setting("production/briefApiScheme");
        accountApiHost = setting("production/accountApiHost");
        infoApiHost = setting("production/infoApiHost");
        logApiHost = setting("production/logApiHost");
    } else if (envFlag == 1) {
        sourceHost = setting("test/serverHost");
        sourcePort = port("test/sourcePort");
        webBaseUrl = webBaseUrlOf(envFlag);
        quoteHost = sourceHost;
        quotePort = port("test/quotePort");
        subscribeHost = setting("test/pushHost");
        subscribePort = port("test/subscribePort");
        msgPushHost = subscribeHost;
        msgPushPort = port("test/msgPushPort");
        apiScheme = setting("test/apiScheme");
        briefApiScheme = setting("test/briefApiScheme");
        accountApiHost = setting("test/apiHost");
        // The test environment has a single API host, so the account, info and log addresses all
        // point to it, where production configures three.
        infoApiHost = accountApiHost;
        logApiHost = accountApiHost;
    } else {
        return;
    }

    clientId = setting("oauth/clientId");
    clientSecret = setting("oauth/clientSecret");
    rsaPublicKey = setting("crypto/rsaPublicKey").toStdString();
}

// The result tells whether the choice was stored, not whether the skin was applied: the colours
// change in either case, and false is normal before sign-in.
bool CacheManager::setDeepStyle()
{
    applySkin(1, darkSkin());
    return updateUserDefault();
}

bool CacheManager::setClassicStyle()
{
    applySkin(2, classicSkin());
    return updateUserDefault();
}

// Looks a colour up in either skin without touching the current one. For backgroundColor the
// search stops at index 16, which gives "#080B12" for id 1 and "#000000" for id 2. An unknown id,
// or a field outside kSkinFields, gives an empty string.
QString CacheManager::skinColour(int id, QString CacheManager::*field)
{
    const auto at = std::find(std::cbegin(kSkinFields), std::cend(kSkinFields), field);
    if (at == std::cend(kSkinFields) || (id != 1 && id != 2))
        return QString();
    const SkinColours &colours = id == 1 ? darkSkin() : classicSkin();
    return QLatin1String(colours[std::size_t(at - std::cbegin(kSkinFields))]);
}

// Only fills in fields and emits nothing, so widgets already drawn keep their old colours until
// they read these again. The fonts are the same for both skins.
void CacheManager::applySkin(int id, const std::array<const char *, 33> &colours)
{
    skinId = id;
    for (std::size_t i = 0; i < std::size(kSkinFields); ++i)
        this->*kSkinFields[i] = QLatin1String(colours[i]);
    digitFont.setFamily(FONT_FAMILY_DIGITS);
    textFont.setFamily(FONT_FAMILY_REGULAR);
}

// Appends without clearing, so a second call would list every indicator twice; the constructor
// makes the only call in this file.
void CacheManager::_loadKeyboardData()
{
    struct Entry
    {
        const char *code;
        const char *initials;
        const char *pinyin;
        const char *displayName;
        int chartKind;
        // A power of two that is unique only within one chart kind: VOL and VOLFS both have 1.
        // Code that tells entries apart needs chartKind as well, all the more because 游资动向 appears
        // under both kinds with the same code, as 1 << 18 for kind 4 and 128 for kind 7.
        int bit;
    };
    // Chart kind 4 is the K-line chart, 7 the intraday chart.
    static const Entry entries[] = {
        { "VOL", "CJL", "CHENGJIAOLIANG", "成交量(系统)", 4, 1 },
        { "MA", "JX", "JUNXIAN", "均线(系统)", 4, 2 },
        { "成交额", "CJE", "CHENGJIAOE", "成交额(系统)", 4, 4 },
        { "MACD", "ZSPHYTPJX", "ZHISHUPINGHUAYITONGPINGJUNXIAN", "指数平滑异同平均线(系统)", 4, 8 },
        { "KDJ", "SJZB", "SUIJIZHIBIAO", "随机指标(系统)", 4, 16 },
        { "RSI", "XDQRZB", "XIANGDUIQIANGRUOZHIBIAO", "相对强弱指标(系统)", 4, 32 },
        { "BOLL", "BLD", "BULINDAI", "布林带(系统)", 4, 64 },
        { "WR", "WLZB", "WEILIANZHIBIAO", "威廉指标(系统)", 4, 128 },
        { "DMI", "QSZB", "QUSHIZHIBIAO", "趋势指标(标准)(系统)", 4, 256 },
        { "BIAS", "GLL", "GUAILILV", "乖离率(系统)", 4, 512 },
        { "资金抄底", "ZJCD", "ZIJINCHAODI", "资金抄底(系统)", 4, 1024 },
        { "游资动向", "YZDX", "YOUZIDONGXIANG", "游资动向(系统)", 4, 1 << 18 },
        { "VOLFS", "FSCJL", "FENSHICHENGJIAOLIANG", "分时成交量(系统)", 7, 1 },
        { "MACDFS", "ZSPHYTPJXFS", "ZHISHUPINGHUAYITONGPINGJUNXIANFENSHI",
            "指数平滑异同平均线分时(系统)", 7, 2 },
        { "KDJFS", "SJZBFS", "SUIJIZHIBIAOFENSHI", "随机指标分时(系统)", 7, 4 },
        { "RSIFS", "XDQRZBFS", "XIANGDUIQIANGRUOZHIBIAOFENSHI", "相对强弱指标分时(系统)", 7, 8 },
        { "BOLLFS", "BLDFS", "BULINDAIFS", "布林带分时(系统)", 7, 16 },
        { "OBVFS", "NLCFS", "NENGLIANGCHAOFENSHI", "能量潮分时(系统)", 7, 32 },
        { "量比", "LB", "LIANGBI", "量比指标分时(系统)", 7, 64 },
        { "游资动向", "YZDX", "YOUZIDONGXIANG", "游资动向分时(系统)", 7, 128 },
    };
    for (const Entry &entry : entries) {
        // Codes and display names may hold Chinese text and are decoded as UTF-8; the initials and
        // pinyin are plain ASCII, for which Latin-1 is enough.
        keyboardEntries.append(SecCodeModel(QString::fromUtf8(entry.code), indicatorSecurityType,
            QString::fromLatin1(entry.initials), QString::fromLatin1(entry.pinyin), entry.chartKind,
            QString::fromUtf8(entry.displayName), entry.bit));
    }
}

} // namespace Viroz

#include "moc_cachemanager.cpp"
