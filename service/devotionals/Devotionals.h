#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

class Database;

// The daily readings.
//
// A summary record: `id`, `slug`, `title`, `category`, `excerpt`, `author`,
// `readingTimeMinutes`, `bibleReference`, `imageUrl` (each of the three null when the reading has
// none) and `publishedAt`.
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
        QString imageUrl;
        // None: not published yet.
        std::optional<qint64> publishedAt;
        QString createdBy;
    };

    explicit Devotionals(Database &db);

    // The platform-wide reading published last at or before `now`; none before the first one.
    std::optional<QJsonObject> today(qint64 now) const;

    void insert(const Reading &reading, qint64 now);

private:
    Database &m_db;
};
