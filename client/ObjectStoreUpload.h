#pragma once

#include "OrderedJson.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <qcorotask.h>

class QNetworkAccessManager;

// A file posted straight to the object store with the form the service handed out: the fields in
// the order received, then the file as part "file". None of the service client's headers go
// there. Fails with UploadError(status), status 0 when no answer came.
class ObjectStoreUpload : public QObject
{
    Q_OBJECT

public:
    struct Form
    {
        QUrl url;
        marevo::client::OrderedMembers fields;
        QJsonValue data; // the whole `data` of the answer (documents also read `fileKey`)
    };

    explicit ObjectStoreUpload(QNetworkAccessManager *network, QObject *parent = nullptr);

    // Reads an upload form from a service answer body ({data:{url, fields}}).
    static std::optional<Form> parseForm(const QByteArray &answerBody);

    QCoro::Task<> post(Form form, QString filePath);
    // Whole percent, when the total size is known.
    int progress() const { return m_progress; }
    void abort();

signals:
    void progressChanged(int percent);

private:
    QNetworkAccessManager *m_network;
    int m_progress = 0;
    std::function<void()> m_abort;
};
