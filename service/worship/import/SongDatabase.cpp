/*
 * Turns an uploaded SQLite song database into imported songs, using a small RTF-to-text converter
 * for the stored words. readSongDatabase writes the bytes to a temporary copy and opens it
 * read-only under a connection name used only by that call. It then picks a query from which song
 * and word tables and columns exist. Each song row's words go through rtfToText, then
 * sectionsFromWords, then finishSong. rtfToText walks the bytes once, keeping a stack of per-group
 * states and a count of fallback characters still to drop. Any fault returns an error and no
 * songs.
 */
#include "SongReaders.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <QVariant>

namespace songimport {

namespace {

// Deepest nesting whose state is pushed on the stack; past it only a counter grows, so memory
// stays bounded however many braces arrive.
constexpr qsizetype kMaxGroupDepth = 256;

// What a '{' saves and the matching '}' restores, so settings made inside a group end with it.
struct RtfState
{
    // Set by \* or a listed destination word. Text in the group and in groups opened inside it is
    // dropped until the '}' that restores the earlier state.
    bool skip = false;
    int unicodeFallback = 1; // characters after \uN that stand in for it
};

// Code points for bytes 0x80 to 0x9F in Windows-1252; bytes outside that range are read as
// Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one \'hh byte: 0x41 is below the table and stays 'A', while 0x80 takes the table's first
// entry.
QChar cp1252(unsigned char b)
{
    return b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b);
}

// Both cases are accepted, so \'e9 and \'E9 decode alike.
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Destinations whose text is never words of the song.
bool isSkippedDestination(const QByteArray &word)
{
    // Linear search over a short list with exact, case-sensitive matching, so only the lower-case
    // spellings start skipping.
    static const QList<QByteArray> skipped = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
        "footer", "headerl", "headerr", "footerl", "footerr", "listtable", "listoverridetable", "rsidtbl",
        "generator", "xmlnstbl", "themedata", "datastore", "latentstyles"};
    return skipped.contains(word);
}

// Every database fault carries the same prefix, so the message shows which reader failed.
QString databaseError(const char *fault)
{
    return QStringLiteral("EasyWorship: %1").arg(QString::fromUtf8(fault));
}

// The words of one song to sections: lines naming a section open it; without any, stanzas are verses.
QList<ImportedSection> sectionsFromWords(const QString &words)
{
    QList<ImportedSection> sections;
    QString key;
    QString label;
    QStringList buffer;
    bool tagged = false;
    // Emits the buffered lines. Under a tag they become one section with that key and label.
    // Before any tag they are split on blank lines into numbered verses. Trimming the joined text
    // drops blank lines at both ends, and an empty body adds nothing.
    auto flush = [&] {
        const QString body = buffer.join(u'\n').trimmed();
        buffer.clear();
        if (body.isEmpty())
            return;
        if (tagged) {
            sections.append({key, label, body});
            return;
        }
        // Untagged text: each stanza is a verse of its own.
        int n = 0;
        for (const ImportedSection &s : std::as_const(sections))
            n += s.key.startsWith(u"verse_") ? 1 : 0;
        // Stanzas are separated by a blank line, e.g. three stanzas become verse_1, verse_2 and
        // verse_3.
        for (const QString &stanza : body.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
            const QString text = stanza.trimmed();
            if (!text.isEmpty())
                sections.append({QStringLiteral("verse_%1").arg(++n), QString(), text});
        }
    };
    // Each line either names a section, ending the previous one, or joins the buffer trimmed.
    // Blank lines stay as empty entries, so stanza breaks survive the join.
    for (const QString &line : words.split(u'\n')) {
        const QString sectionKey = sectionKeyForName(line);
        if (sectionKey.isEmpty()) {
            buffer.append(line.trimmed());
            continue;
        }
        // Text before the first tag line is flushed as untagged verses; from then on every flush
        // is under a tag.
        flush();
        tagged = true;
        key = sectionKey;
        // The label keeps the words as written, e.g. "Coro 2:" gives label "Coro 2" with key
        // chorus_2.
        label = line.trimmed();
        if (label.endsWith(u':'))
            label.chop(1);
        label = label.trimmed();
    }
    flush();
    return sections;
}

} // namespace

