#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Database;

// An organization's songs and their sections (tables songs, song_sections).
class Songs
{
public:
    struct Section
    {
        QString label;
        QString lyrics;
        // Empty: a new random id.
        QString id = {};
    };
    // A song's own fields; a null text or tempo is stored as NULL.
    struct Song
    {
        QString title;
        QString author;
        QString musicalKey;
        std::optional<qint64> tempo;
        QString category;
        QString notes;
        QString lyrics;
    };

    explicit Songs(Database &db);

    // Lower case, accents and other marks removed, trimmed, each run of blanks one space.
    static QString fold(QStringView text);

    // List entries (id, title, author, musicalKey, category) as a JSON array's text, by title then
    // id; `query` (folded) must occur in the folded title or author, `category` must match when not
    // empty.
    QByteArray list(const QString &organizationId, const QString &query, const QString &category);
    // The song record, or none when the organization has no such song.
    // Fills the folded author of songs stored before the column existed.
    void foldAuthors();
    std::optional<QJsonObject> record(const QString &organizationId, const QString &songId);
    std::optional<Song> find(const QString &organizationId, const QString &songId);
    QList<Section> sections(const QString &songId);

    void create(const QString &id, const QString &organizationId, const QString &userId, const Song &song,
        const QList<Section> &sections, qint64 now);
    // Rewrites the song's fields; `sections`, when given, replace the stored ones.
    void update(
        const QString &songId, const Song &song, const std::optional<QList<Section>> &sections, qint64 now);
    void remove(const QString &songId);
    // The folded titles of the organization's songs.
    QSet<QString> foldedTitles(const QString &organizationId);

private:
    void writeSections(const QString &songId, const QList<Section> &sections);

    Database &m_db;
};
