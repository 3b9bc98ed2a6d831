#pragma once

#include "cache/localdatabase.h"
#include "cache/loginmodel.h"
#include "cache/usersettingparammodel.h"
#include "cache/usersettings.h"
#include "core/des.h"
#include "core/seccodemodel.h"
#include "domain/portfolio.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <array>
#include <string>

struct sqlite3;
class QTimer;

namespace Viroz {

class Account;
class AccountTicket;
class OptionalStockEvent;
class PortfolioTransport;

// The process-wide store of the client: endpoints, the signed-in account and its tokens, skin,
// keyboard state, the local database and the cached watch list. Every subsystem reads and writes
// the public fields directly.
//
// Lives on the GUI thread; only the endpoint fields are read from the connection threads, and
// they are written only before the connections start.
class CacheManager : public QObject
{
    Q_OBJECT

public:
    static CacheManager *instance();

    // The request hub installs this before the first instance() call; the constructor uses it to
    // reach the source manager (an object with the signal onSourceReceiveData(ulong, QString)).
    using SourceManagerProvider = QObject *(*)();
    static void setSourceManagerProvider(SourceManagerProvider provider);
    // Feeds the source manager's reply notifications into getSourceData. Safe to call more than
    // once; for a source manager created after the cache manager.
    void connectSourceManager(QObject *sourceManager);

    // Fills the endpoint fields for envFlag (0 production, 1 test) from the deployment settings.
    void setEnvVariable();
    // The web base address of environment envFlag (0 production, 1 test) as the deployment
    // settings give it; empty for any other flag.
    static QString webBaseUrlOf(int envFlag);

    // This user's own random value that the device GUID mixes in (LocalDatabase::deviceKey());
    // without a database one drawn for this run. Any thread.
    QByteArray deviceKey() const;

    // Apply the dark (1) or classic (2) skin and store the choice for the signed-in account.
    bool setDeepStyle();
    bool setClassicStyle();
    // The colour field takes in skin id (1 dark, 2 classic), whichever skin is in use: for style
    // sheets that hold every skin's rules at once. Empty for another id or a field of no skin.
    static QString skinColour(int id, QString CacheManager::*field);

    // Writes skinId into the signed-in account's saved login; false without a signed-in account
    // (none yet, or the session has ended).
    bool updateUserDefault();

    // Saved sign-ins of this computer. The password is kept only when remember is set.
    bool updateUserInfo(const QString &accountName, const QString &password, bool remember,
        const QString &refreshToken, int autoLoginType);
    bool updateUserInfo(const LoginModel *login);
    // The saved sign-in of accountName, or the most recently saved one when accountName is
    // empty; null when there is none. The caller deletes it.
    LoginModel *getUserInfo(const QString &accountName);
    // The skin saved for accountName, which also becomes skinId; 0 when the account has no
    // saved sign-in. An empty accountName gives skinId.
    int getUserSkin(const QString &accountName);
    // Applies the skin saved for accountName: the classic one where it was saved, else the dark
    // one.
    void applySavedSkin(const QString &accountName);

    // The signed-in user's display settings. initUserSetting() loads them at sign-in and adds
    // the defaults of the limit-up/down settings.
    void initUserSetting();
    e_UserSettings getUserSettingFromCache(E_USER_SET_TYPE type);
    e_UserSettings getUserSetting(E_USER_SET_TYPE type);
    // Stores setting, updates the cache and, for the limit-up/down settings, posts
    // UplimitEvent. A setting that cannot be stored changes nothing and gives false.
    bool setUserSetting(e_UserSettings setting);
    QList<userSettingParamModel> getUserSettingParams();
    // Adds or replaces the row of the setting type and line type, then raises the notice
    // UserSettingSaved.
    bool addUserSetting(userSettingParamModel param);

    // The securities the signed-in user opened last, most recent first.
    bool updateRecentStockList(const QString &code);
    QStringList getRecentStockList();

    // The signed-in user's watch list. The request hub installs the transport that reaches the
    // portfolio service; without one nothing is sent.
    static void setPortfolioTransport(PortfolioTransport *transport);
    // Applies one edit (takes the event); after a successful edit the list is reloaded, uploaded
    // and the event posted (as kind Reloaded, except for group additions and renames).
    bool operateSelfStock(OptionalStockEvent *event);
    // group is a group id, or "自选" for the whole list; both read the cached list.
    bool isExist(const QString &group, const QString &code) const;
    // Adding codes to group would pass 200 securities.
    bool isBeyondMax(const QString &group, const QStringList &codes) const;
    ProSecInfoList getMyStockInfo() const;
    // At sign-in: loads the stored list and version and asks the server for its list.
    void getOptionalStockData();
    // Asks the server for its version alone, which is then adopted without its list.
    void _refreshOptionalStockVersion();
    // Asks the server for its list; edits made until it answers are held back.
    void _queryPortfolio();
    // A download that failed is asked for again after firstMsec, then after twice as long each
    // time, up to longestMsec; and at once whenever the source connection comes back.
    static void setWatchListRetryIntervals(int firstMsec, int longestMsec);

    bool eventFilter(QObject *watched, QEvent *event) override;

    Account *account = nullptr;
    AccountTicket *accountTicket = nullptr;
    // Set when the user switches account, cleared by the next sign-in: the account's records
    // stay for whatever still reads them, but a skin chosen meanwhile is not saved for it.
    bool sessionEnded = false;
    qint64 startTime = 0; // seconds since the epoch
    QString accessToken;
    QString refreshToken;
    double fontScale = 1.0;

