/*
 * Turns a skin id into the sign-in window's colours: one Qt style sheet template with numbered
 * placeholders is filled from one of two palettes. Both functions read the id the same way, 2 for
 * the classic skin and any other value for the dark one, so an unknown id still gets a full look.
 * Nothing is stored or applied here; each call builds its result afresh and the caller has to set
 * it on the widgets. Rules match object names and the role property, so renaming either in a form
 * silently drops its styling.
 */
#include "login/loginstyle.h"

namespace Viroz {

namespace {

// The two palettes below fill these fields by position, so a field added, removed or moved here
// must change in both lists and in the arg() calls at the end.
struct Palette
{
    const char *background;
    const char *text;
    // Also the text of disabled fields and of disabled "code" and "other" buttons.
    const char *muted;
    const char *title;
    const char *error;
    const char *fieldBackground;
    const char *fieldBorder;
    // Covers more than focus: the checked tab's underline, the hover of "link" and "other" buttons
    // and the "code" button use it too.
    const char *focus;
    const char *primary;
    const char *primaryText;
    const char *disabled;
    const char *disabledText;
    const char *panel;
};

constexpr Palette kDark { "#1b1f26", "#d3d8df", "#9aa1ab", "#f5a623", "#ff5a52", "#252b33",
    "#3a424d", "#f5a623", "#f5a623", "#1b1f26", "#6b5a3a", "#9aa1ab", "#252b33" };
constexpr Palette kClassic { "#000000", "#d3d8df", "#a0a0a0", "#f0f888", "#ff5a52", "#0c0c0c",
    "#b00000", "#ff3232", "#b00000", "#fafafa", "#4a1414", "#9aa1ab", "#140404" };

} // namespace

QColor LoginStyle::placeholderColor(int skinId)
{
    return QColor(skinId == 2 ? QStringLiteral("#6e6e6e") : QStringLiteral("#6c747e"));
}

QString LoginStyle::styleSheet(int skinId)
{
    const Palette &p = skinId == 2 ? kClassic : kDark;
    // arg() with several strings replaces the lowest-numbered placeholders present, in one pass.
    // The first call takes %1 to %9 and the second finds %10 to %13 left, so %10 gets primaryText.
    // If the last use of a number went from the sheet, the colours after it would shift by one.
    return QStringLiteral(
        "#loginDialog,#thirdPartyDialog{background-color:%1;}"
        "QLabel{color:%2;}"
        "#loginLogo{font-size:26px;font-weight:bold;color:%4;}"
        "#loginEnvironment{color:%5;border:1px solid %5;border-radius:3px;padding:0 4px;"
        "font-size:11px;}"
        "#loginPageTitle{font-size:16px;color:%2;}"
        "#loginError{color:%5;font-size:13px;}"
        "#loginHint,#qrExpiry,#otherWaysTitle{color:%3;font-size:12px;}"
        "#qrStatus{color:%2;font-size:13px;}"
        "QLineEdit{background-color:%6;color:%2;border:1px solid %7;border-radius:3px;"
        "padding:0 8px;min-height:32px;font-size:14px;}"
        "QLineEdit:focus{border-color:%8;}"
        "QLineEdit:disabled{color:%3;}"
        // A check box shows it has the keyboard in the focus colour of the fields; its frame is
        // there, unseen, without the focus too, so that the box stays where it is.
        "QCheckBox{color:%3;font-size:13px;border:1px solid transparent;border-radius:3px;"
        "padding:1px 3px;}"
        "QCheckBox:focus{border-color:%8;}"
        "QPushButton[role=\"primary\"]{background-color:%9;color:%10;border:none;border-radius:3px;"
        "min-height:34px;font-size:15px;}"
        "QPushButton[role=\"primary\"]:disabled{background-color:%11;color:%12;}"
        "QPushButton[role=\"code\"]{background-color:transparent;color:%8;border:1px solid %8;"
        "border-radius:3px;min-height:32px;min-width:118px;font-size:13px;}"
        "QPushButton[role=\"code\"]:disabled{color:%3;border-color:%7;}"
        "QPushButton[role=\"tab\"]{background:transparent;color:%3;border:none;"
        "border-bottom:2px solid transparent;font-size:15px;padding:4px 10px;}"
        "QPushButton[role=\"tab\"]:checked{color:%4;border-bottom-color:%8;}"
        "QPushButton[role=\"link\"]{background:transparent;color:%3;border:none;font-size:13px;}"
        "QPushButton[role=\"link\"]:hover{color:%8;}"
        "QPushButton[role=\"other\"]{background:transparent;color:%2;border:1px solid %7;"
        "border-radius:15px;min-height:28px;min-width:56px;font-size:13px;}"
        "QPushButton[role=\"other\"]:hover{border-color:%8;color:%8;}"
        "QPushButton[role=\"other\"]:disabled{color:%3;}"
        "#qrErrorPanel{background-color:%13;border:1px solid %7;border-radius:3px;}"
        "#qrExpiredOverlay{background-color:rgba(0,0,0,0.78);color:#ffffff;border:none;"
        "font-size:14px;}"
        "#otherWaysLine{background-color:%7;}")
        .arg(QLatin1String(p.background), QLatin1String(p.text), QLatin1String(p.muted),
            QLatin1String(p.title), QLatin1String(p.error), QLatin1String(p.fieldBackground),
            QLatin1String(p.fieldBorder), QLatin1String(p.focus), QLatin1String(p.primary))
        .arg(QLatin1String(p.primaryText), QLatin1String(p.disabled), QLatin1String(p.disabledText),
            QLatin1String(p.panel));
}

} // namespace Viroz
