/*
 * Reads and writes the worship_media table. list joins each item to its file and thumbnail rows in
 * public_files and turns them into full addresses. create inserts one row, with blank optional
 * texts and a missing size stored as SQL NULL. The base address comes from the callback given at
 * construction and is read once per listing.
 */
#include "Media.h"

#include "db/Database.h"
#include "storage/PublicFiles.h"

#include <QJsonObject>
#include <QSqlQuery>

namespace {

QVariant nullable(const QString &text)
{
    // A typed null QString variant, so an empty id or text is stored as NULL rather than as an
    // empty text. In list, a NULL file id then matches no public_files row, and its address comes
    // out null.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

const QStringList &Media::types()
{
    static const QStringList values {QStringLiteral("image"), QStringLiteral("video")};
    return values;
}

Media::Media(Database &db, std::function<QString()> baseUrl)
    : m_db(db)
    , m_baseUrl(std::move(baseUrl))
{
}

QJsonArray Media::list(const QString &organizationId, const QString &mediaType) const
{
    QString sql = QStringLiteral(
        "SELECT m.id, m.name, m.media_type, m.status, f.id, f.file_name, t.id, t.file_name"
        " FROM worship_media m LEFT JOIN public_files f ON f.id = m.file_id"
        " LEFT JOIN public_files t ON t.id = m.thumbnail_file_id WHERE m.organization_id = ?");
    QVariantList values {organizationId};
    // An empty type means every type. The filter is bound as a parameter, like the organization,
    // and never spliced into the SQL.
    if (!mediaType.isEmpty()) {
        sql += QStringLiteral(" AND m.media_type = ?");
        values.append(mediaType);
    }
    // The id tie-breaker gives items created in the same millisecond a fixed order between calls.
    sql += QStringLiteral(" ORDER BY m.created_at DESC, m.id DESC");
    // Without a callback the addresses are bare paths from PublicFiles::path.
    const QString base = m_baseUrl ? m_baseUrl() : QString();
    const auto address = [&base](const QVariant &id, const QVariant &fileName) {
        // A null id, whether from a NULL file_id or an unmatched LEFT JOIN, gives JSON null rather
        // than the bare base address.
        return id.isNull() ? QJsonValue(QJsonValue::Null)
                           : QJsonValue(base + PublicFiles::path(id.toString(), fileName.toString()));
    };
    QJsonArray items;
    QSqlQuery q = m_db.exec(sql, values);
    while (q.next()) {
        items.append(QJsonObject {{QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("mediaType"), q.value(2).toString()},
            {QStringLiteral("status"), q.value(3).toString()},
            {QStringLiteral("url"), address(q.value(4), q.value(5))},
            {QStringLiteral("thumbnailUrl"), address(q.value(6), q.value(7))}});
    }
    return items;
}

void Media::create(const QString &id, const QString &organizationId, const Item &item, qint64 now)
{
    // created_at and updated_at both take `now`; an item without a size gets a typed null
    // LongLong.
    m_db.exec(
        QStringLiteral("INSERT INTO worship_media (id, organization_id, name, media_type, status, file_id,"
                       " thumbnail_file_id, content_type, size, created_by, created_at, updated_at)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, organizationId, item.name, item.mediaType, item.status, nullable(item.fileId),
            nullable(item.thumbnailFileId), nullable(item.contentType),
            item.size ? QVariant(*item.size) : QVariant(QMetaType(QMetaType::LongLong)),
            nullable(item.createdBy), now, now});
}
