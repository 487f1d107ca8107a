/*
 * Answers reader queries over the devotionals table, and writes bookmarks, reads and new readings
 * through Database. Every reader query appends the published condition, whose one placeholder
 * takes `now` and so is bound after the query's other values. summary() turns the ten columns, in
 * summaryColumns' order, into the JSON record, prefixing the service's address to image paths.
 * find reads three more columns after those ten. Bookmarks and reads are keyed per user and
 * reading, and ON CONFLICT absorbs repeats.
 */
#include "Devotionals.h"

#include "db/Database.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

// isUsableSlug rejects these words, so insert refuses them as slugs.
const QStringList Devotionals::reservedSlugs {
    QStringLiteral("today"), QStringLiteral("categories"), QStringLiteral("plans"), QStringLiteral("my")};

namespace {
// The columns a summary reads, in summary()'s order, of the readings `d` readers see at the bound
// moment.
const QString summaryColumns
    = QStringLiteral("d.id, d.slug, d.title, d.category, d.excerpt, d.author, d.reading_time_minutes,"
                     " d.bible_reference, d.image_url, d.published_at");
// Holds one placeholder, for `now`, which every query appends last. A null published_at never
// matches, nor does a reading that has an organization.
const QString published
    = QStringLiteral("d.organization_id IS NULL AND d.published_at IS NOT NULL AND d.published_at <= ?");

QString isoTime(qint64 ms)
{
    // UTC with milliseconds; for example, 0 gives 1970-01-01T00:00:00.000Z.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QVariant nullWhenEmpty(const QString &text)
{
    // A null QVariant of string type, which binds SQL NULL, so optional text columns store NULL
    // rather than ''.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Lower case without accents, so "Ánimo" sorts among the a's.
QString sortKey(const QString &text)
{
    QString key;
    // Decomposition splits an accented letter into its base and a mark; dropping the non-spacing
    // marks turns "Oración" into "oracion".
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c.toLower());
    }
    return key;
}
} // namespace

bool Devotionals::isUsableSlug(const QString &slug)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    // For example, "salmo-23" passes, while "Salmo", "a--b", "-a", a 101-character slug or "today"
    // fail.
    return slug.size() <= 100 && pattern.match(slug).hasMatch() && !reservedSlugs.contains(slug);
}

Devotionals::Devotionals(Database &db, std::function<QString()> baseUrl)
    : m_db(db)
    , m_baseUrl(std::move(baseUrl))
{
}

QJsonObject Devotionals::summary(const QSqlQuery &q) const
{
    QString image = q.value(8).toString();
    // Only values starting with '/' get the base address. Full addresses, and paths when no
    // baseUrl was given, pass unchanged, and an empty value becomes null below.
    if (image.startsWith(u'/') && m_baseUrl)
        image = m_baseUrl() + image;
    return QJsonObject {
        {QStringLiteral("id"), q.value(0).toString()},
        {QStringLiteral("slug"), q.value(1).toString()},
        {QStringLiteral("title"), q.value(2).toString()},
        {QStringLiteral("category"), textOrNull(q.value(3).toString())},
        {QStringLiteral("excerpt"), q.value(4).toString()},
        {QStringLiteral("author"), q.value(5).toString()},
        {QStringLiteral("readingTimeMinutes"), q.value(6).toInt()},
        {QStringLiteral("bibleReference"), textOrNull(q.value(7).toString())},
        {QStringLiteral("imageUrl"), textOrNull(image)},
        {QStringLiteral("publishedAt"), isoTime(q.value(9).toLongLong())},
    };
}

std::optional<QJsonObject> Devotionals::today(qint64 now) const
{
    // Ties on published_at go to the greater id, so the answer is stable. Before the first
    // publication there is no row, and so no reading.
    QSqlQuery q
        = m_db.exec(QStringLiteral("SELECT ") + summaryColumns + QStringLiteral(" FROM devotionals d WHERE ")
                + published + QStringLiteral(" ORDER BY d.published_at DESC, d.id DESC LIMIT 1"),
            {now});
    if (!q.next())
        return std::nullopt;
    return summary(q);
}

QJsonArray Devotionals::list(qint64 now, const QString &category) const
{
    QString sql = QStringLiteral("SELECT ") + summaryColumns + QStringLiteral(" FROM devotionals d WHERE ")
        + published;
    QVariantList values {now};
    // An empty category means all categories; anything else must equal the stored value exactly,
    // case included.
    if (!category.isEmpty()) {
        sql += QStringLiteral(" AND d.category = ?");
        values.append(category);
    }
    QSqlQuery q = m_db.exec(sql + QStringLiteral(" ORDER BY d.published_at DESC, d.id DESC"), values);
    QJsonArray items;
    while (q.next())
        items.append(summary(q));
    return items;
}

