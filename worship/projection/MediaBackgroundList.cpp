/*
 * Lists an organization's ready media for the background picker through a Query. Setting the
 * organization or media type points the query at a new cache key and path, and every query state
 * change rebuilds the rows through usable(). With no organization the list is empty and never
 * loading. The model resets only when the filtered rows really differ, and count and loading are
 * signalled only when their value changes.
 */
#include "MediaBackgroundList.h"

#include "ApiClient.h"
#include "Query.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

MediaBackgroundList::MediaBackgroundList(QObject *parent)
    : QAbstractListModel(parent)
    , m_query(new Query(this))
{
    // The query starts disabled and reads only once attach has given it a key and path.
    // componentComplete is called here because no QML engine creates this query.
    m_query->setEnabled(false);
    m_query->componentComplete();
    connect(m_query, &Query::stateChanged, this, &MediaBackgroundList::refresh);
}

void MediaBackgroundList::setOrganizationId(const QString &id)
{
    if (id == m_organizationId)
        return;
    m_organizationId = id;
    attach();
    emit organizationIdChanged();
}

void MediaBackgroundList::setMediaType(const QString &type)
{
    if (type == m_mediaType)
        return;
    m_mediaType = type;
    attach();
    emit mediaTypeChanged();
}

QStringList MediaBackgroundList::cacheKey(const QString &organizationId, const QString &mediaType)
{
    // ("org1", "") gives ["worship-media", "org1", "list", "all"]; ("org1", "video") ends in
    // "video".
    return {QStringLiteral("worship-media"), organizationId, QStringLiteral("list"),
        mediaType.isEmpty() ? QStringLiteral("all") : mediaType};
}

void MediaBackgroundList::attach()
{
    m_query->setEnabled(false); // no read under the new key with the old path
    if (m_organizationId.isEmpty()) {
        // Clearing the organization empties the rows and the loading flag at once, without waiting
        // for a query signal.
        refresh();
        return;
    }
    QString path = QStringLiteral("/api/organizations/%1/worship/media")
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_organizationId)));
    // Both parts are percent-encoded, so an id or type containing "/", "&" or "?" cannot change
    // the path or add a parameter.
    if (!m_mediaType.isEmpty())
        path += QStringLiteral("?mediaType=") + QString::fromLatin1(QUrl::toPercentEncoding(m_mediaType));
    // The key and path are set while the query is disabled, and it is enabled only after both, so
    // it never reads a mismatched pair.
    m_query->setKey(cacheKey(m_organizationId, m_mediaType));
    m_query->setPath(path);
    m_query->setEnabled(true);
}

QList<MediaBackgroundList::Item> MediaBackgroundList::usable(const QJsonValue &answer)
{
    QList<Item> items;
    for (const QJsonValue &v : answer.toArray()) {
        const QJsonObject o = v.toObject();
        const QString url = o.value(QLatin1String("url")).toString();
        // Entries that are not objects give empty fields and are dropped by the address check.
        if (o.value(QLatin1String("status")).toString() != u"ready" || url.isEmpty())
            continue;
        items.append({o.value(QLatin1String("id")).toString(), o.value(QLatin1String("name")).toString(),
            o.value(QLatin1String("mediaType")).toString(), url,
            o.value(QLatin1String("thumbnailUrl")).toString()});
    }
    return items;
}

void MediaBackgroundList::refresh()
{
    const bool known = !m_organizationId.isEmpty();
    const QList<Item> rows = known ? usable(m_query->json()) : QList<Item>();
    // Whole rows are compared through Item's defaulted ==, so a refresh that brings the same list
    // does not reset views.
    if (rows != m_rows) {
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = rows;
        endResetModel();
        if (countChanges)
            emit countChanged();
    }
    // Loading is only reported while an organization is known.
    const bool loading = known && m_query->isLoading();
    if (loading != m_loading) {
        m_loading = loading;
        emit loadingChanged();
    }
}

int MediaBackgroundList::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root parent has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MediaBackgroundList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Item &item = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case NameRole:
        return item.name;
    case MediaTypeRole:
        return item.mediaType;
    case UrlRole:
        return item.url;
    case ThumbnailUrlRole:
        return item.thumbnailUrl;
    case PreviewUrlRole: {
        // What a tile shows: the thumbnail, else an image itself; a video without one shows none.
        const QString shown = !item.thumbnailUrl.isEmpty() ? item.thumbnailUrl
            : item.mediaType == u"image"                   ? item.url
                                                           : QString();
        // The chosen address is passed through the API client's mediaUrl before QML sees it; an
        // empty one stays empty.
        return shown.isEmpty() ? QString() : ApiClient::instance()->mediaUrl(shown);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> MediaBackgroundList::roleNames() const
{
    return {{IdRole, "id"}, {NameRole, "name"}, {MediaTypeRole, "mediaType"}, {UrlRole, "url"},
        {ThumbnailUrlRole, "thumbnailUrl"}, {PreviewUrlRole, "previewUrl"}};
}
