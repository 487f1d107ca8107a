#include "Devotionals.h"

#include "db/Database.h"

#include <QDateTime>

namespace {
QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonValue textOrNull(const QVariant &value)
{
    const QString text = value.toString();
    return value.isNull() || text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QVariant nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

Devotionals::Devotionals(Database &db)
    : m_db(db)
{
}

std::optional<QJsonObject> Devotionals::today(qint64 now) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT id, slug, title, category, excerpt, author, reading_time_minutes,"
                       " bible_reference, image_url, published_at FROM devotionals"
                       " WHERE organization_id IS NULL AND published_at IS NOT NULL AND published_at <= ?"
                       " ORDER BY published_at DESC, id DESC LIMIT 1"),
        {now});
    if (!q.next())
        return std::nullopt;
    return QJsonObject {
        {QStringLiteral("id"), q.value(0).toString()},
        {QStringLiteral("slug"), q.value(1).toString()},
        {QStringLiteral("title"), q.value(2).toString()},
        {QStringLiteral("category"), textOrNull(q.value(3))},
        {QStringLiteral("excerpt"), q.value(4).toString()},
        {QStringLiteral("author"), q.value(5).toString()},
        {QStringLiteral("readingTimeMinutes"), q.value(6).toInt()},
        {QStringLiteral("bibleReference"), textOrNull(q.value(7))},
        {QStringLiteral("imageUrl"), textOrNull(q.value(8))},
        {QStringLiteral("publishedAt"), isoTime(q.value(9).toLongLong())},
    };
}

void Devotionals::insert(const Reading &reading, qint64 now)
{
    m_db.exec(QStringLiteral("INSERT INTO devotionals (id, organization_id, slug, title, category, excerpt,"
                             " content, author, reading_time_minutes, bible_reference, image_url,"
                             " published_at, created_by, created_at, updated_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {reading.id, nullWhenEmpty(reading.organizationId), reading.slug, reading.title,
            nullWhenEmpty(reading.category), reading.excerpt, reading.content, reading.author,
            reading.readingTimeMinutes, nullWhenEmpty(reading.bibleReference),
            nullWhenEmpty(reading.imageUrl),
            reading.publishedAt ? QVariant(*reading.publishedAt) : QVariant(),
            nullWhenEmpty(reading.createdBy), now, now});
}
