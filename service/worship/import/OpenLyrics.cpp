/*
 * Reads one OpenLyrics XML song from raw bytes into an imported song. The bytes are first checked
 * as UTF-8 and, when they fail, handed to the reader as decodeText's result instead. The main loop
 * walks the element tree with a stack of open element names; each <verse> under <lyrics> goes to
 * readVerse, which consumes it up to its own end, and title, author, key, tempo and verse order
 * are read whole with readElementText. After the walk the verses are filtered to one language,
 * arranged by the verse order and keyed before finishSong.
 */
#include "SongReaders.h"

#include <algorithm>

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace songimport {

namespace {

// v1 -> verse_1, c -> chorus, c2 -> chorus_2, b -> bridge, p -> pre_chorus, i -> intro, e -> outro;
// any other name is kept as it is.
QString keyForVerseName(const QString &name)
{
    // Examples: "v" gives verse_1, "c1" gives chorus, "c3" gives chorus_3, while "x" or "v1a" is
    // returned unchanged; an empty name returns empty, which the caller replaces with a free verse
    // key.
    static const QRegularExpression re(QStringLiteral("^([vcbpie])([0-9]*)$"));
    const auto match = re.match(name);
    if (!match.hasMatch())
        return name;
    const QChar letter = match.captured(1).at(0);
    const int number = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    if (letter == u'v')
        return QStringLiteral("verse_%1").arg(number);
    QString base;
    switch (letter.unicode()) {
    case u'c':
        base = QStringLiteral("chorus");
        break;
    case u'b':
        base = QStringLiteral("bridge");
        break;
    case u'p':
        base = QStringLiteral("pre_chorus");
        break;
    case u'i':
        base = QStringLiteral("intro");
        break;
    default:
        base = QStringLiteral("outro");
        break;
    }
    return number <= 1 ? base : QStringLiteral("%1_%2").arg(base).arg(number);
}

QString chordText(const QXmlStreamAttributes &attributes)
{
    // A name attribute is taken whole; otherwise the chord is built from root, structure and bass,
    // so root "D" with bass "F#" gives "D/F#", and no root gives no chord.
    const QString name = attributes.value(QLatin1String("name")).toString().trimmed();
    if (!name.isEmpty())
        return name;
    QString chord = attributes.value(QLatin1String("root")).toString().trimmed();
    if (chord.isEmpty())
        return {};
    chord += attributes.value(QLatin1String("structure")).toString().trimmed();
    const QString bass = attributes.value(QLatin1String("bass")).toString().trimmed();
    if (!bass.isEmpty())
        chord += u'/' + bass;
    return chord;
}

// XML text inside <lines>: line breaks in the source are only white space; <br/> makes the lines.
QString tidyLines(const QString &raw)
{
    // U+2028 stands for each <br/>, so the source's own line breaks and runs of blanks can
    // collapse to single spaces without losing the explicit breaks.
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
    QStringList out;
    for (QString line : raw.split(u'\x2028')) {
        line.replace(blanks, QStringLiteral(" "));
        out.append(line.trimmed());
    }
    return out.join(u'\n').trimmed();
}

struct Verse
{
    QString name;
    QString lang;
    QString lyrics;
};

// Reads one <verse>: every <lines> joined by a line break; chords inline before their syllable.
void readVerse(QXmlStreamReader &xml, Verse &verse)
{
    // Each top-level <lines> element becomes one block; blocks that come out empty are dropped
    // before joining.
    QStringList blocks;
    QString current;
    int depth = 0; // elements open inside the verse
    int linesDepth = 0;
    int skipDepth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Depth counts every element, skipped ones included, so the end tag met at depth zero
            // is always the verse's own.
            ++depth;
            const auto name = xml.name();
            if (skipDepth > 0) {
                ++skipDepth;
            } else if (name == u"lines") {
                ++linesDepth;
            } else if (name == u"comment") {
                // A <comment> and everything inside it is skipped until its matching end tag.
                skipDepth = 1;
            } else if (linesDepth > 0 && name == u"br") {
                // Chords are written as "[X]" just before the text that follows them in the line.
                current += QChar(0x2028);
            } else if (linesDepth > 0 && name == u"chord") {
                const QString chord = chordText(xml.attributes());
                if (!chord.isEmpty())
                    current += u'[' + chord + u']';
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 0)
                break; // the verse's own end
            if (skipDepth > 0) {
                --skipDepth;
                continue;
            }
            const auto name = xml.name();
            if (name == u"lines" && linesDepth > 0 && --linesDepth == 0) {
                blocks.append(tidyLines(current));
                current.clear();
            }
        } else if (token == QXmlStreamReader::Characters && linesDepth > 0 && skipDepth == 0) {
            current += xml.text();
        }
    }
    blocks.removeAll(QString());
    verse.lyrics = blocks.join(u'\n');
}

QString lineError(const QXmlStreamReader &xml)
{
    return QStringLiteral("OpenLyrics: XML mal formado en la línea %1").arg(xml.lineNumber());
}

} // namespace

