#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QRectF>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// Writes a chapter into a text view's document as running text: each verse starts with its number
// raised, carries its highlight tint and, when annotated, a small mark after its text. It knows
// where every verse lies, so a click or a key can be mapped to a verse and a verse to its box.
class ChapterDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *target READ target WRITE setTarget NOTIFY targetChanged)
    // [{verse, text}] in reading order.
    Q_PROPERTY(QVariantList verses READ verses WRITE setVerses NOTIFY contentChanged)
    // verse number (as text) -> colour key
    Q_PROPERTY(QVariantMap highlights READ highlights WRITE setHighlights NOTIFY contentChanged)
    // [{verse, ...}]: the verses that carry an annotation.
    Q_PROPERTY(QVariantList annotations READ annotations WRITE setAnnotations NOTIFY contentChanged)
    // colour key -> tint behind a highlighted verse
    Q_PROPERTY(QVariantMap tints READ tints WRITE setTints NOTIFY contentChanged)
    Q_PROPERTY(QColor textColor MEMBER m_textColor WRITE setTextColor NOTIFY contentChanged)
    Q_PROPERTY(QColor highlightedTextColor MEMBER m_highlightedTextColor WRITE setHighlightedTextColor NOTIFY
            contentChanged)
    Q_PROPERTY(QColor numberColor MEMBER m_numberColor WRITE setNumberColor NOTIFY contentChanged)
    Q_PROPERTY(QColor markColor MEMBER m_markColor WRITE setMarkColor NOTIFY contentChanged)
    Q_PROPERTY(int lineHeightPercent MEMBER m_lineHeight WRITE setLineHeightPercent NOTIFY contentChanged)
    // Grows whenever the text or its layout changes: verse boxes must be read again.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QVariantList verseNumbers READ verseNumbers NOTIFY revisionChanged)

public:
    struct Range
    {
        int verse;
        int start; // first character of the number
        int end; // one past the text (and the annotation mark)
    };

    explicit ChapterDocument(QObject *parent = nullptr);

    QQuickTextDocument *target() const { return m_target; }
    void setTarget(QQuickTextDocument *target);
    QVariantList verses() const { return m_verses; }
    void setVerses(const QVariantList &verses);
    QVariantMap highlights() const { return m_highlights; }
    void setHighlights(const QVariantMap &highlights);
    QVariantList annotations() const { return m_annotations; }
    void setAnnotations(const QVariantList &annotations);
    QVariantMap tints() const { return m_tints; }
    void setTints(const QVariantMap &tints);
    void setTextColor(const QColor &color);
    void setHighlightedTextColor(const QColor &color);
    void setNumberColor(const QColor &color);
    void setMarkColor(const QColor &color);
    void setLineHeightPercent(int percent);
    int revision() const { return m_revision; }
    QVariantList verseNumbers() const;

    // Writes the text now (normally done once per event loop turn, after every change is in).
    void rebuild();
    // Writes into a document directly; for code that has no text view.
    void writeTo(QTextDocument *document);
    const QList<Range> &ranges() const { return m_ranges; }

    // The verse at a character position, or 0 between verses and past the end.
    Q_INVOKABLE int verseAt(int position) const;
    // The box around a verse in document coordinates: its part of the line when it fits on one,
    // otherwise the full width of every line it touches. Empty for an unknown verse.
    Q_INVOKABLE QRectF verseRect(int verse) const;
    // One box per line the verse touches, each from where the verse starts on it to where it ends.
    Q_INVOKABLE QVariantList verseLines(int verse) const;
    // The box of the verse's first character (its number).
    Q_INVOKABLE QRectF verseStartRect(int verse) const;

signals:
    void targetChanged();
    void contentChanged();
    void revisionChanged();

private:
    void scheduleRebuild();
    QTextDocument *document() const;
    QRectF lineBox(int position) const;
    const Range *rangeOf(int verse) const;
    void bump();

    QPointer<QQuickTextDocument> m_target;
    QPointer<QTextDocument> m_document;
    QVariantList m_verses;
    QVariantMap m_highlights;
    QVariantList m_annotations;
    QVariantMap m_tints;
    QColor m_textColor = Qt::black;
    QColor m_highlightedTextColor = Qt::black;
    QColor m_numberColor = Qt::darkGray;
    QColor m_markColor = Qt::darkYellow;
    int m_lineHeight = 100;
    QList<Range> m_ranges;
    int m_revision = 0;
    QTimer m_rebuild;
};
