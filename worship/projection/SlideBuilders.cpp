/*
 * Builds slide lists from three sources: a service list's items, one song record, and a Bible
 * passage's verses. It also provides helpers that label sections, split passage text into verses
 * and serialise slides. Songs become one slide per stanza or section. Bible text is grouped three
 * verses to a slide, with a reference such as book chapter:first-last as both title and subtitle.
 * Slide ids are built from item, song or chapter ids plus an index or section id, so they are only
 * as unique as those inputs.
 */
#include "SlideBuilders.h"

#include "LyricText.h"

#include <QHash>
#include <QLocale>

namespace marevo::worship {

namespace {

// Numbers arrive as JSON doubles; they are written the way the service wrote them (16, not 16.0).
QString numberText(const QJsonValue &v)
{
    // A string is taken as written; anything that is neither a number nor a string gives an empty
    // text.
    if (v.isString())
        return v.toString();
    if (!v.isDouble())
        return QString();
    // The shortest form drops a zero fraction, so 16.0 prints as 16 and 2.5 as 2.5.
    return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
}

bool isPresent(const QJsonValue &v)
{
    // Null and a missing key both count as absent, so a null end verse gives a single-verse
    // reference.
    return !v.isNull() && !v.isUndefined();
}

QString stringOrEmpty(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}

QString reference(const QString &book, const QString &chapter, const QString &first, const QString &last)
{
    // Example: Salmos, 23, 1, 3 gives Salmos 23:1-3; a last verse that is empty or equal to the
    // first gives Salmos 23:1.
    QString ref = book + u' ' + chapter + u':' + first;
    if (!last.isEmpty() && last != first)
        ref += u'-' + last;
    return ref;
}

} // namespace

QString shortSectionLabel(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("verse_1"), QStringLiteral("Verso 1")},
        {QStringLiteral("verse_2"), QStringLiteral("Verso 2")},
        {QStringLiteral("verse_3"), QStringLiteral("Verso 3")},
        {QStringLiteral("verse_4"), QStringLiteral("Verso 4")},
        {QStringLiteral("chorus"), QStringLiteral("Coro")},
        {QStringLiteral("chorus_2"), QStringLiteral("Coro 2")},
        {QStringLiteral("bridge"), QStringLiteral("Puente")},
        {QStringLiteral("pre_chorus"), QStringLiteral("Pre-coro")},
        {QStringLiteral("intro"), QStringLiteral("Intro")},
        {QStringLiteral("outro"), QStringLiteral("Outro")},
    };
    // Unknown keys fall back to themselves, so verse_5 shows as verse_5.
    return labels.value(key, key);
}

QStringList splitVerses(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Only ASCII digits count; other Unicode digits are passed over as ordinary text.
        if (!text.at(i).isDigit() || text.at(i).unicode() > 127)
            continue;
        if (i > 0 && text.at(i - 1).isDigit())
            continue; // inside a number
        qsizetype j = i;
        while (j < n && text.at(j).unicode() < 128 && text.at(j).isDigit())
            ++j;
        // A cut is made only when the number is followed by whitespace and text lies before it.
        // For example, "1 In the beginning 2 And" yields "1 In the beginning" and "2 And", while
        // "2nd" is never cut.
        if (j < n && text.at(j).isSpace() && i > start) {
            pieces.append(text.mid(start, i - start));
            start = i;
        }
        // Jumps past the whole number so its later digits are not tested again.
        i = j - 1;
    }
    // The tail after the last cut is kept too; pieces are then trimmed and blank ones dropped, so
    // leading whitespace never yields an empty first piece.
    pieces.append(text.mid(start));
    QStringList kept;
    for (const QString &p : std::as_const(pieces)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            kept.append(t);
    }
    return kept;
}

