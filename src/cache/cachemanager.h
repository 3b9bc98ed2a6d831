#pragma once

#include "cache/localdatabase.h"
#include "cache/usersettings.h"
#include "core/des.h"
#include "core/seccodemodel.h"
#include "domain/portfolio.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <array>
#include <string>

struct sqlite3;

namespace Viroz {

class Account;
class AccountTicket;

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

    // Apply the dark (1) or classic (2) skin and store the choice for the signed-in account.
    bool setDeepStyle();
    bool setClassicStyle();

    // Writes skinId into the signed-in account's saved login; false without a signed-in account.
    bool updateUserDefault();

    bool eventFilter(QObject *watched, QEvent *event) override;

    Account *account = nullptr;
    AccountTicket *accountTicket = nullptr;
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

public slots:
    bool openDatabase();
    void getSourceData(ulong winId, QString result);

private:
    CacheManager();
    ~CacheManager() override;

    void _loadKeyboardData();
    void applySkin(int id, const std::array<const char *, 33> &colours);
};

} // namespace Viroz
