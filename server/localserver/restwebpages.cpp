// Stand-ins for the pages of the client's web site that its embedded browser shows: the
// strategy advisor's page and a news item's page. They do what the real pages do with the
// client: ask for the account, ask for a token refresh, name a security, open a page of the
// site in a window of its own (naming a security in its address) and link outside the site.

#include "fixtures/syntheticmarket.h"
#include "localserver/restservice.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace Viroz {

namespace {

const QString kAdvisor = QStringLiteral("/advisor/detail");
const QString kAdvisorHome = QStringLiteral("/advisor");
const QString kNews = QStringLiteral("/stockNews");
const QString kOutside = QStringLiteral("https://www.example.org/markets");

// A security code from the address when it is one, else the market's first stock: nothing the
// address carries reaches the page unchecked.
QString securityIn(const QUrlQuery &query, const QString &key)
{
    static const QRegularExpression code(QStringLiteral("^[0-9]{10}$"));
    const QString value = query.queryItemValue(key, QUrl::FullyDecoded);
    if (code.match(value).hasMatch())
        return value;
    return Fixtures::market().stocks().first()->code;
}

QString page(const QString &title, const QString &security, const QString &body)
{
    return QStringLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>%1</title>
<style>body{background:#080b12;color:#d3d8df;font-family:sans-serif;margin:24px}
a,button{color:#0096ff;background:none;border:1px solid #191e25;padding:4px 10px;margin:4px;
cursor:pointer;font-size:14px}#account{margin:12px 0;color:#f5a623}</style></head>
<body><h2>%1</h2><div id="account">…</div>%3
<div id="login"></div><div id="reqweb"></div>
<p>
<button id="refresh" onclick="refreshToken()">刷新令牌</button>
<button id="select" onclick="selectStock()">查看行情 %2</button>
<button id="window" onclick="openWindow()">新窗口</button>
<a id="outside" href="%4" target="_blank">站外链接</a>
<a id="beacon" href="beacon://stock?id=%2">打开 %2</a>
</p>
<script>
var security = '%2';
function account() {
  var text = prompt('getAccountInfo', '');
  var el = document.getElementById('account');
  if (!text) { el.textContent = '未获得账户'; document.title = 'anonymous'; return; }
  var info = JSON.parse(text).stAccountInfo || {};
  el.textContent = '账户 ' + (info.sUserNumber || '');
  document.title = 'account:' + (info.sUserNumber || '');
}
function refreshToken() { prompt('refreshToken', JSON.stringify({callbackId: 'cb' + Date.now()})); }
function selectStock() { prompt('selectStock', JSON.stringify({code: security})); }
function openWindow() {
  window.open(location.origin + '/advisor/detail?id=50384&from=mac&secCode=' + security);
}
function openOutside() { window.open('%4'); }
// What the client runs in the page: the account at loading, the token after a refresh.
var logins = [], requests = [];
function getLoginInfo(text) {
  logins.push(text);
  var info = JSON.parse(text).stAccountInfo || {};
  document.getElementById('login').textContent = '登录信息 ' + (info.sUserNumber || '');
}
function ReqWeb(name, data) {
  requests.push({name: name, data: data});
  document.getElementById('reqweb').textContent = name + ' #' + requests.length;
}
account();
</script></body></html>
)html")
        .arg(title, security, body, kOutside);
}

} // namespace

bool RestService::isWebPage(const QString &path)
{
    return path == kAdvisor || path == kAdvisorHome || path == kNews;
}

RestAnswer RestService::webPage(const QString &path, const QString &target)
{
    const QUrlQuery query(QUrl(target).query());
    RestAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    if (path == kAdvisorHome) {
        answer.body = page(QStringLiteral("Marvok 投顾"), Fixtures::market().stocks().first()->code,
            QStringLiteral("<p>投顾观点：市场情绪回暖，关注量价配合良好的个股。</p>"))
                          .toUtf8();
        return answer;
    }
    if (path == kAdvisor) {
        const QString security = securityIn(query, QStringLiteral("secCode"));
        answer.body = page(QStringLiteral("Marvok 投顾"), security,
            QStringLiteral("<p>今日策略：关注量价配合良好的个股。</p>"))
                          .toUtf8();
        return answer;
    }
    const QString security = securityIn(query, QStringLiteral("stockCode"));
    static const QRegularExpression itemCode(QStringLiteral("^[A-Za-z0-9]{1,40}$"));
    const QString item = query.queryItemValue(QStringLiteral("infoCode"), QUrl::FullyDecoded);
    const QString shown = itemCode.match(item).hasMatch() ? item : QStringLiteral("—");
    answer.body = page(QStringLiteral("资讯详情"), security,
        QStringLiteral("<p id=\"item\">资讯 %1</p><p>正文：市场综述与个股要点。</p>").arg(shown))
                      .toUtf8();
    return answer;
}

} // namespace Viroz
