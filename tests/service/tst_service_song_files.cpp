// The song file readers: each format to songs, sections, labels and chords; faults to an error and
// no songs; mutated files to a result or an error, never a crash.
#include "SongFiles.h"
#include "SongReaders.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads a fixture by name from the SONG_FIXTURES directory. The path is joined by string-literal
// concatenation, so SONG_FIXTURES must expand to a literal. The tables are built while the _data
// slots run, so a missing file stops the whole run through qFatal instead of failing a single row.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(SONG_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// An SQLite file made by running the statements, returned as the bytes an upload would carry.
QByteArray sqliteFile(const QStringList &statements)
{
    // The temporary directory lives until the function returns, so the database file is read back
    // before the directory and its contents are deleted.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("songs.db"));
    {
        // The named "fixture" connection stays separate from the default connection. The inner
        // block ends db's scope so that removeDatabase below finds no handle still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot create fixture database");
        // Statements run in the order given. Any failure aborts with the statement and SQLite's
        // message, so a fixture that lacks a table never reaches a test.
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            if (!query.exec(sql))
                qFatal("fixture SQL failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        }
        // Closing before reading back makes the bytes returned the finished file.
        db.close();
    }
    // leavesNoFiles expects QSqlDatabase::connectionNames() to be empty afterwards, which holds
    // only if this helper also drops its own connection name.
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture database");
    return file.readAll();
}

// Words as the database stores them: RTF with a font table, a colour table, an ignorable group,
// \'hh and \uN escapes.
const QString kRtfWords = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red0\\green0\\blue0;}"
    "{\\*\\generator Escritor 1.0;}\\pard\\f0\\fs20 Verse 1\\par Cu\\'e1n [G]grande\\par "
    "es \\u8220?tu\\u8221? amor\\par\\par Pre-Chorus\\par Canta\\par\\par Chorus\\par Santo\\par"
    "\\par Ending\\par Am\\'e9n}");

// One song with RTF headings and one with none. The first row that uses it expects readSongFile to
// succeed, so the reader must neither update song, which the trigger would fail with RAISE, nor
// read the view word, which selects from a dropped table. The replace below doubles single quotes
// so the RTF, full of \'hh escapes, stays one SQL string literal.
QByteArray databaseWithWordsColumn()
{
    return sqliteFile({
        QStringLiteral("CREATE TABLE song (title TEXT, author TEXT, words TEXT)"),
        QStringLiteral("INSERT INTO song VALUES ('Cuán grande', 'Autora', '%1')")
            .arg(QString(kRtfWords).replace(u'\'', QStringLiteral("''"))),
        QStringLiteral("INSERT INTO song VALUES ('Sin secciones', NULL, "
                       "'{\\rtf1{\\fonttbl{\\f0 Arial;}}Uno\\par dos\\par\\par Tres}')"),
        // Would stop any write or read of it: neither must ever run.
        QStringLiteral("CREATE TABLE log (x)"),
        QStringLiteral(
            "CREATE TRIGGER song_guard BEFORE UPDATE ON song BEGIN SELECT RAISE(FAIL, 'ran'); END"),
        QStringLiteral("CREATE TABLE gone (x)"),
        QStringLiteral("CREATE VIEW word AS SELECT x AS song_id, x AS words FROM gone"),
        QStringLiteral("DROP TABLE gone"),
    });
}

// The words sit in a separate table keyed by song_id and are inserted with song 2 first. The
// expected output pairs them by id, not by row order. The second song has an empty author and a
// heading with a trailing colon.
QByteArray databaseWithWordTable()
{
    return sqliteFile({
        QStringLiteral("CREATE TABLE song (title TEXT, author TEXT)"),
        QStringLiteral("CREATE TABLE word (song_id INTEGER, words TEXT)"),
        QStringLiteral("INSERT INTO song VALUES ('Primero', 'Uno')"),
        QStringLiteral("INSERT INTO song VALUES ('Segundo', '')"),
        QStringLiteral("INSERT INTO word VALUES (2, '{\\rtf1 Coro 2:\\par Dos\\par\\par Puente\\par Tres}')"),
        QStringLiteral("INSERT INTO word VALUES (1, '{\\rtf1 Verso 1\\par [C]Uno}')"),
    });
}

