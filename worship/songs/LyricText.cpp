/*
 * Reads and rewrites lyric text line by line. Chord detection, chord stripping and the
 * bracket-group pattern share one letter test. Stanza splitting and caret lookup share the same
 * blank-line separator, so the caret index agrees with the slide list. parseSectionTags groups
 * lines under heading lines it recognises. The label tables turn stored keys into Spanish display
 * text and pass unknown keys through. The expressions and tables are static and built on first
 * use.
 */
#include "LyricText.h"

#include <algorithm>

#include <QHash>
#include <QRegularExpression>

namespace marevo::worship {

namespace {

const QRegularExpression &bracketGroup()
{
    // A group runs from "[" to the next "]", so "[Am]" is removed but an unclosed "[Am" is left in
    // place.
    static const QRegularExpression re(QStringLiteral("\\[[^\\]]*\\]"));
    return re;
}

bool isLyricLetter(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII letters plus the 0xC0 to 0xFF block, which holds accented letters such as "á" and "ñ";
    // letters from other scripts never count.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= 0x00C0 && u <= 0x00FF);
}

// Trailing white space as the lyric format means it: any white-space character.
QString trimEnd(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

} // namespace

QStringList splitStanzas(const QString &text)
{
    // With Unicode properties, \s also spans tabs and further newlines, so "\n  \n\n" is one
    // separator and not two.
    static const QRegularExpression separator(
        QStringLiteral("\\n\\s*\\n"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList stanzas;
    for (const QString &piece : text.split(separator)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            stanzas.append(trimmed);
    }
    return stanzas;
}

int stanzaIndexAtCaret(const QString &text, int caret)
{
    static const QRegularExpression separator(
        QStringLiteral("\\n\\s*\\n"), QRegularExpression::UseUnicodePropertiesOption);
    // A negative caret counts as 0; a caret past the end takes the whole text.
    const QString before = text.left(std::max(caret, 0));
    int separators = 0;
    // Only separators wholly before the caret count; a caret between the two newlines of one
    // separator still belongs to the stanza before it.
    for (auto it = separator.globalMatch(before); it.hasNext(); it.next())
        ++separators;
    // Leading or trailing blank lines give separator matches but no stanza, so the count is
    // clamped to the last stanza. For "A\n\nB" with the caret at the end, 1 separator and last = 1
    // give 1. For empty text, last = -1 and the result is 0.
    const int last = int(splitStanzas(text).size()) - 1;
    return std::max(0, std::min(separators, last));
}

bool isChordOnlyLine(const QString &line)
{
    // Without "[" a line is never chord-only, so a bare "Am G C" counts as lyrics.
    if (!line.contains(u'['))
        return false;
    QString rest = line;
    // Traced: "[G]Dios [C]es" leaves "Dios es", where D, i, o make a run of three, so the line is
    // lyrics. "[C] [G] Oh" leaves " Oh", whose longest run is 2, so the line is chord-only.
    rest.remove(bracketGroup());
    int run = 0;
    for (QChar c : std::as_const(rest)) {
        run = isLyricLetter(c) ? run + 1 : 0;
        if (run >= 3)
            return false;
    }
    return true;
}

QString stripChords(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));
    QStringList kept;
    for (const QString &line : text.split(u'\n')) {
        // Chord-only lines are dropped entirely rather than left blank.
        if (isChordOnlyLine(line))
            continue;
        QString plain = line;
        plain.remove(bracketGroup());
        // Removed chords can leave double spaces mid-line. A leading blank survives as one space,
        // because only the end of each line is trimmed.
        plain.replace(blanks, QStringLiteral(" "));
        kept.append(trimEnd(plain));
    }
    QString joined = kept.join(u'\n');
    // Dropped chord lines can stack blank lines; this brings every run back to one blank line, so
    // stanza splitting still sees one separator.
    joined.replace(manyBreaks, QStringLiteral("\n\n"));
    return joined.trimmed();
}

QString removeBrackets(const QString &text)
{
    QString out = text;
    // "[Am]hola" becomes "Amhola": the chord text stays in the line.
    out.remove(u'[');
    out.remove(u']');
    return out;
}

QString sectionLabel(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("verse_1"), QStringLiteral("Verso 1")},
        {QStringLiteral("verse_2"), QStringLiteral("Verso 2")},
        {QStringLiteral("verse_3"), QStringLiteral("Verso 3")},
        {QStringLiteral("verse_4"), QStringLiteral("Verso 4")},
        {QStringLiteral("verse_5"), QStringLiteral("Verso 5")},
        {QStringLiteral("verse_6"), QStringLiteral("Verso 6")},
        {QStringLiteral("chorus"), QStringLiteral("Coro")},
        {QStringLiteral("chorus_2"), QStringLiteral("Coro 2")},
        {QStringLiteral("bridge"), QStringLiteral("Puente")},
        {QStringLiteral("bridge_2"), QStringLiteral("Puente 2")},
        {QStringLiteral("pre_chorus"), QStringLiteral("Pre-coro")},
        {QStringLiteral("intro"), QStringLiteral("Intro")},
        {QStringLiteral("outro"), QStringLiteral("Outro")},
        {QStringLiteral("interlude"), QStringLiteral("Interludio")},
        {QStringLiteral("tag"), QStringLiteral("Tag")},
    };
    // A key outside the table, for example "verse_7", is returned unchanged.
    return labels.value(key, key);
}

