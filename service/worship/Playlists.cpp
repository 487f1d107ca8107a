/*
 * Keeps each organization's playlists and their song entries in two SQL tables. `list` and
 * `record` answer them as JSON, and `create`, `update`, `duplicate` and `remove` change whole
 * playlists. `addSong` appends an entry after the highest sort order, and `reorder` rewrites those
 * orders. Entries are joined to songs with a left join, so an entry whose song was deleted still
 * appears, with a null song. Only `list`, `exists`, `record`, `entry` and `removeEntry` check the
 * organization or the playlist; the other writes go by id alone.
 */
#include "Playlists.h"

#include "ServiceLists.h"
#include "db/Database.h"

#include <QUuid>

namespace {

// A null QString becomes a typed SQL NULL. An empty but non-null string is stored as empty text.
QVariant nullable(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Turns SQL NULL into JSON null and anything else into a string.
QJsonValue jsonText(const QVariant &value)
{
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// Turns NULL back into a null QString, so a value stored through `nullable` keeps its NULL on a
// round trip.
QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

Playlists::Playlists(Database &db)
    : m_db(db)
{
}

QJsonArray Playlists::list(const QString &organizationId)
{
    // `IS NULL` sorts false before true, so dated playlists come first, newest date first. Undated
    // ones follow. Ties fall to a case-insensitive title and then to the id, which keeps the order
    // stable.
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT p.id, p.title, p.service_date, p.description,"
                                   " (SELECT COUNT(*) FROM playlist_songs s WHERE s.playlist_id = p.id)"
                                   " FROM playlists p WHERE p.organization_id = ?"
                                   " ORDER BY p.service_date_ms IS NULL, p.service_date_ms DESC, ")
                + m_db.dialect().caseInsensitive(QStringLiteral("p.title")) + QStringLiteral(", p.id"),
            {organizationId});
    QJsonArray playlists;
    while (q.next()) {
        playlists.append(QJsonObject {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("title"), q.value(1).toString()},
            {QStringLiteral("serviceDate"), jsonText(q.value(2))},
            {QStringLiteral("description"), jsonText(q.value(3))},
            {QStringLiteral("songCount"), q.value(4).toLongLong()}});
    }
    return playlists;
}

bool Playlists::exists(const QString &organizationId, const QString &playlistId)
{
    // Also checks the organization, so another organization's playlist counts as missing.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM playlists WHERE id = ? AND organization_id = ?"),
            {playlistId, organizationId})
        .isValid();
}

std::optional<QJsonObject> Playlists::record(const QString &organizationId, const QString &playlistId)
{
    // Returns nothing unless the playlist belongs to the given organization.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT title, service_date, description FROM playlists"
                                           " WHERE id = ? AND organization_id = ?"),
        {playlistId, organizationId});
    if (!q.next())
        return std::nullopt;
    QJsonArray songs;
    // The song as it stands now; NULL once it was deleted.
    QSqlQuery rows = m_db.exec(
        QStringLiteral("SELECT e.id, e.musical_key, e.notes, s.id, s.title, s.author, s.tempo, s.musical_key"
                       " FROM playlist_songs e LEFT JOIN songs s ON s.id = e.song_id"
                       " WHERE e.playlist_id = ? ORDER BY e.sort_order, e.id"),
        {playlistId});
    while (rows.next()) {
        // An entry's own key is answered apart from the song's current key. A missing tempo is
        // answered as JSON null.
        const QJsonValue song = rows.value(3).isNull()
            ? QJsonValue(QJsonValue::Null)
            : QJsonValue(QJsonObject {{QStringLiteral("id"), rows.value(3).toString()},
                {QStringLiteral("title"), rows.value(4).toString()},
                {QStringLiteral("author"), jsonText(rows.value(5))},
                {QStringLiteral("tempo"),
                    rows.value(6).isNull() ? QJsonValue() : QJsonValue(rows.value(6).toLongLong())},
                {QStringLiteral("musicalKey"), jsonText(rows.value(7))}});
        songs.append(QJsonObject {{QStringLiteral("id"), rows.value(0).toString()},
            {QStringLiteral("song"), song}, {QStringLiteral("musicalKey"), jsonText(rows.value(1))},
            {QStringLiteral("notes"), jsonText(rows.value(2))}});
    }
    return QJsonObject {{QStringLiteral("id"), playlistId}, {QStringLiteral("title"), q.value(0).toString()},
        {QStringLiteral("serviceDate"), jsonText(q.value(1))},
        {QStringLiteral("description"), jsonText(q.value(2))}, {QStringLiteral("songs"), songs}};
}

void Playlists::create(
    const QString &id, const QString &organizationId, const QString &userId, const Fields &fields, qint64 now)
{
    // An empty `serviceDateMs` is stored as a NULL of integer type.
    m_db.exec(QStringLiteral(
                  "INSERT INTO playlists (id, organization_id, title, service_date, service_date_ms,"
                  " description, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, organizationId, fields.title, nullable(fields.serviceDate),
            fields.serviceDateMs ? QVariant(*fields.serviceDateMs) : QVariant(QMetaType(QMetaType::LongLong)),
            nullable(fields.description), nullable(userId), now, now});
}

