/*
 * Reads page and limit from a URL query, keeping defaults for missing or non-positive values, and
 * reports page counts.
 */
#include "Pagination.h"

Pagination Pagination::fromQuery(const QUrlQuery &query, int defaultLimit)
{
    Pagination p;
    bool ok = false;
    const int page = query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (ok && page >= 1)
        p.m_page = page;
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
    p.m_limit = ok && limit >= 1 ? qMin(limit, MaxLimit) : defaultLimit;
    return p;
}

QJsonObject Pagination::toJson(qint64 total) const
{
    // Ceiling division: 41 items at limit 20 give 3 pages.
    const qint64 totalPages = total <= 0 ? 0 : (total + m_limit - 1) / m_limit;
    return QJsonObject {{QStringLiteral("page"), m_page}, {QStringLiteral("total"), total},
        {QStringLiteral("totalPages"), totalPages}};
}
