/*
 * Decodes uploaded bytes to text, recognises section headings, fills derived song fields, reads
 * single-song plain text and chooses the reader for an upload. readSongFile checks in order: the
 * SQLite header, a .db or .sqlite name, XML, ChordPro by extension or directive, then plain text.
 * Only the last two receive decoded text. sectionKeyForName, decodeText and finishSong are also
 * used by the other readers.
 */
#include "SongFiles.h"

#include "LyricText.h"
#include "SongReaders.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace songimport {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes stay as they are.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Byte-for-byte decoding never fails, so it is the fallback for anything that is not valid UTF-8.
QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

// Case-insensitive suffix test that includes the dot, so "song.CHO" matches cho but "echo" does
// not.
bool hasExtension(const QString &fileName, std::initializer_list<const char *> extensions)
{
    const QString lower = fileName.toLower();
    for (const char *ext : extensions) {
        if (lower.endsWith(u'.' + QLatin1String(ext)))
            return true;
    }
    return false;
}

// A directive line in ChordPro's braces, such as "{title: ...}" or "{soc}".
bool looksLikeChordPro(const QString &text)
{
    // Multiline matching lets the directive sit on any line; one match anywhere in the text is
    // enough.
    static const QRegularExpression directive(
        QStringLiteral("^\\s*\\{\\s*(title|t|subtitle|st|artist|start_of_\\w+|so[cvb]|"
                       "new_song|ns|key|tempo|comment|c)\\s*[:}\\s]"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return directive.match(text).hasMatch();
}

// "<?xml" is XML whatever the name says; any other "<" start only when the name says nothing else.
bool looksLikeXml(const QByteArray &bytes, const QString &fileName)
{
    // A UTF-8 BOM and leading whitespace are skipped before looking at the first real character.
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && QChar::isSpace(static_cast<unsigned char>(bytes.at(i))))
        ++i;
    const QByteArrayView rest = QByteArrayView(bytes).sliced(i);
    // For example, "a.txt" starting with "<verse>" is not XML, while "a.xml" is XML whatever it
    // starts with.
    if (rest.startsWith("<?xml") || hasExtension(fileName, {"xml"}))
        return true;
    return rest.startsWith("<")
        && !hasExtension(fileName, {"txt", "cho", "crd", "pro", "chopro", "chordpro"});
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    // The whole buffer is decoded in one pass. Any invalid sequence switches the entire text to
    // Windows-1252, not just the bad bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = fromCp1252(bytes);
    // \r\n is replaced first so it becomes one line end, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString sectionKeyForName(const QString &name)
{
    // The whole trimmed line must be the name, an optional number of up to two digits and an
    // optional colon, so "Coro de alabanza" stays lyrics.
    static const QRegularExpression re(
        QStringLiteral("^(verso|verse|estrofa|coro|chorus|estribillo|pre[- ]?coro|pre[- ]?chorus|puente|"
                       "bridge|intro|outro|ending|final|interludio|interlude|tag)\\s*([0-9]{0,2})\\s*:?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const auto match = re.match(name.trimmed());
    if (!match.hasMatch())
        return {};
    const QString word = match.captured(1).toLower();
    // A missing number means 1; 0 or 00 is rejected.
    const int number = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    if (number < 1)
        return {};
    QString base;
    // Verses always keep their number, so "Verse" gives verse_1. Other kinds drop a 1: "Chorus 1"
    // gives chorus and "Coro 2" gives chorus_2.
    if (word == u"verso" || word == u"verse" || word == u"estrofa")
        return QStringLiteral("verse_%1").arg(number);
    // All four pre spellings land here, e.g. "Precoro 3" gives pre_chorus_3.
    if (word.startsWith(u"pre"))
        base = QStringLiteral("pre_chorus");
    else if (word == u"coro" || word == u"chorus" || word == u"estribillo")
        base = QStringLiteral("chorus");
    else if (word == u"puente" || word == u"bridge")
        base = QStringLiteral("bridge");
    else if (word == u"intro")
        base = QStringLiteral("intro");
    else if (word == u"outro" || word == u"ending" || word == u"final")
        base = QStringLiteral("outro");
    else if (word == u"interludio" || word == u"interlude")
        base = QStringLiteral("interlude");
    else
        base = QStringLiteral("tag");
    return number == 1 ? base : QStringLiteral("%1_%2").arg(base).arg(number);
}

void finishSong(ImportedSong &song)
{
    // Any bracketed run without a line break counts as a chord, e.g. "[G]".
    static const QRegularExpression chord(QStringLiteral("\\[[^\\]\\n]+\\]"));
    song.hasChords = false;
    for (ImportedSection &section : song.sections) {
        if (section.label.isEmpty())
            section.label = marevo::worship::sectionLabel(section.key);
        if (section.lyrics.contains(chord))
            song.hasChords = true;
    }
}

// The first non-blank line is the title, unless it is itself a section tag.
SongFileResult readPlainText(const QString &text, const QString &fileName)
{
    const QStringList lines = text.split(u'\n');
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty())
        ++first;
    if (first == lines.size())
        return {{}, QStringLiteral("Texto: el archivo está vacío")};

    ImportedSong song;
    QString body;
    // The first line counts as a tag when parsing it followed by the line "x" yields exactly one
    // section whose text is "x".
    const auto asTag = marevo::worship::parseSectionTags(lines.at(first) + QStringLiteral("\nx"));
    const bool firstIsTag = asTag.size() == 1 && asTag.first().text == u"x";
    if (!firstIsTag) {
        song.title = lines.at(first).trimmed();
        body = lines.mid(first + 1).join(u'\n');
    } else {
        // The text opens with a section tag, so it has no title line: the file's name stands in.
        QString base = fileName.section(u'/', -1).section(u'\\', -1);
        const qsizetype dot = base.lastIndexOf(u'.');
        if (dot > 0)
            base.truncate(dot);
        song.title = base.trimmed();
        body = text;
    }
    if (song.title.isEmpty())
        return {{}, QStringLiteral("Texto: el canto no tiene título")};
    // The parsed tag goes into the section's key; the label stays empty for finishSong to fill.
    for (const auto &tagged : marevo::worship::parseSectionTags(body))
        song.sections.append({tagged.label, QString(), tagged.text});
    if (song.sections.isEmpty())
        return {{}, QStringLiteral("Texto: el canto no tiene letra")};
    finishSong(song);
    return {{song}, QString()};
}

} // namespace songimport

// Checks go from the most certain sign to the least: content header, a name that promises a
// database, XML, ChordPro, and finally plain text.
SongFileResult readSongFile(const QByteArray &bytes, const QString &fileName)
{
    using namespace songimport;
    if (bytes.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return readSongDatabase(bytes);
    if (hasExtension(fileName, {"db", "sqlite"}))
        return {{}, QStringLiteral("EasyWorship: el archivo no es una base de datos SQLite")};
    if (looksLikeXml(bytes, fileName))
        return readOpenLyrics(bytes);
    const QString text = decodeText(bytes);
    if (hasExtension(fileName, {"cho", "crd", "pro", "chopro", "chordpro"}) || looksLikeChordPro(text))
        return readChordPro(text);
    return readPlainText(text, fileName);
}
