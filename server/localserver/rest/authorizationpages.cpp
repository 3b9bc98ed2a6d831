/*
 * Builds the WeChat and QQ sign-in pages from one HTML template and a table of what differs
 * between them. isPage() and page() look a path up through the same serviceOf(), so they agree on
 * which paths exist. The page then works alone in the browser: its script posts the phone number
 * and password as JSON and passes the outcome to the client through prompt(). Nothing is kept here
 * between calls.
 */
#include "localserver/rest/authorizationpages.h"

namespace Viroz {

namespace {

// The path is the key for the lookup; the name, colour, appKey and terms fill the template's
// markers %1 to %4 in that order.
struct Service
{
    QString path;
    QString name;
    QString colour;
    QString appKey; // the client's application at that service
    QString terms; // the service's terms, on its own site
};

const Service kServices[] = {
    { QStringLiteral("/thirdLogin/wechat"), QStringLiteral("微信"), QStringLiteral("#07c160"),
        QStringLiteral("wx-viroz-stand-in"),
        QStringLiteral("https://www.example.com/wechat/terms") },
    { QStringLiteral("/thirdLogin/qq"), QStringLiteral("QQ"), QStringLiteral("#12b7f5"),
        QStringLiteral("qq-viroz-stand-in"), QStringLiteral("https://www.example.com/qq/terms") },
};

// The result points into kServices, so it stays valid while the program runs; null means the path
// is no such page. The comparison is exact, so a trailing slash or another letter case finds
// nothing.
const Service *serviceOf(const QString &path)
{
    for (const Service &service : kServices) {
        if (service.path == path)
            return &service;
    }
    return nullptr;
}

// The page hands over {"success", "code", "data": {"accessToken", "openId", "unionId",
// "Appkey", "nickname", "headImgUrl"}} as the text of the bridge call "thirdLogin"; the password
// leaves the page only for the stand-in's own check.
QString pageText(const Service &service)
{
    // All four values go through one arg() call, so a "%1" inside a value would not be replaced
    // again. "100%;" and "48%;" survive because no digit follows their percent sign; a new "%"
    // before a digit would be read as a marker. The values are inserted as they stand, appKey
    // inside a quoted script string, so the table's texts must hold no quotes or markup. In the
    // script a refused sign-in shows a message and hands nothing over, so the user can try again;
    // "拒绝" hands over success false with code 1.
    return QStringLiteral(R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>%1授权登录</title>
<style>
body{background:#1b1f26;color:#d3d8df;font-family:sans-serif;margin:0;padding:28px 36px}
h2{color:%2;margin:0 0 6px 0;font-size:22px}
p{margin:6px 0;font-size:14px}.hint{color:#9aa1ab;font-size:12px}
input{display:block;width:100%;box-sizing:border-box;margin:10px 0;padding:8px;font-size:14px;
background:#252b33;color:#d3d8df;border:1px solid #3a424d;border-radius:3px}
button{font-size:15px;padding:8px 0;width:48%;border:none;border-radius:3px;cursor:pointer}
#agree{background:%2;color:#ffffff}#deny{background:#3a424d;color:#d3d8df;float:right}
#message{min-height:20px;color:#ff5a52;font-size:13px}
.terms{clear:both;padding-top:14px}.terms a{color:%2}
</style></head>
<body>
<h2>%1授权登录</h2>
<p>Viroz 申请使用你的%1账号登录。</p>
<p class="hint">请输入已绑定%1的手机号和密码完成授权。</p>
<input id="phone" placeholder="手机号" maxlength="11" autocomplete="off">
<input id="password" type="password" placeholder="密码" autocomplete="off">
<div id="message"></div>
<button id="agree">同意</button><button id="deny">拒绝</button>
<p class="hint terms">授权即表示同意<a id="terms" href="%4">《%1授权服务协议》</a></p>
<script>
var appKey = '%3';
// The client names its device after the "#": its own attempts are counted apart from others'.
var device = new URLSearchParams(location.hash.slice(1)).get('device') || '';
function handOver(result) { prompt('thirdLogin', JSON.stringify(result)); }
function show(text) { document.getElementById('message').textContent = text; }
document.getElementById('agree').onclick = function() {
  var phone = document.getElementById('phone');
  var password = document.getElementById('password');
  show('授权中…');
  fetch('/stand-in/third-party/authorize', {
    method: 'POST', headers: {'Content-Type': 'application/json'},
    body: JSON.stringify({phoneNum: phone.value, password: password.value, GUID: device})
  }).then(function(reply) { return reply.json(); }).then(function(reply) {
    password.value = '';
    if (!reply.success || !reply.data) { show(reply.msg || '授权失败'); return; }
    show('已授权，正在登录…');
    handOver({success: true, code: 0, data: {
      accessToken: reply.data.access_token, openId: reply.data.open_id,
      unionId: 'union-' + reply.data.open_id, Appkey: appKey, nickname: '', headImgUrl: ''}});
  }).catch(function() { show('网络错误'); });
};
document.getElementById('password').addEventListener('keydown', function(event) {
  if (event.key === 'Enter') { event.preventDefault(); document.getElementById('agree').click(); }
});
document.getElementById('deny').onclick = function() {
  handOver({success: false, code: 1, msg: '已拒绝授权'});
};
</script></body></html>
)html")
        .arg(service.name, service.colour, service.appKey, service.terms);
}

} // namespace

bool AuthorizationPages::isPage(const QString &path)
{
    return serviceOf(path) != nullptr;
}

RestAnswer AuthorizationPages::page(const QString &path)
{
    RestAnswer answer;
    const Service *service = serviceOf(path);
    // Must come before pageText(), which dereferences the service.
    if (!service) {
        answer.status = 404;
        answer.contentType = "text/plain; charset=utf-8";
        answer.body = "not found";
        return answer;
    }
    answer.contentType = "text/html; charset=utf-8";
    // UTF-8 to match the charset named in the content type and in the page's own meta tag.
    answer.body = pageText(*service).toUtf8();
    return answer;
}

} // namespace Viroz
