/*
 * Shows a fraction as a coloured percentage and as the turn of a needle over a dial. setEffectText
 * derives the caption and m_angle from one cleaned value and keeps that value, so reloadStyle can
 * run it again with the new colours. paintEvent uses only m_angle.
 */
#include "ui/sidepanel/earneffectview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/sidepanel/sidepanelimages.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/listformat.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

const QString kCaption = QStringLiteral("赚钱效应：");

// The "@2x" artwork is laid out at half its stored size.
QImage atTwice(const QImage &image)
{
    // The ratio is set on a copy, so the image passed in keeps its own.
    QImage scaled = image;
    scaled.setDevicePixelRatio(2);
    return scaled;
}

} // namespace

EarnEffectView::EarnEffectView(QWidget *parent)
    : QWidget(parent)
{
    m_caption = new QLabel(kCaption, this);
    m_caption->setStyleSheet(SidePanelStyle::titleOnBackground());
    m_caption->setGeometry(5, 0, width(), 25);
}

QString EarnEffectView::caption() const
{
    return m_caption->text();
}

void EarnEffectView::setEffectText(float value)
{
    // NaN is tested first because clamp would let it through.
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const CacheManager *cache = CacheManager::instance();
    const QString colour = v >= 0.5f ? cache->upColor : v != 0 ? cache->downColor : COLOR_TEXT;
    const float percent = v * 100.0f;
    m_caption->setText(kCaption + QStringLiteral("<font color = ") + colour + QStringLiteral(" >")
        + ListFormat::twoDecimals(percent) + QStringLiteral("%</font>"));
    // Maps 0 to 100 percent onto -1 to 1: 75 gives 75 / 12.5 - 4 = 2, times 0.25 is 0.5, a turn of
    // 50 degrees.
    m_angle = float((double(percent) / 12.5 - 4) * 0.25);
    m_value = v;
    m_hasValue = true;
    update();
}

void EarnEffectView::reloadStyle()
{
    m_caption->setStyleSheet(SidePanelStyle::titleOnBackground());
    // Before the first value the caption stays bare, where a call would add 0.00%.
    if (m_hasValue)
        setEffectText(m_value);
}

void EarnEffectView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_caption->setGeometry(5, 0, width() - 5, 25);
}

void EarnEffectView::paintEvent(QPaintEvent *)
{
    // Loaded on the first paint and then shared by all instances.
    static const QImage dial = atTwice(sidePanelImage(SidePanelImage::Dial));
    static const QImage needle = atTwice(sidePanelImage(SidePanelImage::Needle));
    const int c = width() / 2;
    QPainter painter(this);
    painter.drawImage(QPoint(c - 56, 25), dial);
    // Moves the origin to the pivot, turns, and moves it back, so the needle drawn afterwards
    // rotates about (c, 95). The dial is drawn before this and stays upright.
    painter.translate(c, 95);
    painter.rotate(double(m_angle) * 100.0);
    painter.translate(-c, -95);
    painter.drawImage(QPoint(c - 12, 60), needle);
}

} // namespace Viroz

#include "moc_earneffectview.cpp"
