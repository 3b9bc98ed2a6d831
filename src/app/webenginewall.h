#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace Viroz {

// The web engine's own networking reaches the client's site only. A page's WebSockets and
// WebRTC connections pass no request interceptor, and a document without a head takes no content
// security policy, so the engine itself starts behind a wall: every connection it makes goes
// to a proxy that refuses it, except those to the sites the views may show, and WebRTC sends no
// UDP but through that proxy. The wall lies in the engine's command line, which nothing a page
// does can change, and holds for every profile and page. Qt Network (the REST calls) and the
// program's own TCP connections never see it. It holds while Qt's proxy choice stays the
// system's: once the program sets an application proxy or turns the system's off, the engine
// follows Qt's choice instead, so the program's own network objects take NoProxy by themselves.
class WebEngineWall
{
public:
    // Where the engine sends what it may not reach: TCP port 0 of the loopback address, on which
    // no process can listen, so every connection through it is refused at once, on any machine.
    static constexpr char kRefusingProxy[] = "http://127.0.0.1:0";

    // The engine's command line: userFlags, as the engine would have read them, without those
    // that would take the wall down (another proxy or none, WebRTC's own handling of UDP), which
    // are added to dropped, then the wall that lets sites through (their hosts on their ports).
    static QStringList flags(
        const QStringList &userFlags, const QList<QUrl> &sites, QStringList *dropped = nullptr);

    // The sites the views may show: the web base of each environment as the settings give it,
    // and the one in use.
    static QList<QUrl> sites();

    // Puts the wall, with the user's own flags, into the variable the engine reads its command
    // line from. Only the first call acts: the engine reads the variable once, when it starts.
    // Call after the application object exists and before anything starts the engine; every
    // WebViewInQt does before its profile.
    static void raise();

private:
    WebEngineWall() = delete;
};

} // namespace Viroz
