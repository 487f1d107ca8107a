#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Query;

// The organization's library media usable as a background: read through the shared cache under
// ["worship-media", orgId, "list", mediaType or "all"] (so the library screen's uploads and
// deletions refresh it), only while an organization is known, keeping the items that are ready
// and have an address.
class MediaBackgroundList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QString organizationId READ organizationId WRITE setOrganizationId NOTIFY organizationIdChanged)
    // "image", "video", or empty for every kind.
    Q_PROPERTY(QString mediaType READ mediaType WRITE setMediaType NOTIFY mediaTypeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { IdRole = Qt::UserRole, NameRole, MediaTypeRole, UrlRole, ThumbnailUrlRole, PreviewUrlRole };

    struct Item
    {
        QString id;
        QString name;
        QString mediaType;
        QString url;
        QString thumbnailUrl;
        bool operator==(const Item &) const = default;
    };

    explicit MediaBackgroundList(QObject *parent = nullptr);

    QString organizationId() const { return m_organizationId; }
    void setOrganizationId(const QString &id);
    QString mediaType() const { return m_mediaType; }
    void setMediaType(const QString &type);
    bool loading() const { return m_loading; }
    int count() const { return int(m_rows.size()); }

    // The cache key of a list: ["worship-media", orgId, "list", type or "all"].
    static QStringList cacheKey(const QString &organizationId, const QString &mediaType);
    // The items of an answer that can be a background: status "ready" and a non-empty address.
    static QList<Item> usable(const QJsonValue &answer);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void organizationIdChanged();
    void mediaTypeChanged();
    void loadingChanged();
    void countChanged();

private:
    void attach();
    void refresh();

    QString m_organizationId;
    QString m_mediaType;
    bool m_loading = false;
    QList<Item> m_rows;
    Query *m_query;
};
