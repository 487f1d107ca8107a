/*
 * Builds handler answers. The JSON factories all end in json(), which sets status, body and the
 * application/json type; noContent, content and file set their fields directly. A deferred answer
 * keeps its future behind a shared pointer, so copies of the response share one computation.
 * settled() turns that computation back into an ordinary answer.
 */
#include "ApiResponse.h"

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>

#include "JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>

ApiResponse ApiResponse::json(int status, const QByteArray &text)
{
    ApiResponse r;
    r.m_status = status;
    r.m_body = text;
    r.m_contentType = "application/json";
    return r;
}

ApiResponse ApiResponse::bare(const QJsonObject &object, int status)
{
    return json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ApiResponse ApiResponse::data(const QJsonValue &payload, int status)
{
    return dataText(JsonText::value(payload), status);
}

ApiResponse ApiResponse::dataText(const QByteArray &payloadJson, int status)
{
    return json(status, JsonText::object({{QStringLiteral("data"), payloadJson}}));
}

ApiResponse ApiResponse::paged(const QJsonArray &items, const Pagination &page, qint64 total)
{
    const QJsonObject envelope {
        {QStringLiteral("data"), items}, {QStringLiteral("pagination"), page.toJson(total)}};
    return json(200, QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

ApiResponse ApiResponse::cursorPage(
    const QString &listKey, const QJsonArray &items, const QString &nextCursor)
{
    // An empty cursor is sent as JSON null, meaning there is no further page.
    return data(QJsonObject {{listKey, items},
        {QStringLiteral("nextCursor"),
            nextCursor.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(nextCursor)}});
}

ApiResponse ApiResponse::error(int status, const QString &message)
{
    return json(status, JsonText::object({{QStringLiteral("error"), JsonText::value(message)}}));
}

ApiResponse ApiResponse::noContent()
{
    ApiResponse r;
    // Leaves the body and content type empty, since a 204 carries no content.
    r.m_status = 204;
    return r;
}

ApiResponse ApiResponse::content(const QByteArray &bytes, const QByteArray &contentType, int status)
{
    ApiResponse r;
    r.m_status = status;
    r.m_body = bytes;
    r.m_contentType = contentType;
    return r;
}

ApiResponse ApiResponse::file(
    const QString &filePath, const QByteArray &contentType, const QByteArray &contentDisposition)
{
    // Status stays at the default 200 and the body stays empty; isFile() is true only when
    // filePath is non-empty.
    ApiResponse r;
    r.m_filePath = filePath;
    r.m_contentType = contentType;
    r.m_contentDisposition = contentDisposition;
    return r;
}

ApiResponse &ApiResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    m_headers.append({name, value});
    return *this;
}

ApiResponse ApiResponse::later(QFuture<ApiResponse> future)
{
    ApiResponse r;
    r.m_later = std::make_shared<QFuture<ApiResponse>>(std::move(future));
    return r;
}

QFuture<ApiResponse> ApiResponse::deferred() const
{
    // A response that is not deferred yields a default-constructed future.
    return m_later ? *m_later : QFuture<ApiResponse>();
}

ApiResponse ApiResponse::settled() const
{
    if (!m_later)
        return *this;
    // The watcher is attached before waiting, and completion is checked again after setFuture, so
    // a future that finished in between does not leave the loop waiting.
    if (!m_later->isFinished()) {
        QEventLoop loop;
        QFutureWatcher<ApiResponse> watcher;
        QObject::connect(&watcher, &QFutureWatcher<ApiResponse>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(*m_later);
        if (!m_later->isFinished())
            loop.exec();
    }
    // A cancelled future, a future with no result, and an exception rethrown by result() all
    // become a 500 with the shared internal text.
    try {
        if (m_later->isCanceled() || m_later->resultCount() == 0)
            return error(500, ApiErrors::internal);
        return m_later->result();
    } catch (...) {
        return error(500, ApiErrors::internal);
    }
}
