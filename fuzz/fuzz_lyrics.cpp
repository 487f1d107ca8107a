// Lyrics pasted or imported by teams: stanzas, chord lines, section tags, and the song slides.
#include "FuzzCheck.h"
#include "LyricText.h"
#include "SlideBuilders.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>

using namespace marevo::worship;

namespace {

// The non-blank lines of a text, each trimmed, sorted: what no split may lose or invent.
QStringList contentLines(const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts) {
        for (const QString &line : text.split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                lines.append(trimmed);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // Stanzas keep every non-blank line, and only those.
    const QStringList stanzas = splitStanzas(text);
    for (const QString &stanza : stanzas)
        FUZZ_CHECK(!stanza.isEmpty() && stanza == stanza.trimmed());
    FUZZ_CHECK(contentLines(stanzas) == contentLines({text}));

    const QString bare = removeBrackets(text);
    FUZZ_CHECK(!bare.contains(u'[') && !bare.contains(u']'));
    FUZZ_CHECK(bare.size() <= text.size());
    (void)stripChords(text);
    (void)isChordOnlyLine(text);
    (void)parseSectionTags(text);

    // No slide from nothing: each has words, or (a section of chords alone) its chords.
    const QJsonObject plain {{QStringLiteral("id"), QStringLiteral("s1")}, {QStringLiteral("lyrics"), text}};
    for (const Slide &s : buildSongSlides(plain))
        FUZZ_CHECK(!s.content.trimmed().isEmpty());
    const QJsonObject sectioned {{QStringLiteral("id"), QStringLiteral("s1")},
        {QStringLiteral("sections"),
            QJsonArray {QJsonObject {{QStringLiteral("id"), QStringLiteral("a")},
                {QStringLiteral("lyrics"), text}, {QStringLiteral("label"), QStringLiteral("verse")}}}}};
    for (const Slide &s : buildSongSlides(sectioned))
        FUZZ_CHECK(!s.content.isEmpty() || (s.chords && s.chords->contains(u'[')));
    return 0;
}