QList<Slide> buildServiceSlides(const QJsonArray &items)
{
    QList<Slide> slides;
    for (const QJsonValue &value : items) {
        // A non-object item reads as an empty object with an empty type, matches no branch, and so
        // produces no slide.
        const QJsonObject item = value.toObject();
        const QString itemId = item.value(QLatin1String("id")).toString();
        const QString type = item.value(QLatin1String("type")).toString();

        if (type == u"song") {
            const QJsonValue songValue = item.value(QLatin1String("song"));
            // A song item without a song object is skipped entirely.
            if (!songValue.isObject())
                continue;
            const QJsonObject song = songValue.toObject();
            const QString title = stringOrEmpty(song.value(QLatin1String("title")));
            const QString lyrics = stringOrEmpty(song.value(QLatin1String("lyrics")));
            const QJsonArray sections = song.value(QLatin1String("sections")).toArray();
            // Plain lyrics take precedence: when both lyrics and sections are present, only the
            // stanzas are used.
            if (!lyrics.isEmpty()) {
                const QStringList stanzas = splitStanzas(lyrics);
                for (qsizetype i = 0; i < stanzas.size(); ++i) {
                    Slide s;
                    // Example: item a with three stanzas gives the ids a-lyrics-0, a-lyrics-1 and
                    // a-lyrics-2.
                    s.id = itemId + QLatin1String("-lyrics-") + QString::number(i);
                    s.itemId = itemId;
                    s.type = QStringLiteral("song");
                    s.title = title;
                    s.content = stanzas.at(i);
                    slides.append(s);
                }
            } else {
                for (const QJsonValue &sv : sections) {
                    const QJsonObject section = sv.toObject();
                    const QString label = stringOrEmpty(section.value(QLatin1String("label")));
                    Slide s;
                    s.id = itemId + u'-' + section.value(QLatin1String("id")).toString();
                    s.itemId = itemId;
                    s.type = QStringLiteral("song");
                    s.title = title;
                    s.content = stringOrEmpty(section.value(QLatin1String("lyrics")));
                    // The subtitle is the label mapped through sectionLabel(); the field of the
                    // same name keeps the raw label.
                    s.subtitle = sectionLabel(label);
                    s.sectionLabel = label;
                    slides.append(s);
                }
            }
        } else if (type == u"bible") {
            const QString text = stringOrEmpty(item.value(QLatin1String("bibleText")));
            // A bible item with no text gives no slides, even when it has a reference.
            if (text.isEmpty())
                continue;
            QString book = stringOrEmpty(item.value(QLatin1String("bibleBookName")));
            // The book id is used when the book name is missing or empty.
            if (book.isEmpty())
                book = stringOrEmpty(item.value(QLatin1String("bibleBookId")));
            const QJsonValue end = item.value(QLatin1String("bibleVerseEnd"));
            const QString ref = reference(book, numberText(item.value(QLatin1String("bibleChapter"))),
                numberText(item.value(QLatin1String("bibleVerseStart"))),
                isPresent(end) ? numberText(end) : QString());
            const QStringList pieces = splitVerses(text);
            // Three verses go on each slide: seven pieces give slides at 0, 3 and 6, with ids
            // ending -bible-0, -bible-3 and -bible-6, and the last slide holds a single verse.
            for (qsizetype i = 0; i < pieces.size(); i += 3) {
                Slide s;
                s.id = itemId + QLatin1String("-bible-") + QString::number(i);
                s.itemId = itemId;
                s.type = QStringLiteral("bible");
                s.title = ref;
                s.content = pieces.mid(i, 3).join(u' ').trimmed();
                s.subtitle = ref;
                slides.append(s);
            }
        } else if (type == u"blank") {
            // A blank item always yields exactly one slide with only its ids and type set.
            Slide s;
            s.id = itemId + QLatin1String("-blank");
            s.itemId = itemId;
            s.type = QStringLiteral("blank");
            slides.append(s);
        } else if (type == u"custom") {
            Slide s;
            s.id = itemId + QLatin1String("-custom");
            s.itemId = itemId;
            s.type = QStringLiteral("custom");
            s.title = stringOrEmpty(item.value(QLatin1String("customTitle")));
            s.content = stringOrEmpty(item.value(QLatin1String("customContent")));
            slides.append(s);
        }
    }
    return slides;
}

