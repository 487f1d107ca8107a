#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A POST-policy form handed to the client: it posts `fields` in this order, then the file as
// the part `file`, to `url`.
struct UploadForm
{
    QString url;
    QList<QPair<QString, QString>> fields;
    QString fileKey;
    qint64 expiresAt = 0;

    // {"url", "fields" (in order), "fileKey", "expiresAt"} as JSON text.
    QByteArray toJson() const;
};
