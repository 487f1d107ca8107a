/*
 * Uploads a file directly to the object store with the url and fields taken from a service answer.
 * parseForm reads the url from the unwrapped data object, and reads the fields in their text order
 * through orderedMembers. post builds a MultipartForm of those fields followed by the file, sends
 * it on the given network manager, reports whole-percent progress, and turns any non-2xx outcome
 * into UploadError. abort has an effect only while a post is in flight.
 */
#include "ObjectStoreUpload.h"

#include "ApiClient.h"
#include "ApiErrors.h"
#include "MultipartForm.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cmath>
#include <qcoronetworkreply.h>

ObjectStoreUpload::ObjectStoreUpload(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

std::optional<ObjectStoreUpload::Form> ObjectStoreUpload::parseForm(const QByteArray &answerBody)
{
    const QJsonObject data
        = ApiClient::unwrapEnvelope(QJsonDocument::fromJson(answerBody).object()).toObject();
    const QUrl url(data.value(u"url").toString());
    const auto fields
        = marevo::client::orderedMembers(answerBody, {QStringLiteral("data"), QStringLiteral("fields")});
    // The url must parse and carry a scheme, and data.fields must be an object; otherwise there is
    // no form.
    if (!url.isValid() || url.scheme().isEmpty() || !fields)
        return std::nullopt;
    return Form {url, *fields, data};
}

QCoro::Task<> ObjectStoreUpload::post(Form form, QString filePath)
{
    MultipartForm multipart;
    for (const auto &[name, value] : form.fields)
        multipart.addField(name.toUtf8(),
            value.isString() ? value.toString().toUtf8() : value.toVariant().toString().toUtf8());
    multipart.addFile("file", filePath);
    QString error;
    QHttpMultiPart *body = multipart.build(nullptr, &error);
    // A file that cannot be opened is reported as UploadError(0), the same status as a transport
    // failure.
    if (!body)
        throw UploadError(0);

    QNetworkRequest request(form.url);
    request.setTransferTimeout(QNetworkRequest::DefaultTransferTimeoutConstant);
    // Cookies are neither sent to nor stored from the object store.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply *reply = m_network->post(request, body);
    // The body is reparented to the reply, so it lives as long as the reply does and is freed with
    // it.
    body->setParent(reply);
    // Holds the reply only until the await below ends.
    m_abort = [reply] { reply->abort(); };
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (total <= 0)
            return;
        // For example, 512 of 2048 bytes sent gives 25. A signal goes out only when the rounded
        // value changes.
        const int percent = int(std::lround(double(sent) / double(total) * 100.0));
        if (percent != m_progress) {
            m_progress = percent;
            emit progressChanged(percent);
        }
    });
    co_await reply;
    m_abort = {};
    reply->deleteLater();
    // No status attribute means no HTTP answer arrived, for example after an abort, a time-out or
    // a failed connection.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw UploadError(0);
    const int code = status.toInt();
    if (code < 200 || code > 299)
        throw UploadError(code);
}

void ObjectStoreUpload::abort()
{
    // The reply may finish inside the call, and post() then clears m_abort: run a copy.
    if (const auto abort = m_abort)
        abort();
}