SongFileResult readOpenLyrics(const QByteArray &bytes)
{
    QXmlStreamReader xml;
    // Bytes that are not UTF-8 are read as Windows-1252 text, whatever the declaration says.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(bytes));
    if (utf8.hasError())
        xml.addData(decodeText(bytes));
    else
        xml.addData(bytes);

    ImportedSong song;
    QStringList authors;
    QStringList order;
    QList<Verse> verses;
    bool sawSong = false;
    QStringList path; // open element names, for telling properties from lyrics

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // The whole file is refused as soon as a DTD appears, before any further element is read.
        if (token == QXmlStreamReader::DTD) {
            // A DTD can declare entities; none are read, so no expansion can happen.
            return {{},
                QStringLiteral("OpenLyrics: el archivo declara un DTD, que no se admite (línea %1)")
                    .arg(xml.lineNumber())};
        }
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            // The first element must be <song>; any other root ends the import at once.
            if (path.isEmpty()) {
                if (name != u"song")
                    return {{},
                        QStringLiteral(
                            "OpenLyrics: el archivo no contiene un canto (falta el elemento song)")};
                sawSong = true;
            }
            const QString parent = path.isEmpty() ? QString() : path.last();
            // Only a <verse> directly under <lyrics> is read as words; readVerse consumes its end
            // tag, so it never enters the path.
            if (name == u"verse" && parent == u"lyrics") {
                Verse verse {xml.attributes().value(QLatin1String("name")).toString().trimmed(),
                    xml.attributes().value(QLatin1String("lang")).toString().trimmed(), {}};
                readVerse(xml, verse);
                if (xml.hasError())
                    break;
                verses.append(verse);
                continue;
            }
            path.append(name);
            if (parent == u"titles" && name == u"title") {
                const QString title
                    = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                // readElementText consumes the end tag, so the name just pushed is removed here
                // rather than at the EndElement branch.
                path.removeLast();
                if (song.title.isEmpty())
                    song.title = title;
            } else if (parent == u"authors" && name == u"author") {
                const QString author
                    = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                path.removeLast();
                // The first title is kept, and an author repeated in the file is listed once.
                if (!author.isEmpty() && !authors.contains(author))
                    authors.append(author);
            } else if (parent == u"properties" && name == u"key") {
                song.musicalKey = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                path.removeLast();
            } else if (parent == u"properties" && name == u"tempo") {
                // The type attribute is read before readElementText moves the reader past the
                // element; a tempo of any type other than bpm is ignored.
                const bool bpm = xml.attributes().value(QLatin1String("type")).isEmpty()
                    || xml.attributes().value(QLatin1String("type")) == u"bpm";
                bool ok = false;
                const int tempo
                    = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toInt(&ok);
                path.removeLast();
                if (bpm && ok && tempo > 0)
                    song.tempo = tempo;
            } else if (parent == u"properties" && name == u"verseOrder") {
                order = xml.readElementText(QXmlStreamReader::IncludeChildElements)
                            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
        }
    }
    if (xml.hasError())
        return {{}, lineError(xml)};
    // Covers a document with no elements at all, where the root check never ran.
    if (!sawSong)
        return {{}, QStringLiteral("OpenLyrics: el archivo no contiene un canto (falta el elemento song)")};
    if (song.title.isEmpty())
        return {{}, QStringLiteral("OpenLyrics: el canto no tiene título")};
    song.author = authors.join(QStringLiteral(", "));

    // A song written in several languages: the words of the first one only.
    const QString lang = verses.isEmpty() ? QString() : verses.first().lang;
    verses.removeIf([&](const Verse &v) { return !v.lang.isEmpty() && !lang.isEmpty() && v.lang != lang; });

    QList<const Verse *> chosen;
    // Each name in the order takes the first verse of that name, so a repeated name repeats that
    // verse and an unknown name is skipped. The pointers point into verses, which must stay
    // unchanged until the sections are built.
    for (const QString &name : std::as_const(order)) {
        for (const Verse &verse : std::as_const(verses)) {
            if (verse.name == name) {
                chosen.append(&verse);
                break;
            }
        }
    }
    // With no verse order, or when no name in it matched, every verse is used in file order.
    if (chosen.isEmpty()) {
        for (const Verse &verse : std::as_const(verses))
            chosen.append(&verse);
    }
    for (const Verse *verse : std::as_const(chosen)) {
        QString key = keyForVerseName(verse->name);
        // A verse without a name is the next verse not yet taken.
        for (int n = 1; key.isEmpty(); ++n) {
            // Takes the lowest verse_n not yet used by an earlier section.
            const QString candidate = QStringLiteral("verse_%1").arg(n);
            if (std::none_of(song.sections.cbegin(), song.sections.cend(),
                    [&](const ImportedSection &s) { return s.key == candidate; }))
                key = candidate;
        }
        song.sections.append({key, QString(), verse->lyrics});
    }
    finishSong(song);
    return {{song}, QString()};
}

} // namespace songimport