const QList<SongCategory> &songCategories()
{
    // The first row, with an empty value, is the one categoryLabel matches for an empty category.
    static const QList<SongCategory> categories = {
        {QString(), QStringLiteral("Sin categoria")},
        {QStringLiteral("worship"), QStringLiteral("Adoracion")},
        {QStringLiteral("praise"), QStringLiteral("Alabanza")},
        {QStringLiteral("hymn"), QStringLiteral("Himno")},
        {QStringLiteral("communion"), QStringLiteral("Comunion")},
        {QStringLiteral("offering"), QStringLiteral("Ofrenda")},
        {QStringLiteral("christmas"), QStringLiteral("Navidad")},
        {QStringLiteral("easter"), QStringLiteral("Pascua")},
        {QStringLiteral("general"), QStringLiteral("General")},
    };
    return categories;
}

QString categoryLabel(const QString &value)
{
    for (const SongCategory &c : songCategories()) {
        if (c.value == value)
            return c.label;
    }
    // An empty value matches the first row and gives "Sin categoria"; an unknown value is returned
    // as it is.
    return value;
}

QList<TaggedSection> parseSectionTags(const QString &text)
{
    // Whitespace-only text gives no sections at all.
    if (text.trimmed().isEmpty())
        return {};

    struct Pattern
    {
        QRegularExpression re;
        QString tag; // "verse_" takes the captured digit
    };
    const auto opts
        = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    // Each pattern is anchored at both ends, so only a whole trimmed line such as "Coro:" opens a
    // section; "Coro de alabanza" stays text.
    auto p = [&](const char *re, const char *tag) {
        return Pattern {QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(re)), opts),
            QString::fromLatin1(tag)};
    };
    // Built on the first call; the first matching pattern wins. "coro 2" misses the anchored
    // "coro" pattern and reaches "coro\s*2". The digit class takes one digit, so "Verso 10" stays
    // a lyric line.
    static const QList<Pattern> patterns = {
        p("verso\\s*([0-9])\\s*:?", "verse_"),
        p("verse\\s*([0-9])\\s*:?", "verse_"),
        p("coro\\s*:?", "chorus"),
        p("chorus\\s*:?", "chorus"),
        p("coro\\s*2\\s*:?", "chorus_2"),
        p("puente\\s*:?", "bridge"),
        p("bridge\\s*:?", "bridge"),
        p("pre[- ]?coro\\s*:?", "pre_chorus"),
        p("intro\\s*:?", "intro"),
        p("outro\\s*:?", "outro"),
        p("final\\s*:?", "outro"),
        p("interludio\\s*:?", "interlude"),
        p("tag\\s*:?", "tag"),
    };

    QList<TaggedSection> sections;
    // Lines before the first heading are filed under verse_1.
    QString label = QStringLiteral("verse_1");
    QStringList buffer;
    auto flush = [&] {
        if (!buffer.isEmpty()) {
            // A section holding only blank lines is dropped, but its heading still moves the label
            // on; two headings in a row keep only the second.
            const QString body = buffer.join(u'\n').trimmed();
            if (!body.isEmpty())
                sections.append({label, body});
        }
        buffer.clear();
    };

    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        QString tag;
        for (const Pattern &pattern : patterns) {
            const auto match = pattern.re.match(trimmed);
            if (match.hasMatch()) {
                // "Verso 2:" captures 2 and gives "verse_2". Repeated headings give repeated
                // labels and are not merged.
                tag = pattern.tag == u"verse_" ? pattern.tag + match.captured(1) : pattern.tag;
                break;
            }
        }
        if (tag.isEmpty()) {
            // The untrimmed line is kept, so indentation inside a section survives; only the
            // body's ends are trimmed.
            buffer.append(line);
            continue;
        }
        flush();
        label = tag;
    }
    // The lines after the last heading form the final section.
    flush();
    return sections;
}

} // namespace marevo::worship
