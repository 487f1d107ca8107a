#pragma once

#include <QJsonObject>
#include <QUrlQuery>

// Page requests with the query keys `page` and `limit`; answers carry {page, total, totalPages}.
class Pagination
{
public:
    static constexpr int DefaultLimit = 20;
    static constexpr int MaxLimit = 100;

    // Missing or unusable values fall back to the first page and the default size.
    static Pagination fromQuery(const QUrlQuery &query, int defaultLimit = DefaultLimit);

    int page() const { return m_page; }
    int limit() const { return m_limit; }
    qint64 offset() const { return qint64(m_page - 1) * m_limit; }
    QJsonObject toJson(qint64 total) const;

private:
    int m_page = 1;
    int m_limit = DefaultLimit;
};