QString rtfToText(const QByteArray &rtf)
{
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return decodeText(rtf);

    QString out;
    QList<RtfState> stack;
    RtfState state;
    qsizetype deeper = 0; // groups opened past kMaxGroupDepth
    int fallbackLeft = 0; // \uN fallback characters still to drop
    const qsizetype size = rtf.size();
    auto put = [&](QChar c) {
        if (fallbackLeft > 0) {
            --fallbackLeft;
            return;
        }
        if (!state.skip)
            out.append(c);
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            // Groups deeper than any editor writes share their parent's state, so a file of
            // braces costs no memory per brace.
            if (stack.size() < kMaxGroupDepth)
                stack.append(state);
            else
                ++deeper;
            // A pending fallback count never crosses a group boundary, in either direction.
            fallbackLeft = 0;
        } else if (c == '}') {
            if (deeper > 0)
                --deeper;
            else if (!stack.isEmpty())
                state = stack.takeLast();
            fallbackLeft = 0;
        } else if (c == '\r' || c == '\n') {
            continue;
        } else if (c != '\\') {
            if (static_cast<unsigned char>(c) < 0x80) {
                put(QChar::fromLatin1(c));
                continue;
            }
            // Raw non-ASCII bytes (a database that kept the words as UTF-8 text): the run decoded
            // as any text is.
            qsizetype end = i;
            while (end < size && static_cast<unsigned char>(rtf.at(end)) >= 0x80)
                ++end;
            for (const QChar decoded : decodeText(rtf.mid(i, end - i)))
                put(decoded);
            i = end - 1;
        } else if (i + 1 < size) {
            const char next = rtf.at(++i);
            // \'hh needs two hex digits after the quote; otherwise only the backslash and quote
            // are consumed.
            if (next == '\'' && i + 2 < size && isHex(rtf.at(i + 1)) && isHex(rtf.at(i + 2))) {
                put(cp1252(static_cast<unsigned char>(rtf.mid(i + 1, 2).toInt(nullptr, 16))));
                i += 2;
            } else if (next == '*') {
                // \* marks an ignorable destination: the rest of the current group is skipped.
                state.skip = true;
            } else if (next == '\\' || next == '{' || next == '}') {
                put(QChar::fromLatin1(next));
            } else if (next == '~') {
                put(u' ');
            } else if (next == '_') {
                put(u'-');
            } else if (next == '\n' || next == '\r') {
                if (!state.skip)
                    out.append(u'\n');
            } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                qsizetype end = i;
                while (end < size
                    && ((rtf.at(end) >= 'a' && rtf.at(end) <= 'z')
                        || (rtf.at(end) >= 'A' && rtf.at(end) <= 'Z')))
                    ++end;
                const QByteArray word = rtf.mid(i, end - i);
                qsizetype numberEnd = end;
                if (numberEnd < size && rtf.at(numberEnd) == '-')
                    ++numberEnd;
                while (numberEnd < size && numberEnd - end < 10 && rtf.at(numberEnd) >= '0'
                    && rtf.at(numberEnd) <= '9')
                    ++numberEnd;
                bool hasNumber = false;
                // toInt fails on an empty run, so a bare word such as \par leaves hasNumber false.
                const int number = rtf.mid(end, numberEnd - end).toInt(&hasNumber);
                i = numberEnd;
                // i ends on the word's last character so that the loop's ++i starts on the next
                // one.
                if (i < size && rtf.at(i) == ' ')
                    ; // the delimiting space belongs to the control word
                else
                    --i;
                if (word == "par" || word == "line") {
                    fallbackLeft = 0;
                    if (!state.skip)
                        out.append(u'\n');
                } else if (word == "tab") {
                    put(u' ');
                } else if (word == "u" && hasNumber) {
                    const int code = number < 0 ? number + 65536 : number;
                    // Code 0 writes nothing, but its fallback characters are still dropped.
                    if (!state.skip && code > 0 && code < 65536)
                        out.append(QChar(static_cast<char16_t>(code)));
                    fallbackLeft = state.unicodeFallback;
                } else if (word == "uc" && hasNumber) {
                    state.unicodeFallback = qBound(0, number, 8);
                } else if (word == "lquote" || word == "rquote") {
                    put(u'\'');
                } else if (word == "ldblquote" || word == "rdblquote") {
                    put(u'"');
                } else if (word == "emdash" || word == "endash") {
                    put(u'-');
                } else if (isSkippedDestination(word)) {
                    state.skip = true;
                }
            }
        }
    }
    // Each line is trimmed, removing indentation and spaces left by \tab at line ends. The whole
    // result is then trimmed, so blank lines at both ends go.
    QStringList lines;
    for (const QString &line : out.split(u'\n'))
        lines.append(line.trimmed());
    return lines.join(u'\n').trimmed();
}