    int envFlag = 0;
    QString webBaseUrl;
    QString clientId;
    QString clientSecret;
    QString sourceHost;
    int sourcePort = 0;
    QString quoteHost;
    int quotePort = 0;
    QString subscribeHost;
    int subscribePort = 0;
    QString msgPushHost;
    int msgPushPort = 0;
    std::string rsaPublicKey; // PEM
    QString apiScheme; // "https://" or "http://"
    QString briefApiScheme;
    QString accountApiHost; // host only: no scheme, no trailing slash
    QString infoApiHost;
    QString logApiHost;
    QString shortLinkPrefix; // the scan token is appended

    bool textInputFocused = false;
    LocalDatabase localDatabase; // owns the connection
    sqlite3 *db = nullptr; // localDatabase's connection, null when it could not be opened
    DES des;
    QMap<int, e_UserSettings> userSettingsCache;
    int skinId = 1; // 1 dark, 2 classic
    int keyModifiers = 0; // Qt::KeyboardModifiers of the last key event

    QString upColor;
    QString downColor;
    QString chartLineColor;
    QString indicatorLineColor;
    QString accentColor;
    QString fallCandleColor;
    QString modeButtonColor;
    QString indexDetailColor;
    QString trendSignalRedColor;
    QString trendSignalBlueColor;
    QString inflowColor;
    QString outflowColor;
    QString bankerCandleColor1;
    QString bankerCandleColor2;
    QString bankerCandleColor3;
    QString bankerCandleColor4;
    QString backgroundColor;
    QString borderColor;
    QString selectedButtonColor;
    QString buttonColor;
    QString hoverButtonColor;
    QString selectionColor;
    QString magentaTextColor;
    QString orangeTextColor;
    QString marginLineColor;
    QString comboAccentColor;
    QString panelHeaderColor;
    QString tableHeaderColor;
    QString plainTextColor;
    QString menuHighlightColor;
    QString indexBarColor;
    QString menuBackgroundColor;
    QString listBorderColor;
    QFont textFont;
    QFont digitFont;

    QList<SecCodeModel> keyboardEntries;

    int localWatchListVersion = 0;
    int nextWatchListVersion = 0;
    ProSecInfoList watchList;
    bool watchListRefreshPending = false;
    // Until a download has answered, the local list may be stale or empty, and the server would
    // take an upload of it as the whole truth; edits wait for it. Every edit is also kept in the
    // table heldWatchListEdit until the server has confirmed an upload carrying it, so that a
    // newer list from the server, even in a later session, gets the edit applied again on top.
    bool watchListDownloadPending = false;
    bool watchListUploadDeferred = false;

public slots:
    bool openDatabase();
    bool isStockIn(QString secCode);
    void getSourceData(ulong winId, QString result);
    // Asks again for a download that has not answered, or for one to carry up edits the server
    // has not confirmed; does nothing otherwise.
    void retryWatchListDownload();
    // The source connection is up: what a dropped connection took with it is asked again, unless
    // its answer comes first.
    void watchListConnectionUp();

private:
    CacheManager();
    ~CacheManager() override;

    mutable QMutex m_deviceKeyMutex;
    QByteArray m_deviceKey;

    void _loadKeyboardData();

    ulong windowId() const;
    // Applies one edit to the tables (no reload, upload or event).
    bool applyWatchListEdit(const OptionalStockEvent &edit);
    bool holdWatchListEdit(const OptionalStockEvent &edit);
    // The highest id of the signed-in user's held edits; 0 when none is held, -1 on failure.
    qint64 lastHeldWatchListEdit();
    void replayHeldWatchListEdits();
    void releaseConfirmedWatchListEdits();
    void ensureWatchListRetryTimer();
    void scheduleWatchListRetry();
    bool _addStock(const QString &code, const QString &name);
    bool _deleteStock(const QString &code);
    bool _addStockToGroup(const QString &groupId, const QString &code);
    bool _deleteStockFromGroup(const QString &groupId, const QString &code);
    bool _updateStockUpdatetime(const QString &code);
    bool _updateStockDowndatetime(const QString &code);
    bool _addGroup(const QString &name, const QString &groupId);
    // The id of the signed-in user's group of that name, deleted or not; empty when there is
    // none or it cannot be read.
    QString _groupIdByName(const QString &name);
    bool _deleteGroup(const QString &name, const QString &groupId);
    bool _renameGroup(const QString &newName, const QString &oldName, const QString &groupId);
    // Rebuilds the cached list from the tables; on failure the cached list stays as it was.
    bool _getOptionalStockData();
    void uploadWatchList();
    int _getOptionalStockVersion();
    bool _addOptionalStockVersion(int version);
    // Replaces tables, version and cached list by a newer server list, all or nothing.
    bool _saveOptionalStockData(const ProSecInfoList &list);
    bool _updateMyStock(const ProSecInfoList &list);

    QTimer *watchListRetryTimer = nullptr;
    int watchListRetryDelay = 0; // of the next retry; 0 before the first failure
    // The last held edit each upload on its way carries, oldest first: the server answers them
    // in turn, and only an upload's own answer confirms what it carried.
    QQueue<qint64> watchListUploadedEdits;
    void applySkin(int id, const std::array<const char *, 33> &colours);
};

} // namespace Viroz
