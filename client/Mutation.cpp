/*
 * Runs one write request from QML through ApiClient, choosing the verb from the method property,
 * and publishes its pending and error state. On success, every key in invalidates is invalidated
 * in QueryCache before succeeded is emitted, so readers refetch first.
 */
#include "Mutation.h"
#include "Async.h"

#include "ApiClient.h"
#include "ApiErrors.h"
#include "ErrorMessages.h"
#include "QueryCache.h"

#include <QJsonDocument>
#include <QPointer>

Mutation::Mutation(QObject *parent)
    : QObject(parent)
{
}

void Mutation::run(const QString &path, const QVariant &body)
{
    // An invalid QVariant, meaning no body argument, becomes Undefined. send turns that into no
    // payload at all rather than a JSON null.
    send(path, body.isValid() ? QJsonValue::fromVariant(body) : QJsonValue(QJsonValue::Undefined));
}

QCoro::Task<QJsonValue> Mutation::send(QString path, QJsonValue body)
{
    const auto alive = marevo::stillAlive(this);
    m_pending = true;
    m_error.clear();
    emit stateChanged();
    ApiClient *api = ApiClient::instance();
    const std::optional<QJsonValue> payload = body.isUndefined() ? std::nullopt : std::optional(body);
    // The comparison ignores case, and any other method, such as "get", falls through to POST.
    const QString method = m_method.toUpper();
    QJsonValue result;
    QString error;
    int status = 0;
    try {
        if (method == u"DELETE")
            result = co_await api->del(path);
        else if (method == u"PUT")
            result = co_await api->put(path, payload);
        else if (method == u"PATCH")
            result = co_await api->patch(path, payload);
        else
            result = co_await api->post(path, payload);
    } catch (const ApiResponseError &e) {
        error = e.message();
        status = e.statusCode();
    } catch (...) {
        // Any other failure gets the generic screen text and is reported to failed with status 0.
        error = marevo::client::screenErrorMessage(std::current_exception());
    }
    // If the object was destroyed during the request, no state or signal is touched, though the
    // result is still returned.
    if (!alive)
        co_return result;
    m_pending = false;
    m_error = error;
    emit stateChanged();
    if (!error.isEmpty()) {
        emit failed(error, status);
        co_return result;
    }
    // Each entry of invalidates is one key, given as a string list.
    for (const QVariant &key : std::as_const(m_invalidates))
        QueryCache::instance()->invalidate(key.toStringList());
    emit succeeded(result.toVariant());
    co_return result;
}
