#pragma once

#include "Pagination.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

template<typename T> class QFuture;

// What a handler answers: the JSON envelopes of the contract, an empty 204, or a file from disk.
class ApiResponse
{
public:
    // { "data": payload }
    static ApiResponse data(const QJsonValue &payload, int status = 200);
    // { "data": <payload, already JSON text> }, for payloads whose member order matters.
    static ApiResponse dataText(const QByteArray &payloadJson, int status = 200);
    // { "data": items, "pagination": { page, total, totalPages } }
    static ApiResponse paged(const QJsonArray &items, const Pagination &page, qint64 total);
    // { "data": { <listKey>: items, "nextCursor": cursor or null } }
    static ApiResponse cursorPage(const QString &listKey, const QJsonArray &items, const QString &nextCursor);
    // { "error": message }, the message in Spanish for the user.
    static ApiResponse error(int status, const QString &message);
    static ApiResponse noContent();
    // A JSON object as it stands, for the few answers the client reads without the envelope.
    static ApiResponse bare(const QJsonObject &object, int status = 200);
    // Bytes of another type (an image) as they are, without the envelope.
    static ApiResponse content(const QByteArray &bytes, const QByteArray &contentType, int status = 200);
    // Streams a file from disk.
    static ApiResponse file(
        const QString &filePath, const QByteArray &contentType, const QByteArray &contentDisposition);

    // An answer computed later: slow work (password hashing) runs on a worker thread and the rest
    // back on the service's thread, so the event loop keeps serving other requests meanwhile.
    static ApiResponse later(QFuture<ApiResponse> future);
    bool isDeferred() const { return bool(m_later); }
    QFuture<ApiResponse> deferred() const;
    // The answer itself: waits for a deferred one, running the event loop meanwhile (for callers
    // that dispatch in-process); a failure while computing it is a 500.
    ApiResponse settled() const;

    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    const QByteArray &contentType() const { return m_contentType; }
    const QByteArray &contentDisposition() const { return m_contentDisposition; }
    const QString &filePath() const { return m_filePath; }
    bool isFile() const { return !m_filePath.isEmpty(); }

    // An extra header sent with an answer that is not a file: a range's Content-Range.
    ApiResponse &withHeader(const QByteArray &name, const QByteArray &value);
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    // A file answered whole that may also be asked for by byte ranges (media): says so, inline.
    ApiResponse &acceptingRanges()
    {
        m_acceptsRanges = true;
        return *this;
    }
    bool acceptsRanges() const { return m_acceptsRanges; }

private:
    static ApiResponse json(int status, const QByteArray &text);

    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    QByteArray m_contentDisposition;
    QString m_filePath;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_acceptsRanges = false;
    std::shared_ptr<QFuture<ApiResponse>> m_later;
};

// Texts shared by many endpoints.
namespace ApiErrors {
inline const QString notFound = QStringLiteral("No encontramos lo que buscabas");
inline const QString forbidden = QStringLiteral("No tienes permiso para realizar esta acción");
inline const QString internal = QStringLiteral("Algo salió mal, inténtalo de nuevo en un momento");
inline const QString invalidJson = QStringLiteral("El cuerpo de la solicitud no es un JSON válido");
inline const QString methodNotAllowed = QStringLiteral("Esta dirección no admite ese método");
} // namespace ApiErrors