QList<Slide> buildSongSlides(const QJsonObject &song)
{
    QList<Slide> slides;
    // Ids here carry a song- prefix, and itemId is the song's own id, unlike service slides, which
    // are keyed by item.
    const QString songId = song.value(QLatin1String("id")).toString();
    const QString title = stringOrEmpty(song.value(QLatin1String("title")));
    const QJsonValue keyValue = song.value(QLatin1String("musicalKey"));
    const std::optional<QString> key
        = keyValue.isString() ? std::optional(keyValue.toString()) : std::nullopt;
    const QJsonArray sections = song.value(QLatin1String("sections")).toArray();
    const QString lyrics = stringOrEmpty(song.value(QLatin1String("lyrics")));

    // Sections take precedence over plain lyrics here, the reverse of buildServiceSlides.
    if (!sections.isEmpty()) {
        for (const QJsonValue &sv : sections) {
            const QJsonObject section = sv.toObject();
            const QString raw = stringOrEmpty(section.value(QLatin1String("lyrics")));
            const QString content = stripChords(raw);
            // A section whose raw text contains '[' is kept even when its stripped content is
            // empty, so such a section still gets a slide that carries its chords.
            if (content.isEmpty() && !raw.contains(u'['))
                continue;
            const QString label = stringOrEmpty(section.value(QLatin1String("label")));
            Slide s;
            s.id = QLatin1String("song-") + songId + u'-' + section.value(QLatin1String("id")).toString();
            s.itemId = songId;
            s.type = QStringLiteral("song");
            s.title = title;
            s.content = content;
            // chords keeps the raw text while content holds the stripped one.
            s.chords = raw;
            s.musicalKey = key;
            s.subtitle = shortSectionLabel(label);
            s.sectionLabel = label;
            slides.append(s);
        }
    } else if (!lyrics.isEmpty()) {
        // Stanzas are split after chords are stripped, and this path sets no chords field.
        const QStringList stanzas = splitStanzas(stripChords(lyrics));
        for (qsizetype i = 0; i < stanzas.size(); ++i) {
            Slide s;
            s.id = QLatin1String("song-") + songId + u'-' + QString::number(i);
            s.itemId = songId;
            s.type = QStringLiteral("song");
            s.title = title;
            s.content = stanzas.at(i);
            s.musicalKey = key;
            slides.append(s);
        }
    }
    return slides;
}

QList<Slide> buildPassageSlides(
    const QString &bookName, int chapter, int firstVerse, int lastVerse, const QJsonArray &verses)
{
    QStringList kept;
    for (const QJsonValue &v : verses) {
        const QJsonObject verse = v.toObject();
        // Verse numbers are compared as doubles; a missing verse reads as 0 and so falls outside
        // any range that starts at 1 or more.
        const double number = verse.value(QLatin1String("verse")).toDouble();
        if (number < firstVerse || number > lastVerse)
            continue;
        // Each kept verse is prefixed with its own number, for example "16 For God so loved".
        kept.append(numberText(verse.value(QLatin1String("verse"))) + u' '
            + stringOrEmpty(verse.value(QLatin1String("text"))));
    }
    // A range is shown unless the first verse equals the last: 1 to 3 gives Book 1:1-3.
    const QString ref = reference(
        bookName, QString::number(chapter), QString::number(firstVerse), QString::number(lastVerse));
    QList<Slide> slides;
    for (qsizetype i = 0; i < kept.size(); i += 3) {
        Slide s;
        // Ids depend only on the chapter and the group index, for example bible-3-0 and bible-3-3.
        s.id = QLatin1String("bible-") + QString::number(chapter) + u'-' + QString::number(i);
        // itemId is the fixed text bible for every passage slide.
        s.itemId = QStringLiteral("bible");
        s.type = QStringLiteral("bible");
        s.title = ref;
        s.content = kept.mid(i, 3).join(u' ').trimmed();
        s.subtitle = ref;
        slides.append(s);
    }
    return slides;
}

QJsonArray slidesToJson(const QList<Slide> &slides)
{
    QJsonArray out;
    for (const Slide &s : slides)
        out.append(s.toJson());
    return out;
}

} // namespace marevo::worship
