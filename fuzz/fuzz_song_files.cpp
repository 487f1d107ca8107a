// Song files uploaded by teams moving in: OpenLyrics, ChordPro, plain text and song databases.
// The first byte picks the file name's extension (a hint the readers weigh against the content).
#include "FuzzCheck.h"
#include "SongFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const names[]
        = {"canto.xml", "canto.cho", "canto.txt", "canto.db", "canto.pro", "canto"};
    const QString fileName = QString::fromLatin1(names[data[0] % (sizeof names / sizeof *names)]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const SongFileResult result = readSongFile(bytes, fileName);

    // All or nothing: songs, or a Spanish reason that names the format, never both or neither.
    FUZZ_CHECK(result.error.isEmpty() != result.songs.isEmpty());
    if (!result.error.isEmpty()) {
        static const QRegularExpression format(
            QStringLiteral("^(OpenLyrics|ChordPro|Texto|EasyWorship): \\S"));
        FUZZ_CHECK(format.match(result.error).hasMatch());
    }
    static const QRegularExpression chord(QStringLiteral("\\[[^\\]\\n]+\\]"));
    for (const ImportedSong &song : result.songs) {
        FUZZ_CHECK(!song.title.trimmed().isEmpty());
        FUZZ_CHECK(!song.tempo || *song.tempo >= 0);
        bool chords = false;
        for (const ImportedSection &section : song.sections) {
            FUZZ_CHECK(!section.key.isEmpty() && !section.label.isEmpty());
            chords = chords || section.lyrics.contains(chord);
        }
        FUZZ_CHECK(song.hasChords == chords);
    }
    return 0;
}

// The database reader opens a private copy through Qt's SQL driver, which wants an application.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}