// Built with journal_mode=WAL. The words are plain text with a real newline, not RTF.
// leavesNoFiles uses it to check that reading such a file leaves no -wal or -shm files behind.
QByteArray databaseInWalMode()
{
    return sqliteFile({QStringLiteral("PRAGMA journal_mode=WAL"),
        QStringLiteral("CREATE TABLE song (title TEXT, author TEXT, words TEXT)"),
        QStringLiteral("INSERT INTO song VALUES ('Diario', 'A', 'Coro\nLa')")});
}

// The result as text, so a table row states the whole expected outcome.
QString dump(const SongFileResult &result)
{
    // The error comes first, then one "#" line per song and one line per section, so a single
    // string comparison covers the error, the metadata, the order and the lyrics.
    QStringList out;
    if (!result.error.isEmpty())
        out.append(QStringLiteral("error: ") + result.error);
    for (const ImportedSong &song : result.songs) {
        // The columns are title, author, key, tempo ("-" when unset) and hasChords ("acordes" or
        // "-"). Empty strings leave blank columns, as in "# Ven |  |  | - | -".
        out.append(QStringLiteral("# %1 | %2 | %3 | %4 | %5")
                       .arg(song.title, song.author, song.musicalKey,
                           song.tempo ? QString::number(*song.tempo) : QStringLiteral("-"),
                           song.hasChords ? QStringLiteral("acordes") : QStringLiteral("-")));
        for (const ImportedSection &section : song.sections) {
            QString lyrics = section.lyrics;
            // Lyric lines are joined with " / " so each section fits on one line. An empty lyric
            // line shows as two slashes with two spaces between, as in "Gloria /  / a ti".
            lyrics.replace(u'\n', QStringLiteral(" / "));
            out.append(QStringLiteral("%1 (%2): %3").arg(section.key, section.label, lyrics));
        }
    }
    return out.join(u'\n');
}

// Applies one to four random edits to a copy: overwrite a byte, insert a byte, delete a run,
// truncate, or insert a structural character. The bytes are taken by value, so the caller's seed
// stays untouched. Sharing one generator makes the whole sequence repeat for a given generator
// seed.
QByteArray mutate(QByteArray bytes, QRandomGenerator &random)
{
    const int edits = 1 + random.bounded(4);
    for (int i = 0; i < edits; ++i) {
        // An earlier truncate can leave the array empty; the guard then uses position 0 instead of
        // bounding by zero. Otherwise the position lies in 0..size-1.
        const qsizetype at = bytes.isEmpty() ? 0 : random.bounded(int(bytes.size()));
        switch (random.bounded(5)) {
        case 0:
            // Overwriting needs an existing byte, so on an empty array this edit does nothing.
            if (!bytes.isEmpty())
                bytes[at] = char(random.bounded(256));
            break;
        case 1:
            bytes.insert(at, char(random.bounded(256)));
            break;
        case 2:
            // Removes 1 to 8 bytes. QByteArray::remove stops at the end of the array and does
            // nothing on an empty one.
            bytes.remove(at, 1 + random.bounded(8));
            break;
        case 3:
            // Keeps only the bytes before the position. At 0 this empties the array, and later
            // edits in the same call see empty input.
            bytes.truncate(at);
            break;
        default: {
            // Structural characters where they hurt most.
            static const char pieces[] = "<>{}[]\\/&;:\"\n";
            // Subtracting one leaves out the string's terminating NUL, so only the 13 listed
            // characters can be drawn.
            bytes.insert(at, pieces[random.bounded(int(sizeof(pieces) - 1))]);
            break;
        }
        }
    }
    return bytes;
}

} // namespace

// Each _data slot fills rows that the slot of the same name reads back with QFETCH. leavesNoFiles
// and survivesMutations build their own inputs.
class TestServiceSongFiles : public QObject
{
    Q_OBJECT

private slots:
    void readsSongs_data();
    void readsSongs();
    void refusesFaults_data();
    void refusesFaults();
    void rtfToText_data();
    void rtfToText();
    void leavesNoFiles();
    void survivesMutations();
};

