/*
 * Writes a chapter's verses into the QTextDocument behind a QML text item and answers geometry
 * questions about them. Each input setter stores its value and starts a zero-interval single-shot
 * timer, so a burst of changes leads to one rebuild. writeTo replaces the whole text in one edit
 * block, formats each verse by its highlight tint and annotation mark, and records each verse's
 * character range in m_ranges. Those ranges back verseAt, verseNumbers and the rectangle queries,
 * which read line positions from the document layout. revision grows on every rewrite and every
 * layout size change, so bindings on the geometry re-evaluate.
 */
#include "ChapterDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QQuickTextDocument>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

ChapterDocument::ChapterDocument(QObject *parent)
    : QObject(parent)
{
    // Bindings set several inputs in a row: the text is written once, after all of them.
    m_rebuild.setSingleShot(true);
    // An interval of 0 fires once control returns to the event loop, after the bindings of the
    // current pass have run.
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, &ChapterDocument::rebuild);
}

void ChapterDocument::setTarget(QQuickTextDocument *target)
{
    if (target == m_target)
        return;
    // Disconnects the previous document's layout, so it no longer bumps the revision.
    if (m_document)
        disconnect(m_document->documentLayout(), nullptr, this, nullptr);
    m_target = target;
    m_document = target ? target->textDocument() : nullptr;
    // A relayout, such as one for a new width, moves the verse boxes without any rewrite, so a
    // size change also bumps the revision.
    if (m_document) {
        connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ChapterDocument::bump);
    }
    emit targetChanged();
    // Fills the new document from the current inputs; with a null target, rebuild does nothing.
    scheduleRebuild();
}

QTextDocument *ChapterDocument::document() const
{
    return m_document;
}

void ChapterDocument::setVerses(const QVariantList &verses)
{
    // An equal list is skipped, so a binding that re-evaluates to the same value causes no
    // rewrite.
    if (verses == m_verses)
        return;
    m_verses = verses;
    emit contentChanged();
    scheduleRebuild();
}

void ChapterDocument::setHighlights(const QVariantMap &highlights)
{
    if (highlights == m_highlights)
        return;
    m_highlights = highlights;
    emit contentChanged();
    scheduleRebuild();
}

void ChapterDocument::setAnnotations(const QVariantList &annotations)
{
    if (annotations == m_annotations)
        return;
    m_annotations = annotations;
    emit contentChanged();
    scheduleRebuild();
}

void ChapterDocument::setTints(const QVariantMap &tints)
{
    if (tints == m_tints)
        return;
    m_tints = tints;
    emit contentChanged();
    scheduleRebuild();
}

// Each color setter follows the pattern of the other inputs: it returns on an equal value, and
// otherwise notifies and schedules a rebuild.
#define MAREVO_COLOR_SETTER(name, member)                                                                    \
    void ChapterDocument::name(const QColor &color)                                                          \
    {                                                                                                        \
        if (color == member)                                                                                 \
            return;                                                                                          \
        member = color;                                                                                      \
        emit contentChanged();                                                                               \
        scheduleRebuild();                                                                                   \
    }
MAREVO_COLOR_SETTER(setTextColor, m_textColor)
MAREVO_COLOR_SETTER(setHighlightedTextColor, m_highlightedTextColor)
MAREVO_COLOR_SETTER(setNumberColor, m_numberColor)
MAREVO_COLOR_SETTER(setMarkColor, m_markColor)
#undef MAREVO_COLOR_SETTER

void ChapterDocument::setLineHeightPercent(int percent)
{
    // Values below 50 are ignored; under ProportionalHeight, 150 gives lines one and a half times
    // the normal height.
    if (percent == m_lineHeight || percent < 50)
        return;
    m_lineHeight = percent;
    emit contentChanged();
    scheduleRebuild();
}

QVariantList ChapterDocument::verseNumbers() const
{
    QVariantList out;
    out.reserve(m_ranges.size());
    for (const Range &range : m_ranges)
        out.append(range.verse);
    return out;
}

void ChapterDocument::scheduleRebuild()
{
    // start restarts a running timer, so repeated calls within one pass still give a single
    // rebuild.
    m_rebuild.start();
}

void ChapterDocument::rebuild()
{
    // Stopping the timer means a direct call also cancels a pending one, so the text is written
    // once.
    m_rebuild.stop();
    if (m_document)
        writeTo(m_document);
}

