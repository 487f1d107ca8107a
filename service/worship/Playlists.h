#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class Database;

// An organization's playlists and their song entries (tables playlists, playlist_songs).
class Playlists
{
public:
    // A playlist's own fields; a null text is stored as NULL.
    struct Fields
    {
        QString title;
        QString serviceDate;
        std::optional<qint64> serviceDateMs;
        QString description;
    };
    // What an entry keeps besides its song.
    struct EntryFields
    {
        QString musicalKey;
        QString notes;
    };

    explicit Playlists(Database &db);

    // List entries (id, title, serviceDate, description, songCount), in the service lists' order.
    QJsonArray list(const QString &organizationId);
    // The playlist with its entries in order, or none when the organization has no such playlist.
    std::optional<QJsonObject> record(const QString &organizationId, const QString &playlistId);
    bool exists(const QString &organizationId, const QString &playlistId);

    void create(const QString &id, const QString &organizationId, const QString &userId, const Fields &fields,
        qint64 now);
    void update(const QString &playlistId, const Fields &fields, qint64 now);
    // A copy with its entries in order, titled "<title> (copia)"; the copy's id.
    QString duplicate(const QString &playlistId, const QString &userId, qint64 now);
    void remove(const QString &playlistId);

    // Appends the song; the entry's id (`id`, or a new random one when empty).
    QString addSong(const QString &playlistId, const QString &songId, qint64 now, const QString &id = {});
    std::optional<EntryFields> entry(const QString &playlistId, const QString &entryId);
    void updateEntry(const QString &entryId, const EntryFields &fields);
    // False when the playlist has no such entry.
    bool removeEntry(const QString &playlistId, const QString &entryId);
    // The entry ids in their order.
    QStringList entryIds(const QString &playlistId);
    // Writes each entry's position, all or none.
    void reorder(const QList<QPair<QString, qint64>> &positions);

private:
    Database &m_db;
};