void Playlists::update(const QString &playlistId, const Fields &fields, qint64 now)
{
    // Overwrites every editable field, nulls included. The creation fields stay as they were.
    m_db.exec(QStringLiteral("UPDATE playlists SET title = ?, service_date = ?, service_date_ms = ?,"
                             " description = ?, updated_at = ? WHERE id = ?"),
        {fields.title, nullable(fields.serviceDate),
            fields.serviceDateMs ? QVariant(*fields.serviceDateMs) : QVariant(QMetaType(QMetaType::LongLong)),
            nullable(fields.description), now, playlistId});
}

QString Playlists::duplicate(const QString &playlistId, const QString &userId, qint64 now)
{
    const QString copy = newId();
    // Runs in one transaction, so the copy appears with all its entries or not at all. It keeps
    // the organization, date and description, takes the caller as creator and gets a copied title.
    m_db.transaction([&] {
        const QString title
            = m_db.scalar(QStringLiteral("SELECT title FROM playlists WHERE id = ?"), {playlistId})
                  .toString();
        m_db.exec(QStringLiteral(
                      "INSERT INTO playlists (id, organization_id, title, service_date,"
                      " service_date_ms, description, created_by, created_at, updated_at)"
                      " SELECT ?, organization_id, ?, service_date, service_date_ms, description, ?, ?, ?"
                      " FROM playlists WHERE id = ?"),
            {copy, ServiceLists::copiedTitle(title), nullable(userId), now, now, playlistId});
        const QStringList ids = entryIds(playlistId);
        // Copies the entries in their current order and renumbers them from zero, so sort orders
        // 0, 5 and 9 become 0, 1 and 2. Each copy gets a new id.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            m_db.exec(QStringLiteral(
                          "INSERT INTO playlist_songs (id, playlist_id, sort_order, song_id, musical_key,"
                          " notes, created_at) SELECT ?, ?, ?, song_id, musical_key, notes, ?"
                          " FROM playlist_songs WHERE id = ?"),
                {newId(), copy, qint64(i), now, ids.at(i)});
        }
    });
    return copy;
}

void Playlists::remove(const QString &playlistId)
{
    // Deletes the entries before their playlist, in one transaction, so no entries are left
    // without a playlist.
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("DELETE FROM playlist_songs WHERE playlist_id = ?"), {playlistId});
        m_db.exec(QStringLiteral("DELETE FROM playlists WHERE id = ?"), {playlistId});
    });
}

QString Playlists::addSong(
    const QString &playlistId, const QString &songId, qint64 now, const QString &entryId)
{
    // An empty `entryId` gets a random one; the seed passes fixed ids.
    const QString id = entryId.isEmpty() ? newId() : entryId;
    m_db.transaction([&] {
        // Places the entry after the highest order, or at 0 in an empty playlist. With orders 0, 1
        // and 4, the new entry gets 5. Reading and inserting share one transaction.
        const qint64 position = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(sort_order) + 1, 0)"
                                                           " FROM playlist_songs WHERE playlist_id = ?"),
                                        {playlistId})
                                    .toLongLong();
        m_db.exec(
            QStringLiteral("INSERT INTO playlist_songs (id, playlist_id, sort_order, song_id, musical_key,"
                           " notes, created_at) VALUES (?, ?, ?, ?, NULL, NULL, ?)"),
            {id, playlistId, position, songId, now});
    });
    return id;
}

std::optional<Playlists::EntryFields> Playlists::entry(const QString &playlistId, const QString &entryId)
{
    // Finds the entry only within the given playlist. NULL columns come back as null strings.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT musical_key, notes FROM playlist_songs WHERE id = ? AND playlist_id = ?"),
        {entryId, playlistId});
    if (!q.next())
        return std::nullopt;
    return EntryFields {text(q.value(0)), text(q.value(1))};
}

void Playlists::updateEntry(const QString &entryId, const EntryFields &fields)
{
    // Goes by entry id alone; null strings are stored as NULL.
    m_db.exec(QStringLiteral("UPDATE playlist_songs SET musical_key = ?, notes = ? WHERE id = ?"),
        {nullable(fields.musicalKey), nullable(fields.notes), entryId});
}

bool Playlists::removeEntry(const QString &playlistId, const QString &entryId)
{
    // False when no entry has that id in that playlist. The other entries keep their orders, gaps
    // included.
    QSqlQuery q = m_db.exec(
        QStringLiteral("DELETE FROM playlist_songs WHERE id = ? AND playlist_id = ?"), {entryId, playlistId});
    return q.numRowsAffected() > 0;
}

QStringList Playlists::entryIds(const QString &playlistId)
{
    // Ordered the same way as `record`, with the id breaking ties between equal orders.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id FROM playlist_songs WHERE playlist_id = ? ORDER BY sort_order, id"),
        {playlistId});
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    return ids;
}

void Playlists::reorder(const QList<QPair<QString, qint64>> &positions)
{
    // Sets each listed entry's order in one transaction. Entries that are not listed keep their
    // order.
    m_db.transaction([&] {
        for (const auto &[id, position] : positions)
            m_db.exec(
                QStringLiteral("UPDATE playlist_songs SET sort_order = ? WHERE id = ?"), {position, id});
    });
}