void TestServiceSongFiles::readsSongs_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The chorus is written once but appears twice, in the place verseOrder gives it.
    QTest::newRow("OpenLyrics 0.8, verseOrder repeats the chorus")
        << "verse-order.xml" << fixture(QStringLiteral("verse-order.xml"))
        << QStringLiteral("# Cuán grande es Él | Ana Ruiz, Luis Gómez | G | 72 | acordes\n"
                          "verse_1 (Verso 1): [G]Señor mi Dios, / al [C]contemplar los cielos\n"
                          "chorus (Coro): Mi corazón / entona la canción\n"
                          "verse_2 (Verso 2): Al recorrer / los montes / y ver las flores\n"
                          "chorus (Coro): Mi corazón / entona la canción");
    // Chord structure and bass survive as in [Dm7/F#]. A name that maps to no known section keeps
    // it as both key and label, as in x1.
    QTest::newRow("OpenLyrics 0.9, chord with structure and bass, names mapped")
        << "chord-structure.xml" << fixture(QStringLiteral("chord-structure.xml"))
        << QStringLiteral("# Ven, Espíritu |  |  | - | acordes\n"
                          "intro (Intro): [Dm7/F#]Oh\n"
                          "verse_1 (Verso 1): [Asus4]Ven, Espíritu / [E]ven\n"
                          "pre_chorus (Pre-coro): ya\n"
                          "chorus_2 (Coro 2): ven\n"
                          "bridge (Puente): fuego\n"
                          "outro (Outro): amén\n"
                          "x1 (x1): otro");
    // The two verses share the name v1 in different languages, and only the first language's words
    // are kept.
    QTest::newRow("OpenLyrics in Windows-1252, words of the first language")
        << "a.xml"
        << QByteArray("<song><properties><titles><title>Canci\xf3n</title></titles></properties><lyrics>"
                      "<verse name=\"v1\" lang=\"es\"><lines>Se\xf1or</lines></verse>"
                      "<verse name=\"v1\" lang=\"en\"><lines>Lord</lines></verse></lyrics></song>")
        << QStringLiteral("# Canción |  |  | - | -\nverse_1 (Verso 1): Señor");
    // The unnamed verse takes the next verse number not yet used, here 2.
    QTest::newRow("OpenLyrics, a verse without a name is the next free verse")
        << "a.xml"
        << QByteArray("<song><properties><titles><title>Ven</title></titles></properties><lyrics>"
                      "<verse name=\"v1\"><lines>uno</lines></verse><verse><lines>dos</lines></verse>"
                      "</lyrics></song>")
        << QStringLiteral("# Ven |  |  | - | -\nverse_1 (Verso 1): uno\nverse_2 (Verso 2): dos");
    QTest::newRow("ChordPro, two songs")
        << "two-songs.cho" << fixture(QStringLiteral("two-songs.cho"))
        << QStringLiteral("# Digno eres | Autor Uno | D | 80 | acordes\n"
                          "verse_1 (Verso 1): [D]Digno eres, [G]Señor / de recibir\n"
                          "chorus (Coro): [A]Santo, santo / es el Señor\n"
                          "verse_2 (Verso 2): Otra estrofa / sin etiqueta\n"
                          "chorus (Coro): [A]Santo, santo / es el Señor\n"
                          "# Segundo canto | Grupo Dos |  | - | -\n"
                          "verse_2 (Verso 2): Línea uno\n"
                          "bridge (Puente): Puente línea\n"
                          "chorus (Coro): Gloria /  / a ti\n"
                          "chorus_2 (Coro final): Fin");
    // The tab block between {sot} and {eot} produces no section, {c: Puente} opens a bridge, and
    // "96 bpm" yields tempo 96.
    QTest::newRow("ChordPro by content, short directives")
        << "canto.txt"
        << QByteArray(
               "{t:Breve}\n{tempo 96 bpm}\n{sov}\n[E]Uno\n{eov}\n{sot}\ne|--3--|\n\n{eot}\n{c: Puente}\nDos\n"
               "{start_of_intro}\n[A]Tres\n{end_of_intro}\n")
        << QStringLiteral("# Breve |  |  | 96 | acordes\nverse_1 (Verso 1): [E]Uno\nbridge (Puente): Dos\n"
                          "intro (Intro): [A]Tres");
    QTest::newRow("plain text in Windows-1252")
        << "gracia.txt" << fixture(QStringLiteral("windows-1252.txt"))
        << QStringLiteral("# Sublime gracia |  |  | - | -\n"
                          "verse_1 (Verso 1): Sublime gracia del Señor / \u201cque a mí\u201d\n"
                          "chorus (Coro): Alegría");
    // The only non-ASCII byte is the very last, so the encoding has to be judged over the whole
    // file.
    QTest::newRow("Windows-1252 text whose only accent is its last byte")
        << "a.txt" << QByteArray("Gloria\nCoro\nAm\xe9")
        << QStringLiteral("# Gloria |  |  | - | -\nchorus (Coro): Amé");
    // The leading blank line and the indented "Coro:" tag mean there is no title line. The title
    // therefore comes from the file name, without its folder or extension.
    QTest::newRow("plain text opening with a tag takes the file name")
        << "carpeta/Mi canto.txt" << QByteArray("\n  Coro:\nx\nVerso 2\n[C]y\n")
        << QStringLiteral("# Mi canto |  |  | - | acordes\nchorus (Coro): x\nverse_2 (Verso 2): [C]y");
    // English RTF headings map to keys but keep their own words as labels; Ending becomes outro.
    // The song without headings splits at blank lines into numbered verses with Spanish labels.
    QTest::newRow("database, words column; its view and trigger never run")
        << "songs.db" << databaseWithWordsColumn()
        << QStringLiteral("# Cuán grande | Autora |  | - | acordes\n"
                          "verse_1 (Verse 1): Cuán [G]grande / es \u201ctu\u201d amor\n"
                          "pre_chorus (Pre-Chorus): Canta\n"
                          "chorus (Chorus): Santo\n"
                          "outro (Ending): Amén\n"
                          "# Sin secciones |  |  | - | -\n"
                          "verse_1 (Verso 1): Uno / dos\n"
                          "verse_2 (Verso 2): Tres");
    QTest::newRow("database in write-ahead-log mode")
        << "a.db" << databaseInWalMode() << QStringLiteral("# Diario | A |  | - | -\nchorus (Coro): La");
    // "Coro 2:" gives key chorus_2 with the colon dropped from the label. Song 1's words were
    // inserted second but still belong to Primero.
    QTest::newRow("database, word table") << "canciones.sqlite" << databaseWithWordTable()
                                          << QStringLiteral("# Primero | Uno |  | - | acordes\n"
                                                            "verse_1 (Verso 1): [C]Uno\n"
                                                            "# Segundo |  |  | - | -\n"
                                                            "chorus_2 (Coro 2): Dos\n"
                                                            "bridge (Puente): Tres");
}

