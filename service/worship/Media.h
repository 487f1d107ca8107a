#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;

// An organization's background pictures and videos (table worship_media). A ready item has its
// file, and usually a thumbnail, published at stable public addresses (PublicFiles); an item still
// being prepared has neither.
class Media
{
public:
    struct Item
    {
        QString name;
        // "image" or "video"
        QString mediaType;
        // "processing" or "ready"
        QString status;
        // Public file ids; empty: none yet.
        QString fileId;
        QString thumbnailFileId;
        QString contentType;
        std::optional<qint64> size;
        QString createdBy;
    };

    static const QStringList &types();

    // `baseUrl` gives the service's own address ("http://127.0.0.1:<port>") when answering.
    explicit Media(Database &db, std::function<QString()> baseUrl = {});

    // Media items (`id`, `name`, `mediaType`, `status`, `url`, `thumbnailUrl`, the addresses full
    // or null), newest first; only those of `mediaType` when it is not empty.
    QJsonArray list(const QString &organizationId, const QString &mediaType) const;
    void create(const QString &id, const QString &organizationId, const Item &item, qint64 now);

private:
    Database &m_db;
    std::function<QString()> m_baseUrl;
};