// All or nothing: the first fault returns an error with an empty song list.
SongFileResult readSongDatabase(const QByteArray &bytes)
{
    // The 16-byte SQLite header string, its NUL included, is checked before anything is written to
    // disk.
    if (!bytes.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return {{}, databaseError("el archivo no es una base de datos SQLite")};

    // The upload is read from a private copy, opened read-only: nothing in it can be changed or run.
    // A copy has no write-ahead log beside it, so its pages are all in the file; marking it as a
    // rollback-journal database keeps SQLite from making -wal and -shm files next to the copy.
    QByteArray pages = bytes;
    // Bytes 18 and 19 of the SQLite header are the write and read format versions. 2 means
    // write-ahead logging and 1 the rollback journal, so only a WAL file is rewritten.
    if (pages.size() >= 20 && pages.at(18) == 2 && pages.at(19) == 2) {
        pages[18] = 1;
        pages[19] = 1;
    }
    // The temporary file is removed when copy is destroyed at return, after the connection has
    // been closed and removed.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(pages) != pages.size() || !copy.flush())
        return {{}, databaseError("no se pudo copiar el archivo a una ubicación temporal")};

    // A fresh name per call lets imports run side by side without replacing each other's
    // connection.
    const QString connection
        = QStringLiteral("song-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SongFileResult result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(copy.fileName());
        // An immediately run lambda lets each failure return early while the close and removal
        // after it still run.
        result = [&]() -> SongFileResult {
            if (!db.open())
                return {{}, databaseError("no se pudo abrir la base de datos")};
            // Only real tables are read: a view of the same name could run anything.
            QSqlQuery tables(db);
            if (!tables.exec(QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('song', 'word')")))
                return {{}, databaseError("no se pudo leer la base de datos")};
            bool hasSong = false;
            bool hasWord = false;
            while (tables.next()) {
                hasSong = hasSong || tables.value(0).toString() == u"song";
                hasWord = hasWord || tables.value(0).toString() == u"word";
            }
            // Lower-cased column names, or an empty list when the query fails. The SQL passed in
            // is fixed text, never built from the upload.
            auto columnsOf = [&](const QString &fixedSql) {
                QStringList names;
                QSqlQuery columns(db);
                if (columns.exec(fixedSql)) {
                    while (columns.next())
                        names.append(columns.value(0).toString().toLower());
                }
                return names;
            };
            const QStringList songColumns = hasSong
                ? columnsOf(QStringLiteral("SELECT name FROM pragma_table_info('song')"))
                : QStringList();
            const QStringList wordColumns = hasWord
                ? columnsOf(QStringLiteral("SELECT name FROM pragma_table_info('word')"))
                : QStringList();
            const bool songHasBasics = songColumns.contains(u"title") && songColumns.contains(u"author");
            QString sql;
            // Two layouts are tried in order: words kept in the song table, else words in a word
            // table joined on song_id. The left join keeps songs that have no words; they end up
            // with no sections.
            if (songHasBasics && songColumns.contains(u"words")) {
                sql = QStringLiteral("SELECT rowid, title, author, words FROM song ORDER BY rowid");
            } else if (songHasBasics && wordColumns.contains(u"song_id") && wordColumns.contains(u"words")) {
                sql = QStringLiteral(
                    "SELECT song.rowid, song.title, song.author, word.words FROM song "
                    "LEFT JOIN word ON word.song_id = song.rowid ORDER BY song.rowid, word.rowid");
            } else {
                return {{},
                    databaseError("formato de base de datos desconocido (falta la tabla song o la letra)")};
            }
            QSqlQuery rows(db);
            // Each row is read once, so no scrolling back is needed.
            rows.setForwardOnly(true);
            if (!rows.exec(sql))
                return {{}, databaseError("no se pudo leer la base de datos")};
            SongFileResult read;
            qint64 lastId = -1;
            // Rows are ordered by song rowid, so one song's several word rows are adjacent. Only
            // the first, the lowest word rowid, is used.
            while (rows.next()) {
                const qint64 id = rows.value(0).toLongLong();
                if (id == lastId)
                    continue; // a second words row of the same song
                lastId = id;
                ImportedSong song;
                song.title = rows.value(1).toString().simplified();
                song.author = rows.value(2).toString().simplified();
                // The number shown is the song's one-based position among those read, not its
                // rowid.
                if (song.title.isEmpty())
                    return {{},
                        QStringLiteral("EasyWorship: el canto %1 no tiene título")
                            .arg(read.songs.size() + 1)};
                song.sections = sectionsFromWords(rtfToText(rows.value(3).toByteArray()));
                finishSong(song);
                read.songs.append(song);
            }
            // A failure partway ends next() just as the end of data does; lastError tells the two
            // apart.
            if (rows.lastError().isValid())
                return {{}, databaseError("no se pudo leer la base de datos")};
            if (read.songs.isEmpty())
                return {{}, databaseError("la base de datos no contiene cantos")};
            return read;
        }();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

} // namespace songimport