void TestServiceSongFiles::readsSongs()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // Comparing the whole dump reports both full texts on any difference, whether in error, field
    // or section order.
    QCOMPARE(dump(readSongFile(bytes, fileName)), expected);
}

// Each row holds the name, the bytes and the exact error expected. The slot also requires that no
// songs come back with it.
void TestServiceSongFiles::refusesFaults_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("XML fault, with its line") << "a.xml" << fixture(QStringLiteral("bad-line.xml"))
                                              << QStringLiteral("OpenLyrics: XML mal formado en la línea 4");
    // A DTD is refused outright with the line of its declaration, so its entities are never
    // expanded.
    QTest::newRow("DTD with entities")
        << "a.xml" << fixture(QStringLiteral("entities.xml"))
        << QStringLiteral("OpenLyrics: el archivo declara un DTD, que no se admite (línea 2)");
    QTest::newRow("undeclared entity") << "a.xml"
                                       << QByteArray("<song><properties><titles><title>&ext;</title>"
                                                     "</titles></properties></song>")
                                       << QStringLiteral("OpenLyrics: XML mal formado en la línea 1");
    QTest::newRow("XML that is no song")
        << "a.xml" << QByteArray("<html><body/></html>")
        << QStringLiteral("OpenLyrics: el archivo no contiene un canto (falta el elemento song)");
    QTest::newRow("song without title") << "a.xml" << QByteArray("<song><lyrics/></song>")
                                        << QStringLiteral("OpenLyrics: el canto no tiene título");
    // {ns} starts song 2, which has no title. The first song is valid, yet the whole file is
    // refused and no songs are returned. Songs are counted from 1.
    QTest::newRow("ChordPro song without title")
        << "a.cho" << QByteArray("{title: Bien}\nLa\n{ns}\n{artist: x}\nLa la\n")
        << QStringLiteral("ChordPro: el canto 2 no tiene título");
    QTest::newRow("ChordPro without songs")
        << "a.cho" << QByteArray("{ns}\n# nada\n")
        << QStringLiteral("ChordPro: el archivo no contiene ningún canto");
    QTest::newRow("blank text") << "a.txt" << QByteArray(" \n\t\n")
                                << QStringLiteral("Texto: el archivo está vacío");
    QTest::newRow("text with a title only")
        << "a.txt" << QByteArray("Solo título\n\n") << QStringLiteral("Texto: el canto no tiene letra");
    QTest::newRow("database name, other content")
        << "a.db" << QByteArray("hola")
        << QStringLiteral("EasyWorship: el archivo no es una base de datos SQLite");
    // The 16-byte SQLite header is present but the rest is filler, so the expected error is "could
    // not read" rather than "not a database".
    QTest::newRow("unreadable database")
        << "a.db" << QByteArray("SQLite format 3\0", 16) + QByteArray(600, '\x7f')
        << QStringLiteral("EasyWorship: no se pudo leer la base de datos");
    QTest::newRow("database of another layout")
        << "a.db" << sqliteFile({QStringLiteral("CREATE TABLE cancion (titulo TEXT)")})
        << QStringLiteral(
               "EasyWorship: formato de base de datos desconocido (falta la tabla song o la letra)");
    // A word table that exists only as a view counts as missing, so the view is never queried.
    QTest::newRow("words only in a view")
        << "a.db"
        << sqliteFile({QStringLiteral("CREATE TABLE song (title TEXT, author TEXT)"),
               QStringLiteral("INSERT INTO song VALUES ('x', 'y')"), QStringLiteral("CREATE TABLE gone (x)"),
               QStringLiteral("CREATE VIEW word AS SELECT x AS song_id, x AS words FROM gone"),
               QStringLiteral("DROP TABLE gone")})
        << QStringLiteral(
               "EasyWorship: formato de base de datos desconocido (falta la tabla song o la letra)");
    QTest::newRow("database without songs")
        << "a.db" << sqliteFile({QStringLiteral("CREATE TABLE song (title TEXT, author TEXT, words TEXT)")})
        << QStringLiteral("EasyWorship: la base de datos no contiene cantos");
    // A title of only spaces counts as missing, and the error names the song by its position.
    QTest::newRow("database song without title")
        << "a.db"
        << sqliteFile({QStringLiteral("CREATE TABLE song (title TEXT, author TEXT, words TEXT)"),
               QStringLiteral("INSERT INTO song VALUES ('Bien', '', 'x')"),
               QStringLiteral("INSERT INTO song VALUES ('  ', '', 'x')")})
        << QStringLiteral("EasyWorship: el canto 2 no tiene título");
}

