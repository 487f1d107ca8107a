/*
 * Turns an upload form into the JSON the client receives: the post address, the fields to post
 * back, the new object's key and the expiry as ISO 8601 UTC with milliseconds.
 */
#include "UploadForm.h"

#include "core/JsonText.h"

#include <QDateTime>

QByteArray UploadForm::toJson() const
{
    QList<QPair<QString, QByteArray>> fieldMembers;
    for (const auto &[name, value] : fields)
        fieldMembers.append({name, JsonText::value(value)});
    return JsonText::object({
        {QStringLiteral("url"), JsonText::value(url)},
        {QStringLiteral("fields"), JsonText::object(fieldMembers)},
        {QStringLiteral("fileKey"), JsonText::value(fileKey)},
        {QStringLiteral("expiresAt"),
            JsonText::value(QDateTime::fromMSecsSinceEpoch(expiresAt, Qt::UTC).toString(Qt::ISODateWithMs))},
    });
}
