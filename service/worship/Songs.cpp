/*
 * Stores an organization's songs and their ordered sections, and keeps folded copies of each title
 * and author so that search and sorting ignore case, accents and spacing. Every write that sets a
 * title or author also writes its fold, and foldAuthors fills folded_author for rows that lack it.
 * list filters and sorts on the folded columns and writes its JSON text by hand, while record and
 * find each read one song scoped to its organization. Writes that touch both tables run in one
 * transaction, and sections take their index as their position.
 */
#include "Songs.h"

#include "core/JsonText.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// A null QString binds as a typed SQL NULL. An empty string binds as ''.
QVariant nullable(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QJsonValue jsonText(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// A NULL column becomes a null QString, so a Song read by find keeps null apart from empty when it
// is written back.
QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A missing author leaves folded_author NULL too. A LIKE comparison against NULL is never true, so
// songs without an author match only by title.
QVariant foldedAuthor(const QString &author)
{
    return author.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Songs::fold(author));
}

} // namespace

Songs::Songs(Database &db)
    : m_db(db)
{
}

// The text is lower-cased, then NFD splits each accented letter into its base letter and combining
// marks, and the loop drops those marks. simplified then trims the ends and turns each run of
// whitespace into one space. For example, "  Canción  del Niño " becomes "cancion del nino".
// Letters that have no decomposition stay as they are.
QString Songs::fold(QStringView text)
{
    const QString decomposed = text.toString().toLower().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
            && c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    }
    return folded.simplified();
}

QByteArray Songs::list(const QString &organizationId, const QString &query, const QString &category)
{
    QString sql = QStringLiteral(
        "SELECT id, title, author, musical_key, category FROM songs WHERE organization_id = ?");
    QVariantList values {organizationId};
    // A query that is empty or only blanks folds to empty and adds no filter.
    if (const QString needle = fold(query); !needle.isEmpty()) {
        // Both sides are folded, so LIKE's own idea of case never matters; '!' escapes the
        // pattern's wildcards in the search text.
        QString escaped = needle;
        // '!' is doubled first, so the escapes added next for '%' and '_' are not escaped again.
        // For example, "100% fe_" becomes "100!% fe!_", and the pattern is "%100!% fe!_%".
        escaped.replace(u'!', QStringLiteral("!!"))
            .replace(u'%', QStringLiteral("!%"))
            .replace(u'_', QStringLiteral("!_"));
        const QString pattern = u'%' + escaped + u'%';
        sql += QStringLiteral(" AND (folded_title LIKE ? ESCAPE '!' OR folded_author LIKE ? ESCAPE '!')");
        values << pattern << pattern;
    }
    // An empty category adds no filter.
    if (!category.isEmpty()) {
        sql += QStringLiteral(" AND category = ?");
        values.append(category);
    }
    // Sorting on folded_title puts titles together regardless of case or accents. title and id
    // break ties.
    sql += QStringLiteral(" ORDER BY folded_title, title, id");
    QSqlQuery q = m_db.exec(sql, values);
    // Written as JSON text directly: a repertoire of thousands of songs is listed whole when the
    // quick-project screen opens, and building QJsonObjects for it took most of the answer's time.
    const auto textOrNull = [](const QVariant &value) {
        // A NULL column becomes the JSON literal null. Any other value goes through
        // JsonText::string as a quoted string.
        return value.isNull() ? QByteArrayLiteral("null") : JsonText::string(value.toString());
    };
    QByteArray items("[");
    while (q.next()) {
        // More than the opening bracket means an entry has already been written, so a comma goes
        // before the next one.
        if (items.size() > 1)
            items.append(',');
        // The keys are written in sorted order, the same order in which QJsonObject keeps its
        // keys.
        items.append("{\"author\":")
            .append(textOrNull(q.value(2)))
            .append(",\"category\":")
            .append(textOrNull(q.value(4)))
            .append(",\"id\":")
            .append(JsonText::string(q.value(0).toString()))
            .append(",\"musicalKey\":")
            .append(textOrNull(q.value(3)))
            .append(",\"title\":")
            .append(JsonText::string(q.value(1).toString()))
            .append('}');
    }
    items.append(']');
    return items;
}

void Songs::foldAuthors()
{
    // The id and folded author pairs are all gathered before any update runs. When none are
    // pending, the transaction is skipped.
    QList<std::pair<QString, QString>> pending;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id, author FROM songs WHERE author IS NOT NULL AND folded_author IS NULL"));
    while (q.next())
        pending.append({q.value(0).toString(), fold(q.value(1).toString())});
    if (pending.isEmpty())
        return;
    // All the filled values commit together.
    m_db.transaction([&] {
        for (const auto &[id, folded] : pending)
            m_db.exec(QStringLiteral("UPDATE songs SET folded_author = ? WHERE id = ?"), {folded, id});
    });
}

std::optional<Songs::Song> Songs::find(const QString &organizationId, const QString &songId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT title, author, musical_key, tempo, category, notes, lyrics"
                                           " FROM songs WHERE id = ? AND organization_id = ?"),
        {songId, organizationId});
    if (!q.next())
        return std::nullopt;
    // The title is read directly. The other text columns go through text(), so NULL stays a null
    // QString. tempo is set afterwards because a NULL column must stay nullopt rather than become
    // 0.
    Song song {q.value(0).toString(), text(q.value(1)), text(q.value(2)), std::nullopt, text(q.value(4)),
        text(q.value(5)), text(q.value(6))};
    if (!q.value(3).isNull())
        song.tempo = q.value(3).toLongLong();
    return song;
}

