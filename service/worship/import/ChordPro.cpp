/*
 * Reads ChordPro text, which may hold several songs, into imported songs with titled, keyed
 * sections. Each line goes through parseDirective: non-directive lines feed the current
 * SongBuilder's stanza, and directives set metadata, open or close environments, repeat a chorus
 * or start a new builder. Inside tablature, grid or notation environments every line is dropped
 * until the next end_of_ directive. At the end each builder that holds anything becomes a song: a
 * missing title fails the whole import, and the author comes from the artists, else the composers,
 * else the subtitle.
 */
#include "SongReaders.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace songimport {

namespace {

struct Directive
{
    QString name; // lower case, short forms made long
    QString value;
};

// Splits "{name: value}" or "{name value}" at the first colon or white space, whichever comes
// first: "{title: Gracia}" gives name "title" and value "Gracia", while "{soc}" has no cut and
// becomes name "start_of_chorus" with an empty value. Returns nothing for any line not wrapped in
// braces.
std::optional<Directive> parseDirective(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'{') || !trimmed.endsWith(u'}'))
        return std::nullopt;
    const QString inner = trimmed.mid(1, trimmed.size() - 2).trimmed();
    qsizetype cut = inner.indexOf(u':');
    static const QRegularExpression blank(QStringLiteral("\\s"));
    const qsizetype space = inner.indexOf(blank);
    if (cut < 0 || (space >= 0 && space < cut))
        cut = space;
    Directive d;
    d.name = (cut < 0 ? inner : inner.left(cut)).trimmed().toLower();
    d.value = cut < 0 ? QString() : inner.mid(cut + 1).trimmed();
    static const QHash<QString, QString> shortForms = {
        {QStringLiteral("t"), QStringLiteral("title")},
        {QStringLiteral("st"), QStringLiteral("subtitle")},
        {QStringLiteral("c"), QStringLiteral("comment")},
        {QStringLiteral("ci"), QStringLiteral("comment")},
        {QStringLiteral("cb"), QStringLiteral("comment")},
        {QStringLiteral("comment_italic"), QStringLiteral("comment")},
        {QStringLiteral("comment_box"), QStringLiteral("comment")},
        {QStringLiteral("highlight"), QStringLiteral("comment")},
        {QStringLiteral("ns"), QStringLiteral("new_song")},
        {QStringLiteral("sov"), QStringLiteral("start_of_verse")},
        {QStringLiteral("eov"), QStringLiteral("end_of_verse")},
        {QStringLiteral("soc"), QStringLiteral("start_of_chorus")},
        {QStringLiteral("eoc"), QStringLiteral("end_of_chorus")},
        {QStringLiteral("sob"), QStringLiteral("start_of_bridge")},
        {QStringLiteral("eob"), QStringLiteral("end_of_bridge")},
        {QStringLiteral("sot"), QStringLiteral("start_of_tab")},
        {QStringLiteral("eot"), QStringLiteral("end_of_tab")},
        {QStringLiteral("sog"), QStringLiteral("start_of_grid")},
        {QStringLiteral("eog"), QStringLiteral("end_of_grid")},
    };
    d.name = shortForms.value(d.name, d.name);
    return d;
}

// Environments that hold no words: tablature, chord grids, notation, images.
const QStringList kSkippedKinds = {QStringLiteral("tab"), QStringLiteral("grid"), QStringLiteral("abc"),
    QStringLiteral("ly"), QStringLiteral("svg"), QStringLiteral("textblock")};

// "{start_of_verse: Verso 2}" and "{start_of_verse label="Verso 2"}" both name the section.
QString environmentLabel(const QString &value)
{
    static const QRegularExpression attribute(QStringLiteral("^label\\s*=\\s*\"([^\"]*)\"$"));
    const auto match = attribute.match(value);
    return (match.hasMatch() ? match.captured(1) : value).trimmed();
}

// Collects one song's metadata and sections. Lines gather in m_lines until closeStanza turns them
// into a section under m_key, or a fresh verse key when none is set.
class SongBuilder
{
public:
    ImportedSong song;
    QStringList artists;
    QStringList composers;
    QString subtitle;

    bool isEmpty() const
    {
        return song.title.isEmpty() && song.sections.isEmpty() && artists.isEmpty() && composers.isEmpty();
    }

    // An environment of the given kind ("verse", "chorus", "bridge", "intro"...) starts; the label may
    // name it.
    void startSection(const QString &kind, const QString &label)
    {
        // Words already gathered belong to the stanza before this environment.
        closeStanza();
        // A recognisable label wins; then the numbered verse, chorus or bridge counter; then the
        // kind itself as a section name; and last a plain next verse.
        QString key = sectionKeyForName(label);
        if (key.isEmpty() && (kind == u"verse" || kind == u"chorus" || kind == u"bridge"))
            key = nextKey(kind);
        if (key.isEmpty()) // a section of its own kind, such as {start_of_intro}
            key = sectionKeyForName(kind);
        if (key.isEmpty())
            key = nextKey(QStringLiteral("verse"));
        m_key = key;
        // Only the part before a colon is kept as the label, so "Coro: final" is labelled "Coro".
        m_label = label.section(u':', 0, 0).trimmed();
        m_inEnvironment = true;
    }

    void endSection()
    {
        closeStanza();
        m_inEnvironment = false;
        m_key.clear();
        m_label.clear();
    }

    // A comment such as "Coro" names the stanza that follows.
    void nameNextStanza(const QString &text)
    {
        const QString key = sectionKeyForName(text);
        // Inside an environment the environment's own key is kept, and text that names no known
        // section is only a comment.
        if (key.isEmpty() || m_inEnvironment)
            return;
        closeStanza();
        m_key = key;
        m_label = text.section(u':', 0, 0).trimmed();
    }