QStringList Devotionals::categories(qint64 now) const
{
    // Readings with a null or empty category are left out; DISTINCT still keeps "Fe" and "fe"
    // apart.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT DISTINCT d.category FROM devotionals d WHERE ") + published
            + QStringLiteral(" AND d.category IS NOT NULL AND d.category <> ''"),
        {now});
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const QString keyA = sortKey(a);
        const QString keyB = sortKey(b);
        // Names with the same key, such as "Fe" and "fe", fall back to a plain comparison, so
        // their order is fixed.
        return keyA != keyB ? keyA < keyB : a < b;
    });
    return names;
}

std::optional<QJsonObject> Devotionals::find(const QString &slug, const QString &userId, qint64 now) const
{
    // Values bind in placeholder order: the user for each EXISTS, then the slug, then `now` for
    // the appended condition. Columns 10 to 12 follow the ten summary columns.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + summaryColumns
            + QStringLiteral(
                ", d.content,"
                " EXISTS (SELECT 1 FROM devotional_bookmarks b"
                " WHERE b.devotional_id = d.id AND b.user_id = ?),"
                " EXISTS (SELECT 1 FROM devotional_reads r WHERE r.devotional_id = d.id AND r.user_id = ?)"
                " FROM devotionals d WHERE d.slug = ? AND ")
            + published,
        {userId, userId, slug, now});
    if (!q.next())
        return std::nullopt;
    QJsonObject reading = summary(q);
    reading.insert(QStringLiteral("content"), q.value(10).toString());
    // EXISTS yields 0 or 1.
    reading.insert(QStringLiteral("isBookmarked"), q.value(11).toInt() != 0);
    reading.insert(QStringLiteral("isRead"), q.value(12).toInt() != 0);
    return reading;
}

bool Devotionals::isPublished(const QString &id, qint64 now) const
{
    // scalar gives an invalid value when no row matches.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM devotionals d WHERE d.id = ? AND ") + published, {id, now})
        .isValid();
}

bool Devotionals::toggleBookmark(const QString &id, const QString &userId, qint64 now)
{
    // One transaction, so two presses at once end saved-then-removed, never in a failed insert.
    return m_db.transaction([&] {
        QSqlQuery removed = m_db.exec(
            QStringLiteral("DELETE FROM devotional_bookmarks WHERE user_id = ? AND devotional_id = ?"),
            {userId, id});
        // A deleted row means the reading was saved, so the new state is unsaved. Otherwise the
        // row is inserted and the state is saved.
        if (removed.numRowsAffected() > 0)
            return false;
        m_db.exec(QStringLiteral("INSERT INTO devotional_bookmarks (user_id, devotional_id, created_at)"
                                 " VALUES (?, ?, ?) ON CONFLICT (user_id, devotional_id) DO NOTHING"),
            {userId, id, now});
        return true;
    });
}

void Devotionals::markRead(const QString &id, const QString &userId, qint64 now)
{
    // A repeat keeps the first read_at.
    m_db.exec(QStringLiteral("INSERT INTO devotional_reads (user_id, devotional_id, read_at) VALUES (?, ?, ?)"
                             " ON CONFLICT (user_id, devotional_id) DO NOTHING"),
        {userId, id, now});
}

void Devotionals::insert(const Reading &reading, qint64 now)
{
    // The check runs before any database write, so an unusable slug changes nothing.
    if (!isUsableSlug(reading.slug))
        throw std::invalid_argument("devotional slug");
    // Empty optional text becomes NULL, and a missing publishedAt becomes a null integer, leaving
    // the reading unpublished. created_at and updated_at both take `now`.
    m_db.exec(QStringLiteral("INSERT INTO devotionals (id, organization_id, slug, title, category, excerpt,"
                             " content, author, reading_time_minutes, bible_reference, image_url,"
                             " published_at, created_by, created_at, updated_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {reading.id, nullWhenEmpty(reading.organizationId), reading.slug, reading.title,
            nullWhenEmpty(reading.category), reading.excerpt, reading.content, reading.author,
            reading.readingTimeMinutes, nullWhenEmpty(reading.bibleReference),
            nullWhenEmpty(reading.imageUrl),
            reading.publishedAt ? QVariant(*reading.publishedAt) : QVariant(QMetaType(QMetaType::LongLong)),
            nullWhenEmpty(reading.createdBy), now, now});
}