QList<Songs::Section> Songs::sections(const QString &songId)
{
    // Sections come in position order, with id breaking ties. An unknown song id gives an empty
    // list.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT label, lyrics, id FROM song_sections WHERE song_id = ? ORDER BY position, id"),
        {songId});
    QList<Section> sections;
    while (q.next())
        sections.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return sections;
}

std::optional<QJsonObject> Songs::record(const QString &organizationId, const QString &songId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT title, author, musical_key, tempo, category, notes, lyrics"
                                           " FROM songs WHERE id = ? AND organization_id = ?"),
        {songId, organizationId});
    // Gives none when the song is absent or belongs to another organization. Sections are read
    // only after this check.
    if (!q.next())
        return std::nullopt;
    QJsonArray sections;
    QSqlQuery s = m_db.exec(QStringLiteral("SELECT id, label, lyrics FROM song_sections WHERE song_id = ?"
                                           " ORDER BY position, id"),
        {songId});
    while (s.next()) {
        sections.append(QJsonObject {{QStringLiteral("id"), s.value(0).toString()},
            {QStringLiteral("label"), s.value(1).toString()},
            {QStringLiteral("lyrics"), s.value(2).toString()}});
    }
    // A NULL tempo becomes a default QJsonValue, which is JSON null.
    return QJsonObject {{QStringLiteral("id"), songId}, {QStringLiteral("title"), q.value(0).toString()},
        {QStringLiteral("author"), jsonText(q.value(1))},
        {QStringLiteral("musicalKey"), jsonText(q.value(2))},
        {QStringLiteral("tempo"), q.value(3).isNull() ? QJsonValue() : QJsonValue(q.value(3).toLongLong())},
        {QStringLiteral("category"), jsonText(q.value(4))}, {QStringLiteral("notes"), jsonText(q.value(5))},
        {QStringLiteral("lyrics"), jsonText(q.value(6))}, {QStringLiteral("sections"), sections}};
}

void Songs::create(const QString &id, const QString &organizationId, const QString &userId, const Song &song,
    const QList<Section> &sections, qint64 now)
{
    // The song row and its sections are written in the same transaction.
    m_db.transaction([&] {
        m_db.exec(
            QStringLiteral("INSERT INTO songs (id, organization_id, title, folded_title, author,"
                           " folded_author, musical_key, tempo, category, notes, lyrics, created_by,"
                           " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, organizationId, song.title, fold(song.title), nullable(song.author),
                foldedAuthor(song.author), nullable(song.musicalKey),
                song.tempo ? QVariant(*song.tempo) : QVariant(QMetaType(QMetaType::LongLong)),
                nullable(song.category), nullable(song.notes), nullable(song.lyrics), nullable(userId), now,
                now});
        writeSections(id, sections);
    });
}

void Songs::update(
    const QString &songId, const Song &song, const std::optional<QList<Section>> &sections, qint64 now)
{
    m_db.transaction([&] {
        m_db.exec(
            QStringLiteral("UPDATE songs SET title = ?, folded_title = ?, author = ?, folded_author = ?,"
                           " musical_key = ?, tempo = ?, category = ?, notes = ?, lyrics = ?, updated_at = ?"
                           " WHERE id = ?"),
            {song.title, fold(song.title), nullable(song.author), foldedAuthor(song.author),
                nullable(song.musicalKey),
                song.tempo ? QVariant(*song.tempo) : QVariant(QMetaType(QMetaType::LongLong)),
                nullable(song.category), nullable(song.notes), nullable(song.lyrics), now, songId});
        // Without sections, the stored ones are kept. With them, all stored sections are deleted
        // and the given list is written, so an empty list clears the song's sections.
        if (sections) {
            m_db.exec(QStringLiteral("DELETE FROM song_sections WHERE song_id = ?"), {songId});
            writeSections(songId, *sections);
        }
    });
}

void Songs::writeSections(const QString &songId, const QList<Section> &sections)
{
    // Each section's position is its index in the list. A section with an empty id gets a fresh
    // UUID; a given id is stored as it is.
    for (qsizetype i = 0; i < sections.size(); ++i) {
        m_db.exec(
            QStringLiteral(
                "INSERT INTO song_sections (id, song_id, position, label, lyrics) VALUES (?, ?, ?, ?, ?)"),
            {sections.at(i).id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                         : sections.at(i).id,
                songId, qint64(i), sections.at(i).label, sections.at(i).lyrics});
    }
}

void Songs::remove(const QString &songId)
{
    m_db.transaction([&] {
        // The sections are deleted before the song, and both deletes commit together.
        m_db.exec(QStringLiteral("DELETE FROM song_sections WHERE song_id = ?"), {songId});
        m_db.exec(QStringLiteral("DELETE FROM songs WHERE id = ?"), {songId});
    });
}

QSet<QString> Songs::foldedTitles(const QString &organizationId)
{
    // A set keeps each folded title once, so titles that differ only in case or accents count
    // once.
    QSet<QString> titles;
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT folded_title FROM songs WHERE organization_id = ?"), {organizationId});
    while (q.next())
        titles.insert(q.value(0).toString());
    return titles;
}