void TestServiceSongFiles::refusesFaults()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const SongFileResult result = readSongFile(bytes, fileName);
    QCOMPARE(result.error, error);
    // An error must come with an empty song list, so a partial result is never returned alongside
    // an error.
    QVERIFY(result.songs.isEmpty());
}

void TestServiceSongFiles::rtfToText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 a\\{b\\}\\\\c}") << QStringLiteral("a{b}\\c");
    QTest::newRow("\\uc0 has no stand-in") << QByteArray("{\\rtf1\\uc0 \\u241 o}") << QStringLiteral("ño");
    QTest::newRow("negative \\u") << QByteArray("{\\rtf1 \\u-3913?x}") << QStringLiteral("\uF0B7x");
    QTest::newRow("stand-in written as \\'hh")
        << QByteArray("{\\rtf1 \\u233\\'e9t\\'e9}") << QStringLiteral("été");
    // The \* group and the \info group are dropped with everything nested in them, and \line
    // becomes a newline.
    QTest::newRow("nested skipped groups")
        << QByteArray("{\\rtf1{\\*\\x{a}b}{\\info{\\title T}}c\\line d}") << QStringLiteral("c\nd");
    // Both words must come out the same, so one input may mix UTF-8 and Windows-1252 bytes.
    QTest::newRow("raw UTF-8 and raw Windows-1252 bytes")
        << QByteArray("{\\rtf1 Se\xc3\xb1or\\par Se\xf1or}") << QStringLiteral("Señor\nSeñor");
    // After 300 nested groups, the ignorable group that follows must still be skipped, so group
    // depth must be tracked correctly however deep it goes.
    QTest::newRow("groups nested past any editor") << QByteArray("{\\rtf1 ") + QByteArray(300, '{') + "x"
            + QByteArray(300, '}') + "{\\*\\g z}y}" << QStringLiteral("xy");
    // Input that is not RTF comes back as text, with CRLF turned into LF.
    QTest::newRow("not RTF at all") << QByteArray("Uno\r\ndos") << QStringLiteral("Uno\ndos");
}

