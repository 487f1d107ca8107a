#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class QSqlQuery;

// The daily readings. Readers see the platform-wide ones (no organization) whose publication time
// has come; any other reading answers as one that does not exist.
//
// A summary record: `id`, `slug`, `title`, `category`, `excerpt`, `author`,
// `readingTimeMinutes`, `bibleReference`, `imageUrl` (each of the three null when the reading has
// none) and `publishedAt`. The detail adds `content` (HTML), `isBookmarked` and `isRead` (the
// reader's).
class Devotionals
{
public:
    struct Reading
    {
        QString id;
        // Empty: platform-wide.
        QString organizationId;
        QString slug;
        QString title;
        QString category;
        QString excerpt;
        QString content;
        QString author;
        int readingTimeMinutes = 0;
        QString bibleReference;
        // A path of this service ("/files/public/...") or a full address.
        QString imageUrl;
        // None: not published yet.
        std::optional<qint64> publishedAt;
        QString createdBy;
    };

    // Words of the addresses beside /api/devotionals/{slug}: a reading with one of them as its slug
    // could never be reached.
    static const QStringList reservedSlugs;
    // Lower-case letters a-z, digits and single inner hyphens, at most 100, and not reserved.
    static bool isUsableSlug(const QString &slug);

    // `baseUrl` gives the service's own address ("http://127.0.0.1:<port>") for the covers it
    // serves itself.
    explicit Devotionals(Database &db, std::function<QString()> baseUrl = {});

    // The platform-wide reading published last at or before `now`; none before the first one.
    std::optional<QJsonObject> today(qint64 now) const;
    // Summaries of the readings published by `now`, newest first; only `category`'s when it is
    // not empty (matched exactly).
    QJsonArray list(qint64 now, const QString &category) const;
    // The distinct categories of those readings, in alphabetical order without regard to case or
    // accents.
    QStringList categories(qint64 now) const;
    // The detail of a published reading for `userId`; none for any other slug.
    std::optional<QJsonObject> find(const QString &slug, const QString &userId, qint64 now) const;
    // Whether `id` is a reading readers see at `now`.
    bool isPublished(const QString &id, qint64 now) const;
    // Saves the reading for the user, or takes it out when it was saved; the new state.
    bool toggleBookmark(const QString &id, const QString &userId, qint64 now);
    // Marks the reading read for the user; a second time changes nothing.
    void markRead(const QString &id, const QString &userId, qint64 now);

    // Throws std::invalid_argument for a slug that is not usable.
    void insert(const Reading &reading, qint64 now);

private:
    QJsonObject summary(const QSqlQuery &q) const;

    Database &m_db;
    std::function<QString()> m_baseUrl;
};
