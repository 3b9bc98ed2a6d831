/*
 * Translates the cache manager's current skin into tones, colours and style sheet strings. Nothing
 * here is cached: a palette or sheet is a copy of the skin at the moment of the call, so after a
 * skin change its users must ask again and set the result again. signTone and sideTone choose a
 * tone from data, and SidePanelPalette turns the tone into a colour. applyTooltipLook differs from
 * the rest in that it changes the look of tooltips program-wide.
 */
#include "ui/sidepanel/sidepanelstyle.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/tickdescadapter.h"

#include <QFont>
#include <QPalette>
#include <QToolTip>

#include <cmath>

namespace Viroz {

Tone signTone(float value, float base)
{
    if (std::isnan(value) || std::isnan(base))
        return Tone::Neutral;
    if (value > base)
        return Tone::Rise;
    if (value < base)
        return Tone::Fall;
    return Tone::Neutral;
}

Tone sideTone(TradeSide side)
{
    switch (side) {
    case TradeSide::Bought:
        return Tone::Rise;
    case TradeSide::Sold:
        return Tone::Fall;
    case TradeSide::Neither:
        // There is no default branch; a value outside the three enumerators also ends at Neutral.
        break;
    }
    return Tone::Neutral;
}

SidePanelPalette SidePanelPalette::current()
{
    const CacheManager *cache = CacheManager::instance();
    SidePanelPalette palette;
    palette.m_skinId = cache->skinId;
    // The tone's numeric value is the index into the colour array. Each tone before Count needs
    // its own call below, since a tone left out would keep a default, invalid QColor.
    auto set = [&palette](Tone tone, const QString &name) {
        palette.m_colours[size_t(tone)] = QColor(name);
    };
    set(Tone::Neutral, COLOR_TEXT);
    set(Tone::Label, COLOR_LABEL_TEXT);
    set(Tone::Text, cache->plainTextColor);
    set(Tone::Rise, cache->upColor);
    set(Tone::Fall, cache->downColor);
    set(Tone::Accent, cache->orangeTextColor);
    set(Tone::Highlight, cache->indicatorLineColor);
    set(Tone::Pe, cache->indexDetailColor);
    set(Tone::LimitUp, cache->inflowColor);
    set(Tone::LimitDown, cache->outflowColor);
    set(Tone::Line, cache->chartLineColor);
    set(Tone::Hover, COLOR_PANEL_LINE);
    return palette;
}

namespace SidePanelStyle {

QFont font(const QString &family, int size)
{
    QFont font(family);
    font.setPixelSize(size);
    return font;
}

QString table(bool roundedBottom)
{
    const CacheManager *cache = CacheManager::instance();
    // The selection colour has no closing semicolon of its own, so both endings must begin with
    // one and close the brace.
    return QStringLiteral("QTableView {background-color: ") + cache->backgroundColor
        + QStringLiteral("; border: 1px solid ") + cache->borderColor
        + QStringLiteral("; selection-background-color: ") + cache->selectionColor
        + (roundedBottom
                ? QStringLiteral(";border-bottom-left-radius:3px;border-bottom-right-radius:3px}")
                : QStringLiteral(";}"));
}

QString scrollBar()
{
    // The handle in the skin's grey of a hovered button: the darker grey of the other lists was
    // hardly seen on the panel's ground, and the panes are cut where the panel is short.
    const QString handle = CacheManager::instance()->hoverButtonColor;
    // The border has the handle's own colour, so it adds to the size without showing as a frame.
    // The two page areas are emptied so that the track stays plain.
    return QStringLiteral("QScrollBar:vertical{width:6px;} QScrollBar::handle:vertical{background:")
        + handle + QStringLiteral(";border:1px solid ") + handle
        + QStringLiteral(";border-radius:3px} "
                         "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
                         "background-color:none;}");
}

QString quotePane()
{
    return QStringLiteral("QScrollArea{border:none;background-color:")
        + CacheManager::instance()->backgroundColor + QLatin1Char('}');
}

QString fundPane()
{
    return QStringLiteral("QScrollArea{border:none;background-color:")
        + CacheManager::instance()->backgroundColor + QLatin1Char('}');
}

QString fundPaneContent()
{
    // Without a selector the declaration applies to the widget it is set on and is passed down to
    // that widget's children.
    return QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor;
}

QString smallView(const char *styleClass, bool roundedBottom)
{
    // The sheet opens with the class name as its selector, which keeps the border off child
    // widgets of other classes. A namespaced class must be passed in Qt's style sheet spelling,
    // with "--" in place of "::".
    return QLatin1String(styleClass) + QStringLiteral("{border:1px solid ")
        + CacheManager::instance()->borderColor
        + (roundedBottom
                ? QStringLiteral(";border-bottom-left-radius:3px;border-bottom-right-radius:3px}")
                : QStringLiteral("}"));
}

QString plateFlowView()
{
    const CacheManager *cache = CacheManager::instance();
    return QStringLiteral("Viroz--MoneyFlow{border: 1px solid ") + cache->borderColor
        + QStringLiteral(";background-color:") + cache->backgroundColor + QLatin1Char('}');
}

QString limitCheckBox()
{
    // The platform draws the box in the dark of the sheet's background, where it cannot be seen
    // unticked: the box is drawn here, framed in the label's colour and filled when ticked.
    const CacheManager *cache = CacheManager::instance();
    // The label colour serves both the text and the unticked frame. The checked rule comes after
    // the general indicator rule and overrides its frame and fill with the tick colour; the
    // picture belongs to the checked state alone.
    const QString &label = COLOR_LABEL_TEXT;
    const QString tick = cache->menuHighlightColor;
    return QStringLiteral("QCheckBox{background-color:") + cache->backgroundColor
        + QStringLiteral(";color:") + label
        + QStringLiteral(";}QCheckBox::indicator{width:11px;height:11px;border:1px solid ") + label
        + QStringLiteral(";border-radius:2px;background-color:") + cache->backgroundColor
        + QStringLiteral(";}QCheckBox::indicator:checked{border-color:") + tick
        + QStringLiteral(";background-color:") + tick
        + QStringLiteral(";image:url(:/window/images/quoteDetail/limitCheck.png);}");
}

QString tickMenu()
{
    const CacheManager *cache = CacheManager::instance();
    // The spaces only separate the rules; a style sheet ignores white space between them.
    const QString gap(36, QLatin1Char(' '));
    return QStringLiteral("QMenu{background-color:") + cache->menuBackgroundColor
        + QStringLiteral("; border-radius:4px;}") + gap
        + QStringLiteral("QMenu::item{color:#000; padding:5px 15px 5px 15px;}") + gap
        + QStringLiteral("QMenu::item:selected{color:#fff;background-color:")
        + cache->menuHighlightColor + QStringLiteral(";}");
}

QString titleOnBackground()
{
    return QStringLiteral("color:#ffffff;background-color:")
        + CacheManager::instance()->backgroundColor;
}

void applyTooltipLook()
{
    // Starting from the present tooltip palette keeps every role that is not set below.
    QPalette palette = QToolTip::palette();
    // Qt paints tooltips with the Inactive colour group, because a tooltip is never the active
    // window. Colours set for the Active group would not show.
    palette.setBrush(QPalette::Inactive, QPalette::ToolTipBase, QBrush(QColor(0, 0, 0)));
    palette.setBrush(QPalette::Inactive, QPalette::ToolTipText, QBrush(QColor(COLOR_TEXT)));
    QToolTip::setPalette(palette);
    QFont font(FONT_FAMILY_REGULAR);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setPixelSize(12);
    QToolTip::setFont(font);
}

} // namespace SidePanelStyle
} // namespace Viroz
