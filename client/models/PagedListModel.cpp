/*
 * Turns a base key and path, a page number and a page size into one Query, and turns its JSON
 * answer into list rows. Whenever a request property changes after componentComplete, request()
 * sets the cache key to key plus "page=N&limit=M" and the path to the base path with page and
 * limit added as query items. Each stateChanged of the Query runs takeAnswer, which replaces all
 * rows with the answer's data array and reads total and totalPages from its pagination object.
 * Roles are the names in roles, numbered from Qt::UserRole in list order.
 */
#include "PagedListModel.h"

#include "Query.h"

#include <QJsonObject>
#include <QUrlQuery>

PagedListModel::PagedListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_query(new Query(this))
{
    // The inner Query starts switched off and is completed at once, since no QML engine will
    // complete it. request() turns it on only once a path is set.
    m_query->setEnabled(false);
    m_query->componentComplete();
    connect(m_query, &Query::stateChanged, this, &PagedListModel::takeAnswer);
    connect(m_query, &Query::stateChanged, this, &PagedListModel::stateChanged);
    // key, path, page and limit all notify requestChanged, so a change to any of them issues a new
    // request.
    connect(this, &PagedListModel::requestChanged, this, &PagedListModel::request);
    // A new roles list changes both roleNames and what data returns, so views are reset.
    connect(this, &PagedListModel::rolesChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

PagedListModel::~PagedListModel() = default;

void PagedListModel::componentComplete()
{
    m_complete = true;
    request();
}

void PagedListModel::setPage(int page)
{
    // Pages count from 1; past the last known page there is nothing to read.
    page = std::max(1, m_totalPages > 0 ? std::min(page, m_totalPages) : page);
    if (page == m_page)
        return;
    m_page = page;
    emit requestChanged();
}

bool PagedListModel::loading() const
{
    return m_query->isLoading();
}

QString PagedListModel::error() const
{
    return m_query->error();
}

void PagedListModel::refetch()
{
    m_query->refetch();
}

void PagedListModel::request()
{
    if (!m_complete || m_path.isEmpty())
        return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(m_page));
    query.addQueryItem(QStringLiteral("limit"), QString::number(m_limit));
    // A base path such as "/items?status=open" gets "&page=2&limit=20"; a plain one gets
    // "?page=2&limit=20".
    const QString separator = m_path.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?");
    // Off while key and path change together, so no read goes out for half of the change.
    m_query->setEnabled(false);
    m_query->setKey(m_key + QStringList {QStringLiteral("page=%1&limit=%2").arg(m_page).arg(m_limit)});
    m_query->setPath(m_path + separator + query.toString(QUrl::FullyEncoded));
    m_query->setEnabled(true);
}

void PagedListModel::takeAnswer()
{
    const QJsonObject answer = m_query->json().toObject();
    if (!answer.contains(u"data"))
        return; // still loading, or failed: the rows on screen stay
    beginResetModel();
    m_rows = answer.value(u"data").toArray();
    endResetModel();
    const QJsonObject pagination = answer.value(u"pagination").toObject();
    // Without a pagination object, total falls back to the row count, and totalPages to 1, or to 0
    // for an empty page.
    m_total = pagination.value(u"total").toInt(int(m_rows.size()));
    m_totalPages = pagination.value(u"totalPages").toInt(m_rows.isEmpty() ? 0 : 1);
    emit pageLoaded();
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int field = role - Qt::UserRole;
    // Role Qt::UserRole + i reads field i of roles from the row's object; a field missing from the
    // record gives an invalid QVariant.
    if (field < 0 || field >= m_roleNames.size())
        return {};
    return m_rows.at(index.row()).toObject().value(m_roleNames.at(field)).toVariant();
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roleNames.size(); ++i)
        names.insert(Qt::UserRole + i, m_roleNames.at(i).toUtf8());
    return names;
}

QVariantMap PagedListModel::record(int row) const
{
    // An out-of-range row gives an empty map.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).toObject().toVariantMap();
}