    // Appends a copy of the latest section whose key begins with "chorus", so the copy keeps its
    // key; when there is none, nothing is added.
    void repeatChorus()
    {
        closeStanza();
        for (qsizetype i = song.sections.size() - 1; i >= 0; --i) {
            if (song.sections.at(i).key.startsWith(u"chorus")) {
                song.sections.append(song.sections.at(i));
                return;
            }
        }
    }

    void addLine(const QString &line)
    {
        // Outside an environment a blank line ends the stanza. Inside one it stays as an empty
        // line, but only once words have started, so leading blank lines are dropped.
        if (line.trimmed().isEmpty()) {
            if (!m_inEnvironment)
                closeStanza();
            else if (!m_lines.isEmpty())
                m_lines.append(QString());
            return;
        }
        m_lines.append(line.trimmed());
    }

    void closeStanza()
    {
        const QString lyrics = m_lines.join(u'\n').trimmed();
        m_lines.clear();
        // Blank-only stanzas add no section and leave the pending key and label in place.
        if (lyrics.isEmpty())
            return;
        QString key = m_key.isEmpty() ? nextKey(QStringLiteral("verse")) : m_key;
        song.sections.append({key, m_label, lyrics});
        // Inside an environment the key lasts until endSection; outside, it applies to this one
        // stanza only.
        if (!m_inEnvironment) {
            m_key.clear();
            m_label.clear();
        }
    }

private:
    // The next unused key of the kind: verse_1, verse_2...; chorus, chorus_2...
    QString nextKey(const QString &kind)
    {
        // The counter advances even past keys already taken: if a labelled stanza has used
        // verse_2, the next two calls give verse_1, then skip verse_2 and give verse_3.
        QString key;
        do {
            const int n = ++m_counts[kind];
            key = kind == u"verse" ? QStringLiteral("verse_%1").arg(n)
                : n == 1           ? kind
                                   : QStringLiteral("%1_%2").arg(kind).arg(n);
        } while (std::any_of(song.sections.cbegin(), song.sections.cend(),
            [&](const ImportedSection &s) { return s.key == key; }));
        return key;
    }

    QHash<QString, int> m_counts;
    QStringList m_lines;
    QString m_key;
    QString m_label;
    bool m_inEnvironment = false;
};

} // namespace

SongFileResult readChordPro(const QString &text)
{
    // Starts with one builder so text before any new_song directive has a song to land in.
    QList<SongBuilder> builders(1);
    bool skipping = false; // inside tablature, a grid or notation: no words there
    for (const QString &line : text.split(u'\n')) {
        SongBuilder &b = builders.last();
        // Lines starting with '#' are ChordPro comments and are never read as words or directives.
        if (line.startsWith(u'#'))
            continue;
        const auto directive = parseDirective(line);
        // Any end_of_ directive ends skipping, whatever kind of environment it closes.
        if (skipping && (!directive || !directive->name.startsWith(u"end_of_")))
            continue;
        if (!directive) {
            b.addLine(line);
            continue;
        }
        const QString &name = directive->name;
        const QString &value = directive->value;
        if (name == u"new_song") {
            b.endSection();
            builders.append(SongBuilder());
        } else if (name == u"title") {
            // The first title, subtitle wins; later ones are ignored, while the last key directive
            // wins.
            if (b.song.title.isEmpty())
                b.song.title = value;
        } else if (name == u"subtitle") {
            if (b.subtitle.isEmpty())
                b.subtitle = value;
        } else if (name == u"artist") {
            if (!value.isEmpty())
                b.artists.append(value);
        } else if (name == u"composer" || name == u"lyricist") {
            if (!value.isEmpty())
                b.composers.append(value);
        } else if (name == u"key") {
            b.song.musicalKey = value;
        } else if (name == u"tempo") {
            // "80" or "80 bpm"
            static const QRegularExpression number(QStringLiteral("^([0-9]{1,4})\\b"));
            // Takes up to four leading digits, so "80 bpm" gives 80; a zero tempo leaves the
            // song's tempo unset.
            const auto match = number.match(value);
            if (match.hasMatch() && match.captured(1).toInt() > 0)
                b.song.tempo = match.captured(1).toInt();
        } else if (name.startsWith(u"start_of_")) {
            const QString kind = name.mid(9);
            if (kSkippedKinds.contains(kind))
                skipping = true;
            else
                b.startSection(kind, environmentLabel(value));
        } else if (name.startsWith(u"end_of_")) {
            if (skipping)
                skipping = false;
            else
                b.endSection();
        } else if (name == u"chorus") {
            b.repeatChorus();
        } else if (name == u"comment") {
            b.nameNextStanza(value);
        }
        // Any other directive (formatting, chord definitions, columns...) says nothing about the words.
    }

    SongFileResult result;
    int index = 0;
    for (SongBuilder &b : builders) {
        // Closes any environment still open so its last stanza is kept.
        b.endSection();
        if (b.isEmpty())
            continue;
        // Counts only songs that hold something, so the number in the error is the position among
        // those songs.
        ++index;
        if (b.song.title.trimmed().isEmpty())
            return {{}, QStringLiteral("ChordPro: el canto %1 no tiene título").arg(index)};
        b.song.title = b.song.title.trimmed();
        QStringList authors = b.artists.isEmpty() ? b.composers : b.artists;
        if (authors.isEmpty() && !b.subtitle.isEmpty())
            authors.append(b.subtitle);
        b.song.author = authors.join(QStringLiteral(", "));
        finishSong(b.song);
        result.songs.append(b.song);
    }
    if (result.songs.isEmpty())
        return {{}, QStringLiteral("ChordPro: el archivo no contiene ningún canto")};
    return result;
}

} // namespace songimport
