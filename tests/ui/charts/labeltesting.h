#pragma once

// What a trader cannot read on a chart: a text that reaches past the edge of the widget that
// paints it, one that a child widget covers, and two texts of one line that touch. Each widget
// is looked at on its own, without its children, as it paints itself.

#include "common/recordingpaintdevice.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

namespace LabelTesting {

struct PlacedText
{
    QString text;
    QRectF box; // advance × ascent + descent, in the widget's coordinates
    QRectF ink; // the glyphs' own extent, in the widget's coordinates
};

// The vertical extent of text's glyphs in font, fallback fonts' glyphs included, relative to
// its base line.
inline QRectF glyphExtent(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QRectF extent;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < indexes.size(); ++i) {
            const QRectF glyph = raw.boundingRect(indexes.at(i)).translated(positions.at(i));
            if (!glyph.isEmpty())
                extent |= glyph.translated(0, -line.ascent());
        }
    }
    return extent;
}

// The texts widget paints, runs of one text (a font fallback splits a mixed text) joined.
inline QVector<PlacedText> placedTexts(QWidget *widget)
{
    RecordingPaintDevice device(widget->size());
    {
        QPainter painter(&device);
        widget->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    QVector<PlacedText> placed;
    QColor previousColour;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.text.trimmed().isEmpty())
            continue;
        const QFontMetricsF metrics(op.itemFont);
        // Leading and trailing blanks carry no ink.
        int first = 0;
        while (op.text.at(first).isSpace())
            ++first;
        const double left = metrics.horizontalAdvance(op.text.left(first));
        const double inked = metrics.horizontalAdvance(op.text.trimmed());
        const QRectF box(op.point.x() + left, op.point.y() - metrics.ascent(), inked,
            metrics.ascent() + metrics.descent());
        // A font's ascent holds room above its tallest glyphs: what is cut or covered is ink.
        const QRectF glyphs = glyphExtent(op.text.trimmed(), op.itemFont);
        const QRectF ink(box.left(), op.point.y() + glyphs.top(), box.width(), glyphs.height());
        if (!placed.isEmpty() && op.pen.color() == previousColour
            && qAbs(placed.last().box.bottom() - box.bottom()) < 2
            && qAbs(placed.last().box.right() - box.left()) < 1.5) {
            placed.last().text += op.text.trimmed();
            placed.last().box |= box;
            placed.last().ink |= ink;
            continue;
        }
        placed.append({ op.text.trimmed(), box, ink });
        previousColour = op.pen.color();
    }
    return placed;
}

// The problems of the texts widget paints, one line each; empty when every text reads whole.
inline QStringList textProblems(QWidget *widget)
{
    QStringList problems;
    const QVector<PlacedText> texts = placedTexts(widget);
    const QRectF area = QRectF(widget->rect()).adjusted(-0.6, -0.6, 0.6, 0.6);
    const QString where = QString::fromLatin1(widget->metaObject()->className());
    for (const PlacedText &text : texts) {
        const QRectF &ink = text.ink;
        if (!area.contains(ink))
            problems << QStringLiteral(
                "%1: \"%2\" cut at the edge (x %3 … %4, y %5 … %6 of %7 × %8)")
                            .arg(where, text.text)
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(ink.top())
                            .arg(ink.bottom())
                            .arg(widget->width())
                            .arg(widget->height());
        for (QWidget *child :
            widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible()
                && QRectF(child->geometry()).intersects(ink.adjusted(1, 1, -1, -1)))
                problems << QStringLiteral("%1: \"%2\" under %3")
                                .arg(where, text.text,
                                    QString::fromLatin1(child->metaObject()->className()));
        }
    }
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            const QRectF a = texts.at(i).box, b = texts.at(j).box;
            const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            if (shared < 0.5 * std::min(a.height(), b.height()))
                continue;
            const double gap = std::max(b.left() - a.right(), a.left() - b.right());
            if (gap < 2)
                problems << QStringLiteral("%1: \"%2\" and \"%3\" touch")
                                .arg(where, texts.at(i).text, texts.at(j).text);
        }
    }
    return problems;
}

} // namespace LabelTesting