void ChapterDocument::writeTo(QTextDocument *document)
{
    // Annotations reduce to the set of verse numbers they name, so several annotations on one
    // verse still give one mark.
    QSet<int> annotated;
    for (const QVariant &annotation : std::as_const(m_annotations))
        annotated.insert(annotation.toMap().value(QStringLiteral("verse")).toInt());

    m_ranges.clear();
    // One edit that replaces everything: a text view showing the document then redraws it whole
    // (clearing first and writing after left views drawing only part of the new text).
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextBlockFormat block;
    block.setLineHeight(m_lineHeight, QTextBlockFormat::ProportionalHeight);
    // Set on the cleared document, so the text inserted after it takes this line height.
    cursor.setBlockFormat(block);

    QTextCharFormat plain;
    plain.setForeground(m_textColor);
    for (const QVariant &value : std::as_const(m_verses)) {
        const QVariantMap verse = value.toMap();
        const int number = verse.value(QStringLiteral("verse")).toInt();
        // Highlights map the verse number, as a string key, to a tint key, and tints map that key
        // to a color. A missing highlight or an unknown key gives an invalid QColor, and the verse
        // stays plain.
        const QString tintKey = m_highlights.value(QString::number(number)).toString();
        const QColor tint = m_tints.value(tintKey).value<QColor>();

        QTextCharFormat text;
        text.setForeground(tint.isValid() ? m_highlightedTextColor : m_textColor);
        if (tint.isValid())
            text.setBackground(tint);
        QTextCharFormat numberFormat = text;
        numberFormat.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        numberFormat.setFontWeight(QFont::DemiBold);
        // A highlighted number shares its verse's tint background and highlighted text color; only
        // an unhighlighted number takes the number color.
        if (!tint.isValid())
            numberFormat.setForeground(m_numberColor);

        // The range starts at the number, so a position on the superscript counts as inside the
        // verse.
        const int start = cursor.position();
        cursor.insertText(QString::number(number), numberFormat);
        // A no-break space keeps the number on the line of the verse's first word.
        cursor.insertText(QChar(0x00A0) + verse.value(QStringLiteral("text")).toString().trimmed(), text);
        if (annotated.contains(number)) {
            QTextCharFormat mark = text;
            mark.setForeground(m_markColor);
            mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            // A superscript no-break space and dot in the mark color, placed inside the verse's
            // range.
            cursor.insertText(QStringLiteral("\u00A0\u25CF"), mark);
        }
        // The range ends before the separating space, which lies outside every range, so verseAt
        // returns 0 there.
        m_ranges.append({number, start, cursor.position()});
        // The space between verses uses the plain format, so it carries no highlight background.
        cursor.insertText(QStringLiteral(" "), plain);
    }
    cursor.endEditBlock();
    // Bumped after the edit, so geometry bindings re-read the new ranges even when the document
    // size did not change.
    bump();
}

void ChapterDocument::bump()
{
    ++m_revision;
    emit revisionChanged();
}

int ChapterDocument::verseAt(int position) const
{
    // Ranges are appended in ascending start order, so upper_bound finds the first range starting
    // after position, and the one before it is the only candidate. With verse 1 at [0,20) and
    // verse 2 at [21,40), position 20 falls in verse 1's slot but at its end, so the result is 0.
    const auto it = std::upper_bound(m_ranges.cbegin(), m_ranges.cend(), position,
        [](int p, const Range &range) { return p < range.start; });
    // The position lies before the first range.
    if (it == m_ranges.cbegin())
        return 0;
    const Range &range = *(it - 1);
    return position < range.end ? range.verse : 0;
}

const ChapterDocument::Range *ChapterDocument::rangeOf(int verse) const
{
    // A linear search; if a verse number appears twice in the input, the first range wins.
    for (const Range &range : m_ranges) {
        if (range.verse == verse)
            return &range;
    }
    return nullptr;
}

QRectF ChapterDocument::lineBox(int position) const
{
    QTextDocument *doc = document();
    if (!doc)
        return {};
    // A zero-width box at the position, in document coordinates: the block's origin plus the
    // line's offset and the x of the position.
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return {};
    const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout ? layout->lineForTextPosition(position - block.position()) : QTextLine();
    if (!line.isValid())
        return {};
    const qreal x = line.cursorToX(position - block.position());
    return {blockRect.left() + x, blockRect.top() + line.y(), 0, line.height()};
}

QRectF ChapterDocument::verseRect(int verse) const
{
    const Range *range = rangeOf(verse);
    if (!range || !document())
        return {};
    const QRectF first = lineBox(range->start);
    const QRectF last = lineBox(range->end);
    // Neither end has a line box, so there is nothing to report.
    if (first.isNull() && last.isNull())
        return {};
    // Adding 1 lets qFuzzyCompare work when a top is 0, where it would otherwise demand exact
    // equality. When both ends share a line, the box runs from the start x to the end x.
    if (qFuzzyCompare(first.top() + 1, last.top() + 1))
        return {first.left(), first.top(), last.left() - first.left(), first.height()};
    // Across lines, the box takes the full text width from the first line's top to the last line's
    // bottom; with no fixed text width, the document's own width is used.
    const qreal width = document()->textWidth() > 0 ? document()->textWidth() : document()->size().width();
    return {0, first.top(), width, last.bottom() - first.top()};
}

QVariantList ChapterDocument::verseLines(int verse) const
{
    QVariantList out;
    const Range *range = rangeOf(verse);
    QTextDocument *doc = document();
    if (!range || !doc)
        return out;
    // Lines are read from the block that holds the verse's start.
    const QTextBlock block = doc->findBlock(range->start);
    const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return out;
    const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
    const int from = range->start - block.position();
    const int to = range->end - block.position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        // Lines ending at or before the verse start, or starting at or after its end, are skipped.
        if (lineEnd <= from || lineStart >= to)
            continue;
        // The left edge is the verse start on its first line and the line start on the lines after
        // it.
        const qreal left = line.cursorToX(qMax(from, lineStart));
        // A line's own trailing space is not part of the verse's box.
        const qreal right = to < lineEnd ? line.cursorToX(to) : line.x() + line.naturalTextWidth();
        // qMax keeps the width at zero or more.
        out.append(QRectF(blockRect.left() + left, blockRect.top() + line.y(), qMax<qreal>(0, right - left),
            line.height()));
    }
    return out;
}

QRectF ChapterDocument::verseStartRect(int verse) const
{
    const Range *range = rangeOf(verse);
    // The box at the verse number; a verse not in the ranges gives a null rect.
    return range ? lineBox(range->start) : QRectF();
}
