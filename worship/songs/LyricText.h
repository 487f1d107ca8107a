#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The plain-text lyric format every worship screen relies on: stanzas separated by blank lines,
// chords inline in square brackets.
namespace marevo::worship {

// Cuts at every line break followed by white space and another line break; pieces are trimmed,
// empty ones dropped.
QStringList splitStanzas(const QString &text);

// The preview slide for a caret position: the stanza separators before it, at most the last
// stanza, at least 0.
int stanzaIndexAtCaret(const QString &text, int caret);

// A line holding "[" that, without its bracketed groups, has no run of three letters.
bool isChordOnlyLine(const QString &line);

// Plain words: chord-only lines dropped, bracketed groups removed, blanks tidied.
QString stripChords(const QString &text);

// Deletes only the bracket characters, so chord names keep their column.
QString removeBrackets(const QString &text);

// Display label of a section key; an unknown key shows as it is.
QString sectionLabel(const QString &key);

// Display label of a song category; empty means "Sin categoria", an unknown value shows as it is.
QString categoryLabel(const QString &value);

struct SongCategory
{
    QString value; // empty for "no category" (stored as null)
    QString label;
};
// The nine rows of the category selection lists, in their order.
const QList<SongCategory> &songCategories();

struct TaggedSection
{
    QString label;
    QString text;
    bool operator==(const TaggedSection &) const = default;
};

// Preview of pasted-text import: lines such as "Coro:" or "Verso 2" open a new section.
QList<TaggedSection> parseSectionTags(const QString &text);

} // namespace marevo::worship