void TestServiceSongFiles::rtfToText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(songimport::rtfToText(rtf), text);
}

// The private copy of a database goes, and SQLite leaves nothing beside it (a log database would
// get -wal and -shm files).
void TestServiceSongFiles::leavesNoFiles()
{
    // Both databases are built before TMPDIR changes, so the helper's own temporary directories
    // never land in dir.
    const QByteArray wal = databaseInWalMode();
    const QByteArray plain = databaseWithWordTable();
    QTemporaryDir dir;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // The check sees only files placed under TMPDIR, which is where QDir::tempPath points on
    // Unix-like systems.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const SongFileResult fromWal = readSongFile(wal, QStringLiteral("a.db"));
    const SongFileResult fromPlain = readSongFile(plain, QStringLiteral("a.db"));
    // TMPDIR is restored before any QCOMPARE, because a failing comparison returns at once and
    // would leave it pointing at a directory that is about to be deleted.
    qputenv("TMPDIR", oldTemp);
    QCOMPARE(fromWal.songs.size(), 1);
    QCOMPARE(fromPlain.songs.size(), 2);
    // QDir::Hidden makes dotfiles count too. The directory must be empty, with no database copy
    // and no -wal or -shm files.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // No connection may stay registered, including the "fixture" connection from sqliteFile.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
}

// Every fixture, each mutated 2 000 times with a fixed seed: a result or an error, never both or none.
void TestServiceSongFiles::survivesMutations()
{
    // Each file name chooses the reader for all mutations of its bytes, so the databases are
    // mutated under a .db name.
    const QList<QPair<QString, QByteArray>> seeds = {
        {QStringLiteral("a.xml"), fixture(QStringLiteral("verse-order.xml"))},
        {QStringLiteral("a.xml"), fixture(QStringLiteral("chord-structure.xml"))},
        {QStringLiteral("a.cho"), fixture(QStringLiteral("two-songs.cho"))},
        {QStringLiteral("a.txt"), fixture(QStringLiteral("windows-1252.txt"))},
        {QStringLiteral("a.db"), databaseWithWordsColumn()},
        {QStringLiteral("a.db"), databaseWithWordTable()},
    };
    // One fixed-seed generator feeds every seed in turn, so a reported mutation number reproduces
    // exactly as long as the list and its order stay the same.
    QRandomGenerator random(20240517);
    for (const auto &[fileName, bytes] : seeds) {
        for (int i = 0; i < 2000; ++i) {
            const QByteArray mutated = mutate(bytes, random);
            const SongFileResult result = readSongFile(mutated, fileName);
            // A run passes only when exactly one of error and songs is non-empty. The failure
            // message gives the file name, the mutation index, the error and the song count.
            if (result.error.isEmpty() == result.songs.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1, mutation %2: error \"%3\", %4 songs")
                                     .arg(fileName)
                                     .arg(i)
                                     .arg(result.error)
                                     .arg(result.songs.size())));
        }
    }
}

QTEST_GUILESS_MAIN(TestServiceSongFiles)
#include "tst_service_song_files.moc"
