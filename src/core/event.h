#pragma once

#include <QEvent>

namespace Viroz {

// Base of the application events carried by EventManager. The main window also sends the page
// events (1001 to 1004) to a page directly.
class Event : public QEvent
{
public:
    enum EventType {
        PageWillShow = 1001,
        PageDidShow = 1002,
        PageWillHide = 1003,
        PageDidHide = 1004,
        QrCodeLogin = 1002, // LoginEvent: a QR-code sign-in was confirmed
        ThirdPartyLogin = 1003, // LoginEvent: a WeChat or QQ authorisation succeeded
        OptionalStockChanged = 1005,
        AccountLogin = 1006, // LoginEvent: sign in at once with account and password
        MsgPushResult = 1007,
        InvestRunlamp = 1008,
        InvestCircleTip = 1009,
        SavePortfolio = 1012,
        TokenNotRecognized = 1013,
        UplimitChanged = 1014,
        TokenRefreshed = 1015,
        SignInEnded = 1016,
    };

    explicit Event(EventType type);
    ~Event() override;

    EventType eventType() const { return static_cast<EventType>(type()); }

    // A new heap event of the same class, type and payload; every receiver after the first one
    // of a post gets such a copy.
    virtual Event *clone() const;
};

} // namespace Viroz
