#pragma once

#include "localserver/rest/restservice.h"

#include <QString>

namespace Viroz {

// Stand-ins for the WeChat and QQ authorisation pages that the client's sign-in window shows
// under its web base address. A local account takes the place of the WeChat or QQ account: on
// "同意" the page has the stand-in path "/stand-in/third-party/authorize" check it, then hands
// the client the authorisation result through the embedded browser's bridge.
namespace AuthorizationPages {

// "/thirdLogin/wechat" and "/thirdLogin/qq".
bool isPage(const QString &path);
RestAnswer page(const QString &path);

} // namespace AuthorizationPages

} // namespace Viroz
